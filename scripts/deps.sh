#!/usr/bin/env bash
# Installs what a fresh machine of this kind lacks (Debian packages; clang for the clang build and
# the fuzz targets; Qt 6 Widgets, PrintSupport and Test with the offscreen platform for the front
# end and its tests, the Arial-metric fonts its drawing is laid out for, and pdftoppm for looking
# at its print-outs; the locales package and a decimal-comma locale, under which every program's
# files must not change).
set -euo pipefail
pkgs=(cmake g++ libgtest-dev clang qt6-base-dev qt6-qpa-plugins libqt6test6 fonts-liberation poppler-utils locales)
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
# Users work under their own locale: the tests run the programs under de_DE.UTF-8 (a decimal
# comma) and fr_FR.UTF-8, so make them where they are missing.
for loc in de_DE fr_FR; do
  if ! locale -a 2>/dev/null | grep -qi "^${loc}\.utf-\?8$"; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO localedef -i "$loc" -c -f UTF-8 "$loc.UTF-8" || echo "deps.sh: could not make the locale $loc.UTF-8" >&2
  fi
done
