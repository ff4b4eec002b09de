#!/usr/bin/env bash
# Installs the library of build folder BUILD into a temporary prefix, builds the consumer
# project against it and runs it.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log"
cmake -S "$here/consumer" -B "$tmp/build" -DCMAKE_PREFIX_PATH="$tmp/prefix" -DCMAKE_BUILD_TYPE=Release > "$tmp/cfg.log"
cmake --build "$tmp/build" > "$tmp/build.log"
# The installed tree alone: run from an empty folder, far from the source and build folders.
cd "$tmp" && "$tmp/build/quickstart"
