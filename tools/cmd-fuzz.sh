#!/usr/bin/env bash
# ./dominoes fuzz [SECONDS] [TARGET...]: runs the libFuzzer targets of fuzz/ for SECONDS each
# (default 300), one after the other: the saved match with the table resuming it
# (saved_record), the preferences file (prefs), the owned-designs record with the menu's other
# stored values (purchases), the save-time stamp (dates), the rules kernel (kernel) and the
# match flow's text form and step (flow). Built with clang, libFuzzer, ASan
# and UBSan in build-fuzz. Each target starts from its seeds in fuzz/corpus/ and keeps what it
# finds in build-fuzz/corpus/ for the next run; a crash is saved under build-fuzz/crashes/ and
# printed with the command that repeats it (exit code 1).
#   ./dominoes fuzz --stage SECONDS   the short run of ./dominoes test: a fresh corpus each time
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

stage=0
if [ "${1:-}" = "--stage" ]; then
  stage=1
  shift
fi
seconds="${1:-300}"
case "$seconds" in '' | *[!0-9]* | 0) echo "dominoes fuzz: SECONDS must be a whole number above 0" >&2; exit 2 ;; esac
[ $# -gt 0 ] && shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(saved_record prefs purchases dates kernel flow)
for t in "${targets[@]}"; do
  [ -d "fuzz/corpus/$t" ] || { echo "dominoes fuzz: no target '$t' (saved_record prefs purchases dates kernel flow)" >&2; exit 2; }
done

need_pkgs cmake make pkg-config nlohmann-json3-dev clang-14 libclang-rt-14-dev
cxx="$(command -v clang++-14 || command -v clang++)"
build=build-fuzz
log="$build/build.log"
mkdir -p "$build"
# A cache made with another compiler would be reset by CMake, losing the options below.
if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^CMAKE_CXX_COMPILER:[A-Z]*=$cxx\$" "$build/CMakeCache.txt"; then
  rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
echo "dominoes fuzz: building the fuzz targets in $build (clang, libFuzzer, ASan, UBSan)" >&2
if ! { cmake --preset build-fuzz -DCMAKE_CXX_COMPILER="$cxx" &&
       cmake --build --preset build-fuzz -j "$jobs"; } >"$log" 2>&1; then
  tail -n 30 "$log" >&2
  echo "dominoes fuzz: the build failed (full log: $log)" >&2
  exit 1
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/crashes"
failed=0
for t in "${targets[@]}"; do
  bin="$build/fuzz/fuzz_$t"
  # Inputs that once broke a target run first, each once.
  if [ -d "fuzz/regressions/$t" ] && [ -n "$(ls -A "fuzz/regressions/$t")" ]; then
    if ! "$bin" "fuzz/regressions/$t"/* >"$build/$t.regressions.log" 2>&1; then
      tail -n 40 "$build/$t.regressions.log" >&2
      echo "dominoes fuzz: $t: a regression input fails again (log: $build/$t.regressions.log)" >&2
      failed=1
      continue
    fi
  fi
  if [ "$stage" -eq 1 ]; then
    corpus="$build/stage-corpus/$t"
    rm -rf "$corpus"
  else
    corpus="$build/corpus/$t"
  fi
  mkdir -p "$corpus"
  runlog="$build/$t.log"
  # One process, bounded time; a slow input counts as a fault after 30 s, memory after 2 GB.
  if "$bin" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/crashes/$t-" "$corpus" "fuzz/corpus/$t" >"$runlog" 2>&1; then
    execs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$runlog" | grep -o '[0-9]*$' || true)"
    echo "dominoes fuzz: $t: ${execs:-?} inputs in ${seconds} s, no fault" >&2
  else
    grep -E 'broken:|ERROR:|runtime error:|SUMMARY:' "$runlog" | head -n 8 >&2 || true
    artifact="$(grep -o "$build/crashes/$t-[a-z-]*[0-9a-f]*" "$runlog" | tail -n 1 || true)"
    echo "dominoes fuzz: $t: FAULT (log: $runlog)" >&2
    [ -n "$artifact" ] && echo "  repeat with: $bin $artifact" >&2
    failed=1
  fi
done
exit "$failed"
