#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, build/fuzz) and runs each for SECONDS seconds (default 30)
# on a corpus seeded from the bundled data files. Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
# Prints per target its runs and its coverage (libFuzzer's "cov:") after the seeds, at one
# minute and at the end: a coverage that stops growing shows a target that no longer reaches new
# code. A finding stops that target with its crash input in build/fuzz/findings/<target>/; make
# it a regression input under tests/simulator/io/fuzzfindings/ once mended. Exits non-zero on a
# finding.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(coil opc simsw table fluid pairs setup params seeds lum)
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
    fluid) cp fuzz/seeds/fluid/* "$dir"/ ;;
    pairs) cp fuzz/seeds/pairs/* "$dir"/ ;;
    setup) cp fuzz/seeds/setup/* "$dir"/ ;;
    params) cp data/examples/orvik/orvik.par fuzz/seeds/params/* "$dir"/ ;;
    seeds) cp data/examples/orvik/SEEDS.TXT "$dir"/ ;;
    lum) cp fuzz/seeds/lum/* "$dir"/ ;;
  esac
  if [ -d "tests/simulator/io/fuzzfindings/$t" ]; then cp "tests/simulator/io/fuzzfindings/$t"/* "$dir"/ 2>/dev/null || true; fi
}

# Each line of libFuzzer's output with the seconds since the start in front.
stamp() {
  SECONDS=0
  while IFS= read -r line; do printf '%d\t%s\n' "$SECONDS" "$line"; done
}

# Runs and coverage from a stamped log.
summary() {
  awk '
    $2 ~ /^#[0-9]+$/ { runs = substr($2, 2) }
    match($0, /cov: [0-9]+/) {
      c = substr($0, RSTART + 5, RLENGTH - 5)
      if (seeds == "" && $3 == "INITED") seeds = c
      if ($1 <= 60) minute = c
      last = c
    }
    $2 == "Done" { runs = $3 }
    END { printf "%s runs; cov %s after the seeds, %s at 60 s, %s at the end\n", runs, seeds, minute, last }' "$1"
}

status=0
for t in "${targets[@]}"; do
  seed "$t"
  mkdir -p "$build/findings/$t"
  echo "fuzz_$t: ${seconds} s"
  log="$build/findings/$t.log"
  # One input may take a whole fluid set-up; ten seconds on one input is a hang. Without the
  # allocation stack of every block (ASan's malloc_context_size) the readers run about a third
  # faster; a finding is then replayed with the full stacks.
  set +e
  ASAN_OPTIONS="${ASAN_OPTIONS:-malloc_context_size=0}" "$build/fuzz/fuzz_$t" "$build/corpus/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -artifact_prefix="$build/findings/$t/" -print_final_stats=1 2>&1 | stamp > "$log"
  rc=${PIPESTATUS[0]}
  set -e
  echo "fuzz_$t: $(summary "$log")"
  if [ "$rc" -ne 0 ]; then
    echo "fuzz_$t: FINDING (see $log and $build/findings/$t/)" >&2
    tail -n 30 "$log" | cut -f2- >&2
    status=1
  fi
done
exit $status
