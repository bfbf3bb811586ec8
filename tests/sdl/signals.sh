#!/usr/bin/env bash
# The desktop game stopped from outside: signals.sh GAME OUTDIR
#
# Each stop signal is sent to the real game while the autoplay plays a match (on SDL's offscreen
# video driver): the game must end normally, saying why, with the match in its store. Then the
# X server is killed under a game playing on it: the game must save and say so before it ends.
set -uo pipefail
# Job control: the game runs as a job of its own, so INT and QUIT are not ignored in it as they
# are in a script's background commands.
set -m
game="$1"; out="$2"
mkdir -p "$out"
rm -f "$out"/prefs-*.json* "$out"/*.txt
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fail=0
say() { echo "signals: $*" >&2; }

# Waits (at most 90 s) until the store at $1 holds a saved match of the first mode.
wait_for_match() {
  for _ in $(seq 900); do
    grep -qF 'savedgame_0' "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

# The store at $1 holds a whole match in progress: tiles laid and the seats' hands.
has_match() {
  grep -qF 'savedgame_0' "$1" && grep -qF '\"laid\":[[' "$1" && grep -qF '\"players\":[{\"ids\":' "$1"
}

# Waits (at most 30 s) for process $1 to end; its exit code in $rc (124 when it did not end).
wait_ended() {
  for _ in $(seq 300); do
    if ! kill -0 "$1" 2>/dev/null; then wait "$1"; rc=$?; return; fi
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null; wait "$1"; rc=124
}

for sig in TERM INT HUP QUIT USR1 USR2; do
  prefs="$out/prefs-$sig.json"
  SDL_VIDEODRIVER=offscreen "$game" --prefs "$prefs" --seed 3 --autoplay --no-ads --mute \
    >"$out/$sig.txt" 2>&1 &
  pid=$!
  if ! wait_for_match "$prefs"; then
    say "SIG$sig: the autoplay never saved a match"; kill -KILL "$pid"; fail=1; continue
  fi
  kill -s "$sig" "$pid"
  wait_ended "$pid"
  if [ "$rc" -ne 0 ]; then
    say "SIG$sig: the game ended with $rc (128+n: killed by signal n), not 0"; fail=1
  fi
  grep -q "SIG$sig: quitting" "$out/$sig.txt" || { say "SIG$sig: no line saying why it quit"; fail=1; }
  has_match "$prefs" || { say "SIG$sig: the store holds no match in progress"; fail=1; }
done

# The X server dies under the game.
if command -v Xvfb >/dev/null; then
  exec 3>"$out/display.txt"
  Xvfb -displayfd 3 -screen 0 1080x1920x24 -nolisten tcp >/dev/null 2>&1 &
  xpid=$!
  exec 3>&-
  for _ in $(seq 100); do [ -s "$out/display.txt" ] && break; sleep 0.1; done
  display=":$(head -1 "$out/display.txt")"
  prefs="$out/prefs-display.json"
  DISPLAY="$display" SDL_VIDEODRIVER=x11 "$game" --prefs "$prefs" --seed 3 --autoplay --no-ads \
    --mute >"$out/display-lost.txt" 2>&1 &
  pid=$!
  if wait_for_match "$prefs"; then
    kill -TERM "$xpid"
    wait_ended "$pid"
    [ "$rc" -eq 1 ] || { say "lost display: the game ended with $rc, not 1"; fail=1; }
    grep -q "connection to the display was lost; saving the match" "$out/display-lost.txt" ||
      { say "lost display: the game did not save (no line saying so)"; fail=1; }
    has_match "$prefs" || { say "lost display: the store holds no match in progress"; fail=1; }
  else
    say "lost display: the autoplay never saved a match"; kill -KILL "$pid"; fail=1
  fi
  kill -KILL "$xpid" 2>/dev/null; wait "$xpid" 2>/dev/null
else
  say "no Xvfb: the lost display is not tried"
fi

[ "$fail" -eq 0 ] && echo "signals: ok"
exit "$fail"
