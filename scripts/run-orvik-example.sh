#!/usr/bin/env bash
# Lays out an optimiser data folder DIR around the bundled example coil and runs Orvik there
# with the real quiet simulator and learner.
# Usage: scripts/run-orvik-example.sh BUILD_DIR DIR [probing|learning|hairpin|compare]
#   probing   the example's parameters (POP 10, NUMGENS 5; learning starts only after two
#             generations without improvement)
#   learning  learning generations from generation 2 on (P_PROBE 0, L_PROBE 2)
#   hairpin   designs made of hairpins (ENABLE_HAIRPIN_PATTERN_DESIGN 1)
#   compare   a probing-only run and a learning run with one seed and budget, side by side
# Build first: cmake --build BUILD_DIR --target Orvik ifrimo lum
set -euo pipefail
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: $0 BUILD_DIR DIR [probing|learning|hairpin|compare]" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
dir="$2"
mode="${3:-probing}"

# lay_out DIR EXTRA_PARAMETERS
lay_out() {
  local d="$1"
  mkdir -p "$d"/ORVIKR "$d"/COILS/HX/HIST "$d"/prog/COILS/FRIMO
  cp "$src"/data/examples/orvik/* "$d"/
  bash "$src"/scripts/make-datafolder.sh "$d"/COILS/FRIMO >/dev/null
  cp "$src"/data/examples/FRIMO.OPC "$d"/COILS/Frimo.opc
  # Orvik looks for the quiet simulator in COILS/FRIMO beside itself, and for lum beside itself.
  cp "$build"/optimizer/Orvik "$d"/prog/Orvik
  cp "$build"/simulator/ifrimo "$d"/prog/COILS/FRIMO/IFRIMO
  cp "$build"/learner/lum "$d"/prog/lum
  printf '%b' "$2" >> "$d"/orvik.par
}

# run DIR: runs Orvik and prints the trace log's result lines
run() {
  (cd "$1" && ./prog/Orvik </dev/null >console.txt && grep -E "Best (initial )?capacity|Improvement" orviktrace.log)
}

case "$mode" in
  probing) lay_out "$dir" ""; run "$dir" ;;
  learning) lay_out "$dir" "P_PROBE 0\nL_PROBE 2\n"; run "$dir"
            echo "learning generations: $(grep -c 'Ruleset-generated designs' "$dir"/orviktrace.log)" ;;
  hairpin) lay_out "$dir" "ENABLE_HAIRPIN_PATTERN_DESIGN 1\n"; run "$dir" ;;
  compare)
    lay_out "$dir"/probing "P_PROBE 1000\n"
    lay_out "$dir"/learning "P_PROBE 0\nL_PROBE 2\n"
    echo "probing only:"; run "$dir"/probing
    echo "with learning:"; run "$dir"/learning ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
