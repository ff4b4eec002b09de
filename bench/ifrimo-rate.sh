#!/usr/bin/env bash
# Runs per second of ifrimo on the bundled example, and coil-model passes per second.
# Usage: bench/ifrimo-rate.sh BUILD_DIR [runs, default 20]. Build first (Release, one thread):
#   cmake -S . -B BUILD_DIR -DCMAKE_BUILD_TYPE=Release -DKORVEX_BENCH=ON
#   cmake --build BUILD_DIR --target ifrimo bench_ifrimo
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [runs]" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
runs="${2:-20}"
src="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
bash "$src/scripts/make-datafolder.sh" "$dir" >/dev/null
"$build/bench/bench_ifrimo" "$dir" "$build/simulator/ifrimo" "$runs"
