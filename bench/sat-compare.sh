#!/usr/bin/env bash
# Largest relative differences between two builds' pure-fluid saturation states (bench_satpure
# states: SATT and SATP, bubble and dew point, every fluid, N temperatures from the triple
# point to 0.999 Tc), per fluid and quantity, with the state where each occurs.
# Usage: bench/sat-compare.sh BUILD_DIR OTHER_BUILD_DIR [N]   (default N 400)
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR OTHER_BUILD_DIR [N]" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)"
n="${3:-400}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for i in 1 2; do
  b="$1"
  [ "$i" = 2 ] && b="$2"
  "$(cd "$b" && pwd)/bench/bench_satpure" "$src/data" states "$n" > "$work/$i.txt"
done
paste -d' ' "$work/1.txt" "$work/2.txt" | awk '
  function rel(a, b) { d = a - b; if (d < 0) d = -d; m = a < 0 ? -a : a; return m > 0 ? d / m : d }
  {
    f = $1; k = $2; t = $3; h = NF / 2
    if ($5 != $(h + 5) || $10 != $(h + 10)) codes[f]++
    split("P Dl Dv T Dl Dv", name, " ")
    split("6 7 8 11 12 13", col, " ")
    for (i = 1; i <= 6; ++i) {
      key = f " " (i <= 3 ? "SATT " : "SATP ") name[i]
      r = rel($(col[i]), $(h + col[i]))
      if (r >= worst[key]) { worst[key] = r; at[key] = t " K, kind " k }
      if (!(key in order)) { order[key] = ++nk; keys[nk] = key }
    }
  }
  END {
    printf "%-22s %12s  %s\n", "fluid call quantity", "largest", "at"
    for (i = 1; i <= nk; ++i) printf "%-22s %12.3e  %s\n", keys[i], worst[keys[i]], at[keys[i]]
    for (f in codes) printf "%s: %d states with a different code\n", f, codes[f]
  }'
