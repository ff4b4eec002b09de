#!/usr/bin/env bash
# Lays out a simulator data folder DIR: HX with the example coil, operating conditions and
# simulation control, Table (the selector file Table.evp: a selector line followed by the R134A
# property table, and the table switch usetable.txt), Results, Diag, and the fluid files the
# set-up loads. The installed tables are data/table/*.ev (scripts/make-tables.sh).
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
mkdir -p "$dir"/HX "$dir"/Table "$dir"/Results "$dir"/Diag "$dir"/fluids
cp "$src"/data/examples/FRIMO.DAT "$src"/data/examples/FRIMO.OPC "$src"/data/examples/evset.txt "$dir"/HX/
cp "$src"/data/fluids/* "$dir"/fluids/
{ echo "R134A.ev"; cat "$src"/data/table/R134A.ev; } > "$dir"/Table/Table.evp
echo " 1" > "$dir"/Table/usetable.txt
echo "data folder laid out in $dir"
