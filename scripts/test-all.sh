#!/usr/bin/env bash
# Builds the Release and the Debug (AddressSanitizer + UBSan) configurations and runs every
# test in both; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
for cfg in Release Debug; do
  dir="build/${cfg,,}"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$cfg"
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done
