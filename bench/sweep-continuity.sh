#!/usr/bin/env bash
# Continuity and robustness of the simulator around the examples and the coils of bench/coils
# (a benchmark, not a test). Sweeps, each in fine steps of one input with the others at the
# case's values:
#  - run type 5 over refrigerant flow, inlet pressure, air flow, air temperature and relative
#    humidity, and run type 3 over air flow, air temperature, relative humidity, exit saturation
#    temperature and superheat target, on every case: the example coil with R134A ("ex"), the
#    example coil with the R410A table ("r410", run type 5 at 1002.0 kPa and 105.1 kg/h), the
#    louvered 4-row coil ("lv4", run type 5 at 380.4 kPa and 44.4 kg/h) and one coil of
#    bench/coils per row count ("r1" r1x10flat, "r2" r2x16lanced, "r3" r3x12c2, "r3w" r3x40c5,
#    "r5" r5x6louv, each at its run type 5 point);
#  - on every case but r410, run type 1 over its superheat target and its exit pressure, run
#    type 2 over its exit quality and run type 4 over its exit saturation temperature, and on
#    the coils of bench/coils run type 3 at exit saturation 1 C from start flows of 0.25 to 3
#    times the case's (one answer expected: its "step" is the spread);
#  - run type 5 over refrigerant flow at 10 and 99 sections per tube on the example coil;
#  - run type 3 on coils of 1 to 5 rows of 12 tubes (three counterflow serpentine circuits), and
#    the design grid: those coils x air flow 0.8, 1.0 and 1.6 times the example's x relative
#    humidity 0.35 and 0.65 x air temperature 15, 28 and 35 C x superheat target 2, 5 and 10 K
#    (without 10 K at 15 C, where the exit would be warmer than the air).
# For every sweep it prints the runs that ended unconverged (exit status not 0), the largest
# step of capacity relative to its neighbours (its distance from the mean of the two, in % of
# capacity: a jump or kink), the largest change of capacity against its physical sign (in %;
# flow, air flow, air temperature and humidity raise the capacity, inlet pressure, exit
# pressure, exit saturation temperature and superheat target lower it), for run types 1 and 3
# the largest distance of the exit superheat from its target in the runs that ended converged,
# and the instructions of a run (callgrind, the sweep's middle run; skipped with
# --no-instructions or without valgrind). The grid's line gives its reversals along each of its
# axes (rows raise the capacity too) and no step: its points are too far apart for one. The humidity sweeps cross the humidity at which
# the coil turns wet: the kink of that onset shows as a step of about 1-2 %, as does the change
# of the row count in the rows sweep.
# Then the same-input check: on every case, one pass input (its run type 5 point) answered again
# after other passes in one process (bench_samepass: the flow at 0.7 and 1.3 times, the inlet
# pressure 3 % lower, the input itself), the largest difference of outlet pressure and capacity
# from the process's first answer; it needs BUILD_DIR configured with -DKORVEX_BENCH=ON and
# bench_samepass built.
# Usage: bench/sweep-continuity.sh [--no-instructions] BUILD_DIR [JOBS] [PATTERN]   (Release,
# with Frimo5.0 built; JOBS runs at once, default 3; PATTERN, an extended regular expression,
# keeps only the sweeps whose name matches it, e.g. 'rt3-lv4', 'grid' or 'same'). Writes every
# run (sweep, value, exit status, capacity with fan heat in kW, exit superheat in K, unconverged
# coil-model passes, instructions or -) to sweep-runs.txt in the working folder, then prints one
# summary line a sweep and the totals.
set -euo pipefail
instructions=1
if [ "${1:-}" = "--no-instructions" ]; then
  instructions=0
  shift
