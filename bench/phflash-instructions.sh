#!/usr/bin/env bash
# Instructions per PHFLSH call of R410A (phase-boundary splines fitted) against the pure fluid
# R32 at the same liquid (250 K) and vapour (320 K) states at 1000 kPa, under callgrind: the
# difference between a run of 1200 and one of 200 timed calls (bench_blend adds a twentieth for
# warming up), over the 1050 extra calls, so the set-up and the spline fit drop out.
# Usage: bench/phflash-instructions.sh BUILD_DIR   (configured with -DKORVEX_BENCH=ON; build
#   the target bench_blend first)
set -euo pipefail
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed" >&2
  exit 2
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
program="$(cd "$1" && pwd)/bench/bench_blend"
[ -x "$program" ] || { echo "no $program (build the target bench_blend)" >&2; exit 2; }
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# count BLEND CASE CALLS: the instructions of one whole run (blend 1 R410A, 4 R32; case 9 the
# liquid, 10 the vapour; splines fitted after the set-up)
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" "$src/data" "$3" "$2" 60 80 "$1" 1 \
    >/dev/null 2>"$work/log" || { echo "run failed: blend $1 case $2" >&2; cat "$work/log" >&2; exit 1; }
  grep -o "Collected : [0-9]*" "$work/log" | awk '{print $3}'
}

per_call() { echo $(( ($(count "$1" "$2" 1200) - $(count "$1" "$2" 200)) / 1050 )); }

printf "%-28s %12s %12s %8s\n" "PHFLSH at 1000 kPa" "R410A Ir" "R32 Ir" "ratio"
for c in 9 10; do
  name="liquid 250 K"
  [ "$c" = 10 ] && name="vapour 320 K"
  blend="$(per_call 1 "$c")"
  pure="$(per_call 4 "$c")"
  awk -v n="$name" -v b="$blend" -v p="$pure" 'BEGIN { printf "%-28s %12d %12d %8.1f\n", n, b, p, b / p }'
done
