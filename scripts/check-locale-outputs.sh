#!/usr/bin/env bash
# The programs write the same bytes whatever locale the user works under: the example run of
# Frimo5.0, a short learning optimisation of Orvik (with ifrimo and lum), and one property table
# of tblgen, each once under C and once under a decimal-comma locale, every file they leave
# compared. Exit 77 (skipped) when no such locale is installed (scripts/deps.sh makes de_DE).
#   scripts/check-locale-outputs.sh BUILD_DIR [LOCALE]   (default de_DE.UTF-8)
set -euo pipefail
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 BUILD_DIR [LOCALE]" >&2
  exit 2
fi
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "$1" && pwd)"
loc="${2:-de_DE.UTF-8}"
stem="${loc%%.*}"
if ! locale -a 2>/dev/null | grep -qi "^${stem}\.utf-\?8$"; then
  echo "no locale $loc here (localedef -i $stem -f UTF-8 $loc); skipped"
  exit 77
fi
if [ "$(LC_ALL="$loc" locale decimal_point 2>/dev/null)" != "," ]; then
  echo "the locale $loc writes no decimal comma; nothing to show" >&2
  exit 2
fi
for p in simulator/Frimo5.0 simulator/ifrimo simulator/tblgen optimizer/Orvik learner/lum; do
  if [ ! -x "$build/$p" ]; then
    echo "no $build/$p (build Frimo5.0 ifrimo tblgen Orvik lum)" >&2
    exit 2
  fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# run_all DIR: every program's run in DIR under the locale the caller set.
run_all() {
  local d="$1"
  # The simulator's example run; standard input at its end answers the closing prompt.
  bash "$src"/scripts/make-datafolder.sh "$d"/frimo >/dev/null
  (cd "$d"/frimo && "$build"/simulator/Frimo5.0 </dev/null >console.txt 2>&1) || echo "Frimo5.0 status $?" >>"$d"/status
  # Learning from the second generation on, so lum runs too; two generations of six keep it short.
  local o="$d"/orvik
  mkdir -p "$o"/ORVIKR "$o"/COILS/HX/HIST "$o"/prog/COILS/FRIMO
  cp "$src"/data/examples/orvik/* "$o"/
  bash "$src"/scripts/make-datafolder.sh "$o"/COILS/FRIMO >/dev/null
  cp "$src"/data/examples/FRIMO.OPC "$o"/COILS/Frimo.opc
  cp "$build"/optimizer/Orvik "$o"/prog/Orvik
  cp "$build"/simulator/ifrimo "$o"/prog/COILS/FRIMO/IFRIMO
  cp "$build"/learner/lum "$o"/prog/lum
  sed -i -e "s/^NUMGENS .*/NUMGENS 2/" -e "s/^POPULATIONSIZE .*/POPULATIONSIZE 6/" "$o"/orvik.par
  printf 'P_PROBE 0\nL_PROBE 2\n' >>"$o"/orvik.par
  (cd "$o" && ./prog/Orvik </dev/null >console.txt 2>&1) || echo "Orvik status $?" >>"$d"/status
  # A coarse R134A table: the dialog's answers are the pressure limits, the levels, the grid.
  mkdir -p "$d"/table
  printf '40\n2200\n10\nN\n' | (cd "$d"/table && "$build"/simulator/tblgen R134A R134A.ev "$src"/data \
    >console.txt 2>&1) || echo "tblgen status $?" >>"$d"/status
}

LANG=C LC_ALL=C run_all "$work"/C
LANG="$loc" LC_ALL="$loc" LC_NUMERIC="$loc" run_all "$work"/"$loc"

# The runs did what they are for, under C.
for f in frimo/Results/SI.RES orvik/orviktrace.log orvik/orviklum.in table/R134A.ev; do
  if [ ! -s "$work/C/$f" ]; then
    echo "no $f: the run under C did not complete" >&2
    exit 1
  fi
done
# A run's start time and process are its own: the lines that name them are set aside.
for d in "$work"/C "$work"/"$loc"; do
  sed -i -e 's|^/\* Run on .* \*/$|/* Run on (the start time) */|' "$d"/orvik/orviktrace.log
  [ -f "$d"/orvik/ORVIKR/bestset.txt ] &&
    sed -i -e '1s|^Orvik run of .* (process [0-9]*):|Orvik run of (the start time and process):|' "$d"/orvik/ORVIKR/bestset.txt
done
# Every file the same (the programs copied into the folder are skipped: the same by making).
if diff -r -x prog "$work"/C "$work"/"$loc"; then
  echo "Frimo5.0, Orvik, ifrimo, lum and tblgen under $loc: $(find "$work"/C -path '*/prog' -prune -o -type f -print | wc -l) files, byte-identical to C"
else
  echo "files differ between C and $loc" >&2
  exit 1
fi