fi
if [ $# -lt 1 ]; then
  echo "usage: $0 [--no-instructions] BUILD_DIR [JOBS] [PATTERN]" >&2
  exit 2
fi
build="$(cd "$1" && pwd)"
jobs="${2:-3}"
pattern="${3:-.}"
src="$(cd "$(dirname "$0")/.." && pwd)"
program="$build/simulator/Frimo5.0"
[ -x "$program" ] || { echo "no simulator at $program (build the target Frimo5.0)" >&2; exit 2; }
samepass="$build/bench/bench_samepass"
command -v valgrind >/dev/null || instructions=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export src program work
ex="$src/data/examples"
coils="$src/bench/coils"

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

# One interactive run in its own folder: SWEEP VALUE NSECT TABLE COILFILE OPCFILE MEASURE
# (1: under callgrind); prints "SWEEP VALUE status capacity superheat passes instructions".
runOne() {
  local sweep="$1" x="$2" nsect="$3" table="$4" coil="$5" opc="$6" measure="$7" dir="$work/run-$1-$2"
  bash "$src/scripts/make-datafolder.sh" "$dir" >/dev/null
  cp "$coil" "$dir/HX/FRIMO.DAT"
  cp "$opc" "$dir/HX/FRIMO.OPC"
  printf 'Boiling HTC correlation (1, 2)  1\nAir flow adjustment (0, 1)      0\nSections per tube               %2d\nReserved                        0\n' \
    "$nsect" > "$dir/HX/evset.txt"
  { echo "$table.ev"; cat "$src/data/table/$table.ev"; } > "$dir/Table/Table.evp"
  local rc=0 count="-"
  if [ "$measure" = 1 ]; then
    (cd "$dir" && valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-file=callgrind.txt "$program" \
        < /dev/null > console.txt 2>&1) || rc=$?
    count="$(grep -o "Collected : [0-9]*" "$dir/callgrind.txt" | awk '{ print $3 }')"
    [ -n "$count" ] || count="-"
  else
    (cd "$dir" && "$program" < /dev/null > console.txt 2>&1) || rc=$?
  fi
  # The result file's first record: total capacity with fan heat, flow, exit sat. T, superheat.
  local cap="-" sh="-"
  if [ -f "$dir/Results/FRIMO.RES" ]; then
    read -r cap _ _ _ _ sh < <(sed -n 2p "$dir/Results/FRIMO.RES")
  fi
  # Coil-model passes that ended unconverged, as the diagnostics file counts them.
  local passes=0
  passes="$(cat "$dir"/Diag/* 2>/dev/null | grep -c "FRIMOHX DID NOT CONVERGE" || true)"
  echo "$sweep $x $rc $cap $sh $passes $count"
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
opc1() {  # P2 TSUP FLOW (the example's air)
  echo " 1"; value "Inlet air temperature [C]" 26.7; value "Inlet air pressure [kPa]" 101.325
  value "Inlet air relative humidity [-]" 0.5; value "Exit pressure [kPa]" "$1"
  value "Exit superheat [K]" "$2"; value "Inlet quality [-]" 0.2; value "Refrigerant mass flow [kg/h]" "$3"
}
opc2() {  # P2 XOUT FLOW
  echo " 2"; value "Inlet air temperature [C]" 26.7; value "Inlet air pressure [kPa]" 101.325
  value "Inlet air relative humidity [-]" 0.5; value "Exit pressure [kPa]" "$1"
  value "Exit quality [-]" "$2"; value "Inlet quality [-]" 0.2; value "Refrigerant mass flow [kg/h]" "$3"
}
opc4() {  # TSAT XOUT FLOW
  echo " 4"; value "Inlet air temperature [C]" 26.7; value "Inlet air pressure [kPa]" 101.325
  value "Inlet air relative humidity [-]" 0.5; value "Exit saturation temperature [C]" "$1"
  value "Exit quality [-]" "$2"; value "Inlet quality [-]" 0.2; value "Refrigerant mass flow [kg/h]" "$3"
}
steps() { awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { n = int((b - a) / d + 0.5); for (i = 0; i <= n; ++i) printf "%.6g\n", a + i * d }'; }
# Steps of FROM to TO times BASE, each STEP times BASE.
around() { steps "$(awk -v b="$1" -v f="$2" 'BEGIN { print f * b }')" "$(awk -v b="$1" -v f="$3" 'BEGIN { print f * b }')" "$(awk -v b="$1" -v f="$4" 'BEGIN { print f * b }')"; }

list="$work/list"
signs="$work/signs"
targets="$work/targets"
: > "$list"
: > "$signs"
: > "$targets"
# Adds one run: SWEEP SIGN VALUE NSECT TABLE COIL OPC-TEXT [SUPERHEAT-TARGET] (SIGN +1, -1 or 0:
# no physical sign; the target of run types 1 and 3).
add() {
  [[ "$1" =~ $pattern ]] || return 0
  local f="$work/in-$1-$3"
  printf '%s\n' "$7" > "$f.opc"
  echo "$1 $3 $4 $5 $6 $f.opc" >> "$list"
  grep -q "^$1 " "$signs" || echo "$1 $2" >> "$signs"
  [ -z "${8:-}" ] || echo "$1 $3 $8" >> "$targets"
}

# case  coil  table  run-type-5 inlet pressure and flow  run-type-3 start flow  run-type-1/2
# exit pressure  (r410 has no run type 1, 2 and 4 sweeps, the coils of bench/coils the
# start-flow sweep)
cases() {
  cat <<CASES
ex $ex/FRIMO.DAT R134A 387.7 113.1 100 377.0
r410 $ex/FRIMO.DAT R410A 1002.0 105.1 100 -
lv4 $ex/louvered4/FRIMO.DAT R134A 380.4 44.4 30 377.2
r1 $coils/r1x10flat.dat R134A 387.7 17.5 30 377.2
r2 $coils/r2x16lanced.dat R134A 387.7 100 80 377.2
r3 $coils/r3x12c2.dat R134A 416.5259 116.13 100 377.2
r3w $coils/r3x40c5.dat R134A 507 450 300 377.2
r5 $coils/r5x6louv.dat R134A 424.1 55 40 377.2
CASES
}
while read -r name coil table p1 m5 m3 p2; do
  a0="$(airOf "$coil")"
  for m in $(around "$m5" 0.85 1.25 0.0125); do
    add "rt5-$name-flow" 1 "$m" 10 "$table" "$coil" "$(opc5 26.7 0.5 "$p1" "$m")"
  done
  for p in $(around "$p1" 0.97 1.03 0.002); do
    add "rt5-$name-pin" -1 "$p" 10 "$table" "$coil" "$(opc5 26.7 0.5 "$p" "$m5")"
  done
  for t in $(steps 24 33 0.3); do
    add "rt5-$name-tair" 1 "$t" 10 "$table" "$coil" "$(opc5 "$t" 0.5 "$p1" "$m5")"
    add "rt3-$name-tair" 1 "$t" 10 "$table" "$coil" "$(opc3 "$t" 0.5 7.2 5 "$m3")" 5
  done
  for rh in $(steps 0.15 0.8 0.025); do
    add "rt5-$name-rh" 1 "$rh" 10 "$table" "$coil" "$(opc5 26.7 "$rh" "$p1" "$m5")"
    add "rt3-$name-rh" 1 "$rh" 10 "$table" "$coil" "$(opc3 26.7 "$rh" 7.2 5 "$m3")" 5
  done
  for s in $(steps 4 7 0.1); do
    add "rt3-$name-tsup" -1 "$s" 10 "$table" "$coil" "$(opc3 26.7 0.5 7.2 "$s" "$m3")" "$s"
  done
  for ts in $(steps 5 9 0.1); do
    add "rt3-$name-tsat" -1 "$ts" 10 "$table" "$coil" "$(opc3 26.7 0.5 "$ts" 5 "$m3")" 5
  done
  for a in $(around "$a0" 0.9 1.1 0.005); do
    [[ "rt5-$name-air rt3-$name-air" =~ $pattern ]] || continue
    coilWithAir "$coil" "$a" > "$work/coil-$name-air$a"
    add "rt5-$name-air" 1 "$a" 10 "$table" "$work/coil-$name-air$a" "$(opc5 26.7 0.5 "$p1" "$m5")"
    add "rt3-$name-air" 1 "$a" 10 "$table" "$work/coil-$name-air$a" "$(opc3 26.7 0.5 7.2 5 "$m3")" 5
  done
  [ "$p2" != - ] || continue
  for s in $(steps 4 10 0.1); do
    add "rt1-$name-tsup" -1 "$s" 10 "$table" "$coil" "$(opc1 "$p2" "$s" "$m3")" "$s"
  done
  for p in $(around "$p2" 0.97 1.03 0.002); do
    add "rt1-$name-pout" -1 "$p" 10 "$table" "$coil" "$(opc1 "$p" 5 "$m3")" 5
  done
  for xo in $(steps 0.6 0.95 0.01); do
    add "rt2-$name-xout" 0 "$xo" 10 "$table" "$coil" "$(opc2 "$p2" "$xo" "$m3")"
  done
  for ts in $(steps 0 9 0.2); do
    add "rt4-$name-tsat" -1 "$ts" 10 "$table" "$coil" "$(opc4 "$ts" 0.9 "$m3")"
  done
  [[ "$coil" == "$coils"/* ]] || continue
  for f in 0.25 0.5 1 1.5 2 2.5 3; do
    m="$(awk -v m="$m3" -v f="$f" 'BEGIN { print m * f }')"
    add "rt3-$name-start" 0 "$m" 10 "$table" "$coil" "$(opc3 26.7 0.5 1 5 "$m")" 5
  done
done < <(cases)
for n in 10 99; do
  for m in $(steps 112 114 0.1); do
    add "rt5-ex-n$n-flow" 1 "$m" "$n" R134A "$ex/FRIMO.DAT" "$(opc5 26.7 0.5 387.7 "$m")"
  done
done
a0="$(airOf "$ex/FRIMO.DAT")"
for r in 1 2 3 4 5; do
  [[ "rt3-rows grid-rt3" =~ $pattern ]] || continue
  coilWithRows "$r" > "$work/coil-rows$r"
  add rt3-rows 0 "$r" 10 R134A "$work/coil-rows$r" "$(opc3 26.7 0.5 7.2 5 100)" 5
  [[ grid-rt3 =~ $pattern ]] || continue
  for af in 0.8 1.0 1.6; do
    coilWithAir "$work/coil-rows$r" "$(awk -v a="$a0" -v f="$af" 'BEGIN { print a * f }')" > "$work/coil-rows$r-air$af"
    for rh in 0.35 0.65; do
      for t in 15 28 35; do
        for s in 2 5 10; do
          [ "$t" = 15 ] && [ "$s" = 10 ] && continue
          add grid-rt3 0 "$r:$af:$rh:$t:$s" 10 R134A "$work/coil-rows$r-air$af" "$(opc3 "$t" "$rh" 7.2 "$s" 100)" "$s"
        done
      done
    done
  done
done

# The middle run of each sweep is the one measured under callgrind.
awk -v on="$instructions" '{ k[NR] = $1; l[NR] = $0; ++n[$1] }
  END { for (i = 1; i <= NR; ++i) { ++seen[k[i]]; print l[i], (on == 1 && seen[k[i]] == int((n[k[i]] + 1) / 2)) ? 1 : 0 } }' \
  "$list" > "$list.measured"

out="sweep-runs.txt"
nice xargs -P "$jobs" -L 1 bash -c 'runOne "$@"' _ < "$list.measured" | sort -k1,1 -k2,2g > "$out"
awk -v signs="$signs" -v targets="$targets" '
  BEGIN {
    while ((getline l < signs) > 0) { split(l, f, " "); sign[f[1]] = f[2] }
    while ((getline l < targets) > 0) { split(l, f, " "); target[f[1] " " f[2]] = f[3] }
    # The grid: axes rows, air factor, humidity, air temperature, superheat target, each with
    # the sign of the capacity along it.
    ng = split("1 2 3 4 5|0.8 1.0 1.6|0.35 0.65|15 28 35|2 5 10", axes, "|")
    for (k = 1; k <= ng; ++k) gn[k] = split(axes[k], v, " ")
    for (k = 1; k <= ng; ++k) { split(axes[k], v, " "); for (j = 1; j <= gn[k]; ++j) gv[k, j] = v[j] }
    split("1 1 1 1 -1", gsign, " "); split("rows air rh tair tsup", gname, " ")
  }
  function instr() {
    return measured ? sprintf(", %.2f G instructions a run", instrSum / measured / 1e9) : ""
  }
  function flushGrid(   i, k, j, p, key2, d, rev, f, out) {
    out = ""
    for (k = 1; k <= ng; ++k) {
      rev = 0
      for (i = 1; i <= n; ++i) {
        if (cap[i] == "-" || cap[i] == 0) continue
        split(x[i], f, ":")
        for (j = 1; j < gn[k]; ++j) if (gv[k, j] + 0 == f[k] + 0) break
        if (j >= gn[k]) continue
        key2 = ""
        for (p = 1; p <= ng; ++p) key2 = key2 (p > 1 ? ":" : "") (p == k ? gv[k, j + 1] : f[p])
        if (!(key2 in gcap) || gcap[key2] == "-" || gcap[key2] == 0) continue
        d = -gsign[k] * (gcap[key2] - cap[i]) / cap[i] * 100
        if (d > rev) rev = d
      }
      out = out sprintf("%s %.3f %% (%s)", k > 1 ? "," : "", rev, gname[k])
    }
    return out
  }
  function flush(   i, mid, d, st, rev, off, tsup) {
    if (name == "") return
    st = 0; rev = 0; off = 0
    # A run that ended without a result (capacity 0) is counted as unconverged, not as a step.
    for (i = 2; i < n; ++i) {
      if (cap[i - 1] == "-" || cap[i] == "-" || cap[i + 1] == "-" || cap[i - 1] == 0 || cap[i] == 0 || cap[i + 1] == 0) continue
      mid = 0.5 * (cap[i - 1] + cap[i + 1]); d = (cap[i] - mid) / cap[i] * 100; if (d < 0) d = -d
      if (d > st) st = d
    }
    for (i = 2; i <= n; ++i) {
      if (cap[i - 1] == "-" || cap[i] == "-" || cap[i - 1] == 0 || cap[i] == 0 || sign[name] == 0) continue
      d = -sign[name] * (cap[i] - cap[i - 1]) / cap[i - 1] * 100
      if (d > rev) rev = d
    }
    for (i = 1; i <= n; ++i) {
      if (sh[i] == "-" || rc[i] != 0 || !((name " " x[i]) in target)) continue
      d = sh[i] - target[name " " x[i]]; if (d < 0) d = -d; if (d > off) off = d
    }
    if (length(badlist) > 60) badlist = substr(badlist, 1, 57) "..."
    if (name == "grid-rt3") {
      printf "%-18s %3d runs, %2d unconverged%s; reversal%s", name, n, bad, badlist, flushGrid()
    } else {
      printf "%-18s %3d runs, %2d unconverged%s; step %.3f %%, reversal %.3f %%", name, n, bad, badlist, st, rev
    }
    if (name ~ /^(rt[13]|grid)-/) printf ", superheat off %.3f K", off
    printf "%s\n", instr()
    total += n; totalBad += bad
  }
  $1 != name { flush(); name = $1; n = 0; bad = 0; badlist = ""; measured = 0; instrSum = 0; split("", gcap) }
  { ++n; x[n] = $2; rc[n] = $3; cap[n] = $4; sh[n] = $5; passes += $6; if ($6 > 0) ++withPasses
    gcap[$2] = $4
    if ($7 != "-") { ++measured; instrSum += $7 }
    if ($3 != 0) { ++bad; badlist = badlist " " $2 } }
  END {
    flush()
    printf "all sweeps: %d of %d runs unconverged; coil-model passes unconverged: %d, in %d runs\n", totalBad, total, passes, withPasses
  }' "$out"

# The same-input check on every case's run type 5 point.
while read -r name coil table p1 m5 m3 p2; do
  [[ "same-$name" =~ $pattern ]] || continue
  if [ ! -x "$samepass" ]; then
    echo "same input: no $samepass (configure BUILD_DIR with -DKORVEX_BENCH=ON, build bench_samepass)"
    break
  fi
  dir="$work/same-$name"
  bash "$src/scripts/make-datafolder.sh" "$dir" >/dev/null
  cp "$coil" "$dir/HX/FRIMO.DAT"
  opc5 26.7 0.5 "$p1" "$m5" > "$dir/HX/FRIMO.OPC"
  { echo "$table.ev"; cat "$src/data/table/$table.ev"; } > "$dir/Table/Table.evp"
  printf '%-18s %s\n' "same-$name" "$("$samepass" "$dir" 2>&1 | sed -n 's/^same input: //p')"
  rm -rf "$dir"
done < <(cases)
