#!/usr/bin/env bash
# Fails when a C++ file of the repository is not laid out as .clang-format says, naming each
# file; `tools/check-format.sh --fix` lays them out in place.
# Usage: tools/check-format.sh [--fix] [ROOT]   (default: the repository holding this script)
set -euo pipefail
fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"
tool="$(command -v clang-format-14 || command -v clang-format || true)"
if [ -z "$tool" ]; then
  echo "check-format: clang-format is not installed (Debian: apt-get install clang-format-14)" >&2
  exit 2
fi
# The C++ sources git knows (new untracked ones too, ignored ones not); fuzz seeds are data.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp' '*.hpp' '*.cc' |
                     while IFS= read -r f; do [ -f "$f" ] && printf '%s\n' "$f"; done)
if [ "$fix" -eq 1 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$(nproc)" "$tool" -i
  exit 0
fi
bad=$(printf '%s\0' "${files[@]}" | xargs -0 -n 40 -P "$(nproc)" "$tool" --dry-run 2>&1 |
      grep -o '^[^:]*:[0-9]*:[0-9]*: warning' | cut -d: -f1 | sort -u || true)
if [ -n "$bad" ]; then
  printf '%s\n' "$bad" | sed 's/$/: not laid out as .clang-format says/'
  echo "check-format: $(printf '%s\n' "$bad" | wc -l) file(s) to lay out (tools/check-format.sh --fix)" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files laid out as .clang-format says"
