#!/usr/bin/env bash
# Fails when an #include "..." crosses the allowed direction of tools/layers.txt.
# Usage: tools/check-layers.sh [ROOT]   (default: the repository holding this script)
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
table="$root/tools/layers.txt"
cd "$root"

# folder<TAB>allowed... for each line of the table, longest folders first.
rules=$(grep -v '^\s*\(#\|$\)' "$table" | awk '{ printf "%s\t", $1; for (i = 2; i <= NF; ++i) printf " %s", $i; printf "\n" }' |
        awk -F'\t' '{ print length($1) "\t" $0 }' | sort -rn | cut -f2-)
folders=$(printf '%s\n' "$rules" | cut -f1)

# The folder of the table that holds PATH (a file or an included path), or nothing.
owner() {
    local p="$1" f
    for f in $folders; do
        case "$p" in "$f"/*) printf '%s' "$f"; return ;; esac
    done
}

bad=0
checked=0
while IFS= read -r file; do
    from=$(owner "$file")
    [ -n "$from" ] || continue
    allowed=" $from $(printf '%s\n' "$rules" | awk -F'\t' -v f="$from" '$1 == f { print $2 }') "
    while IFS=: read -r line inc; do
        [ -n "$inc" ] || continue
        checked=$((checked + 1))
        case "$inc" in */*) ;; *) continue ;; esac  # the file's own folder
        to=$(owner "$inc")
        [ -n "$to" ] || continue  # a path of the test folders or a generated header
        case "$allowed" in
            *" $to "*) continue ;;
            *" * "*) [ "$to" != app ] && continue ;;
        esac
        echo "$file:$line: includes \"$inc\" ($from/ may not include $to/)"
        bad=$((bad + 1))
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(git ls-files -- '*.h' '*.cpp' '*.hpp' '*.cc' 2>/dev/null || find . -name '*.h' -o -name '*.cpp')

if [ "$bad" -gt 0 ]; then
    echo "check-layers: $bad include(s) against the layers of tools/layers.txt" >&2
    exit 1
fi
echo "check-layers: $checked includes follow tools/layers.txt"
