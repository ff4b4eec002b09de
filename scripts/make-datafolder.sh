#!/usr/bin/env bash
# Lays out a simulator data folder DIR: HX with the example coil, operating conditions and
# simulation control, Table (the property table selector goes here), Results, Diag, and the
# fluid files the set-up loads.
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
echo "data folder laid out in $dir"
