#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs each for SECONDS seconds (default 30)
# on a corpus seeded from the bundled data files. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# A finding stops that target with its crash input in build/fuzz/findings/<target>/; make it a
# regression input under tests/simulator/io/fuzzfindings/ once mended. Exits non-zero on a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(coil opc simsw table fluid pairs lum)
build="$(pwd)/build/fuzz"  # absolute: the targets work in a folder of their own
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DKORVEX_FUZZ=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j"${FUZZ_JOBS:-3}" --target "${targets[@]/#/fuzz_}"

seed() {
  local t="$1" dir="$build/corpus/$1"
  mkdir -p "$dir"
  case "$t" in
    coil) cp data/examples/FRIMO.DAT "$dir"/ ;;
    opc) cp data/examples/*.OPC "$dir"/ ;;
    simsw) cp data/examples/evset.txt "$dir"/ ;;
    table) cp fuzz/seeds/table/* "$dir"/ ;;
    fluid) cp data/fluids/R134A.FLD data/fluids/R32.FLD "$dir"/ ;;
    pairs) cp data/fluids/HMX.BNC "$dir"/ ;;
    lum) cp fuzz/seeds/lum/* "$dir"/ ;;
  esac
  if [ -d "tests/simulator/io/fuzzfindings/$t" ]; then cp "tests/simulator/io/fuzzfindings/$t"/* "$dir"/ 2>/dev/null || true; fi
}

status=0
for t in "${targets[@]}"; do
  seed "$t"
  mkdir -p "$build/findings/$t"
  echo "fuzz_$t: ${seconds} s"
  # One input may take a whole fluid set-up; ten seconds on one input is a hang.
  if ! "$build/fuzz/fuzz_$t" "$build/corpus/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len=65536 -artifact_prefix="$build/findings/$t/" -print_final_stats=1 > "$build/findings/$t.log" 2>&1; then
    echo "fuzz_$t: FINDING (see $build/findings/$t.log and $build/findings/$t/)" >&2
    tail -n 30 "$build/findings/$t.log" >&2
    status=1
  else
    grep -E "^stat::number_of_executed_units|^Done" "$build/findings/$t.log" | head -n 2
  fi
done
exit $status
