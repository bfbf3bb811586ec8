#!/usr/bin/env bash
# ./dominoes soak [MINUTES] [FIRST_SEED]: plays the game under ASan and UBSan for MINUTES
# (default 10), seed after seed, with dominoes-sim --check verifying after every frame that no
# tile is lost or doubled, scores stay within the target, stars follow the matches won, every
# saved match can be resumed and no routine outlives its scene. Each round covers the three
# modes with two and four players on the table alone (saved and resumed at random moments with
# --resume-every), and the whole app (menu, table, prompts, ads, leaving mid-hand) with its
# store in a file that later runs of the same round reopen, and two tables where the levels
# Medium and Hard play each other.
# Beside the rounds, for the same MINUTES, two copies of the app are started again and again on
# one shared store, as a player who starts the game twice would: while one runs, the other must
# be turned away ("already running", exit 1) and tries again; at the end the store must hold
# exactly one star per match either copy won.
#   ./dominoes soak --stage   the fixed soak of ./dominoes test (tools/test.d/30-soak.sh): twenty
#                             rounds, and the two copies for DOMINOES_SHARED_SOAK_MINUTES
#                             (default 10)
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

# One app run of a copy on the shared store; prints the matches it won. Returns 3 when it was
# turned away because the other copy holds the store, 1 when it failed.
shared_run() {
  local store="$1" seed="$2" matches="$3" events err rc=0
  events="$(mktemp "$work/events.XXXXXX")"
  err="$(mktemp "$work/err.XXXXXX")"
  "$sim" --check --app --matches "$matches" --prefs "$store" --seed "$seed" --log events \
    >"$events" 2>"$err" || rc=$?
  if [ "$rc" -eq 1 ] && grep -q "already running" "$err"; then
    rm -f "$events" "$err"
    return 3
  fi
  if [ "$rc" -ne 0 ]; then
    echo "dominoes soak: FAILED: $sim --check --app --matches $matches --prefs $store --seed $seed" >&2
    tail -n 20 "$err" >&2
    rm -f "$events" "$err"
    return 1
  fi
  { grep '"ev":"match_end"' "$events" || true; } |
    sed 's/.*"you":\([0-9]*\),"opponent":\([0-9]*\).*/\1 \2/' |
    awk '$1 > $2 { won++ } END { print won + 0 }'
  rm -f "$events" "$err"
}

# One copy (SIDE 0 or 1) on the shared store until DEADLINE; writes "wins runs refusals" to
# $work/copy-SIDE.
shared_copy() {
  local side="$1" deadline="$2" seed="$3" store="$work/shared.json" wins=0 runs=0 refused=0 n=0
  local won rc
  while [ "$(date +%s)" -lt "$deadline" ]; do
    n=$((n + 1))
    rc=0
    won="$(shared_run "$store" $((seed * 1000 + n * 2 + side)) $((1 + n % 3)))" || rc=$?
    if [ "$rc" -eq 3 ]; then
      refused=$((refused + 1))
      sleep 0.05
      continue
    fi
    [ "$rc" -eq 0 ] || return 1
    wins=$((wins + won))
    runs=$((runs + 1))
    sleep 0.1  # a moment before the player starts the game again
  done
  echo "$wins $runs $refused" >"$work/copy-$side"
}

# Two copies on one store for MINUTES; checks the stars add up.
shared_soak() {
  local minutes="$1" seed="$2" deadline a b stars wins runs refused w0 r0 f0 w1 r1 f1
  deadline=$(( $(date +%s) + minutes * 60 ))
  shared_copy 0 "$deadline" "$seed" & a=$!
  shared_copy 1 "$deadline" "$seed" & b=$!
  wait "$a" || return 1
  wait "$b" || return 1
  read -r w0 r0 f0 <"$work/copy-0"
  read -r w1 r1 f1 <"$work/copy-1"
  wins=$((w0 + w1))
  runs=$((r0 + r1))
  refused=$((f0 + f1))
  stars="$(grep -o '"stars":[0-9]*' "$work/shared.json" | cut -d: -f2)"
  stars="${stars:-1000}"
  echo "dominoes soak: two copies on one store: $runs runs, $refused turned away, $wins matches won, $stars stars" >&2
  if [ "$stars" -ne $((1000 + wins)) ]; then
    echo "dominoes soak: FAILED: the shared store holds $stars stars, not $((1000 + wins))" >&2
    return 1
  fi
  if [ "$runs" -gt 1 ] && [ "$refused" -eq 0 ]; then
    echo "dominoes soak: FAILED: the two copies never met on the store" >&2
    return 1
  fi
}

# Runs the lines of one round in order (its app runs share a store file).
run_round() {
  local line
  while read -r line; do run_one "$line" || return 1; done < <(round "$1")
}
export -f round run_one run_round shared_run
export sim work

if [ "$stage" -eq 1 ]; then
  rounds=20
  shared_minutes="${DOMINOES_SHARED_SOAK_MINUTES:-10}"
  case "$shared_minutes" in '' | *[!0-9]*) echo "dominoes soak: DOMINOES_SHARED_SOAK_MINUTES must be a whole number" >&2; exit 2 ;; esac
  echo "dominoes soak: $rounds rounds ($((rounds * 12)) runs) from seed $first_seed on $jobs worker(s), two copies on one store for $shared_minutes minute(s)" >&2
  shared_soak "$shared_minutes" "$first_seed" & shared=$!
  seq "$first_seed" $((first_seed + rounds - 1)) |
    xargs -P "$jobs" -I{} bash -c 'run_round "$1"' _ {} || { kill "$shared" 2>/dev/null; exit 1; }
  wait "$shared" || exit 1
  echo "dominoes soak: all runs passed" >&2
  exit 0
fi

deadline=$(( $(date +%s) + minutes * 60 ))
seed="$first_seed"
rounds=0
echo "dominoes soak: $minutes minute(s) from seed $first_seed on $jobs worker(s)" >&2
shared_soak "$minutes" "$first_seed" & shared=$!
while [ "$(date +%s)" -lt "$deadline" ]; do
  # A batch of one round per worker.
  seq "$seed" $((seed + jobs - 1)) | xargs -P "$jobs" -I{} bash -c 'run_round "$1"' _ {} || { kill "$shared" 2>/dev/null; exit 1; }
  seed=$((seed + jobs))
  rounds=$((rounds + jobs))
  echo "dominoes soak: $rounds rounds ($((rounds * 12)) runs) passed, next seed $seed" >&2
done
wait "$shared" || exit 1
