#!/usr/bin/env bash
# The simulator's command line: usage.sh SIM
# Refused values print the usage on stderr and exit with code 2 at once (a run that could never
# end is refused, not started); the accepted neighbours of each refusal run to the end.
set -uo pipefail
sim="$1"
fail=0

# expected exit code | arguments
cases=(
  "2|--resume-every 0.001"
  "2|--resume-every 0.01"
  "2|--resume-every 0.0166"
  "2|--dt 1 --resume-every 0.5"
  "2|--resume-every 0.5 --dt 1"
  "2|--dt 1 --resume-every 1"
  "2|--resume-every 0"
  "2|--resume-every -1"
  "0|--matches 1 --resume-every 17"
  "0|--matches 1 --dt 1 --resume-every 3"
)

for c in "${cases[@]}"; do
  want="${c%%|*}"
  read -r -a args <<<"${c#*|}"
  err=$(timeout 60 "$sim" "${args[@]}" 2>&1 >/dev/null)
  rc=$?
  if [ "$rc" -ne "$want" ]; then
    echo "sim usage: '${args[*]}' exited with $rc, not $want" >&2
    fail=1
  elif [ "$want" -eq 2 ] && ! grep -q "usage: dominoes-sim" <<<"$err"; then
    echo "sim usage: '${args[*]}' printed no usage" >&2
    fail=1
  fi
done
[ "$fail" -eq 0 ] && echo "sim usage: ok"
exit "$fail"
