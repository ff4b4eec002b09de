#!/usr/bin/env bash
# Bad-value sweep of the quiet simulator's input files: starting from the example data folder
# (scripts/make-datafolder.sh), each field of each file the run reads is replaced in turn by -1, 0,
# nan, 1e300, -1e300, abc and an empty field, and ifrimo runs on it under a timeout. A case fails
# when a value outside the range of docs/input-files.md does not end with status 1, when the run
# is killed by a signal or a sanitizer reports, when it takes more than 30 s, when an input error's
# message names neither the file nor the record or line, or when capa.txt holds anything but 0
# after a non-zero exit (an earlier capacity is planted before each run).
#
#   bench/field-sweep.sh [--program PATH] [--jobs N] [--only GROUP] [--all] [--out FILE]
#
# GROUP is coil, opc, evset, switches, table or fluid (the fluid files and HMX.BNC: reported
# under their own heading, their refusals belong to the property library). Prints one line per
# failing case (--all: every case) and the figures by kind; exits 1 when a case fails.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
exec nice python3 - "$src" "$@" <<'PYTHON'
import argparse, concurrent.futures as cf, os, re, shutil, subprocess, sys, tempfile, time

src = sys.argv[1]
ap = argparse.ArgumentParser(prog="field-sweep.sh")
ap.add_argument("--program", default=os.path.join(src, "build/release/simulator/ifrimo"))
ap.add_argument("--jobs", type=int, default=3)
ap.add_argument("--only", action="append")
ap.add_argument("--all", action="store_true")
ap.add_argument("--out")
ap.add_argument("--limit", type=float, default=30.0)
args = ap.parse_args(sys.argv[2:])
program = os.path.abspath(args.program)
ex = os.path.join(src, "data/examples")

VALUES = ["-1", "0", "nan", "1e300", "-1e300", "abc", ""]
STALE = "    4.9700E+00\n"

# legal(v) says whether the typed value lies inside the documented range (None: the field is not
# used, any ending but a crash, a hang or a stale capacity is fine).
NEVER = lambda v: False
def allow(*ok): return lambda v: v in ok
ZERO = allow("0")
NUMS = allow("-1", "0")

# --- editors -----------------------------------------------------------------------------------
def lines_of(path):
    with open(path, encoding="latin-1", newline="") as f:
        return f.read().split("\n")

def write_lines(path, lines):
    with open(path, "w", encoding="latin-1", newline="") as f:
        f.write("\n".join(lines))

def free_field(rel, rec, k):
    """Free-format record `rec` (from 1), comma-separated field k (from 0)."""
    def edit(d, v):
        p = os.path.join(d, rel); L = lines_of(p)
        parts = L[rec - 1].split(",")
        parts[k] = (" " if k else "") + v
        L[rec - 1] = ",".join(parts); write_lines(p, L)
    return edit

CAPTIONED = {"-1": "-0.10000000E+01", "0": "0.00000000E+00", "1e300": "0.10000000E+301",
             "-1e300": "-0.10000000E+301"}
def capt_field(rel, rec, col, width, real=True):
    """Captioned record: the value in columns col..col+width-1 (reals typed with their point)."""
    def edit(d, v):
        p = os.path.join(d, rel); L = lines_of(p)
        text = CAPTIONED.get(v, v) if real else v
        line = L[rec - 1].ljust(col - 1)[: col - 1]
        L[rec - 1] = line + text.rjust(width) if real else line + text
        write_lines(p, L)
    return edit

def token_field(rel, lineno, k):
    """Whitespace-separated token k of a line, right-aligned in the token's own width."""
    def edit(d, v):
        p = os.path.join(d, rel); L = lines_of(p)
        spans = [m.span() for m in re.finditer(r"\S+", L[lineno - 1])]
        a, b = spans[k]
        start = spans[k - 1][1] + 1 if k else 0  # keep one blank before the field
        text = v.replace("e", "D") if re.fullmatch(r"-?1e300", v) else v
        text = {"1D300": "0.100000000000000D+301", "-1D300": "-0.10000000000000D+301"}.get(text, text)
        L[lineno - 1] = L[lineno - 1][:start] + text.rjust(b - start) + L[lineno - 1][b:]
        write_lines(p, L)
    return edit

def whole_file(rel, prefix=""):
    def edit(d, v):
        with open(os.path.join(d, rel), "w") as f: f.write(prefix + v + "\n")
    return edit

