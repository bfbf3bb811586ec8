#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets into fuzz/corpus/ from records the game itself
# writes: saved matches from dominoes-sim's "save" events (every mode, two and four players),
# preferences files the whole app left behind (dominoes-sim --app --prefs), plus a few owned-
# design records and save stamps. Run it again when a record format changes and commit the
# result.  Usage: fuzz/make_corpus.sh path/to/dominoes-sim   (needs python3)
set -euo pipefail
sim="${1:?usage: fuzz/make_corpus.sh path/to/dominoes-sim}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/corpus"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out/saved_record" "$out/prefs" "$out/purchases" "$out/dates" "$out/kernel"

# Saved matches: a few saves of each run, taken as the table wrote them.
n=0
for mode in draw block allfives; do
  for players in 2 4; do
    "$sim" --mode "$mode" --players "$players" --seed $((7 + n)) --resume-every 15 \
      --log events --matches 1 >"$work/events-$n.jsonl" 2>/dev/null
    n=$((n + 1))
  done
done
# Two whole-app runs whose store is kept: preferences seeds, with saved matches inside.
for seed in 2 5; do
  "$sim" --app --seed "$seed" --matches 1 --prefs "$work/prefs-$seed.json" >/dev/null 2>&1
done

python3 - "$work" "$out" <<'EOF'
import hashlib, json, os, random, sys
work, out = sys.argv[1], sys.argv[2]
modes = {"draw": 0, "block": 1, "allfives": 2}

def put(folder, data):
    name = hashlib.sha1(data).hexdigest()
    with open(os.path.join(out, folder, name), "wb") as f:
        f.write(data)

def compact(obj):
    return json.dumps(obj, separators=(",", ":"), ensure_ascii=False)

n = 0
for mode in ("draw", "block", "allfives"):
    for players in (2, 4):
        saves = []
        with open(os.path.join(work, "events-%d.jsonl" % n)) as f:
            for line in f:
                ev = json.loads(line)
                if ev.get("ev") == "save":
                    saves.append(ev["record"])
        n += 1
        # The settings byte: the mode in bits 0-1, four seats before the resume in bit 2.
        flag = modes[mode] | (4 if players == 4 else 0)
        picks = saves[:1] + saves[len(saves) // 2: len(saves) // 2 + 1] + saves[-1:]
        for rec in picks:
            put("saved_record", bytes([flag]) + compact(rec).encode())
        if saves:
            # The same match saved after its hand ended: no hands, nothing laid, the next hand.
            ended = dict(saves[-1])
            ended.pop("players", None)
            ended["laid"] = []
            ended["handcount"] = str(int(ended["handcount"]) + 1)
            put("saved_record", bytes([flag]) + compact(ended).encode())
            # The same record at the other levels, and with a level no build knows (refused).
            for level in ("medium", "hard", "expert"):
                leveled = dict(saves[-1])
                leveled["level"] = level
                put("saved_record", bytes([flag]) + compact(leveled).encode())

for name in sorted(os.listdir(work)):
    if name.startswith("prefs-") and name.endswith(".json"):
        with open(os.path.join(work, name), "rb") as f:
            put("prefs", f.read())
put("prefs", b"{}")

# Owned designs: flags byte, then stars, bgIdx, dominoIdx (little-endian int32) when flagged.
def ints(*values):
    return b"".join(v.to_bytes(4, "little", signed=True) for v in values)
put("purchases", b"\x00" + b'{"backgrounds":[1,2],"dominoes":[3]}')
put("purchases", b"\x07" + ints(1004, 3, 5) + b'{"backgrounds":[4,5]}')
put("purchases", b"\x01" + ints(1000, 0, 0) + b'{"dominoes":["2",1]}')
put("purchases", b"\x00" + b"[1,2]")

for stamp in ("2026-01-01 00:00:00", "2024-02-29 23:59:59", "0000-01-01 00:00:00",
              "9999-12-31 23:59:59"):
    put("dates", stamp.encode())

# Kernel hands: mode, seat count, then bytes for the deal's seed, the scores and the choices.
rng = random.Random(16)
for n in range(12):
    put("kernel", bytes([n % 3, n // 3 % 2] + [rng.randrange(256) for _ in range(60)]))
EOF
for d in "$out"/*; do echo "$(basename "$d"): $(ls "$d" | wc -l) files"; done
