#!/usr/bin/env bash
# ./dominoes soak [MINUTES] [FIRST_SEED]: plays the game under ASan and UBSan for MINUTES
# (default 10), seed after seed, with dominoes-sim --check verifying after every frame that no
# tile is lost or doubled, scores stay within the target, stars follow the matches won, every
# saved match can be resumed and no routine outlives its scene. Each round covers the three
# modes with two and four players on the table alone (saved and resumed at random moments with
# --resume-every), and the whole app (menu, table, prompts, ads, leaving mid-hand) with its
# store in a file that later runs of the same round reopen, and two tables where the levels
# Medium and Hard play each other.
#   ./dominoes soak --stage   the short fixed soak of ./dominoes test (tools/test.d/30-soak.sh)
# A failing run is printed with the command line that repeats it; the exit code is then 1.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

stage=0
if [ "${1:-}" = "--stage" ]; then
  stage=1
  shift
fi
minutes="${1:-10}"
first_seed="${2:-$(( $(date +%s) % 1000000 ))}"
case "$minutes" in '' | *[!0-9]*) echo "dominoes soak: MINUTES must be a whole number" >&2; exit 2 ;; esac
case "$first_seed" in '' | *[!0-9]*) echo "dominoes soak: FIRST_SEED must be a whole number" >&2; exit 2 ;; esac

need_pkgs cmake g++ make pkg-config nlohmann-json3-dev libgtest-dev libgmock-dev
# The ASan + UBSan simulator of ./dominoes test; built here when the folder is not there yet.
sim=build-asan/app/dominoes-sim
if [ "$stage" -eq 0 ] || [ ! -x "$sim" ]; then
  echo "dominoes soak: building the ASan + UBSan simulator in build-asan" >&2
  cmake --preset build-asan >/dev/null
  cmake --build --preset build-asan -j "$jobs" --target dominoes-sim >/dev/null
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/dominoes-soak.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The runs of one round, one command line each (SEED is the round's seed).
round() {
  local seed="$1" n=0 mode players policy
  for mode in draw block allfives; do
    for players in 2 4; do
      policy=first
      [ $(( (seed + n) % 2 )) -eq 1 ] && policy=random
      echo "--check --mode $mode --players $players --policy $policy --matches 2 --resume-every 6 --seed $((seed * 8 + n))"
      n=$((n + 1))
    done
  done
  # The whole app: any mode, then each mode in turn; the store file carries over between them.
  local store="$work/prefs-$seed.json"
  echo "--check --app --matches 2 --prefs $store --seed $((seed * 8 + 6))"
  for mode in draw block allfives; do
    echo "--check --app --mode $mode --matches 1 --prefs $store --seed $((seed * 8 + 7))"
  done
  echo "--check --app --players 4 --matches 1 --seed $((seed * 8 + 7))"
  # The levels: seat 0 and the computer seats at Medium and Hard, Hard with a small budget (the
  # sanitizers slow every play-out down), the partner at its own level with four players.
  local modes=(draw block allfives)
  echo "--check --mode ${modes[$((seed % 3))]} --players 4 --policy hard --partner hard --opponents medium --hard-budget 24 --matches 1 --resume-every 6 --seed $((seed * 8 + 5))"
  echo "--check --mode ${modes[$(((seed + 1) % 3))]} --players 2 --policy medium --opponents hard --hard-budget 24 --matches 1 --resume-every 6 --seed $((seed * 8 + 4))"
}

# Runs one command line; prints it and its last lines when it fails.
run_one() {
  local log
  log="$(mktemp "$work/run.XXXXXX")"
  # shellcheck disable=SC2086
  if ! "$sim" $1 >/dev/null 2>"$log"; then
    echo "dominoes soak: FAILED: $sim $1" >&2
    tail -n 20 "$log" >&2
    return 1
  fi
  rm -f "$log"
}

# Runs the lines of one round in order (its app runs share a store file).
run_round() {
  local line
  while read -r line; do run_one "$line" || return 1; done < <(round "$1")
}
export -f round run_one run_round
export sim work

if [ "$stage" -eq 1 ]; then
  rounds=20
  echo "dominoes soak: $rounds rounds ($((rounds * 12)) runs) from seed $first_seed on $jobs worker(s)" >&2
  seq "$first_seed" $((first_seed + rounds - 1)) |
    xargs -P "$jobs" -I{} bash -c 'run_round "$1"' _ {} || exit 1
  echo "dominoes soak: all runs passed" >&2
  exit 0
fi

deadline=$(( $(date +%s) + minutes * 60 ))
seed="$first_seed"
rounds=0
echo "dominoes soak: $minutes minute(s) from seed $first_seed on $jobs worker(s)" >&2
while [ "$(date +%s)" -lt "$deadline" ]; do
  # A batch of one round per worker.
  seq "$seed" $((seed + jobs - 1)) | xargs -P "$jobs" -I{} bash -c 'run_round "$1"' _ {} || exit 1
  seed=$((seed + jobs))
  rounds=$((rounds + jobs))
  echo "dominoes soak: $rounds rounds ($((rounds * 12)) runs) passed, next seed $seed" >&2
done
