#!/usr/bin/env bash
# The web game: unit tests of the browser backend's neutral parts (native), then the page in
# Debian's chromium driven by playwright-core, with touch, offline and reload checks.
# Screenshots land in build-web/e2e-artifacts/.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

need_pkgs cmake make g++ nlohmann-json3-dev libgtest-dev chromium fonts-dejavu-core
command -v npm >/dev/null 2>&1 || need_pkgs npm

echo "-- web: unit tests of the browser backend"
cmake -S web -B build-web-host -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-web-host -j "$jobs"
(cd build-web-host && ctest --output-on-failure -j "$jobs")

echo "-- web: the page"
bash tools/cmd-web.sh --build-only

# playwright-core as the lock file pins it, into web/e2e/node_modules.
if ! cmp -s web/e2e/package-lock.json web/e2e/node_modules/.dominoes-lock 2>/dev/null; then
  (cd web/e2e && npm ci --no-audit --no-fund --loglevel=error && cp package-lock.json node_modules/.dominoes-lock)
fi

echo "-- web: browser test"
rm -rf build-web/e2e-artifacts
PAGE_DIR="$DOMINOES_ROOT/build-web/page" ARTIFACTS="$DOMINOES_ROOT/build-web/e2e-artifacts" \
  node --test web/e2e/e2e.mjs
