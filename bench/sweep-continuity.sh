#!/usr/bin/env bash
# Continuity and robustness of the simulator around the examples (a benchmark, not a test).
# Sweeps, each in fine steps of one input with the others at the example's values:
#  - run type 5 over refrigerant flow, inlet pressure, air flow, air temperature and relative
#    humidity, and run type 3 over air flow, air temperature, relative humidity, exit saturation
#    temperature and superheat target, on three cases: the example coil with R134A ("ex"), the
#    example coil with the R410A table ("r410", run type 5 at 1002.0 kPa and 105.1 kg/h) and the
#    louvered 4-row coil ("lv4", run type 5 at 380.4 kPa and 44.4 kg/h);
#  - run type 5 over refrigerant flow at 10 and 99 sections per tube on the example coil;
#  - run type 3 on coils of 1 to 5 rows of 12 tubes (three counterflow serpentine circuits).
# For every sweep it prints the runs that ended unconverged (exit status not 0), the largest
# step of capacity relative to its neighbours (its distance from the mean of the two, in % of
# capacity: a jump or kink), the largest change of capacity against its physical sign (in %;
# flow, air flow, air temperature and humidity raise the capacity, inlet pressure, exit
# saturation temperature and superheat target lower it) and, for run type 3, the largest
# distance of the exit superheat from its target. The humidity sweeps cross the humidity at
# which the coil turns wet: the kink of that onset shows as a step of about 1-2 %, as does the
# change of the row count in the rows sweep.
# Usage: bench/sweep-continuity.sh BUILD_DIR [JOBS] [PATTERN]   (Release, with Frimo5.0 built;
# JOBS runs at once, default 3; PATTERN, an extended regular expression, keeps only the sweeps
# whose name matches it, e.g. 'rt3-lv4'). Writes every run (sweep, value, exit status, capacity
# with fan heat in kW, exit superheat in K, unconverged coil-model passes) to sweep-runs.txt in
# the working folder, then prints one summary line a sweep and the totals.
set -euo pipefail
if [ $# -lt 1 ]; then
  echo "usage: $0 BUILD_DIR [JOBS] [PATTERN]" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
jobs="${2:-3}"
pattern="${3:-.}"
src="$(cd "$(dirname "$0")/.." && pwd)"
program="$build/simulator/Frimo5.0"
[ -x "$program" ] || { echo "no simulator at $program (build the target Frimo5.0)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export src program work
ex="$src/data/examples"

value() { printf '%-34s%s\n' "$1" "$(printf '%.8E' "$2")"; }

# The example coil with its air volume flow (record 28, the value from column 40) replaced.
coilWithAir() {
  sed "28s/^\(.\{39\}\).*/\1$(printf '%.8E' "$2")/" "$1"
}
# The air volume flow of a coil file (record 28, from column 40).
airOf() { sed -n '28p' "$1" | cut -c40- | awk '{ printf "%.4f", $1 }'; }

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
  sed -n 1,5p "$ex/FRIMO.DAT" | sed "1s/.*/Sweep coil $rows rows x 12 tubes, wavy fins/"
  local nt=() ; for ((r = 1; r <= 5; ++r)); do nt+=($((r <= rows ? 12 : 0))); done
  (IFS=,; echo "${nt[*]}" | sed 's/,/, /g')
  for ((l = 0; l < 13; ++l)); do
    local line=()
    for ((t = l * 10 + 1; t <= l * 10 + 10; ++t)); do line+=("${icirc[t]}"); done
    (IFS=,; echo "${line[*]}" | sed 's/,/, /g')
  done
  sed -n '20,$p' "$ex/FRIMO.DAT"
}

# One interactive run in its own folder: SWEEP VALUE NSECT TABLE COILFILE OPCFILE; prints
# "SWEEP VALUE status capacity superheat passes".
runOne() {
  local sweep="$1" x="$2" nsect="$3" table="$4" coil="$5" opc="$6" dir="$work/run-$1-$2"
  bash "$src/scripts/make-datafolder.sh" "$dir" >/dev/null
  cp "$coil" "$dir/HX/FRIMO.DAT"
  cp "$opc" "$dir/HX/FRIMO.OPC"
  printf 'Boiling HTC correlation (1, 2)  1\nAir flow adjustment (0, 1)      0\nSections per tube               %2d\nReserved                        0\n' \
    "$nsect" > "$dir/HX/evset.txt"
  { echo "$table.ev"; cat "$src/data/table/$table.ev"; } > "$dir/Table/Table.evp"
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
  echo "$sweep $x $rc $cap $sh $passes"
  rm -rf "$dir"
}
export -f runOne

opc5() {  # TAIR RH P1 FLOW
  echo " 5"; value "Inlet air temperature [C]" "$1"; value "Inlet air pressure [kPa]" 101.325
  value "Inlet air relative humidity [-]" "$2"; value "Inlet pressure [kPa]" "$3"
  value "Inlet quality [-]" 0.2; value "Refrigerant mass flow [kg/h]" "$4"
}
opc3() {  # TAIR RH TSAT TSUP FLOW
  echo " 3"; value "Inlet air temperature [C]" "$1"; value "Inlet air pressure [kPa]" 101.325
  value "Inlet air relative humidity [-]" "$2"; value "Exit saturation temperature [C]" "$3"
  value "Exit superheat [K]" "$4"; value "Inlet quality [-]" 0.2; value "Refrigerant mass flow [kg/h]" "$5"
}
steps() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { n = int((b - a) / d + 0.5); for (i = 0; i <= n; ++i) printf "%.6g\n", a + i * d }'; }

list="$work/list"
signs="$work/signs"
: > "$list"
: > "$signs"
# Adds one run: SWEEP SIGN VALUE NSECT TABLE COIL OPC-TEXT (SIGN +1, -1 or 0: no physical sign).
add() {
  [[ "$1" =~ $pattern ]] || return 0
  local f="$work/in-$1-$3"
  printf '%s\n' "$7" > "$f.opc"
  echo "$1 $3 $4 $5 $6 $f.opc" >> "$list"
  grep -q "^$1 " "$signs" || echo "$1 $2" >> "$signs"
}

# case  coil  table  run-type-5 inlet pressure and flow  run-type-3 start flow
cases() {
  cat <<CASES
ex $ex/FRIMO.DAT R134A 387.7 113.1 100
r410 $ex/FRIMO.DAT R410A 1002.0 105.1 100
lv4 $ex/louvered4/FRIMO.DAT R134A 380.4 44.4 30
CASES
}
while read -r name coil table p1 m5 m3; do
  a0="$(airOf "$coil")"
  for m in $(steps "$(awk -v m="$m5" 'BEGIN { print 0.85 * m }')" "$(awk -v m="$m5" 'BEGIN { print 1.25 * m }')" "$(awk -v m="$m5" 'BEGIN { print 0.0125 * m }')"); do
    add "rt5-$name-flow" 1 "$m" 10 "$table" "$coil" "$(opc5 26.7 0.5 "$p1" "$m")"
  done
  for p in $(steps "$(awk -v p="$p1" 'BEGIN { print 0.97 * p }')" "$(awk -v p="$p1" 'BEGIN { print 1.03 * p }')" "$(awk -v p="$p1" 'BEGIN { print 0.002 * p }')"); do
    add "rt5-$name-pin" -1 "$p" 10 "$table" "$coil" "$(opc5 26.7 0.5 "$p" "$m5")"
  done
  for t in $(steps 24 33 0.3); do
    add "rt5-$name-tair" 1 "$t" 10 "$table" "$coil" "$(opc5 "$t" 0.5 "$p1" "$m5")"
    add "rt3-$name-tair" 1 "$t" 10 "$table" "$coil" "$(opc3 "$t" 0.5 7.2 5 "$m3")"
  done
  for rh in $(steps 0.15 0.8 0.025); do
    add "rt5-$name-rh" 1 "$rh" 10 "$table" "$coil" "$(opc5 26.7 "$rh" "$p1" "$m5")"
    add "rt3-$name-rh" 1 "$rh" 10 "$table" "$coil" "$(opc3 26.7 "$rh" 7.2 5 "$m3")"
  done
  for s in $(steps 4 7 0.1); do
    add "rt3-$name-tsup" -1 "$s" 10 "$table" "$coil" "$(opc3 26.7 0.5 7.2 "$s" "$m3")"
  done
  for ts in $(steps 5 9 0.1); do
    add "rt3-$name-tsat" -1 "$ts" 10 "$table" "$coil" "$(opc3 26.7 0.5 "$ts" 5 "$m3")"
  done
  for a in $(steps "$(awk -v a="$a0" 'BEGIN { print 0.9 * a }')" "$(awk -v a="$a0" 'BEGIN { print 1.1 * a }')" "$(awk -v a="$a0" 'BEGIN { print 0.005 * a }')"); do
    [[ "rt5-$name-air rt3-$name-air" =~ $pattern ]] || continue
    coilWithAir "$coil" "$a" > "$work/coil-$name-air$a"
    add "rt5-$name-air" 1 "$a" 10 "$table" "$work/coil-$name-air$a" "$(opc5 26.7 0.5 "$p1" "$m5")"
    add "rt3-$name-air" 1 "$a" 10 "$table" "$work/coil-$name-air$a" "$(opc3 26.7 0.5 7.2 5 "$m3")"
  done
done < <(cases)
for n in 10 99; do
  for m in $(steps 112 114 0.1); do
    add "rt5-ex-n$n-flow" 1 "$m" "$n" R134A "$ex/FRIMO.DAT" "$(opc5 26.7 0.5 387.7 "$m")"
  done
done
for r in 1 2 3 4 5; do
  [[ rt3-rows =~ $pattern ]] || continue
  coilWithRows "$r" > "$work/coil-rows$r"
  add rt3-rows 0 "$r" 10 R134A "$work/coil-rows$r" "$(opc3 26.7 0.5 7.2 5 100)"
done

out="sweep-runs.txt"
nice xargs -P "$jobs" -L 1 bash -c 'runOne "$@"' _ < "$list" | sort -k1,1 -k2,2g > "$out"
awk -v signs="$signs" '
  BEGIN { while ((getline l < signs) > 0) { split(l, f, " "); sign[f[1]] = f[2] } }
  function flush(   i, mid, d, st, rev, off, tsup) {
    if (name == "") return
    st = 0; rev = 0; off = 0
    for (i = 2; i < n; ++i) {
      if (cap[i - 1] == "-" || cap[i] == "-" || cap[i + 1] == "-" || cap[i] == 0) continue
      mid = 0.5 * (cap[i - 1] + cap[i + 1]); d = (cap[i] - mid) / cap[i] * 100; if (d < 0) d = -d
      if (d > st) st = d
    }
    for (i = 2; i <= n; ++i) {
      if (cap[i - 1] == "-" || cap[i] == "-" || cap[i - 1] == 0 || sign[name] == 0) continue
      d = -sign[name] * (cap[i] - cap[i - 1]) / cap[i - 1] * 100
      if (d > rev) rev = d
    }
    if (name ~ /^rt3-/) {
      for (i = 1; i <= n; ++i) {
        if (sh[i] == "-") continue
        tsup = name ~ /-tsup$/ ? x[i] : 5
        d = sh[i] - tsup; if (d < 0) d = -d; if (d > off) off = d
      }
    }
    printf "%-18s %3d runs, %2d unconverged%s; step %.3f %%, reversal %.3f %%", name, n, bad, badlist, st, rev
    if (name ~ /^rt3-/) printf ", superheat off %.3f K", off
    printf "\n"
    total += n; totalBad += bad
  }
  $1 != name { flush(); name = $1; n = 0; bad = 0; badlist = "" }
  { ++n; x[n] = $2; cap[n] = $4; sh[n] = $5; passes += $6; if ($6 > 0) ++withPasses
    if ($3 != 0) { ++bad; badlist = badlist " " $2 } }
  END {
    flush()
    printf "all sweeps: %d of %d runs unconverged; coil-model passes unconverged: %d, in %d runs\n", totalBad, total, passes, withPasses
  }' "$out"
