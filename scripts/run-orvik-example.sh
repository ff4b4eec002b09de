#!/usr/bin/env bash
# Lays out an optimiser data folder DIR around the bundled example coil and runs Orvik there
# with the real quiet simulator. Usage: scripts/run-orvik-example.sh BUILD_DIR DIR
# Build first: cmake --build BUILD_DIR --target Orvik ifrimo
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR DIR" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
dir="$2"
mkdir -p "$dir"/ORVIKR "$dir"/COILS/HX/HIST "$dir"/prog/COILS/FRIMO
cp "$src"/data/examples/orvik/* "$dir"/
bash "$src"/scripts/make-datafolder.sh "$dir"/COILS/FRIMO >/dev/null
cp "$src"/data/examples/FRIMO.OPC "$dir"/COILS/Frimo.opc
# Orvik looks for the quiet simulator beside itself, in COILS/FRIMO.
cp "$build"/optimizer/Orvik "$dir"/prog/Orvik
cp "$build"/simulator/ifrimo "$dir"/prog/COILS/FRIMO/IFRIMO
cd "$dir"
./prog/Orvik </dev/null
grep -E "Best (initial )?capacity|Improvement" orviktrace.log
