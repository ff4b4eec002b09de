#!/usr/bin/env bash
# Capacity and exit superheat of the example coil against the number of sections per tube, at a
# fixed inlet state (run type 5: 387.7 kPa, inlet quality 0.2, 113.3 kg/h), and run type 3 with
# a range of exit superheat targets. Usage: bench/sections-sweep.sh BUILD_DIR (Release, with
# Frimo5.0 built).
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
value() { printf '%-32s%16s\n' "$1" "$(printf '%.8E' "$2")"; }

# One interactive run in a fresh folder: NSECT, then the operating-conditions records.
run() {
  local nsect="$1"
  shift
  local dir="$work/run"
  rm -rf "$dir"
  bash "$src/scripts/make-datafolder.sh" "$dir" >/dev/null
  printf '%s\n' "$@" > "$dir/HX/FRIMO.OPC"
  printf 'Boiling HTC correlation (1, 2)  1\nAir flow adjustment (0, 1)      0\nSections per tube               %2d\nReserved                        0\n' \
    "$nsect" > "$dir/HX/evset.txt"
  (cd "$dir" && "$build/simulator/Frimo5.0" < /dev/null > console.txt) || true
  local res
  res="$(find "$dir" -maxdepth 2 -ipath "$dir/results/si.res" | head -n 1)"
  local cap sh conv
  cap="$(grep -E "HX total capacity:" "$res" | awk '{print $4}')"
  sh="$(grep -E "temp\. and superheat:" "$res" | awk '{print $(NF-1)}')"
  conv="$(grep -c "did not converge" "$dir/console.txt" || true)"
  echo "$cap $sh $conv"
}

air=("$(value "Inlet air temperature [C]" 26.7)" "$(value "Inlet air pressure [kPa]" 101.325)"
     "$(value "Inlet air relative humidity [-]" 0.5)")
echo "run type 5, 387.7 kPa, x 0.2, 113.3 kg/h"
echo "sections  capacity(kW)  superheat(K)"
for n in 7 10 20 40 60 80 99; do
  read -r cap sh _ <<<"$(run "$n" " 5" "${air[@]}" "$(value "Inlet pressure [kPa]" 387.7)" \
    "$(value "Inlet quality [-]" 0.2)" "$(value "Refrigerant mass flow [kg/h]" 113.3)")"
  printf '%8d  %12s  %12s\n' "$n" "$cap" "$sh"
done
echo
echo "run type 3, exit saturation 7.2 C, 10 sections"
echo "target(K)  capacity(kW)  superheat(K)  not-converged"
for t in 1 2 3 5 8; do
  read -r cap sh conv <<<"$(run 10 " 3" "${air[@]}" "$(value "Exit saturation temperature [C]" 7.2)" \
    "$(value "Exit superheat [K]" "$t")" "$(value "Inlet quality [-]" 0.2)" \
    "$(value "Refrigerant mass flow [kg/h]" 100)")"
  printf '%9s  %12s  %12s  %13s\n' "$t" "$cap" "$sh" "$conv"
done
