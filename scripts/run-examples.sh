#!/usr/bin/env bash
# Runs every bundled example (data/examples, see its README.md) with the interactive simulator
# and prints each one's headline figures from its summary file, one line an example:
#   NAME  capacity[kW]  mass-flow[kg/h]  exit-sat-T[C]  superheat[K]  inlet-p[kPa]  outlet-p[kPa]
#   scripts/run-examples.sh [BUILD_DIR] [NAME ...]   (default build/release; Frimo5.0 must be built)
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$src/build/release}" && pwd)"
shift || true
program="$build/simulator/Frimo5.0"
if [ ! -x "$program" ]; then
  echo "no simulator at $program (build the target Frimo5.0)" >&2
  exit 2
fi
ex="$src/data/examples"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name  coil-folder  operating-conditions  table  [usetable: 0 = every state from the library]
list() {
  cat <<'LIST'
runtype1 . FRIMO1.OPC R134A
runtype2 . FRIMO2.OPC R134A
runtype3 . FRIMO.OPC R134A
runtype4 . FRIMO4.OPC R134A
runtype5 . FRIMO5.OPC R134A
runtype6 . FRIMO6.OPC R134A
runtype7 runtype7 FRIMO7.OPC R134A
runtype8 . FRIMO8.OPC R134A
louvered4 louvered4 FRIMO.OPC R134A
R410A . FRIMO.OPC R410A
R407C . FRIMO.OPC R407C
R404A . FRIMO.OPC R404A
library . FRIMO.OPC R134A 0
LIST
}

status=0
while read -r name coil opc table usetable; do
  if [ $# -gt 0 ] && [[ " $* " != *" $name "* ]]; then continue; fi
  run="$work/$name"
  bash "$src/scripts/make-datafolder.sh" "$run" >/dev/null
  dat="$ex/$coil/FRIMO.DAT"
  [ "$coil" = runtype7 ] && dat="$ex/runtype7/FRIMO7.DAT"
  cp "$dat" "$run/HX/FRIMO.DAT"
  cp "$ex/$coil/$opc" "$run/HX/FRIMO.OPC"
  cp "$ex/$coil/evset.txt" "$run/HX/evset.txt"
  { echo "$table.ev"; cat "$src/data/table/$table.ev"; } > "$run/Table/Table.evp"
  echo " ${usetable:-1}" > "$run/Table/usetable.txt"
  rc=0
  (cd "$run" && "$program" < /dev/null > console.txt) || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "$name  exit status $rc"
    status=1
    continue
  fi
  awk -v name="$name" '
    /Refrigerant mass flow rate:/ { m = $5 }
    /HX total capacity:/ { q = $4 }
    /Outlet saturated temp. and superheat:/ { t = $6; s = $7 }
    /Inlet and outlet pressures:/ { p1 = $5; p2 = $6 }
    END { printf "%-9s %8s %8s %6s %6s %7s %7s\n", name, q, m, t, s, p1, p2 }' "$run/Results/SI.RES"
done < <(list)
exit $status
