#!/usr/bin/env bash
# Every driver aiming at an exit state (run types 1, 2, 3, 4, 7 and 8) from start flows of 17 to
# 110 kg/h on each coil named: per coil and run type the runs that ended with status 0, the
# spread of their capacities (max - min over max) and the passes they took.
#   bench/driver-starts.sh [BUILD_DIR] [COIL.dat ...]   (default build/release; bench/coils'
#   r2x8wavy1c and r5x6louv). Targets: exit 377 kPa / superheat 5 K (1), 370 kPa / quality 0.9 (2),
#   7.2 C / 5 K (3), 7.2 C / quality 0.9 (4), condenser 40 C, 5 K subcooling, 7.2 C / 5 K (7),
#   7.2 C / least outlet superheat 3 K (8); air 26.7 C, 101.325 kPa, 50 %; inlet quality 0.2.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$src/build/release}" && pwd)"
shift || true
coils=("$@")
[ ${#coils[@]} -eq 0 ] && coils=("$src/bench/coils/r2x8wavy1c.dat" "$src/bench/coils/r5x6louv.dat")
program="$build/simulator/Frimo5.0"
[ -x "$program" ] || { echo "no simulator at $program (build the target Frimo5.0)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
starts="17.0 22.0 30.0 40.0 55.0 70.0 90.0 110.0"

opc() {  # run type, start flow
  local air='Inlet air temperature [C]         0.26700000E+02
Inlet air pressure [kPa]          0.10132500E+03
Inlet air relative humidity [-]   0.50000000E+00'
  case $1 in
    7) printf ' 7\n%s\nCondenser bubble point [C]        40.0\nSubcooling [K]                    5.0\nExit saturation temperature [C]   7.2\nExit superheat [K]                5.0\nRefrigerant mass flow [kg/h]      %s\n' "$air" "$2" ;;
    *) local a b
       case $1 in 1) a=377.0 b=5.0 ;; 2) a=370.0 b=0.9 ;; 3) a=7.2 b=5.0 ;; 4) a=7.2 b=0.9 ;; 8) a=7.2 b=3.0 ;; esac
       printf ' %s\n%s\nExit state [kPa or C]             %s\nSecond target [K or -]            %s\nInlet quality [-]                 0.2\nRefrigerant mass flow [kg/h]      %s\n' "$1" "$air" "$a" "$b" "$2" ;;
  esac
}

one() {  # coil, run type, start
  local d="$work/$(basename "$1" .dat)-$2-$3"
  bash "$src/scripts/make-datafolder.sh" "$d" >/dev/null
  cp "$1" "$d/HX/FRIMO.DAT"
  cp "$src/data/examples/evset.txt" "$d/HX/evset.txt"
  opc "$2" "$3" > "$d/HX/FRIMO.OPC"
  { echo "R134A.ev"; cat "$src/data/table/R134A.ev"; } > "$d/Table/Table.evp"
  echo " 1" > "$d/Table/usetable.txt"
  local rc=0
  (cd "$d" && "$program" < /dev/null > console.txt 2>&1) || rc=$?
  echo "$rc $(grep -c 'Frimo run' "$d/console.txt" || true) $(sed -n 2p "$d/Results/FRIMO.RES")" > "$d.out"
}

for coil in "${coils[@]}"; do
  for rt in 1 2 3 4 7 8; do
    for s in $starts; do one "$coil" "$rt" "$s" & done
    wait
    cat "$work/$(basename "$coil" .dat)-$rt-"*.out | awk -v c="$(basename "$coil" .dat)" -v rt="$rt" '
      { n++; if ($1 == 0) { ok++; q = $3; if (ok == 1 || q > hi) hi = q; if (ok == 1 || q < lo) lo = q }
        if (n == 1 || $2 < pmin) pmin = $2; if (n == 1 || $2 > pmax) pmax = $2 }
      END { printf "%-12s run type %s: %d of %d status 0, capacity %.4f to %.4f kW, spread %.3f %%, %d to %d passes\n",
                   c, rt, ok, n, lo, hi, ok ? 100 * (hi - lo) / hi : 0, pmin, pmax }'
  done
done
