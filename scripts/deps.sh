#!/usr/bin/env bash
# Installs what a fresh machine of this kind lacks (Debian packages; clang for the fuzz targets;
# Qt 6 Widgets, PrintSupport and Test with the offscreen platform for the front end and its tests,
# the Arial-metric fonts its drawing is laid out for, and pdftoppm for looking at its print-outs).
set -euo pipefail
pkgs=(cmake g++ libgtest-dev clang qt6-base-dev qt6-qpa-plugins libqt6test6 fonts-liberation poppler-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
