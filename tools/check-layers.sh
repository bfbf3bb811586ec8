#!/usr/bin/env bash
# Fails when an #include crosses the allowed direction of tools/layers.txt: a path into a folder
# its file's folder may not use, an engine header outside the folders the table lets include it,
# or a path that climbs with `..`. One line per fault, then a summary; exit 1 on a fault.
# Usage: tools/check-layers.sh [ROOT]   (default: the repository holding this script)
# The files are the C++ files git knows under ROOT (tracked or new, not ignored) when ROOT is the
# top of a checkout, else every C++ file under ROOT. One awk reads the table and all the files.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"
table="tools/layers.txt"
[ -f "$table" ] || { echo "check-layers: no $root/$table" >&2; exit 2; }

# The C++ files to check, one path from the root a line.
ListFiles() {
    if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
        git ls-files --cached --others --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc'
    else
        find . -name '.?*' -prune -o -type f \
             \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) -print
    fi
}

# The whole check, in one awk: the table in BEGIN, then each listed file.
IFS= read -r -d '' program <<'AWK' || true
# The folder of the table that holds path p (a file or an included path), or "": the folders are
# kept longest first, so the longest one wins.
function Owner(p,    i) {
    for (i = 1; i <= nFolders; ++i)
        if (index(p, folders[i] "/") == 1) return folders[i]
    return ""
}

# Whether file lies in one of the folders of the space-separated list dirs (or their subfolders).
function Under(file, dirs,    n, d, i) {
    n = split(dirs, d, " ")
    for (i = 1; i <= n; ++i)
        if (index(file, d[i] "/") == 1) return 1
    return 0
}

# The regular expression of a header name of the table, where `*` stands for any text.
function HeaderRegex(name) {
    gsub(/[.+?()|^$\[\]{}\\]/, "\\\\&", name)
    gsub(/\*/, ".*", name)
    return "^" name "$"
}

function Fault(why) {
    printf "%s:%d: includes %s%s%s (%s)\n", file, lineNo, open, inc, shut, why
    ++bad
}

BEGIN {
    # The table: folder rules and engine header lines.
    while ((status = getline row < table) > 0) {
        if (row ~ /^[ \t]*(#|$)/) continue
        n = split(row, word, " ")
        if (word[1] ~ /^</) {
            ++nFamilies
            names = ""; dirs = ""
            for (i = 1; i <= n; ++i) {
                if (word[i] ~ /^<.*>$/) {
                    name = substr(word[i], 2, length(word[i]) - 2)
                    familyRegex[nFamilies, ++familySize[nFamilies]] = HeaderRegex(name)
                    names = names (names == "" ? "" : " ") word[i]
                } else {
                    dirs = dirs " " word[i]
                }
            }
            familyNames[nFamilies] = names
            familyDirs[nFamilies] = dirs
            continue
        }
        folder = word[1]
        allowed[folder] = " " folder " "
        for (i = 2; i <= n; ++i) allowed[folder] = allowed[folder] word[i] " "
        # Insertion by length, longest first.
        for (i = ++nFolders; i > 1 && length(folders[i - 1]) < length(folder); --i)
            folders[i] = folders[i - 1]
        folders[i] = folder
    }
    if (status < 0) {
        print "check-layers: cannot read " table > "/dev/stderr"
        broken = 1
        exit 2
    }
    close(table)
}

{
    file = $0
    sub(/^\.\//, "", file)
    from = Owner(file)
    if (from == "") next
    lineNo = 0
    # A file listed but gone (deleted, not yet committed) reads as -1 and is skipped.
    while ((getline text < file) > 0) {
        ++lineNo
        if (text !~ /^[ \t]*#[ \t]*include[ \t]*[<"]/) continue
        sub(/^[ \t]*#[ \t]*include[ \t]*/, "", text)
        open = substr(text, 1, 1)
        shut = open == "<" ? ">" : "\""
        text = substr(text, 2)
        end = index(text, shut)
        if (end == 0) continue
        inc = substr(text, 1, end - 1)
        ++checked

        if (inc ~ /(^|\/)\.\.(\/|$)/) {
            Fault("no include may climb with ../: name it from the root")
            continue
        }

        family = 0
        for (f = 1; f <= nFamilies && !family; ++f)
            for (i = 1; i <= familySize[f]; ++i)
                if (inc ~ familyRegex[f, i]) { family = f; break }
        if (family) {
            if (!Under(file, familyDirs[family]))
                Fault(from "/ may not include " familyNames[family] ": only" familyDirs[family])
            continue
        }

        if (index(inc, "/") == 0) continue  # the file's own folder
        to = Owner(inc)
        if (to == "") continue  # a system header, or a path of the test folders or the build
        if (index(allowed[from], " " to " ")) continue
        if (index(allowed[from], " * ") && to != "app") continue
        Fault(from "/ may not include " to "/")
    }
    close(file)
}

END {
    if (broken) exit 2
    if (bad > 0) {
        printf "check-layers: %d include(s) against the layers of %s\n", bad, table > "/dev/stderr"
        exit 1
    }
    printf "check-layers: %d includes follow %s\n", checked, table
}
AWK
ListFiles | awk -v table="$table" "$program"
