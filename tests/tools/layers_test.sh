#!/usr/bin/env bash
# The include-direction check on small trees of its own: layers_test.sh CHECK_LAYERS_SH
# A clean tree passes; each forbidden include added to it (a folder crossed, an engine header
# outside its folders, a path climbing with ..) is reported on its own line with its file and
# line, and makes the check exit 1. The trees are plain folders (the check lists them with find),
# and once a git checkout (the check lists what git knows: new files too, not ignored ones).
set -uo pipefail
check="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

# Writes FILE under tree ROOT with the rest of the arguments as its lines. The lines spell an
# include's hash as % (turned into # here), so no reader of this repository's own includes takes
# the fixtures for includes of this script.
Put() {
  local root="$1" file="$2"
  shift 2
  mkdir -p "$(dirname "$root/$file")"
  printf '%s\n' "$@" | sed -E 's/^([[:space:]]*)%([[:space:]]*include)/\1#\2/' >"$root/$file"
}

# The clean tree: every kind of include the table allows.
clean="$work/clean"
Put "$clean" tools/layers.txt \
  "# a comment, then the folders" \
  "low" \
  "low/deep            low" \
  "mid                 low" \
  "top                 mid low" \
  "app                 * app" \
  "tests               *" \
  "" \
  "<SDL.h> <SDL2/*> <SDL_*.h>      low/engine app" \
  "<emscripten.h> <emscripten/*>   low/web app"
Put "$clean" low/a.h "#pragma once" "%include <vector>" "%include <sys/types.h>" '%include "a2.h"'
Put "$clean" low/deep/b.h '%include "low/a.h"' '%include "b2.h"'
Put "$clean" low/engine/sdl.cpp "%include <SDL.h>" "%include <SDL2/SDL_mixer.h>" \
  "%include <SDL_ttf.h>" '%include "low/a.h"'
Put "$clean" low/web/page.cpp "%include <emscripten.h>" "%include <emscripten/html5.h>"
Put "$clean" mid/m.h '%include "low/a.h"' "  %  include <low/a.h>"
Put "$clean" top/t.cpp '%include "mid/m.h"' '%include "low/a.h"'
Put "$clean" tests/t_test.cpp '%include "top/t.h"' '%include "low/deep/b.h"' '%include "tests/x.h"'
Put "$clean" app/main.cpp "%include <SDL.h>" "%include <emscripten.h>" '%include "app/run.h"' \
  '%include "top/t.h"'
# Outside every folder of the table: not checked.
Put "$clean" other/x.cpp "%include <SDL.h>" '%include "../app/main.cpp"'

# Runs the check on ROOT; fills out, err and rc.
Run() {
  out=$(bash "$check" "$1" 2>"$work/err")
  rc=$?
  err=$(cat "$work/err")
}

Run "$clean"
if [ "$rc" -ne 0 ] || [ -n "$err" ] || [ "$out" != "check-layers: 22 includes follow tools/layers.txt" ]; then
  echo "layers test: the clean tree failed (exit $rc): $out $err" >&2
  fail=1
fi

