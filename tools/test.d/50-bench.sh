#!/usr/bin/env bash
# Benchmark stage of ./dominoes test: builds dominoes-bench (Release) and runs every benchmark
# briefly. It fails when a benchmark reports an error: an idle headless frame that allocates, a
# whole hand that never ends, a saved record the check refuses. Timings are printed by
# ./dominoes bench and are never a pass or a fail.
set -euo pipefail
exec bash "$(dirname "${BASH_SOURCE[0]}")/../cmd-bench.sh" --stage
