#!/usr/bin/env bash
# Runs every example and compares its headline figures with the table of data/examples/README.md
# (within two units of the last printed digit).   scripts/check-examples.sh [BUILD_DIR]
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
got="$(bash "$src/scripts/run-examples.sh" "${1:-$src/build/release}")" || { echo "$got"; exit 1; }
python3 - "$src/data/examples/README.md" "$got" <<'PY'
import sys
want = {}
for line in open(sys.argv[1]):
    cells = [c.strip() for c in line.strip().strip("|").split("|")]
    if len(cells) == 11 and cells[1].isdigit():
        want[cells[0]] = cells[5:]
bad = 0
seen = set()
for line in sys.argv[2].splitlines():
    f = line.split()
    name, vals = f[0], f[1:]
    seen.add(name)
    if name not in want:
        print("%s: not in the README's table" % name); bad += 1; continue
    for w, g in zip(want[name], vals):
        unit = 10.0 ** -len(w.split(".")[1]) if "." in w else 1.0
        try:
            ok = abs(float(w) - float(g)) <= 2 * unit + 1e-12
        except ValueError:
            ok = False
        if not ok:
            print("%s: %s in the README, %s now" % (name, w, g)); bad += 1
for name in want:
    if name not in seen:
        print("%s: in the README, not run" % name); bad += 1
print("examples: %d figure(s) differ" % bad if bad else "examples: every figure as in the README")
sys.exit(1 if bad else 0)
PY
