#!/usr/bin/env bash
# Builds every program (Release) and runs the main job.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$(nproc)"
build/release/tools/vxversion

# The example evaporator run of the quiet simulator in a fresh data folder.
run="build/example-run"
rm -rf "$run"
bash scripts/make-datafolder.sh "$run"
program="$(pwd)/build/release/simulator/ifrimo"
status=0
(cd "$run" && "$program" < /dev/null) || status=$?
echo "ifrimo ended with exit status $status in $run"
