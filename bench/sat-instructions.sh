#!/usr/bin/env bash
# Instructions per call of pure-fluid SATT and SATP (bubble and dew point) at 25 states from
# the triple point to 0.999 Tc, under callgrind, one thread: the difference between a run of
# PASSES passes over the states and a run of none, over 25 PASSES calls; beside the figures
# the library had before its fitted saturation lines and an open-source peer's, as measured on
# 25 such states.
# Usage: bench/sat-instructions.sh BUILD_DIR [PASSES] [FLUID ...]
#   default 20 passes, R134A R32 PROPANE CO2 AMMONIA. Build first: the target bench_satpure.
set -euo pipefail
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed" >&2
  exit 2
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [PASSES] [FLUID ...]" >&2
  exit 2
fi
program="$(cd "$1" && pwd)/bench/bench_satpure"
passes="${2:-20}"
shift $(( $# >= 2 ? 2 : 1 ))
fluids=("$@")
[ ${#fluids[@]} -eq 0 ] && fluids=(R134A R32 PROPANE CO2 AMMONIA)
src="$(cd "$(dirname "$0")/.." && pwd)"
[ -x "$program" ] || { echo "no $program (build the target bench_satpure)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$src/data" calls "$@" \
    >/dev/null 2>"$work/log" || { echo "run failed: $*" >&2; cat "$work/log" >&2; exit 1; }
  grep -o "Collected : [0-9]*" "$work/log" | awk '{print $3}'
}

# Before (SATT bubble/dew, SATP bubble/dew, in thousands) and the peer's range.
before() {
  case "$1" in
    R134A) echo "34.9 44.4 2.1-2.2" ;;
    R32) echo "29.3 40.3 2.1-2.2" ;;
    PROPANE) echo "38.7 48.1 2.1-2.3" ;;
    CO2) echo "93.1 109.3 2.1-2.2" ;;
    AMMONIA) echo "44.8 54.1 2.1-2.2" ;;
    *) echo "- - -" ;;
  esac
}

printf "%-8s %-6s %14s %12s %10s\n" fluid call "instr/call" "before" "peer"
for f in "${fluids[@]}"; do
  read -r bt bp peer <<<"$(before "$f")"
  for r in SATT1 SATT2 SATP1 SATP2; do
    a="$(count "$f" "$r" 0)"
    b="$(count "$f" "$r" "$passes")"
    was="$bt"
    [ "${r:0:4}" = SATP ] && was="$bp"
    awk -v f="$f" -v r="$r" -v a="$a" -v b="$b" -v n="$passes" -v w="$was" -v p="$peer" \
      'BEGIN { printf "%-8s %-6s %14.0f %11sk %9sk\n", f, r, (b - a) / (25 * n), w, p }'
  done
done
