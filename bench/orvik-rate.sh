#!/usr/bin/env bash
# Designs per second of the optimiser with the real quiet simulator on the example, and the
# best capacity per generation as a table and a PNG plot.
# Usage: bench/orvik-rate.sh BUILD_DIR [NUMGENS, default 10] [OUT_PREFIX, default ./orvik-convergence]
# Build first (Release, configured with -DKORVEX_BENCH=ON): cmake --build BUILD_DIR --target ifrimo lum bench_orvik
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [NUMGENS] [OUT_PREFIX]" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
gens="${2:-10}"
out="${3:-orvik-convergence}"
case "$out" in /*) ;; *) out="$(pwd)/$out" ;; esac
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
mkdir -p "$dir"/ORVIKR "$dir"/COILS/HX/HIST "$dir"/prog/COILS/FRIMO
cp "$src"/data/examples/orvik/* "$dir"/
bash "$src"/scripts/make-datafolder.sh "$dir"/COILS/FRIMO >/dev/null
cp "$src"/data/examples/FRIMO.OPC "$dir"/COILS/Frimo.opc
cp "$build"/simulator/ifrimo "$dir"/prog/COILS/FRIMO/IFRIMO
cp "$build"/learner/lum "$dir"/prog/lum
printf 'TRACE 1\nNUMGENS %s\n' "$gens" >> "$dir"/orvik.par
"$build/bench/bench_orvik" "$dir" "$dir/prog" "$out" | grep -v "Another evaporator circuitry design"
