# Shared helpers of ./dominoes, tools/cmd-*.sh and tools/test.d/*.sh: package installs and builds.
# Usage: source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"   (from a script under tools/; the entry
# script sources tools/lib.sh). It moves to the repository's root.
set -euo pipefail
DOMINOES_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$DOMINOES_ROOT"
jobs="${DOMINOES_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# need_pkgs PKG...: installs missing Debian packages as root, else prints the apt-get line, exit 1.
need_pkgs() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "dominoes: installing ${missing[*]}" >&2
    if [ ! -f /tmp/.dominoes-apt-updated ]; then
      apt-get update -qq && touch /tmp/.dominoes-apt-updated
    fi
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  else
    echo "dominoes: missing packages; run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
}

# configure_build PRESET [cmake args...]: configures and builds the folder of a configure
# preset of CMakePresets.json (named after its folder: build, build-asan, build-release...).
configure_build() {
  local preset="$1"; shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}
