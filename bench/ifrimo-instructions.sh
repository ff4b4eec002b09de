#!/usr/bin/env bash
# Instructions of one ifrimo run (run type 3 on the bundled example) under callgrind, one
# thread, with the R134A table and with each blend table named; with two build folders, both
# builds and the ratio. Instruction counts, unlike wall times, hold on a shared machine.
# Usage: bench/ifrimo-instructions.sh BUILD_DIR [OTHER_BUILD_DIR] [-- TABLE ...]
#   default tables R134A R410A. Build first: cmake --build BUILD_DIR --target ifrimo
set -euo pipefail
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
if [ ${#builds[@]} -lt 1 ] || [ ${#builds[@]} -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [OTHER_BUILD_DIR] [-- TABLE ...]" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Instructions of one run of the given program in a fresh data folder with the given table.
count() {
  local program="$1" table="$2" dir="$work/run"
  rm -rf "$dir"
  bash "$src/scripts/make-datafolder.sh" "$dir" >/dev/null
  { echo "$table.ev"; cat "$src/data/table/$table.ev"; } > "$dir/Table/Table.evp"
  (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" \
      </dev/null >/dev/null 2>"$work/log") || { echo "run failed: $program" >&2; exit 1; }
  grep -o "Collected : [0-9]*" "$work/log" | awk '{print $3}'
}

for table in "${tables[@]}"; do
  a="$(count "${builds[0]}/simulator/ifrimo" "$table")"
  if [ ${#builds[@]} -eq 2 ]; then
    b="$(count "${builds[1]}/simulator/ifrimo" "$table")"
    awk -v t="$table" -v a="$a" -v b="$b" \
      'BEGIN { printf "%-6s %14.0f %14.0f  ratio %.3f\n", t, a, b, b / a }'
  else
    printf "%-6s %14s\n" "$table" "$a"
  fi
done
