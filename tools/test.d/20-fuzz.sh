#!/usr/bin/env bash
# Fuzz stage of ./dominoes test: each libFuzzer target of fuzz/ (saved match with the table
# resuming it, preferences file, owned designs, save-time stamp) for a short bounded time from
# its seed corpus, under ASan and UBSan. The longer run is ./dominoes fuzz SECONDS.
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/../cmd-fuzz.sh" --stage "${DOMINOES_FUZZ_SECONDS:-20}"