# --- the fields ---------------------------------------------------------------------------------
OPC = {1: "FRIMO1.OPC", 2: "FRIMO2.OPC", 3: "FRIMO.OPC", 4: "FRIMO4.OPC", 5: "FRIMO5.OPC",
       6: "FRIMO6.OPC", 7: "runtype7/FRIMO7.OPC", 8: "FRIMO8.OPC"}
cases = []  # (group, runtype, file, where, field name, editor, legal)
def add(group, rt, f, where, name, editor, legal):
    cases.append((group, rt, f, where, name, editor, legal))

DAT = "HX/FRIMO.DAT"
rec2 = ["inner diameter", "outer diameter", "tube pitch", "row pitch", "tube length", "face height", "offset"]
for k, n in enumerate(rec2): add("coil", 3, DAT, "record 2", n, free_field(DAT, 2, k), ZERO if n == "offset" else NEVER)
for k, n in enumerate(["fin pitch", "fin thickness", "fin conductivity", "tube conductivity"]):
    add("coil", 3, DAT, "record 3", n, free_field(DAT, 3, k), NEVER)
for k, n in enumerate(["fin type", "inner surface"]): add("coil", 3, DAT, "record 4", n, free_field(DAT, 4, k), NEVER)
add("coil", 3, DAT, "record 5", "slabs", free_field(DAT, 5, 0), NEVER)
for k in range(5): add("coil", 3, DAT, "record 6", f"tubes in row {k + 1}", free_field(DAT, 6, k), NEVER if k == 0 else ZERO)
for k in range(10): add("coil", 3, DAT, "record 7", f"circuitry of tube {k + 1}", free_field(DAT, 7, k), ZERO)
add("coil", 3, DAT, "record 10", "circuitry of tube 37 (unconnected)", free_field(DAT, 10, 6), None)
add("coil", 3, DAT, "record 20", "profile points", free_field(DAT, 20, 0), NEVER)
for k in range(8):
    add("coil", 3, DAT, "record 21", f"location {k + 1}", free_field(DAT, 21, k), (ZERO if k <= 1 else NEVER) if k < 5 else None)
    add("coil", 3, DAT, "record 23", f"velocity {k + 1}", free_field(DAT, 23, k), ZERO if k < 5 else None)
add("coil", 3, DAT, "record 22", "location 9", free_field(DAT, 22, 0), None)
add("coil", 3, DAT, "record 24", "velocity 9", free_field(DAT, 24, 0), None)
for rec, n, lg in [(25, "refrigerant HTC multiplier", NEVER), (26, "pressure-drop multiplier", ZERO),
                   (27, "air HTC multiplier", NEVER), (28, "air flow", NEVER), (29, "fan power", ZERO)]:
    add("coil", 3, DAT, f"record {rec}", n, capt_field(DAT, rec, 40, 16), lg)

OPCF = "HX/FRIMO.OPC"
for rt in range(1, 9):
    add("opc", rt, OPCF, "record 1", "run type", capt_field(OPCF, 1, 1, 2, real=False), NEVER)
    names = {2: ("air temperature", NUMS), 3: ("air pressure", NEVER), 4: ("relative humidity", ZERO)}
    if rt in (1, 2, 5): names[5] = ("refrigerant pressure", NEVER)
    else: names[5] = ("saturation temperature", NUMS)
    names[6] = {1: ("superheat", ZERO), 3: ("superheat", ZERO), 8: ("least superheat", ZERO),
                2: ("exit quality", NEVER), 4: ("exit quality", NEVER), 5: ("inlet quality", ZERO),
                6: ("inlet quality", ZERO), 7: ("subcooling", ZERO)}[rt]
    names[7] = ("mass flow", NEVER) if rt in (5, 6) else ("evaporator saturation temperature", NUMS) if rt == 7 else ("inlet quality", ZERO)
    if rt not in (5, 6): names[8] = ("evaporator superheat", ZERO) if rt == 7 else ("mass flow", NEVER)
    if rt == 7: names[9] = ("mass flow", NEVER)
    for rec, (n, lg) in names.items():
        add("opc", rt, OPCF, f"record {rec}", n, capt_field(OPCF, rec, 33, 16), lg)

