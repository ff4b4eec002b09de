#!/usr/bin/env bash
# Lays out a simulator data folder DIR: HX with the simulator's input files (the example coil,
# operating conditions and simulation control) and the example under its own name (example.dat,
# example.opc), Table (the selector file Table.evp: a selector line followed by the R134A
# property table, and the table switch usetable.txt), Results, Diag, and the fluid files the
# set-up loads. The installed tables are data/table/*.ev (scripts/make-tables.sh).
#
# With --front-end it lays out the front end's data folder instead: the example only under its
# own name (every run rewrites HX/FRIMO.DAT and HX/FRIMO.OPC, so no file a user opens lives
# there), every installed property table in Table, for the refrigerant list, and the optimiser's
# folder Orvik with its parameter file at the defaults (data/datafolder).
set -euo pipefail
frontend=0
if [ "${1:-}" = "--front-end" ]; then
  frontend=1
  shift
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--front-end] DIR" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
mkdir -p "$dir"/HX "$dir"/Table "$dir"/Results "$dir"/Diag "$dir"/fluids
cp "$src"/data/examples/evset.txt "$dir"/HX/
cp "$src"/data/examples/FRIMO.DAT "$dir"/HX/example.dat
cp "$src"/data/examples/FRIMO.OPC "$dir"/HX/example.opc
if [ "$frontend" = 0 ]; then
  cp "$src"/data/examples/FRIMO.DAT "$src"/data/examples/FRIMO.OPC "$dir"/HX/
else
  cp "$src"/data/table/*.ev "$dir"/Table/
  cp -R "$src"/data/datafolder/Orvik "$dir"/
fi
cp "$src"/data/fluids/* "$dir"/fluids/
{ echo "R134A.ev"; cat "$src"/data/table/R134A.ev; } > "$dir"/Table/Table.evp
echo " 1" > "$dir"/Table/usetable.txt
echo "data folder laid out in $dir"
