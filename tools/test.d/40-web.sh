#!/usr/bin/env bash
# The web game: the page built by ./dominoes web --build-only, then in Debian's chromium driven
# by playwright-core, with touch, offline and reload checks. Screenshots land in
# build-web/e2e-artifacts/. (The browser backend's neutral parts have native unit tests,
# web_tests, in the normal and ASan builds.)
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

need_pkgs cmake make nlohmann-json3-dev chromium fonts-dejavu-core
command -v npm >/dev/null 2>&1 || need_pkgs npm

echo "-- web: the static server"
node --test web/serve.test.mjs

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
