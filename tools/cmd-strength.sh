#!/usr/bin/env bash
# ./dominoes strength [MATCHES] [FIRST_SEED]: how much stronger each level plays than the one
# below it. For Draw, Block and All Fives with two players, and Block and All Fives with four,
# plays Medium against Easy, Hard against Easy and Hard against Medium, MATCHES matches a pairing
# (default 400), on the real table through dominoes-sim: the stronger level holds seat 0 (and
# with four players its partner, seat 1), the weaker one the opposing seats. The runs of a
# pairing are split over STRENGTH_JOBS processes (default 6, or fewer cores), each with its own
# seed. Prints a table: the stronger side's win rate with its 95% interval (Wilson), points per
# hand of each side, and then the median and 99th-percentile time of one decision per level
# (processor time of seat 0's choices, Hard's summed over the frames it searched in).
# A benchmark, not a test: nothing is checked and the exit code is 0 unless a run fails.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

matches="${1:-400}"
first_seed="${2:-1}"
case "$matches" in '' | *[!0-9]* | 0) echo "dominoes strength: MATCHES must be a whole number above 0" >&2; exit 2 ;; esac
case "$first_seed" in '' | *[!0-9]*) echo "dominoes strength: FIRST_SEED must be a whole number" >&2; exit 2 ;; esac
procs="${STRENGTH_JOBS:-6}"
[ "$procs" -gt "$jobs" ] && procs="$jobs"
[ "$procs" -lt 1 ] && procs=1

need_pkgs cmake g++ make pkg-config nlohmann-json3-dev libgtest-dev libgmock-dev
echo "dominoes strength: building the simulator (Release, build-release)" >&2
cmake --preset build-release >/dev/null
cmake --build --preset build-release -j "$jobs" --target dominoes-sim >/dev/null
sim="$DOMINOES_ROOT/build-release/app/dominoes-sim"

work="$(mktemp -d "${TMPDIR:-/tmp}/dominoes-strength.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# One process of a pairing: MODE PLAYERS STRONG WEAK SEED COUNT OUT
run_part() {
  local mode="$1" players="$2" strong="$3" weak="$4" seed="$5" count="$6" out="$7"
  local partner=()
  [ "$players" -eq 4 ] && partner=(--partner "$strong")
  if ! "$sim" --mode "$mode" --players "$players" --policy "$strong" --opponents "$weak" \
      "${partner[@]}" --matches "$count" --seed "$seed" --decision-log "$out.times" \
      >/dev/null 2>"$out.summary"; then
    echo "dominoes strength: FAILED: $sim --mode $mode --players $players --policy $strong" \
      "--opponents $weak ${partner[*]} --matches $count --seed $seed" >&2
    tail -n 5 "$out.summary" >&2
    return 1
  fi
}
export -f run_part
export sim

setups=("draw 2" "block 2" "allfives 2" "block 4" "allfives 4")
pairings=("medium easy" "hard easy" "hard medium")
per=$(( (matches + procs - 1) / procs ))

start=$(date +%s)
printf '%-12s %-16s %7s %22s %14s %14s\n' "mode" "pairing" "matches" "stronger wins [95%]" \
  "pts/hand str" "pts/hand weak"
for setup in "${setups[@]}"; do
  read -r mode players <<<"$setup"
  for pairing in "${pairings[@]}"; do
    read -r strong weak <<<"$pairing"
    tag="$mode-$players-$strong-$weak"
    # The parts take seeds FIRST_SEED onwards; every pairing meets the same deals.
    for ((k = 0; k < procs; k++)); do
      count=$per
      left=$((matches - k * per))
      [ "$left" -lt "$count" ] && count=$left
      [ "$count" -le 0 ] && continue
      echo "$mode $players $strong $weak $((first_seed + k)) $count $work/$tag-$k"
    done | xargs -P "$procs" -L 1 bash -c 'run_part "$@"' _ || exit 1
    cat "$work/$tag"-*.times >>"$work/times-$strong" 2>/dev/null || true
    # Summary: "matches M, hands H, ...; won A-B, points P-Q; ..."
    cat "$work/$tag"-*.summary | awk -v mode="$mode x$players" -v pairing="$strong vs $weak" '
      {
        for (i = 1; i <= NF; i++) {
          if ($i == "matches") m += $(i + 1)
          if ($i == "hands") h += $(i + 1)
          if ($i == "won") { split($(i + 1), w, /[-,]/); a += w[1]; b += w[2] }
          if ($i == "points") { split($(i + 1), p, /[-,;]/); pa += p[1]; pb += p[2] }
        }
      }
      END {
        n = a + b; z = 1.96
        phat = n ? a / n : 0
        denom = 1 + z * z / n
        centre = (phat + z * z / (2 * n)) / denom
        half = z * sqrt(phat * (1 - phat) / n + z * z / (4 * n * n)) / denom
        printf "%-12s %-16s %7d %7.1f%% [%4.1f, %4.1f] %14.1f %14.1f\n", mode, pairing, n,
          100 * phat, 100 * (centre - half), 100 * (centre + half), h ? pa / h : 0, h ? pb / h : 0
      }'
  done
done

# Easy's own decisions: a short run with Easy in seat 0.
"$sim" --mode allfives --policy easy --matches 50 --seed "$first_seed" \
  --decision-log "$work/times-easy" >/dev/null 2>&1 || true
echo
printf '%-8s %10s %14s %14s\n' "level" "decisions" "median ms" "p99 ms"
for level in easy medium hard; do
  [ -s "$work/times-$level" ] || continue
  sort -g "$work/times-$level" | awk -v level="$level" '
    { t[NR] = $1 }
    END {
      m = t[int((NR - 1) * 0.5) + 1]; p = t[int((NR - 1) * 0.99) + 1]
      printf "%-8s %10d %14.3f %14.3f\n", level, NR, m, p
    }'
done
echo "dominoes strength: $matches matches a pairing on $procs process(es), $(( $(date +%s) - start )) s" >&2
