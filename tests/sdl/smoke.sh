#!/usr/bin/env bash
# Smoke test of the desktop game: smoke.sh GAME SHOT_CHECK OUTDIR
#
# Runs the real game in a virtual display (Xvfb when xvfb-run and xauth are installed, else
# SDL's offscreen driver; DOMINOES_SMOKE_VIDEO=offscreen forces the latter) with the dummy
# audio driver, takes screenshots of the menu and of a table the autoplay has played on, and
# checks that they show what they should: a blank or black window fails. Also checks the
# command line's refusals and the message when there is no display at all.
set -euo pipefail
game="$1"; check="$2"; out="$3"
mkdir -p "$out"
rm -f "$out"/*.png "$out"/prefs-*.json*
export SDL_AUDIODRIVER=dummy
unset SDL_VIDEODRIVER
# In a sanitizer build, memory errors still stop the game, but leak checking is off here: the
# system libraries behind SDL (D-Bus, ALSA, X11 and Mesa) leave allocations behind at exit. Our
# own code's leaks are checked by the unit tests.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() { echo "smoke: $*" >&2; exit 1; }

if [ "${DOMINOES_SMOKE_VIDEO:-}" != offscreen ] && command -v xvfb-run >/dev/null && command -v xauth >/dev/null; then
  echo "smoke: on Xvfb"
  video=xvfb
  run() { timeout 180 xvfb-run -a -s "-screen 0 1080x1920x24" "$@"; }
else
  echo "smoke: on the offscreen video driver"
  video=offscreen
  run() { SDL_VIDEODRIVER=offscreen timeout 180 "$@"; }
fi

# Bad arguments: usage and exit code 2.
set +e
"$game" --no-such-flag >"$out/bad.txt" 2>&1; rc=$?
set -e
[ "$rc" -eq 2 ] || fail "a bad argument exited with $rc, not 2"
grep -q "usage: dominoes" "$out/bad.txt" || fail "a bad argument printed no usage"

# No display: one clear line naming the other two ways to play, exit code 1, no crash.
set +e
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$game" --mute >"$out/nodisplay.txt" 2>&1; rc=$?
set -e
[ "$rc" -eq 1 ] || fail "without a display the game exited with $rc, not 1"
grep -q "./dominoes web" "$out/nodisplay.txt" && grep -q "./dominoes sim" "$out/nodisplay.txt" ||
  fail "without a display the message does not name ./dominoes web and ./dominoes sim"

# The menu, two seconds after launch (no ads, so no app-open card covers it): the title and the
# three mode buttons.
run "$game" --prefs "$out/prefs-menu.json" --seed 7 --no-ads --screenshot "$out/menu.png" --after 2
"$check" "$out/menu.png" \
  --region title   0.25 0.08 0.75 0.32 0.10 \
  --region modes   0.15 0.36 0.85 0.70 0.25

# A table the autoplay has played on for a while, house ads on: tiles on the board, tiles in
# the player's hand row, the house banner in its strip at the bottom.
run "$game" --prefs "$out/prefs-table.json" --seed 7 --autoplay --verbose \
  --screenshot "$out/table.png" --after 10 2>"$out/table.txt"
"$check" "$out/table.png" \
  --region board   0.05 0.12 0.95 0.68 0.04 \
  --region hand    0.05 0.74 0.95 0.90 0.03 \
  --region banner  0.00 0.935 1.00 1.00 0.05

# The renderer. OpenGL on Xvfb is Mesa's llvmpipe, which runs on the processor: the game asks
# and draws with SDL's software renderer instead. Asked for by name, OpenGL draws the same
# table.
if [ "$video" = xvfb ]; then
  grep -q "drawing with SDL's" "$out/table.txt" || fail "the game did not say which renderer draws"
  if grep -q "(OpenGL: llvmpipe" "$out/table.txt"; then
    grep -q "drawing with SDL's software renderer" "$out/table.txt" ||
      fail "OpenGL runs on the processor here, but the game did not draw in software"
  fi
  run "$game" --prefs "$out/prefs-table-gl.json" --seed 7 --autoplay --verbose --renderer opengl \
    --screenshot "$out/table-opengl.png" --after 10 2>"$out/table-opengl.txt"
  if ! grep -q "OpenGL: not asked or no answer)" "$out/table.txt"; then
    grep -q "drawing with SDL's opengl renderer" "$out/table-opengl.txt" ||
      fail "--renderer opengl did not draw with OpenGL"
  fi
  "$check" "$out/table-opengl.png" \
    --region board   0.05 0.12 0.95 0.68 0.04 \
    --region hand    0.05 0.74 0.95 0.90 0.03 \
    --region banner  0.00 0.935 1.00 1.00 0.05
fi

# Leaving the table saves the match (closing the window counts as going to the background).
grep -q "savedgame_0" "$out/prefs-table.json" || fail "the match in progress was not saved"
# The mode panel's table size and level, and a four-player table. The store has chosen four
# players at Hard for Draw: the autoplay opens the Draw panel (those choices marked), waits a
# second and starts the match with them, your seat played at easy. The side rows hold tiles only
# at a four-player table, and the saved match keeps both choices.
printf '%s' '{"players_0":4,"level_0":"hard"}' >"$out/prefs-four-panel.json"
run "$game" --size 1080x1920 --prefs "$out/prefs-four-panel.json" --seed 7 --no-ads --autoplay \
  --screenshot "$out/mode-panel-choices.png" --after 1.7
"$check" "$out/mode-panel-choices.png" \
  --region choices 0.14 0.29 0.86 0.48 0.10 \
  --region new     0.22 0.52 0.78 0.58 0.08
printf '%s' '{"players_0":4,"level_0":"hard"}' >"$out/prefs-four-table.json"
run "$game" --size 1080x1920 --prefs "$out/prefs-four-table.json" --seed 7 --autoplay easy \
  --screenshot "$out/table-four.png" --after 10
"$check" "$out/table-four.png" \
  --region topbar  0.00 0.00 1.00 0.05 0.05 \
  --region left    0.01 0.32 0.16 0.50 0.20 \
  --region right   0.84 0.32 0.99 0.50 0.20 \
  --region hand    0.05 0.74 0.95 0.90 0.03
grep -qF '\"playercount\":\"4\"' "$out/prefs-four-table.json" ||
  fail "the four-player match was not saved as one"
grep -qF '\"level\":\"hard\"' "$out/prefs-four-table.json" || fail "the saved match lost its level"

# One copy of the game owns its store: while one plays, a second copy on the same store says so
# and exits 1 (no display here, so on stderr), touching nothing; a FIFO given as the store is
# refused at once, never opened (open() would block) and left in place.
run "$game" --prefs "$out/prefs-owned.json" --seed 7 --autoplay --no-ads --screenshot "$out/owned.png" --after 8 &
first=$!
for _ in $(seq 1 100); do
  [ -e "$out/prefs-owned.json.lock" ] && ! flock -n "$out/prefs-owned.json.lock" true && break
  sleep 0.1
done
set +e
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$game" --mute --prefs "$out/prefs-owned.json" >"$out/second.txt" 2>&1; rc=$?
set -e
wait "$first" || fail "the first copy failed"
[ "$rc" -eq 1 ] || fail "a second copy on the same store exited with $rc, not 1"
grep -q "already running" "$out/second.txt" || fail "the second copy did not say the game is already running"
rm -f "$out/prefs-fifo.json"
mkfifo "$out/prefs-fifo.json"
set +e
env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 "$game" --mute --prefs "$out/prefs-fifo.json" >"$out/fifo.txt" 2>&1; rc=$?
set -e
[ "$rc" -eq 1 ] || fail "a FIFO as the store exited with $rc, not 1 (124: it hung)"
grep -q "FIFO" "$out/fifo.txt" || fail "a FIFO as the store was not refused by name"
[ -p "$out/prefs-fifo.json" ] || fail "the FIFO given as the store was moved or replaced"
rm -f "$out/prefs-fifo.json"
# What the table shows (the autoplay waits a second on the mode panel first): the phone's size
# (390 x 844) just after the deal: the opening message
# naming who starts with which tile inside the banner's band, the turn marker, the top bar
# with its larger texts and target, the opponent's row below the bar.
run "$game" --prefs "$out/prefs-phone.json" --seed 7 --no-ads --autoplay --size 390x844 \
  --screenshot "$out/tablux-phone-opening.png" --after 4
"$check" "$out/tablux-phone-opening.png" \
  --region topbar  0.00 0.00 1.00 0.07 0.10 \
  --region banner  0.05 0.66 0.95 0.78 0.03 \
  --region hand    0.05 0.80 0.95 0.97 0.10

# Ebony tiles on the sand table: the menu's title on its plate, and a hand with playable tiles
# glowing beside greyed ones; later, a hand's end with its opaque panel and the top row's tray.
printf '{"bgIdx":5,"dominoIdx":1}' >"$out/prefs-sand.json"
run "$game" --prefs "$out/prefs-sand.json" --seed 7 --no-ads --screenshot "$out/tablux-menu-sand.png" --after 2
"$check" "$out/tablux-menu-sand.png" --region title 0.20 0.20 0.80 0.30 0.10
printf '{"bgIdx":5,"dominoIdx":1}' >"$out/prefs-sand.json"
run "$game" --prefs "$out/prefs-sand.json" --seed 7 --no-ads --autoplay \
  --screenshot "$out/tablux-sand-ebony-hand.png" --after 24.5
"$check" "$out/tablux-sand-ebony-hand.png" --region hand 0.05 0.80 0.95 0.97 0.01
printf '{"bgIdx":2,"dominoIdx":2}' >"$out/prefs-wood.json"
run "$game" --prefs "$out/prefs-wood.json" --seed 7 --no-ads --autoplay \
  --screenshot "$out/tablux-wood-walnut-hand.png" --after 24.5
"$check" "$out/tablux-wood-walnut-hand.png" --region hand 0.05 0.80 0.95 0.97 0.01
printf '{"bgIdx":2,"dominoIdx":2}' >"$out/prefs-wood.json"
run "$game" --prefs "$out/prefs-wood.json" --seed 7 --no-ads --autoplay \
  --screenshot "$out/tablux-hand-end.png" --after 28.2
"$check" "$out/tablux-hand-end.png" --region panel 0.10 0.35 0.90 0.75 0.05
# --fullscreen on a bare X server (no window manager to resize the window): the window is made
# as large as the screen, so the whole menu shows across it, not a quarter of a larger layout.
if [ "$video" = xvfb ]; then
  run "$game" --prefs "$out/prefs-full.json" --seed 7 --no-ads --fullscreen \
      --screenshot "$out/fullscreen.png" --after 2
  "$check" "$out/fullscreen.png" \
    --region title   0.25 0.08 0.75 0.32 0.10 \
    --region modes   0.15 0.36 0.85 0.70 0.25
fi

# The house ad on a landscape window (1920 x 1080): the app-open card over the first menu,
# its text clear of the "Esc or x closes it" line at its foot.
run "$game" --prefs "$out/prefs-ad.json" --seed 7 --size 1920x1080 \
    --screenshot "$out/house-ad-1920x1080.png" --after 1.5
"$check" "$out/house-ad-1920x1080.png" \
  --region ad_title 0.34 0.48 0.66 0.56 0.05 \
  --region ad_body  0.34 0.60 0.66 0.69 0.03 \
  --region ad_note  0.36 0.73 0.64 0.79 0.03

# Keyboard and mouse through xdotool (on Xvfb, 1080 x 1920, no ads): Esc on the table opens
# the pause panel with its sound and music switches and "How to play"; its rules page; then,
# with that match saved, the mode panel's summary and "How to play", the question before New
# Match replaces the saved match, and the menu's rules page. Window pixels: Block at (540, 1032),
# New Match at (540, 1068), Resume at (540, 1293), the mode panel's "How to play" at
# (540, 1581), the pause panel's at (540, 1068).
if [ "$video" = xvfb ] && command -v xdotool >/dev/null; then
  drive="$(dirname "$0")/drive.sh"
  keys="$out/prefs-keys.json"
  play() { # STEPS NAME AFTER
    run "$drive" "$1" "$game" --prefs "$keys" --seed 7 --no-ads --size 1080x1920 \
        --screenshot "$out/$2.png" --after "$3"
  }
  play "2:click:540:1032 3:click:540:1068 6:key:Escape" pause-panel 7.5
  "$check" "$out/pause-panel.png" \
    --region buttons  0.25 0.34 0.75 0.51 0.20 \
    --region switches 0.18 0.53 0.82 0.59 0.15 \
    --region settings 0.18 0.61 0.82 0.67 0.05
  grep -q "savedgame_1" "$keys" || fail "the match behind the pause panel was not saved"
  play "2:click:540:1032 3:click:540:1293 6:key:Escape 7:click:540:1068" rules-table 8.5
  "$check" "$out/rules-table.png" \
    --region title 0.30 0.19 0.70 0.25 0.05 \
    --region rules 0.12 0.30 0.88 0.70 0.05
  play "2:click:540:1032" mode-panel-saved 3.5
  "$check" "$out/mode-panel-saved.png" \
    --region summary 0.15 0.73 0.85 0.76 0.04 \
    --region rules   0.30 0.81 0.70 0.84 0.10
  play "2:click:540:1032 3:click:540:1068" new-match-question 4.5
  "$check" "$out/new-match-question.png" \
    --region text    0.12 0.40 0.88 0.50 0.04 \
    --region answers 0.20 0.61 0.80 0.67 0.20
  grep -q "savedgame_1" "$keys" || fail "the question alone replaced the saved match"
  play "2:click:540:1032 3:click:540:1581" rules-menu 4.5
  "$check" "$out/rules-menu.png" \
    --region rules 0.12 0.30 0.88 0.70 0.05
fi

# The statistics panel over the menu, from a store holding a record of play (three Draw
# matches): the table of figures, the win-rate bars and the history list all show, and the
# bare panel between them (where the menu has its Block button) proves the panel is open.
cat >"$out/prefs-stats.json" <<'JSON'
{"stats":"{\"v\":1,\"rows\":{\"0-2-easy\":[2,2,0,11,8,5,3,200,95,60,2,2,0],\"0-2-hard\":[1,0,1,6,2,1,1,40,100,0,0,0,0]},\"history\":[{\"end\":1767225600,\"mode\":0,\"players\":2,\"level\":\"hard\",\"you\":40,\"opponent\":100,\"won\":false,\"hands\":6,\"secs\":300},{\"end\":1767139200,\"mode\":0,\"players\":2,\"level\":\"easy\",\"you\":100,\"opponent\":40,\"won\":true,\"hands\":5,\"secs\":250},{\"end\":1767052800,\"mode\":0,\"players\":2,\"level\":\"easy\",\"you\":100,\"opponent\":55,\"won\":true,\"hands\":6,\"secs\":280}]}"}
JSON
run "$game" --prefs "$out/prefs-stats.json" --seed 7 --no-ads --stats --screenshot "$out/stats.png" --after 2
"$check" "$out/stats.png" \
  --region figures 0.05 0.24 0.95 0.53 0.04 \
  --region bars    0.20 0.60 0.80 0.69 0.10 \
  --region history 0.03 0.73 0.97 0.82 0.04 \
  --plain   gap     0.05 0.535 0.95 0.565 0.02
grep -q '"stats"' "$out/prefs-stats.json" || fail "the record of play was not kept"

# The menu in each of the other languages, chosen in the store: at the default size and at the
# phone's (390 x 844), the mode panel the autoplay opens and the pause panel at the phone's size
# too (Esc on the table, just after the deal; xdotool on Xvfb). Each menu shows its title and
# mode buttons and differs from the English menu and from the other languages' (a language
# left unread would draw the English one). The panels' texts are the longest: look at these
# shots when a translation changes.
for lang in es pt fr; do
  printf '{"language":"%s"}' "$lang" >"$out/prefs-$lang.json"
  run "$game" --prefs "$out/prefs-$lang.json" --seed 7 --no-ads \
    --screenshot "$out/menu-$lang.png" --after 2
  "$check" "$out/menu-$lang.png" \
    --region title   0.25 0.08 0.75 0.32 0.10 \
    --region modes   0.15 0.36 0.85 0.70 0.25
  ! cmp -s "$out/menu.png" "$out/menu-$lang.png" || fail "the menu in $lang is the English one"
  run "$game" --prefs "$out/prefs-$lang.json" --seed 7 --no-ads --size 390x844 \
    --screenshot "$out/menu-$lang-phone.png" --after 2
  "$check" "$out/menu-$lang-phone.png" \
    --region title   0.20 0.07 0.80 0.25 0.10 \
    --region modes   0.18 0.39 0.82 0.66 0.25
  run "$game" --prefs "$out/prefs-$lang.json" --seed 7 --no-ads --autoplay --size 390x844 \
    --screenshot "$out/mode-panel-$lang-phone.png" --after 1.7
  "$check" "$out/mode-panel-$lang-phone.png" \
    --region choices 0.14 0.33 0.86 0.49 0.10 \
    --region new     0.22 0.52 0.78 0.57 0.08
  if [ "$video" = xvfb ] && command -v xdotool >/dev/null; then
    run "$(dirname "$0")/drive.sh" "4:key:Escape" "$game" --prefs "$out/prefs-$lang.json" \
      --seed 7 --no-ads --autoplay --size 390x844 \
      --screenshot "$out/pause-panel-$lang-phone.png" --after 5.2
    "$check" "$out/pause-panel-$lang-phone.png" \
      --region buttons  0.25 0.37 0.75 0.51 0.20 \
      --region switches 0.16 0.52 0.84 0.72 0.15
  fi
done
! cmp -s "$out/menu-es.png" "$out/menu-pt.png" || fail "the menus in es and pt are the same"
! cmp -s "$out/menu-es.png" "$out/menu-fr.png" || fail "the menus in es and fr are the same"
! cmp -s "$out/menu-pt.png" "$out/menu-fr.png" || fail "the menus in pt and fr are the same"
# What a player sees at moments the runs above do not reach (window pixels on 1080 x 1920,
# no ads; the menu's All Fives button at (540, 1260), Block at (540, 1032), a fresh mode
# panel's New Match at (540, 1068), a mode panel's Resume at (540, 1292)).
# - A won match: a saved Block match at 95 to 40 whose last tiles block the line (the player
#   holds 1-1, the opponent 6-6, only 0-0 is laid): both pass, the player wins the hand and the
#   match; the end-of-match panel with the confetti still falling beside it.
# - The All Fives spinner's three-line message in the hint banner (seed 9: the opponent opens
#   with 6-6), and the same table with 3-6 held over the board: the spinner lit as its target
#   and the "+15" its lay would score beside it.
# - A four-player table while a side opponent thinks: its marker under its own row.
if [ "$video" = xvfb ] && command -v xdotool >/dev/null; then
  drive="$(dirname "$0")/drive.sh"
  cat >"$out/prefs-won.json" <<'JSON'
{"savedgame_1":"{\"started\":\"2026-12-24 04:00:00\",\"laid\":[[\"0\",\"0\"]],\"players\":[{\"ids\":[\"7\"]},{\"ids\":[\"27\"]}],\"handcount\":\"3\",\"you\":\"95\",\"opponent\":\"40\",\"playercount\":\"2\",\"turn\":\"1\"}"}
JSON
  run "$drive" "2:click:540:1032 3:click:540:1292" "$game" --prefs "$out/prefs-won.json" \
      --seed 7 --no-ads --size 1080x1920 --screenshot "$out/tablux2-won-match.png" --after 6.4
  # The clicks keep the wall clock and the screenshot the game's; a sanitizer build runs its
  # frames slower, so its screenshot can come after the confetti's two seconds: there only the
  # panel is checked.
  confetti=(--region confetti 0.00 0.05 0.07 0.74 0.003)
  if ldd "$game" 2>/dev/null | grep -q libasan; then confetti=(); fi
  "$check" "$out/tablux2-won-match.png" \
    --region panel    0.10 0.25 0.90 0.73 0.05 "${confetti[@]}"
  run "$drive" "2:click:540:1260 3:click:540:1068" "$game" --prefs "$out/prefs-spinner.json" \
      --seed 9 --no-ads --size 1080x1920 --screenshot "$out/tablux2-spinner-banner.png" --after 5.5
  "$check" "$out/tablux2-spinner-banner.png" \
    --region spinner 0.40 0.33 0.60 0.55 0.10 \
    --region banner  0.05 0.64 0.95 0.74 0.03
  rm -f "$out/prefs-drag.json"
  run "$drive" "2:click:540:1260 3:click:540:1068 6.5:down:110:1700 6.8:move:300:1500 7:move:700:1300" \
      "$game" --prefs "$out/prefs-drag.json" --seed 9 --no-ads --size 1080x1920 \
      --screenshot "$out/tablux2-allfives-drag.png" --after 7.5
  "$check" "$out/tablux2-allfives-drag.png" \
    --region estimate 0.18 0.41 0.32 0.46 0.10 \
    --region target   0.40 0.33 0.60 0.55 0.10
fi
printf '%s' '{"players_0":4,"level_0":"hard"}' >"$out/prefs-four-marker.json"
run "$game" --size 1080x1920 --prefs "$out/prefs-four-marker.json" --seed 7 --autoplay easy \
  --no-ads --screenshot "$out/tablux2-four-side-marker.png" --after 9
# Under load the bot's turns may come a little later: the seat thinking then is the left or the
# right opponent (four tiles each by then), never the partner on top.
if ! "$check" "$out/tablux2-four-side-marker.png" \
    --region left_marker 0.02 0.55 0.28 0.58 0.05 \
    --plain  top_marker  0.30 0.16 0.70 0.19 0.01; then
  "$check" "$out/tablux2-four-side-marker.png" \
    --region right_marker 0.72 0.55 0.98 0.58 0.05 \
    --plain  top_marker   0.30 0.16 0.70 0.19 0.01 ||
    fail "no turn marker under a side row of the four-player table"
fi

# A key choice held for the screenshot (on Xvfb, 1080 x 1920, no ads): a Block match where the
# player opens with the keys, the opponent answers, and the player chooses a tile with two
# targets: the nearest target framed thickly and tinted bright, the other framed thinly and
# darker, the playable tile raised above the greyed ones in the row.
if [ "$video" = xvfb ] && command -v xdotool >/dev/null; then
  printf '{}' >"$out/prefs-marks.json"
  run "$(dirname "$0")/drive.sh" \
      "2:click:540:1032 3:click:540:1068 8:key:Right 8.5:key:Return 9:key:Return 13:key:Right 13.5:key:Return" \
      "$game" --prefs "$out/prefs-marks.json" --seed 7 --no-ads --size 1080x1920 \
      --screenshot "$out/target-marks.png" --after 14.5
  "$check" "$out/target-marks.png" \
    --region board 0.08 0.35 0.92 0.52 0.10 \
    --region hand  0.05 0.78 0.95 0.96 0.05
fi

# Larger hand tiles. On the phone's size (390 x 844) with the switch stored, the autoplay's
# hand late in the first round (three tiles, the player on turn): the tiles reach down to the
# screen's bottom edge, where normal ones leave the hand area's shade bare, and stay under the
# turn marker. Then on the desktop window (1080 x 1920, xdotool): Esc on the table and a click on
# the pause panel's "Larger tiles" switch, which lays the hand behind the panel larger at once
# and keeps the choice in the store.
printf '{"largeTiles":1}' >"$out/prefs-large-phone.json"
run "$game" --prefs "$out/prefs-large-phone.json" --seed 7 --no-ads --autoplay --size 390x844 \
  --screenshot "$out/large-tiles-phone.png" --after 20
"$check" "$out/large-tiles-phone.png" \
  --region hand   0.05 0.80 0.95 0.99 0.10 \
  --region lower  0.20 0.965 0.80 0.99 0.10 \
  --region marker 0.35 0.79 0.65 0.81 0.05
if [ "$video" = xvfb ] && command -v xdotool >/dev/null; then
  printf '{}' >"$out/prefs-large-switch.json"
  run "$(dirname "$0")/drive.sh" "2:click:540:1032 3:click:540:1068 6:key:Escape 7:click:540:1392" \
      "$game" --prefs "$out/prefs-large-switch.json" --seed 7 --no-ads --size 1080x1920 \
      --screenshot "$out/large-tiles-pause-panel.png" --after 8
  "$check" "$out/large-tiles-pause-panel.png" \
    --region switch 0.18 0.70 0.82 0.75 0.05 \
    --region lower  0.20 0.96 0.80 0.99 0.05
  grep -q '"largeTiles":1' "$out/prefs-large-switch.json" ||
    fail "the larger-tiles switch was not kept in the store"
fi

echo "smoke: ok"
