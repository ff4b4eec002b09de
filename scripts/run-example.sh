#!/usr/bin/env bash
# Builds every program (Release) and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$(nproc)"
build/release/tools/vxversion

# The example evaporator run (run type 3: the mass flow and inlet pressure that give the exit
# saturation temperature and superheat of HX/FRIMO.OPC) of the interactive simulator in a fresh
# data folder; standard input at its end answers the closing prompt.
run="build/example-run"
rm -rf "$run"
bash scripts/make-datafolder.sh "$run"
program="$(pwd)/build/release/simulator/Frimo5.0"
status=0
(cd "$run" && "$program" < /dev/null > console.txt) || status=$?
echo "Frimo5.0 ended with exit status $status in $run (console output in $run/console.txt)"
summary="$(find "$run" -maxdepth 2 -ipath "$run/results/si.res" | head -n 1)"
if [ -z "$summary" ]; then
  echo "no summary file in $run/Results" >&2
  exit 1
fi
grep -E "Refrigerant mass flow rate:|HX total capacity:|Total capacity with fan heat:|temp\. and superheat:" "$summary"
