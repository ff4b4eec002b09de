#!/usr/bin/env bash
# Writes the installed property tables data/table/<REFRIGERANT>.ev with the generator tblgen,
# its dialog answered here: pressure limits in kPa covering evaporator (about -40 C for the
# pure fluids, about -50 C for the blends) and condenser (about +65 C) conditions below the
# critical pressure, 40 levels, fine grid. A blend line names its components (fluid-file stems)
# with their mass fractions; its mixing parameters come from fluids/HMX.bnc.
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
# name  lower  upper  (kPa)  [component mass-fraction ...]
while read -r name plow pup comps; do
  # shellcheck disable=SC2086  # the component list is meant to split into arguments
  printf '%s\n%s\n40\nN\n' "$plow" "$pup" | "$gen" "$name" "$src/data/table/$name.ev" "$src/data" $comps >/dev/null
  echo "wrote data/table/$name.ev"
done <<'LIST'
R134A 40 2200
R22 70 3000
R32 120 4600
PROPANE 70 2600
R1234YF 50 2100
R410A 100 4300 R32 0.5 R125 0.5
R407C 50 3100 R32 0.23 R125 0.25 R134A 0.52
R404A 80 3200 R125 0.44 R143A 0.52 R134A 0.04
LIST
