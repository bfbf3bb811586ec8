#!/usr/bin/env bash
# ./dominoes bench [BENCHMARK ARGS]: speed and footprint of the game, in one table.
#   1. dominoes-bench (Google Benchmark, Release build in build-bench): legal moves on a busy
#      board, the layout pass, the All Fives count, saved records, an idle headless frame (which
#      must not allocate), and whole hands per second, by the rules alone and through the whole
#      game. Extra arguments go to it: ./dominoes bench --benchmark_filter=Hand
#      --benchmark_format=json prints its JSON on stdout (the table then goes to stderr).
#   2. dominoes-sim: hands per second of the real table at --dt 1 and at the default frame step.
#   3. The desktop game under Xvfb: time from start to its first drawn frame and to the first
#      drawn menu frame, peak memory, CPU per frame while the bot plays, and CPU over ten idle
#      seconds on the table (driven there with X11 clicks), muted and with music; the time from
#      a window close request to the process's end, with a match on the table.
#   ./dominoes bench --stage   a quick run of the benchmarks that fails when one reports an
#                              error (the check of ./dominoes test, tools/test.d/50-bench.sh)
# Environment: BENCH_SKIP_SIM=1 or BENCH_SKIP_DESKTOP=1 leave those parts out.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

stage=0
if [ "${1:-}" = "--stage" ]; then
  stage=1
  shift
fi

need_pkgs cmake g++ make pkg-config nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev time
desktop=0
if [ "$stage" -eq 0 ] && [ -z "${BENCH_SKIP_DESKTOP:-}" ]; then
  need_pkgs libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core xvfb xauth xdotool
  desktop=1
fi

dir=build-bench
mkdir -p "$dir"
log="$dir/build.log"
flags=()  # on top of the build-bench preset (Release, benchmarks on, tests off)
# g++ 12 at -O3 reports overflows inside libstdc++'s inlined string and vector code that cannot
# happen (-Wrestrict, -Wstringop-overflow); with warnings as errors they stop a Release build.
if "${CXX:-c++}" --version 2>/dev/null | head -n 1 | grep -qiE 'g\+\+|gcc'; then
  flags+=("-DCMAKE_CXX_FLAGS=-Wno-restrict -Wno-stringop-overflow")
fi
targets=(dominoes-bench)
if [ "$stage" -eq 0 ]; then
  targets+=(dominoes-sim)
  if [ "$desktop" -eq 1 ]; then
    flags+=(-DDOMINOES_SDL=ON)
    targets+=(dominoes dominoes-menu-points)
  else
    flags+=(-DDOMINOES_SDL=OFF)
  fi
else
  flags+=(-DDOMINOES_SDL=OFF)
fi
echo "dominoes bench: building ${targets[*]} (Release, $dir)" >&2
if ! { cmake --preset build-bench "${flags[@]}" &&
       cmake --build --preset build-bench -j "$jobs" --target "${targets[@]}"; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "dominoes bench: the build failed (full log: $log)" >&2
  exit 1
fi

json="$dir/bench.json"
rm -f "$json"

# The benchmarks' errors (SkipWithError) as "name: message" lines, from the JSON report.
bench_errors() {
  awk '/"name":/ { name = $0; sub(/.*"name": "/, "", name); sub(/",?$/, "", name) }
       /"error_message":/ { msg = $0; sub(/.*"error_message": "/, "", msg); sub(/",?$/, "", msg)
                            print name ": " msg }' "$1"
}

if [ "$stage" -eq 1 ]; then
  # Every benchmark runs briefly; the checks are their own (an idle frame that allocates, a
  # hand that never ends, a saved record the check refuses), never a timing.
  "$dir/bench/dominoes-bench" --benchmark_min_time=0.01 --benchmark_out="$json" \
    --benchmark_out_format=json "$@" >/dev/null
  errors="$(bench_errors "$json")"
  if [ -n "$errors" ]; then
    echo "dominoes bench: benchmarks reported errors:" >&2
    echo "$errors" >&2
    exit 1
  fi
  echo "dominoes bench: $(grep -c '"run_name"' "$json") benchmarks ran without errors" >&2
  exit 0
fi

# Where the table goes: stdout, unless the benchmark program prints a machine format there.
table_fd=1
for a in "$@"; do
  case "$a" in --benchmark_format=json | --benchmark_format=csv) table_fd=2 ;; esac
