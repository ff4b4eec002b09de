#!/usr/bin/env bash
# Instructions of one ifrimo run (run type 3 on the bundled example) under callgrind, one
# thread, with the R134A table and with each blend table named; with two build folders, both
# builds and the ratio. Instruction counts, unlike wall times, hold on a shared machine.
# With --library, each table's run and its run with every state from the library
# (Table/usetable.txt 0) in the one build, and their ratio.
# Usage: bench/ifrimo-instructions.sh [--library] BUILD_DIR [OTHER_BUILD_DIR] [-- TABLE ...]
#   default tables R134A R410A. Build first: cmake --build BUILD_DIR --target ifrimo
set -euo pipefail
library=0
if [ "${1:-}" = "--library" ]; then
  library=1
  shift
fi
if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed" >&2
  exit 2
fi
builds=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  builds+=("$(cd "$1" && pwd)")
  shift
done
[ "${1:-}" = "--" ] && shift
tables=("$@")
[ ${#tables[@]} -eq 0 ] && tables=(R134A R410A)
if [ ${#builds[@]} -lt 1 ] || [ ${#builds[@]} -gt 2 ] || { [ $library = 1 ] && [ ${#builds[@]} -ne 1 ]; }; then
  echo "usage: $0 [--library] BUILD_DIR [OTHER_BUILD_DIR] [-- TABLE ...] (--library: one build)" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Instructions of one run of the given program in a fresh data folder with the given table;
# a third argument 0 takes every state from the library instead.
count() {
  local program="$1" table="$2" dir="$work/run"
  rm -rf "$dir"
  bash "$src/scripts/make-datafolder.sh" "$dir" >/dev/null
  { echo "$table.ev"; cat "$src/data/table/$table.ev"; } > "$dir/Table/Table.evp"
  [ "${3:-1}" = 0 ] && echo " 0" > "$dir/Table/usetable.txt"
  (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" \
      </dev/null >/dev/null 2>"$work/log") || { echo "run failed: $program" >&2; exit 1; }
  grep -o "Collected : [0-9]*" "$work/log" | awk '{print $3}'
}

for table in "${tables[@]}"; do
  a="$(count "${builds[0]}/simulator/ifrimo" "$table")"
  if [ $library = 1 ]; then
    b="$(count "${builds[0]}/simulator/ifrimo" "$table" 0)"
    awk -v t="$table" -v a="$a" -v b="$b" \
      'BEGIN { printf "%-6s table %14.0f  library %14.0f  ratio %.1f\n", t, a, b, b / a }'
  elif [ ${#builds[@]} -eq 2 ]; then
    b="$(count "${builds[1]}/simulator/ifrimo" "$table")"
    awk -v t="$table" -v a="$a" -v b="$b" \
      'BEGIN { printf "%-6s %14.0f %14.0f  ratio %.3f\n", t, a, b, b / a }'
  else
    printf "%-6s %14s\n" "$table" "$a"
  fi
done
