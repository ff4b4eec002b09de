#!/usr/bin/env bash
# Runs the optimiser's example (scripts/run-orvik-example.sh, probing and learning) and compares
# its trace figures with the table of data/examples/orvik/README.md, to the digit.
#   scripts/check-orvik-example.sh [BUILD_DIR]
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$src/build/release}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
got=""
for mode in probing learning; do
  out="$(bash "$src/scripts/run-orvik-example.sh" "$build" "$work/$mode" "$mode")" || {
    echo "$mode: the run failed"; echo "$out"; exit 1; }
  learning="$(grep -c 'Ruleset-generated designs' "$work/$mode/orviktrace.log" || true)"
  got+="$mode"$'\t'"$(printf '%s\n' "$out" | grep -E '^(Best (initial )?capacity|Improvement)' | tr '\n' '\t')learning generations: $learning"$'\n'
done
python3 - "$src/data/examples/orvik/README.md" "$got" <<'PY'
import sys
want = {}
for line in open(sys.argv[1]):
    cells = [c.strip().strip("`") for c in line.strip().strip("|").split("|")]
    if len(cells) == 5 and cells[0] in ("probing", "learning"):
        want[cells[0]] = cells[1:]
heads = ["Best initial capacity", "Best capacity found", "Improvement", "learning generations"]
bad = 0
for line in sys.argv[2].splitlines():
    mode, *fields = line.split("\t")
    got = dict(f.split(": ", 1) for f in fields if ": " in f)
    if mode not in want:
        print("%s: not in the README's table" % mode); bad += 1; continue
    for head, w in zip(heads, want.pop(mode)):
        g = got.get(head, "(none)").strip()
        if g != w:
            print("%s: %s %s in the README, %s now" % (mode, head, w, g)); bad += 1
for mode in want:
    print("%s: in the README, not run" % mode); bad += 1
print("orvik example: %d figure(s) differ" % bad if bad else "orvik example: every figure as in the README")
sys.exit(1 if bad else 0)
PY
