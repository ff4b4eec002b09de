#!/usr/bin/env bash
# CI: the checking build (Debug: AddressSanitizer + UBSan) builds everything and runs every test;
# the Release build makes what the main job builds, runs the main job and the tests labelled
# "release" (the programs with cases for an optimised build only, the bundled examples' figures,
# the library as a package); then clang builds everything and the tests without running them;
# then, with FUZZ_SECONDS set, each input reader's fuzz target. Every build treats warnings as
# errors. Exits non-zero on any failure. KORVEX_JOBS sets the parallel jobs (default: every
# processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs="${KORVEX_JOBS:-$(nproc)}"
# Each test program runs whole in one process (a sanitizer start and a fluid set-up a program,
# not a case), so one program may take longer than ctest's default limit.
ctest_args=(--output-on-failure -j"$jobs" --timeout 3600)
# Each phase's start, with the CPU time (user, system) of everything run before it.
cpu_file="$(mktemp)"
trap 'rm -f "$cpu_file"' EXIT
phase() {
  times > "$cpu_file"
  echo "== $1 ($(date -u +%T); CPU so far, user and system: $(tail -n 1 "$cpu_file"))"
}

phase "Release build"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DKORVEX_WERROR=ON -DKORVEX_TEST_WHOLE_PROGRAMS=ON
cmake --build build/release -j"$jobs" --target Frimo5.0 tblgen vxversion korvex_release_tests
phase "main job"
bash scripts/run-example.sh
phase "Release tests"
ctest --test-dir build/release -L release "${ctest_args[@]}"

# The checking build without debug information: it costs a tenth more compile time and most
# of the link time, and the sanitizers' reports name the functions without it.
phase "checking build"
cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g0 -DKORVEX_WERROR=ON \
  -DKORVEX_TEST_WHOLE_PROGRAMS=ON
cmake --build build/debug -j"$jobs"
phase "checking tests"
ctest --test-dir build/debug "${ctest_args[@]}"

# clang builds the whole tree and every test as well, so that code only g++ accepts is caught:
# unoptimised and without sanitizers or debug information (the cheapest real compile and link),
# and not run, the checking build having run the tests (at -O0 they would take as long again).
phase "clang build"
cmake -S . -B build/clang-tests -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None -DKORVEX_WERROR=ON \
  -DKORVEX_TEST_WHOLE_PROGRAMS=ON
cmake --build build/clang-tests -j"$jobs"

# A short run of each reader's fuzz target (clang's libFuzzer; FUZZ_SECONDS for each target,
# off unless FUZZ_SECONDS is set: building them with clang doubles the run on two cores).
fuzz_seconds="${FUZZ_SECONDS:-0}"
if [ "$fuzz_seconds" -gt 0 ]; then
  phase "fuzzing"
  FUZZ_JOBS="$jobs" bash scripts/fuzz.sh "$fuzz_seconds"
fi
phase "done"