# file | its lines (separated by ;) | the fault the check reports
cases=(
  'mid/up.cpp|%include "low/a.h";%include "top/t.h"|mid/up.cpp:2: includes "top/t.h" (mid/ may not include top/)'
  'mid/deep.cpp|%include "low/deep/b.h"|mid/deep.cpp:1: includes "low/deep/b.h" (mid/ may not include low/deep/)'
  'low/deep/up.h|%include "low/a.h";%include "mid/m.h"|low/deep/up.h:2: includes "mid/m.h" (low/deep/ may not include mid/)'
  'tests/app_test.cpp|%include "app/main.h"|tests/app_test.cpp:1: includes "app/main.h" (tests/ may not include app/)'
  'top/angle.cpp|%include <low/deep/b.h>|top/angle.cpp:1: includes <low/deep/b.h> (top/ may not include low/deep/)'
  'mid/spaced.cpp|// a comment;  %  include   "top/t.h"  // why|mid/spaced.cpp:2: includes "top/t.h" (mid/ may not include top/)'
  'mid/sdl.cpp|%include <SDL.h>|mid/sdl.cpp:1: includes <SDL.h> (mid/ may not include <SDL.h> <SDL2/*> <SDL_*.h>: only low/engine app)'
  'top/sdl2.cpp|%include <SDL2/SDL.h>|top/sdl2.cpp:1: includes <SDL2/SDL.h> (top/ may not include <SDL.h> <SDL2/*> <SDL_*.h>: only low/engine app)'
  'low/mixer.cpp|%include <SDL_mixer.h>|low/mixer.cpp:1: includes <SDL_mixer.h> (low/ may not include <SDL.h> <SDL2/*> <SDL_*.h>: only low/engine app)'
  'tests/quoted.cpp|%include "SDL.h"|tests/quoted.cpp:1: includes "SDL.h" (tests/ may not include <SDL.h> <SDL2/*> <SDL_*.h>: only low/engine app)'
  'top/web.cpp|%include <emscripten/html5.h>|top/web.cpp:1: includes <emscripten/html5.h> (top/ may not include <emscripten.h> <emscripten/*>: only low/web app)'
  'low/engine/web.cpp|%include <emscripten.h>|low/engine/web.cpp:1: includes <emscripten.h> (low/ may not include <emscripten.h> <emscripten/*>: only low/web app)'
  'top/climb.cpp|%include "../mid/m.h"|top/climb.cpp:1: includes "../mid/m.h" (no include may climb with ../: name it from the root)'
  'tests/climb.cpp|%include "low/../top/t.h"|tests/climb.cpp:1: includes "low/../top/t.h" (no include may climb with ../: name it from the root)'
  'app/climb.cpp|%include <../x.h>|app/climb.cpp:1: includes <../x.h> (no include may climb with ../: name it from the root)'
)

# Each fault alone on the clean tree, then all of them at once.
all="$work/all"
cp -r "$clean" "$all"
for c in "${cases[@]}"; do
  file="${c%%|*}"
  rest="${c#*|}"
  want="${rest#*|}"
  IFS=';' read -r -a lines <<<"${rest%%|*}"
  tree="$work/one"
  rm -rf "$tree"
  cp -r "$clean" "$tree"
  Put "$tree" "$file" "${lines[@]}"
  Put "$all" "$file" "${lines[@]}"
  Run "$tree"
  if [ "$rc" -ne 1 ] || [ "$out" != "$want" ] ||
     [ "$err" != "check-layers: 1 include(s) against the layers of tools/layers.txt" ]; then
    echo "layers test: $file: exit $rc, printed" >&2
    printf '  %s\n' "$out" "$err" >&2
    echo "  wanted exit 1 and: $want" >&2
    fail=1
  fi
done
Run "$all"
if [ "$rc" -ne 1 ] || [ "$(grep -c ': includes ' <<<"$out")" -ne "${#cases[@]}" ] ||
   [ "$err" != "check-layers: ${#cases[@]} include(s) against the layers of tools/layers.txt" ]; then
  echo "layers test: all faults at once: exit $rc, printed" >&2
  printf '  %s\n' "$out" "$err" >&2
  fail=1
fi

# A git checkout: new files count, ignored ones do not, and a deleted file does not stop the check.
git="$work/git"
cp -r "$clean" "$git"
Put "$git" low/gone.h '%include "low/a.h"'
Put "$git" .gitignore "/top/ignored.cpp"
( cd "$git" && git init -q && git add . ) || { echo "layers test: git init failed" >&2; exit 1; }
rm "$git/low/gone.h"
Put "$git" top/ignored.cpp '%include "app/main.h"'
Put "$git" mid/new.cpp '%include "top/t.h"'
Run "$git"
want='mid/new.cpp:1: includes "top/t.h" (mid/ may not include top/)'
if [ "$rc" -ne 1 ] || [ "$out" != "$want" ] ||
   [ "$err" != "check-layers: 1 include(s) against the layers of tools/layers.txt" ]; then
  echo "layers test: git checkout: exit $rc, printed" >&2
  printf '  %s\n' "$out" "$err" >&2
  echo "  wanted exit 1 and: $want" >&2
  fail=1
fi

[ "$fail" -eq 0 ] && echo "layers test: ok (${#cases[@]} faults, a clean tree, a git checkout)"
exit "$fail"
