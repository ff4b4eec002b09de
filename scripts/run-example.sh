#!/usr/bin/env bash
# Builds what the main job needs (Release: the library, the simulator, the table generator and
# the version tool) and runs it. KORVEX_JOBS sets the parallel jobs (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="${KORVEX_JOBS:-$(nproc)}"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs" --target Frimo5.0 tblgen vxversion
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
echo "The rest (front end, optimiser, learner, tests): cmake --build build/release -j$jobs"
