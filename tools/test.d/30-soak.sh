#!/usr/bin/env bash
# Soak stage of ./dominoes test: twenty rounds of dominoes-sim --check under ASan and UBSan (the
# build-asan simulator), every mode with two and four players, saved and resumed at random
# moments, and the whole app with its store in a file; beside them, two copies of the app
# started again and again on one shared store for DOMINOES_SHARED_SOAK_MINUTES (default 10).
# Fixed seeds, so a failure repeats; the longer soak with fresh seeds is ./dominoes soak MINUTES.
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/../cmd-soak.sh" --stage 0 1
