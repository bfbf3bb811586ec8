#!/usr/bin/env bash
# ./dominoes rss [MINUTES]: the desktop game's resident memory over a long session, beside the
# floor under it. In one Xvfb server, a blank SDL window with SDL's OpenGL renderer
# (dominoes-blank-window) and the game playing itself (--autoplay, with music: SDL's dummy audio
# driver mixes without a sound card) run side by side for MINUTES (default 15); their RSS is
# read every two seconds. A third window draws one texture the ways the game does (--textured),
# to tell what the renderer adds once it draws pictures. A fourth process is the game made to
# draw with OpenGL (--renderer opengl): OpenGL under Xvfb is Mesa's llvmpipe, which runs on the
# processor, so the game on its own draws with SDL's software renderer.
# Prints the start (ten seconds in) and the peak of each and the gap between the peaks; the
# game's aim is a peak within 15 MiB of the blank window's. The timeline is kept in
# build-bench/rss-timeline.txt (seconds, blank KiB, textured KiB, game KiB, OpenGL game KiB).
# Where the megabytes lie is read from /proc/PID/smaps at each one's highest sample: the heap,
# other anonymous memory, LLVM (the software OpenGL driver compiles its shaders with it), the
# rest of the driver, the program itself and the other libraries; kept in
# build-bench/rss-parts.txt. A measurement, not a test: it always exits 0 once it has measured.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

minutes="${1:-15}"
if ! [[ "$minutes" =~ ^[0-9]+([.][0-9]+)?$ ]] || [ "$(awk -v m="$minutes" 'BEGIN { print (m > 0) }')" != 1 ]; then
  echo "usage: ./dominoes rss [MINUTES]   (MINUTES > 0, default 15)" >&2
  exit 2
fi

need_pkgs cmake g++ make pkg-config nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev \
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core xvfb xauth

dir=build-bench
mkdir -p "$dir"
log="$dir/build-rss.log"
flags=(-DDOMINOES_SDL=ON)
# As in ./dominoes bench: g++ 12 at -O3 reports impossible overflows inside libstdc++.
if "${CXX:-c++}" --version 2>/dev/null | head -n 1 | grep -qiE 'g\+\+|gcc'; then
  flags+=("-DCMAKE_CXX_FLAGS=-Wno-restrict -Wno-stringop-overflow")
