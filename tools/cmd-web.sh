#!/usr/bin/env bash
# ./dominoes web [--port N] [--build-only]: builds the web game (the root CMake project with the
# Emscripten toolchain, preset build-web, page in build-web/page) and serves it on 127.0.0.1,
# port 8080 unless --port says otherwise. Open the printed address in a browser; on a phone,
# add it to the home screen to play offline.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

usage() {
  echo "usage: ./dominoes web [--port N] [--build-only]" >&2
  exit 2
}

port=8080
build_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || usage; port="$2"; shift 2 ;;
    --port=*) port="${1#--port=}"; shift ;;
    --build-only) build_only=1; shift ;;
    -h|--help) sed -n '2,5p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "dominoes web: unknown argument '$1'" >&2; usage ;;
  esac
done
case "$port" in ''|*[!0-9]*) echo "dominoes web: bad port '$port'" >&2; usage ;; esac
[ "$port" -le 65535 ] || { echo "dominoes web: bad port '$port'" >&2; usage; }

need_pkgs cmake make nlohmann-json3-dev emscripten
# node serves the page (and runs emscripten's tools); a node from elsewhere will do.
command -v node >/dev/null 2>&1 || need_pkgs nodejs

# Debian's emscripten finds its node modules here; under node 18+ its generated code must not
# pick up node's own fetch.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

echo "dominoes: building the web game" >&2
mkdir -p build-web
# A folder configured by the page's former project of its own (web/) is configured anew.
if [ -f build-web/CMakeCache.txt ] &&
   ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$DOMINOES_ROOT" build-web/CMakeCache.txt; then
  rm -rf build-web/CMakeCache.txt build-web/CMakeFiles
fi
if ! { cmake --preset build-web && cmake --build --preset build-web -j "$jobs"; } >build-web/build.log 2>&1; then
  tail -n 30 build-web/build.log >&2
  echo "dominoes: the web build failed (full log: build-web/build.log)" >&2
  exit 1
fi

# What a first visit transfers, gzipped as the server sends it.
total=0
for f in index.html runtime.js dominoes.js dominoes.wasm synth_worker.js dominoes-synth.js dominoes-synth.wasm manifest.webmanifest sw.js icon-192.png icon-512.png; do
  total=$((total + $(gzip -9c "build-web/page/$f" | wc -c)))
done
echo "dominoes: the page is $((total / 1024)) KiB gzipped ($(($(gzip -9c build-web/page/dominoes.wasm | wc -c) / 1024)) KiB of it wasm)" >&2

[ "$build_only" -eq 1 ] && exit 0
exec node web/serve.mjs build-web/page --port "$port"
