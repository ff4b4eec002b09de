#!/usr/bin/env bash
# Writes the installed property tables data/table/<REFRIGERANT>.ev with the generator tblgen,
# its dialog answered here: pressure limits in kPa covering evaporator (about -40 C) and
# condenser (about +65 C) conditions below the critical pressure, 40 levels, fine grid.
# Pure refrigerants only; blends (R410A, R407C, ...) follow once the library handles mixtures.
#   scripts/make-tables.sh [BUILD_DIR]   (default build/release; tblgen must be built)
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$src/build/release}"
gen="$build/simulator/tblgen"
if [ ! -x "$gen" ]; then
  echo "no generator at $gen (build the target tblgen)" >&2
  exit 2
fi
mkdir -p "$src/data/table"
# name  lower  upper  (kPa)
while read -r name plow pup; do
  printf '%s\n%s\n40\nN\n' "$plow" "$pup" | "$gen" "$name" "$src/data/table/$name.ev" "$src/data" >/dev/null
  echo "wrote data/table/$name.ev"
done <<'LIST'
R134A 40 2200
R22 70 3000
R32 120 4600
PROPANE 70 2600
R1234YF 50 2100
LIST