done

"$dir/bench/dominoes-bench" --benchmark_out="$json" --benchmark_out_format=json "$@"

rows=()
row() { rows+=("$(printf '%-44s %14s  %s' "$1" "$2" "$3")"); }

# One row per benchmark: its time per iteration, and hands (items) per second where it counts them.
if [ -f "$json" ]; then
  while IFS='|' read -r name time unit items err; do
    if [ -n "$err" ]; then
      row "$name" "ERROR" "$err"
    elif [ -n "$items" ]; then
      row "$name" "$(printf '%.0f' "$items")" "hands/s ($(printf '%.3g' "$time") $unit per hand)"
    else
      row "$name" "$(printf '%.3g' "$time")" "$unit per run"
    fi
  done < <(awk '
    function val(line) { sub(/^[^:]*: /, "", line); sub(/,$/, "", line); gsub(/"/, "", line); return line }
    /^    \{/ { name = ""; t = ""; u = ""; items = ""; err = "" }
    /"name":/ { name = val($0) }
    /"real_time":/ { t = val($0) }
    /"time_unit":/ { u = val($0) }
    /"items_per_second":/ { items = val($0) }
    /"error_message":/ { err = val($0) }
    /^    \}/ { if (name != "") print name "|" t "|" u "|" items "|" err }' "$json")
fi

# dominoes-sim: the summary line's hands per second.
sim_rate() {
  "$dir/app/dominoes-sim" --matches 1000000000 "$@" 2>&1 >/dev/null |
    sed -n 's/.*, \([0-9.]*\) hands\/s.*/\1/p' | tail -n 1
}
if [ -z "${BENCH_SKIP_SIM:-}" ]; then
  echo "dominoes bench: timing dominoes-sim" >&2
  for setup in "draw 2" "allfives 2" "block 4"; do
    read -r mode players <<<"$setup"
    row "dominoes-sim $mode, $players players, --dt 1" \
      "$(sim_rate --mode "$mode" --players "$players" --dt 1 --hands 3000)" "hands/s"
    row "dominoes-sim $mode, $players players, default --dt" \
      "$(sim_rate --mode "$mode" --players "$players" --hands 400)" "hands/s"
  done
  # The whole app played for 300 and for 1600 matches: peak resident memory should stay flat
  # (every log the headless services keep is bounded). Not in the quick stage: it takes a while.
  if [ "$stage" -eq 0 ]; then
    for n in 300 1600; do
      peak=$(/usr/bin/time -f "%M" "$dir/app/dominoes-sim" --app --matches "$n" 2>&1 >/dev/null |
        tail -n 1)
      row "dominoes-sim --app, $n matches" "$peak" "KiB peak RSS"
    done
  fi
fi

# The desktop game under Xvfb.
if [ "$desktop" -eq 1 ] && [ -x "$dir/app/dominoes" ]; then
  echo "dominoes bench: timing the desktop game under Xvfb" >&2
  work="$(mktemp -d "${TMPDIR:-/tmp}/dominoes-bench.XXXXXX")"
  trap 'rm -rf "$work"' EXIT
  cat >"$work/desktop.sh" <<'EOS'
# Runs inside xvfb-run. Prints "key value" lines.
set -u
game="$1" points="$2" work="$3"
export SDL_AUDIODRIVER=dummy
clk=$(getconf CLK_TCK)
now() { date +%s.%N; }
# CPU seconds (user + system) a process has used so far.
cpu() { awk -v clk="$clk" '{ print ($14 + $15) / clk }' "/proc/$1/stat"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Start-up: the seconds from exec to the screenshot the game writes at its first frame
# (--after 0) and at the first frame of the menu (the loading scene lasts 0.5 s of game time),
# each with a fresh preferences file, as on a first launch; peak memory up to the menu.
for i in 1 2 3; do
  for after in 0 0.52; do
    rm -f "$work/p.json" "$work/shot.png"
    t0=$(now)
    /usr/bin/time -f "%M" -o "$work/time.$after" "$game" --prefs "$work/p.json" --seed "$i" \
      --screenshot "$work/shot.png" --after "$after" >/dev/null 2>&1
    [ -f "$work/shot.png" ] || continue
    awk -v a="$(stat -c %.9Y "$work/shot.png")" -v b="$t0" 'BEGIN { print a - b }' >>"$work/start.$after"
    tail -n 1 "$work/time.$after" >>"$work/rss.$after"
  done
done
[ -s "$work/start.0" ] && echo "first_frame $(median <"$work/start.0")"
[ -s "$work/start.0.52" ] && echo "menu_frame $(median <"$work/start.0.52")"
[ -s "$work/rss.0.52" ] && echo "menu_rss_kb $(median <"$work/rss.0.52")"

# The bot playing for 10 s of game time at 60 frames a second: CPU per frame of the main thread
# (the game and its SDL calls) and of the whole process (with Mesa's software rasteriser, which
# under Xvfb does a GPU's work), over the run after its first 3 s; the frames in that window
# are the game's own count (DOMINOES_FRAME_STATS) times the window's share of the run.
rm -f "$work/p.json"
t0=$(now)
env DOMINOES_FRAME_STATS=1 "$game" --autoplay --mute --no-ads --seed 5 --prefs "$work/p.json" \
  --screenshot "$work/auto.png" --after 10 >/dev/null 2>"$work/auto.err" &
pid=$!
ta="" tb="" ma="" mb="" aa="" ab="" hwm=""
while kill -0 "$pid" 2>/dev/null; do
  t=$(now)
  m=$(cpu "$pid/task/$pid" 2>/dev/null) || m=""
  a=$(cpu "$pid" 2>/dev/null) || a=""
  h=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status" 2>/dev/null) || h=""
  if [ -n "$m" ] && [ -n "$a" ]; then
    if [ -z "$ta" ] && awk -v t="$t" -v s="$t0" 'BEGIN { exit !(t - s >= 3) }'; then
      ta=$t ma=$m aa=$a
    fi
    tb=$t mb=$m ab=$a
    [ -n "$h" ] && hwm=$h
  fi
  sleep 0.1
done
wait "$pid" 2>/dev/null
t1=$(now)
frames=$(sed -n 's/.*dominoes: \([0-9]*\) frames, \([0-9]*\) drawn.*/\1 \2/p' "$work/auto.err" | tail -n 1)
if [ -n "$frames" ] && [ -n "$ta" ]; then
  read -r f d <<<"$frames"
  awk -v f="$f" -v d="$d" -v ta="$ta" -v tb="$tb" -v t0="$t0" -v t1="$t1" -v ma="$ma" -v mb="$mb" \
      -v aa="$aa" -v ab="$ab" 'BEGIN {
    n = f * (tb - ta) / (t1 - t0)
    if (n <= 0) exit
    printf "play_frames %d\nplay_drawn %d\nplay_main_ms %.3f\nplay_all_ms %.3f\n", f, d,
           1000 * (mb - ma) / n, 1000 * (ab - aa) / n }'
  [ -n "$hwm" ] && echo "play_rss_kb $hwm"
fi

# Ten idle seconds on the table: the menu's Draw button and its new-match button clicked where
# the menu's own layout puts them, then the human's turn left alone until the messages have
# faded; CPU read from /proc before and after.
idle() { # label, extra game args...
  local label="$1"; shift
  rm -f "$work/p.json"
  "$game" --no-ads --seed 3 --prefs "$work/p.json" "$@" >/dev/null 2>&1 &
  local pid=$!
  local wid
  wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
  if [ -z "$wid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; return; fi
  local geo w h
  geo=$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  read -r w h <<<"$geo"
  local px py nx ny
  read -r _ px py < <("$points" "$w" "$h" | grep '^draw ')
  read -r _ nx ny < <("$points" "$w" "$h" | grep '^new ')
  sleep 1.5
  xdotool mousemove --window "$wid" "$px" "$py" click 1
  sleep 1.5
  xdotool mousemove --window "$wid" "$nx" "$ny" click 1
  # The opponent may open (1 s), the turn reminder comes after 4 s and fades after 3.5 s more.
  sleep 12
  local c0 c1 t0 t1
  c0=$(cpu "$pid"); t0=$(now)
  sleep 10
  c1=$(cpu "$pid"); t1=$(now)
  echo "idle_${label}_cpu $(awk -v a="$c1" -v b="$c0" 'BEGIN { print a - b }')"
  echo "idle_${label}_wall $(awk -v a="$t1" -v b="$t0" 'BEGIN { print a - b }')"
  echo "idle_${label}_rss_kb $(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}
idle muted --mute
idle music

# Quitting: a window manager's close request to the window (WM_DELETE_WINDOW, sent by
# quit-timer) with a match on the table, the bot playing it, until the process has ended; the
# match must be in the store afterwards. Five runs.
if [ -x "$work/quit-timer" ]; then
  for i in 1 2 3 4 5; do
    rm -f "$work/q.json"
    "$game" --no-ads --seed "$i" --autoplay --prefs "$work/q.json" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 300); do grep -qF savedgame_0 "$work/q.json" 2>/dev/null && break; sleep 0.1; done
    sleep 1
    wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    t=""
    [ -n "$wid" ] && t=$("$work/quit-timer" "$wid" "$pid")
    wait "$pid"
    rc=$?
    if [ -n "$t" ] && [ "$rc" -eq 0 ] && grep -qF savedgame_0 "$work/q.json"; then
      echo "$t" >>"$work/quit"
    else
      kill -KILL "$pid" 2>/dev/null
    fi
  done
  [ -s "$work/quit" ] && echo "quit_median $(median <"$work/quit")" &&
    echo "quit_max $(sort -g "$work/quit" | tail -n 1)" && echo "quit_runs $(wc -l <"$work/quit")"
fi
EOS
  # The close request's sender: a few lines of Xlib, built here (SDL's headers bring Xlib's).
  "${CXX:-c++}" -std=c++20 -O2 -o "$work/quit-timer" tools/quit-timer.cpp -lX11 2>"$work/quit-timer.log" ||
    echo "dominoes bench: quit-timer did not build (no quit figures)" >&2
  xvfb-run -a -s "-screen 0 1080x1920x24" bash "$work/desktop.sh" "$dir/app/dominoes" \
    "$dir/bench/dominoes-menu-points" "$work" >"$work/desktop.out" 2>"$work/desktop.err" || true
  get() { awk -v k="$1" '$1 == k { print $2 }' "$work/desktop.out"; }
  v="$(get first_frame)"; [ -n "$v" ] && row "desktop: start to first drawn frame" "$(printf '%.3f' "$v")" "s (median of 3)"
  v="$(get menu_frame)"; [ -n "$v" ] && row "desktop: start to first drawn menu frame" "$(printf '%.3f' "$v")" "s (the loading scene lasts 0.5 s)"
  v="$(get menu_rss_kb)"; [ -n "$v" ] && row "desktop: peak RSS up to the menu" "$((v / 1024))" "MiB (Mesa's software GL included)"
  v="$(get play_main_ms)"
  if [ -n "$v" ]; then
    row "desktop: CPU per frame, bot playing, main thread" "$v" \
      "ms ($(get play_frames) frames in 10 s, $(get play_drawn) drawn)"
    row "desktop: CPU per frame, bot playing, all threads" "$(get play_all_ms)" \
      "ms (with Mesa's software rasteriser)"
  fi
  v="$(get play_rss_kb)"; [ -n "$v" ] && row "desktop: peak RSS, bot playing 10 s" "$((v / 1024))" "MiB"
  v="$(get quit_median)"
  [ -n "$v" ] && row "desktop: close request to process end" "$(printf '%.3f' "$v")" \
    "s (median of $(get quit_runs), max $(printf '%.3f' "$(get quit_max)"), match saved)"
  for label in muted music; do
    c="$(get "idle_${label}_cpu")"; w="$(get "idle_${label}_wall")"
    [ -n "$c" ] && row "desktop: CPU over 10 idle s on the table, $label" \
      "$(printf '%.2f' "$c")" "s ($(awk -v c="$c" -v w="$w" 'BEGIN { printf "%.1f", 100 * c / w }')% of a core)"
  done
  if [ ! -s "$work/desktop.out" ]; then
    row "desktop" "n/a" "no figures (see below)"
    tail -n 5 "$work/desktop.err" >&2
  fi
fi

{
  echo
  printf '%-44s %14s  %s\n' "measure" "value" "unit"
  printf '%s\n' "-------------------------------------------------------------------------------------"
  printf '%s\n' "${rows[@]}"
} >&"$table_fd"
