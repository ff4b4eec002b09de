#!/usr/bin/env bash
# Continuity and robustness of the coil model around the example coil (a benchmark, not a test):
#  - run type 5 at 387.7 kPa, inlet quality 0.2, refrigerant flow 112.0 ... 114.0 kg/h in steps
#    of 0.1, at 10 and 99 sections per tube: the largest change of exit superheat between
#    neighbouring flows and the largest fall of capacity as the flow rises;
#  - run type 3 (exit saturation 7.2 C, superheat 5 K) over air flows 15 ... 27.45 m3/min,
#    inlet relative humidities 0.10 ... 0.80 and coils of 1 to 5 rows of 12 tubes: the number of
#    runs that end unconverged (exit status not 0).
# Usage: bench/sweep-continuity.sh BUILD_DIR [JOBS]   (Release, with Frimo5.0 built; JOBS runs
# at once, default 3). Prints one line a run (name, exit status, capacity with fan heat in kW,
# exit superheat in K, unconverged coil-model passes), then the summary lines.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [JOBS]" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
jobs="${2:-3}"
src="$(cd "$(dirname "$0")/.." && pwd)"
program="$build/simulator/Frimo5.0"
[ -x "$program" ] || { echo "no simulator at $program (build the target Frimo5.0)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export src program work

value() { printf '%-32s%16s\n' "$1" "$(printf '%.8E' "$2")"; }

# The example coil with its air volume flow (record 28, the value from column 40) replaced.
coilWithAir() {
  sed "28s/^\(.\{39\}\).*/\1$(printf '%.8E' "$2")/" "$1"
}

# A coil like the example with ROWS rows of 12 tubes in three counterflow serpentine circuits,
# each entering in the last row and leaving in the first.
coilWithRows() {
  local rows="$1" r c p
  local -a icirc=()
  for ((t = 1; t <= 130; ++t)); do icirc[t]=999; done
  for ((c = 0; c < 3; ++c)); do
    local prev=0 k=0
    for ((r = rows; r >= 1; --r, ++k)); do
      for ((p = 1; p <= 4; ++p)); do
        local pos=$((k % 2 == 0 ? 4 * c + p : 4 * c + 5 - p))
        local t=$(((r - 1) * 12 + pos))
        icirc[t]=$prev
        prev=$t
      done
    done
  done
  sed -n 1,5p "$src/data/examples/FRIMO.DAT" | sed "1s/.*/Sweep coil $rows rows x 12 tubes, wavy fins/"
  local nt=() ; for ((r = 1; r <= 5; ++r)); do nt+=($((r <= rows ? 12 : 0))); done
  (IFS=,; echo "${nt[*]}" | sed 's/,/, /g')
  for ((l = 0; l < 13; ++l)); do
    local line=()
    for ((t = l * 10 + 1; t <= l * 10 + 10; ++t)); do line+=("${icirc[t]}"); done
    (IFS=,; echo "${line[*]}" | sed 's/,/, /g')
  done
  sed -n '20,$p' "$src/data/examples/FRIMO.DAT"
}

# One interactive run in its own folder: NAME NSECT COILFILE OPCFILE; prints
# "NAME status capacity superheat".
runOne() {
  local name="$1" nsect="$2" coil="$3" opc="$4" dir="$work/$1"
  bash "$src/scripts/make-datafolder.sh" "$dir" >/dev/null
  cp "$coil" "$dir/HX/FRIMO.DAT"
  cp "$opc" "$dir/HX/FRIMO.OPC"
  printf 'Boiling HTC correlation (1, 2)  1\nAir flow adjustment (0, 1)      0\nSections per tube               %2d\nReserved                        0\n' \
    "$nsect" > "$dir/HX/evset.txt"
  local rc=0
  (cd "$dir" && "$program" < /dev/null > console.txt 2>&1) || rc=$?
  # The result file's first record: total capacity with fan heat, flow, exit sat. T, superheat.
  local cap="-" sh="-"
  if [ -f "$dir/Results/FRIMO.RES" ]; then
    read -r cap _ _ _ _ sh < <(sed -n 2p "$dir/Results/FRIMO.RES")
  fi
  # Coil-model passes that ended unconverged, as the diagnostics file counts them.
  local passes=0
  passes="$(cat "$dir"/Diag/* 2>/dev/null | grep -c "FRIMOHX DID NOT CONVERGE" || true)"
  echo "$name $rc $cap $sh $passes"
  rm -rf "$dir"
}
export -f runOne

air() { value "Inlet air temperature [C]" 26.7; value "Inlet air pressure [kPa]" 101.325; value "Inlet air relative humidity [-]" "$1"; }
opc5() { echo " 5"; air 0.5; value "Inlet pressure [kPa]" 387.7; value "Inlet quality [-]" 0.2; value "Refrigerant mass flow [kg/h]" "$1"; }
opc3() { echo " 3"; air "$1"; value "Exit saturation temperature [C]" 7.2; value "Exit superheat [K]" 5; value "Inlet quality [-]" 0.2; value "Refrigerant mass flow [kg/h]" 100; }

list="$work/list"
: > "$list"
cp "$src/data/examples/FRIMO.DAT" "$work/coil.dat"
for n in 10 99; do
  for ((i = 0; i <= 20; ++i)); do
    f="$(awk -v i="$i" 'BEGIN { printf "%.1f", 112.0 + 0.1 * i }')"
    opc5 "$f" > "$work/opc5-$f"
    echo "rt5-n$n-$f $n $work/coil.dat $work/opc5-$f" >> "$list"
  done
done
for a in 15 15.83 16.66 17.5 18.3 19.16 20 20.83 21.66 22 22.5 23.33 24.16 25 25.83 27.45; do
  coilWithAir "$src/data/examples/FRIMO.DAT" "$a" > "$work/coil-air$a"
  opc3 0.5 > "$work/opc3-0.5"
  echo "rt3-air-$a 10 $work/coil-air$a $work/opc3-0.5" >> "$list"
done
for rh in 0.10 0.15 0.20 0.25 0.30 0.35 0.40 0.45 0.50 0.54 0.55 0.60 0.65 0.70 0.75 0.80; do
  opc3 "$rh" > "$work/opc3-$rh"
  echo "rt3-rh-$rh 10 $work/coil.dat $work/opc3-$rh" >> "$list"
done
for r in 1 2 3 4 5; do
  coilWithRows "$r" > "$work/coil-rows$r"
  echo "rt3-rows-$r 10 $work/coil-rows$r $work/opc3-0.5" >> "$list"
done

out="$work/out"
nice xargs -P "$jobs" -L 1 bash -c 'runOne "$@"' _ < "$list" | sort > "$out"
cat "$out"
echo
for n in 10 99; do
  grep "^rt5-n$n-" "$out" | sort -t- -k3 -g | awk -v n="$n" '
    { cap[NR] = $3; sh[NR] = $4; if ($2 != 0) bad++ }
    END {
      for (i = 2; i <= NR; ++i) {
        d = sh[i] - sh[i - 1]; if (d < 0) d = -d; if (d > step) step = d
        f = (cap[i - 1] - cap[i]) / cap[i - 1] * 100; if (f > fall) fall = f
      }
      printf "run type 5, %2d sections: largest superheat step %.3f K, largest capacity fall %.3f %%, failed runs %d\n", n, step, fall, bad
    }'
done
awk '/^rt3-/ { n++; if ($2 != 0) { bad++; list = list " " $1 } }
  END { printf "run type 3: %d of %d runs unconverged%s\n", bad, n, list }' "$out"
awk '{ runs++; p += $5; if ($5 > 0) r++ } END { printf "coil-model passes unconverged: %d, in %d of %d runs\n", p, r, runs }' "$out"
