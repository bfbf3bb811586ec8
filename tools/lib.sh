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

# build_with_progress LOG PRESET [build args...]: configures and builds a preset with its whole
# output in LOG, showing only how far the build is ("building: 42%") on stderr: one line
# rewritten in place on a terminal, a line per tenth otherwise. Returns the build's status.
build_with_progress() {
  local log="$1" preset="$2"; shift 2
  mkdir -p "$(dirname "$log")"
  local status=0
  { cmake --preset "$preset" && cmake --build --preset "$preset" -j "$jobs" "$@"; } 2>&1 |
    tee "$log" | show_progress || status=$?
  return "$status"
}

# show_progress: reads build output, prints the percentage of make's "[ 42%]" lines (or
# ninja's "[12/345]") as it rises.
show_progress() {
  local tty=0 last=-1 line pct
  [ -t 2 ] && tty=1
  while IFS= read -r line; do
    pct=""
    if [[ "$line" =~ ^\[\ *([0-9]+)%\] ]]; then
      pct="${BASH_REMATCH[1]}"
    elif [[ "$line" =~ ^\[([0-9]+)/([0-9]+)\] ]] && [ "${BASH_REMATCH[2]}" -gt 0 ]; then
      pct=$(( 100 * BASH_REMATCH[1] / BASH_REMATCH[2] ))
    fi
    [ -n "$pct" ] || continue
    if [ "$tty" -eq 1 ]; then
      [ "$pct" -ne "$last" ] && printf '\rdominoes: building: %3d%%' "$pct" >&2
    elif [ $(( pct / 10 )) -gt $(( last < 0 ? -1 : last / 10 )) ]; then
      printf 'dominoes: building: %d%%\n' "$pct" >&2
    fi
    last="$pct"
  done
  [ "$tty" -eq 1 ] && [ "$last" -ge 0 ] && printf '\n' >&2
  return 0
}

# configure_build PRESET [cmake args...]: configures and builds the folder of a configure
# preset of CMakePresets.json (named after its folder: build, build-asan, build-release...).
configure_build() {
  local preset="$1"; shift
  cmake --preset "$preset" "$@" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
}
