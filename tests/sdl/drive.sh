#!/usr/bin/env bash
# drive.sh STEPS GAME ARGS...: runs the desktop game (which takes its own screenshot and quits,
# given --screenshot) and meanwhile plays STEPS on its X display with xdotool, as a player
# with a mouse and a keyboard would. STEPS is a list of "SECONDS:click:X:Y" (window pixels)
# and "SECONDS:key:NAME" separated by spaces, each at that many seconds after the start;
# "SECONDS:down:X:Y" presses the button there and "SECONDS:move:X:Y" moves the mouse (a drag
# still held when the screenshot is taken).
# Run inside the virtual display (smoke.sh's run).
set -euo pipefail
steps="$1"; shift
"$@" &
pid=$!
start=$(date +%s.%N)
for step in $steps; do
  IFS=: read -r at what a b <<<"$step"
  now=$(date +%s.%N)
  wait_s=$(echo "$start + $at - $now" | bc)
  if [ "$(echo "$wait_s > 0" | bc)" -eq 1 ]; then sleep "$wait_s"; fi
  case "$what" in
    click) xdotool mousemove "$a" "$b" click 1 ;;
    key) xdotool mousemove 10 10 key "$a" ;;
    down) xdotool mousemove "$a" "$b" mousedown 1 ;;
    move) xdotool mousemove "$a" "$b" ;;
    *) echo "drive: unknown step $step" >&2; kill "$pid"; exit 2 ;;
  esac
done
wait "$pid"
