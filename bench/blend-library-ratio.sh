#!/usr/bin/env bash
# Wall time of a blend's run type 5 (inlet pressure and mass flow given) on the bundled example
# coil with the property table and with every state from the library (Table/usetable.txt 0),
# the two runs alternated, and the ratio of their medians; also each run's capacity (the quiet
# simulator's capa.txt, in kW), so that a reader sees both answered the same coil.
# Usage: bench/blend-library-ratio.sh BUILD_DIR [TABLE P1_KPA MASS_KG_H [ROUNDS]]
#   default R410A 1002.0 105.78, 3 rounds; e.g. R407C 599.2 128.54, R404A 757.7 139.3.
#   Build first: cmake --build BUILD_DIR --target ifrimo
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [TABLE P1_KPA MASS_KG_H [ROUNDS]]" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
table="${2:-R410A}"
p1="${3:-1002.0}"
mass="${4:-105.78}"
rounds="${5:-3}"
program="$build/simulator/ifrimo"
src="$(cd "$(dirname "$0")/.." && pwd)"
if [ ! -x "$program" ]; then
  echo "no simulator at $program (build the target ifrimo)" >&2
  exit 2
fi
if [ ! -f "$src/data/table/$table.ev" ]; then
  echo "no table $src/data/table/$table.ev" >&2
  exit 2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Data folder with the given table switch.
layout() {
  local dir="$1" use="$2"
  bash "$src/scripts/make-datafolder.sh" "$dir" >/dev/null
  { echo "$table.ev"; cat "$src/data/table/$table.ev"; } > "$dir/Table/Table.evp"
  echo " $use" > "$dir/Table/usetable.txt"
  awk -v p="$p1" -v m="$mass" '
    /^Inlet pressure/ { printf "%-34s%.8E\n", "Inlet pressure [kPa]", p; next }
    /^Refrigerant mass flow/ { printf "%-34s%.8E\n", "Refrigerant mass flow [kg/h]", m; next }
    { print }' "$src/data/examples/FRIMO5.OPC" > "$dir/HX/FRIMO.OPC"
  grep -q "^Inlet pressure" "$dir/HX/FRIMO.OPC" && grep -q "^Refrigerant mass flow" "$dir/HX/FRIMO.OPC" ||
    { echo "FRIMO.OPC of run type 5 not formed" >&2; exit 1; }
}

# One run; its seconds are appended to the array named by the second argument. The run must
# succeed (a failed run would time an early stop).
run() {
  local dir="$1" t0 t1 rc=0
  rm -f "$dir/capa.txt"
  t0=$(date +%s.%N)
  (cd "$dir" && "$program" </dev/null >console.txt 2>&1) || rc=$?
  t1=$(date +%s.%N)
  if [ "$rc" -ne 0 ] || [ ! -s "$dir/capa.txt" ] || awk '{ exit !($1 <= 0) }' "$dir/capa.txt"; then
    echo "run failed (status $rc) in $dir:" >&2
    cat "$dir/console.txt" >&2
    exit 1
  fi
  local -n into="$2"
  into+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }')")
}

capacity() { awk '{ printf "%.4f", $1 }' "$1/capa.txt"; }

layout "$work/table" 1
layout "$work/library" 0
tt=()
tl=()
for ((r = 1; r <= rounds; ++r)); do
  run "$work/table" tt
  run "$work/library" tl
  printf "round %d: table %s s, library %s s\n" "$r" "${tt[-1]}" "${tl[-1]}"
done
median() { printf "%s\n" "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
mt="$(median "${tt[@]}")"
ml="$(median "${tl[@]}")"
printf "%s run type 5, p1 %s kPa, %s kg/h: capacity table %s kW, library %s kW\n" \
  "$table" "$p1" "$mass" "$(capacity "$work/table")" "$(capacity "$work/library")"
awk -v a="$mt" -v b="$ml" 'BEGIN { printf "median table %.3f s, library %.3f s, ratio %.1f\n", a, b, b / a }'
