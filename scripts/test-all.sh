#!/usr/bin/env bash
# Builds the Release and the Debug (AddressSanitizer + UBSan) configurations and runs every
# test in both, then fuzzes each input reader briefly; exits non-zero on any failure.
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

# A short run of each reader's fuzz target (clang's libFuzzer; FUZZ_SECONDS for each target,
# off unless FUZZ_SECONDS is set: building them with clang doubles the run on two cores).
fuzz_seconds="${FUZZ_SECONDS:-0}"
if [ "$fuzz_seconds" -gt 0 ]; then
  FUZZ_JOBS="$jobs" bash scripts/fuzz.sh "$fuzz_seconds"
fi