fi
echo "dominoes rss: building the game and the blank window (Release, $dir)" >&2
if ! { cmake --preset build-bench "${flags[@]}" &&
       cmake --build --preset build-bench -j "$jobs" --target dominoes dominoes-blank-window; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "dominoes rss: the build failed (full log: $log)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/measure.sh" <<'EOF'
# Inside xvfb-run: measure.sh BLANK GAME SECONDS TIMELINE WORK
blank="$1" game="$2" seconds="$3" timeline="$4" work="$5"
export SDL_AUDIODRIVER=dummy
rss() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }
# parts PID NAME: one line "NAME heap anon llvm driver program libraries" (KiB) from smaps.
parts() {
  awk -v name="$2" -v exe="$(readlink "/proc/$1/exe")" '
    $1 ~ /^[0-9a-f]+-[0-9a-f]+$/ {
      path = $6
      if (path == "[heap]") part = "heap"
      else if (path == "" || path ~ /^\[/) part = "anon"
      else if (path ~ /libLLVM/) part = "llvm"
      else if (path ~ /\/dri\/|libgallium|libGL|libglapi/) part = "driver"
      else if (path == exe) part = "program"
      else part = "libraries"
      next
    }
    $1 == "Rss:" { kb[part] += $2 }
    END { print name, kb["heap"] + 0, kb["anon"] + 0, kb["llvm"] + 0, kb["driver"] + 0,
                kb["program"] + 0, kb["libraries"] + 0 }' "/proc/$1/smaps" 2>/dev/null
}
bpeak=0 tpeak=0 gpeak=0 opeak=0
"$blank" >"$work/blank.log" 2>&1 &
bp=$!
"$blank" --textured >"$work/textured.log" 2>&1 &
tp=$!
"$game" --autoplay --prefs "$work/prefs.json" >"$work/game.log" 2>&1 &
gp=$!
"$game" --autoplay --renderer opengl --prefs "$work/prefs-gl.json" >"$work/game-gl.log" 2>&1 &
op=$!
: >"$timeline"
t=0
while [ "$(awk -v t="$t" -v s="$seconds" 'BEGIN { print (t < s) }')" = 1 ]; do
  sleep 2
  t=$((t + 2))
  kill -0 "$gp" 2>/dev/null || { echo "the game stopped after $t s" >&2; break; }
  kill -0 "$bp" 2>/dev/null || { echo "the blank window stopped after $t s" >&2; break; }
  b=$(rss "$bp") x=$(rss "$tp") g=$(rss "$gp") o=$(rss "$op")
  echo "$t $b $x $g $o" >>"$timeline"
  [ "$b" -gt "$bpeak" ] && bpeak=$b && parts "$bp" blank >"$work/parts.blank"
  [ "$x" -gt "$tpeak" ] && tpeak=$x && parts "$tp" textured >"$work/parts.textured"
  [ "$g" -gt "$gpeak" ] && gpeak=$g && parts "$gp" game >"$work/parts.game"
  [ "$o" -gt "$opeak" ] && opeak=$o && parts "$op" opengl >"$work/parts.opengl"
done
cat "$work/parts.blank" "$work/parts.textured" "$work/parts.game" "$work/parts.opengl" \
  >"$work/parts" 2>/dev/null
kill -TERM "$gp" "$bp" "$tp" "$op" 2>/dev/null
wait "$gp" "$bp" "$tp" "$op" 2>/dev/null
tail -n 3 "$work/game.log" >&2
exit 0
EOF
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
timeline="$DOMINOES_ROOT/$dir/rss-timeline.txt"
partsfile="$DOMINOES_ROOT/$dir/rss-parts.txt"
echo "dominoes rss: the game and a blank window for $minutes min under Xvfb" >&2
xvfb-run -a -s "-screen 0 1080x1920x24" \
  bash "$work/measure.sh" "$DOMINOES_ROOT/$dir/bench/dominoes-blank-window" \
  "$DOMINOES_ROOT/$dir/app/dominoes" "$seconds" "$timeline" "$work"

awk '
  NR == 1 || $1 <= 10 { bs = $2; ts = $3; gs = $4; os = $5 }
  { if ($2 > bp) bp = $2; if ($3 > tp) tp = $3; if ($4 > gp) gp = $4; if ($5 > op) op = $5; n++ }
  END {
    if (n == 0) { print "dominoes rss: no samples" > "/dev/stderr"; exit 1 }
    printf "%-17s %10s %10s\n", "", "start MiB", "peak MiB"
    printf "%-17s %10.1f %10.1f\n", "blank window", bs / 1024, bp / 1024
    printf "%-17s %10.1f %10.1f\n", "textured window", ts / 1024, tp / 1024
    printf "%-17s %10.1f %10.1f\n", "game", gs / 1024, gp / 1024
    printf "%-17s %10.1f %10.1f\n", "game on OpenGL", os / 1024, op / 1024
    printf "game peak - blank peak: %.1f MiB (aim: at most 15), over %d s\n", (gp - bp) / 1024, $1
    printf "game peak - textured window peak: %.1f MiB\n", (gp - tp) / 1024
    printf "game on OpenGL peak - blank peak: %.1f MiB\n", (op - bp) / 1024
  }' "$timeline"

cp "$work/parts" "$partsfile" 2>/dev/null || : >"$partsfile"
awk '
  { for (i = 2; i <= 7; ++i) v[$1, i] = $i; seen[$1] = 1 }
  END {
    if (!seen["blank"] || !seen["game"]) exit 0
    split("heap anon llvm driver program libraries", label, " ")
    printf "\nat each peak, MiB %11s %9s %9s %9s %9s\n", "blank", "textured", "game", "game-blank",
           "opengl"
    for (i = 2; i <= 7; ++i)
      printf "  %-19s %9.1f %9.1f %9.1f %9.1f %9.1f\n", label[i - 1], v["blank", i] / 1024,
             v["textured", i] / 1024, v["game", i] / 1024, (v["game", i] - v["blank", i]) / 1024,
             v["opengl", i] / 1024
  }' "$partsfile"
