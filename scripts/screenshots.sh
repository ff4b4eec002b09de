#!/usr/bin/env bash
# Opens the bundled example coil in the front end, runs it, and saves for a person to look at:
# the main window with the coil's circuitry, the run's console window, the window with per-tube
# results, the whole coil view, the summary dialog, the print-out of the coil view as PDF and
# each printed page as PNG (and the PDF's own pages as PNG when pdftoppm is installed), and each
# dialog filled from the example coil (dialog-*.png). Runs without a display.
# usage: scripts/screenshots.sh [OUTDIR]   (default build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(mkdir -p "${1:-build/screenshots}" && cd "${1:-build/screenshots}" && pwd)"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release -j"${JOBS:-3}" --target korvex-shots Frimo5.0
# The program folder as installation and data folder at once: the simulator beside the data.
app="$out/app"
rm -rf "$app"
# The front end's data folder, with every installed property table for the refrigerant list.
bash scripts/make-datafolder.sh --front-end "$app" >/dev/null
ln -s "$(pwd)/build/release/simulator/Frimo5.0" "$app/Frimo5.0"
QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}" build/release/gui/app/korvex-shots "$app" "$app/HX/example.dat" "$out" 7
if command -v pdftoppm >/dev/null; then
  pdftoppm -png -r 100 "$out/coil-print.pdf" "$out/pdf-page"
  ls "$out"/pdf-page*.png
fi