EVS = "HX/evset.txt"
add("evset", 3, EVS, "record 1", "boiling correlation", capt_field(EVS, 1, 33, 1, real=False), NEVER)
add("evset", 3, EVS, "record 2", "air-flow adjustment", capt_field(EVS, 2, 33, 1, real=False), ZERO)
add("evset", 3, EVS, "record 3", "sections per tube", capt_field(EVS, 3, 33, 2, real=False), NEVER)
add("evset", 3, EVS, "record 4", "reserved", capt_field(EVS, 4, 33, 1, real=False), None)

add("switches", 3, "Table/usetable.txt", "record 1", "table switch", whole_file("Table/usetable.txt", " "), ZERO)
add("switches", 3, "Diag/manage.txt", "record 1", "debug switch", whole_file("Diag/manage.txt", "Debug switch (0 off, 1 trace files)".ljust(48)), allow("0", ""))

EVP = "Table/Table.evp"
# The limits, the step and the level count must agree: no single field can be 1e300.
for k, (n, lg) in enumerate([("upper pressure", NEVER), ("lower pressure", NEVER), ("pressure step", NEVER),
                             ("upper temperature", allow("-1", "0", "1e300", "-1e300")),
                             ("lower temperature", allow("-1", "0", "1e300", "-1e300")), ("levels", NEVER)]):
    add("table", 3, EVP, "line 16", n, token_field(EVP, 16, k), lg)
for k, n in enumerate(["enthalpy minimum", "enthalpy maximum", "enthalpy step", "grid points"]):
    add("table", 3, EVP, "line 17", n, token_field(EVP, 17, k), NEVER)
for k, n in enumerate(["liquid slot", "vapour slot"]): add("table", 3, EVP, "line 18", n, token_field(EVP, 18, k), NEVER)
add("table", 3, EVP, "line 19", "units flag", token_field(EVP, 19, 0), ZERO)
add("table", 3, EVP, "line 19", "temperature unit", token_field(EVP, 19, 1), NEVER)
add("table", 3, EVP, "line 2", "table title", token_field(EVP, 2, 0), None)
comp = next(i for i, l in enumerate(lines_of(os.path.join(src, "data/table/R134A.ev")), 2) if l.strip() == "'R134A'")
add("table", 3, EVP, f"line {comp}", "component name", token_field(EVP, comp, 0), NEVER)

FLD = "fluids/R134A.FLD"
for ln, n in [(6, "molar mass"), (7, "triple point"), (8, "normal boiling point"), (9, "critical temperature"),
              (10, "critical pressure"), (11, "critical density"), (12, "acentric factor"),
              (33, "EOS lower T limit"), (34, "EOS upper T limit"), (35, "EOS upper p limit"), (36, "EOS max density"),
              (38, "EOS molar mass"), (39, "EOS triple point"), (40, "EOS triple pressure"), (41, "EOS triple density"),
              (44, "EOS Tc"), (45, "EOS reducing T")]:
    # The acentric factor may be zero or negative (helium), the triple-point pressure zero.
    legal = NUMS if n == "acentric factor" else ZERO if n == "EOS triple pressure" else NEVER
    add("fluid", 3, FLD, f"line {ln}", n, token_field(FLD, ln, 0), legal)
add("fluid", 3, FLD, "line 44", "EOS pc", token_field(FLD, 44, 1), NEVER)
add("fluid", 3, FLD, "line 44", "EOS rhoc", token_field(FLD, 44, 2), NEVER)
add("fluid", 3, FLD, "line 45", "EOS reducing rho", token_field(FLD, 45, 1), NEVER)
BNC = "fluids/HMX.BNC"
bnc_line = next(i for i, l in enumerate(lines_of(os.path.join(src, "data/fluids/HMX.BNC")), 1) if l.startswith("75-10-5/354-33-6")) + 1
# The departure factor (5th) may be zero or negative. Text there is reported as accepted: it
# ends the line's values and leaves the factor 0, as the pair file's rule has it.
for k in range(1, 6):
    legal = NUMS if k == 5 else NEVER
    add("fluid", "3 R410A", BNC, f"line {bnc_line}", f"R32/R125 KW parameter {k}", token_field(BNC, bnc_line, k), legal)

if args.only: cases = [c for c in cases if c[0] in args.only]

