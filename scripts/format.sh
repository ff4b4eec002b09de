#!/usr/bin/env bash
# Formats every tracked C++ source (.h, .cpp) in place by the root .clang-format, the one style
# of the tree (its includes grouped by layer).
# With --check it changes nothing and exits non-zero when a file is not formatted.
#   scripts/format.sh [--check]
# The files were measured with clang-format 14 (Debian 12: `sudo apt-get install -y
# clang-format`); another major version may place a few breaks differently. CI does not run it.
# A laid-out table keeps its layout between "// clang-format off" and "// clang-format on".
set -euo pipefail
cd "$(dirname "$0")/.."
cf="${CLANG_FORMAT:-clang-format}"
if ! command -v "$cf" >/dev/null; then
  echo "format.sh: $cf not found (sudo apt-get install -y clang-format, or set CLANG_FORMAT)" >&2
  exit 2
fi
case "${1:-}" in
  "") mode=(-i) ;;
  --check) mode=(--dry-run --Werror) ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac
git ls-files -z -- '*.h' '*.cpp' | xargs -0 -n 50 -P "$(nproc)" "$cf" "${mode[@]}"