# --- running ------------------------------------------------------------------------------------
def lay(d, rt):
    subprocess.run([os.path.join(src, "scripts/make-datafolder.sh"), d], check=True, stdout=subprocess.DEVNULL)
    rtn = int(str(rt).split()[0])
    if rtn == 7:
        shutil.copy(os.path.join(ex, "runtype7/FRIMO7.DAT"), os.path.join(d, "HX/FRIMO.DAT"))
        shutil.copy(os.path.join(ex, "runtype7/evset.txt"), os.path.join(d, "HX/evset.txt"))
    shutil.copy(os.path.join(ex, OPC[rtn]), os.path.join(d, "HX/FRIMO.OPC"))
    if "R410A" in str(rt):
        with open(os.path.join(d, "Table/Table.evp"), "w") as f, open(os.path.join(src, "data/table/R410A.ev")) as t:
            f.write("R410A.ev\n" + t.read())
    with open(os.path.join(d, "Diag/manage.txt"), "w") as f: f.write("Debug switch (0 off, 1 trace files)".ljust(48) + "0\n")
    with open(os.path.join(d, "capa.txt"), "w") as f: f.write(STALE)

def one(case, v):
    group, rt, f, where, name, editor, legal = case
    with tempfile.TemporaryDirectory(prefix="sweep") as d:
        lay(d, rt); editor(d, v)
        t0 = time.time()
        try:
            p = subprocess.run(["timeout", "-s", "KILL", str(args.limit + 10), program], cwd=d, capture_output=True,
                               text=True, errors="replace", env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
            rc, out = p.returncode, p.stdout + p.stderr
        except Exception as e:
            rc, out = -999, str(e)
        dt = time.time() - t0
        try: capa = open(os.path.join(d, "capa.txt")).read()
        except OSError: capa = "(none)"
    kinds = []
    ok = None if legal is None else False if v in ("nan", "abc") else legal(v)
    if rc in (124, 137, -9): pass  # the timeout's own kill
    elif rc < 0 or rc >= 128 or re.search(r"runtime error:|AddressSanitizer|UndefinedBehaviorSanitizer", out): kinds.append("crash")
    if dt > args.limit or rc in (124, 137, -9): kinds.append("slow")
    if ok is False and rc != 1 and "crash" not in kinds and "slow" not in kinds:
        kinds.append("accepted" if rc == 0 else f"status {rc}")
    if rc == 1:
        fname = os.path.basename(f).lower()
        lo = out.lower()
        # A check across fields may name the other record; the file and a record or line it must name.
        if fname not in lo or not re.search(r"(record|line)\s*\d", lo): kinds.append("message")
    if rc != 0 and rc not in (124, 137) and rc > 0 and capa.strip() not in ("0.0000E+00",): kinds.append("capa")
    msg = next((l.strip() for l in out.splitlines() if re.search(r"error|invalid|not |outside|missing|unknown", l, re.I)),
               out.strip().splitlines()[-1].strip() if out.strip() else "")
    return case, v, rc, dt, kinds, msg[:200], capa.strip()

t_start = time.time()
# Each starting point first, unchanged: a field can only be judged on a run that ends normally.
for rt in sorted({c[1] for c in cases}, key=str):
    base = one(("base", rt, "-", "record 0", "unchanged", lambda d, v: None, None), "")
    if base[2] != 0: sys.exit(f"run type {rt} unchanged ends with status {base[2]}: {base[5]}")
jobs = [(c, v) for c in cases for v in VALUES]
results = []
with cf.ThreadPoolExecutor(args.jobs) as pool:
    for r in pool.map(lambda cv: one(*cv), jobs): results.append(r)
out = open(args.out, "w") if args.out else sys.stdout
from collections import Counter
kinds = Counter(); groups = Counter(); failing = 0
for (group, rt, f, where, name, _, legal), v, rc, dt, ks, msg, capa in results:
    if ks:
        failing += 1
        for k in ks: kinds[k.split()[0] if not k.startswith("status") else "status"] += 1
        groups[group] += 1
    if ks or args.all:
        print(f"{'FAIL ' + '+'.join(ks) if ks else 'ok'}: rt {rt} {f} {where} {name} = '{v}': status {rc}, "
              f"{dt:.1f} s, capa {capa}: {msg}", file=out)
print(f"\n{len(results)} cases, {failing} failing ({time.time() - t_start:.0f} s); by kind: "
      + (", ".join(f"{k} {n}" for k, n in sorted(kinds.items())) or "none")
      + "; by group: " + (", ".join(f"{k} {n}" for k, n in sorted(groups.items())) or "none"), file=out)
if out is not sys.stdout:
    out.close()
    print(open(args.out).read().splitlines()[-1])
sys.exit(1 if failing else 0)
PYTHON
