#!/usr/bin/env python3
"""Write the Veltrix binary-parameter file data/fluids/HMX.BNC from the published pair
coefficients of the fluid-source collection, and check the written file against them.

    python3 tools/mkbnc.py [--sources DIR]            write data/fluids/HMX.BNC
    python3 tools/mkbnc.py --check [--sources DIR] [--file F]   re-read it (or F), compare

DIR holds mixtures/*.json, fluids/*.json, MANIFEST.tsv and CoolPropBibTeXLibrary.bib; the
default is $KORVEX_FLUID_SOURCES, else ../shared/data/fluid-sources beside the checkout, else
/work/shared/data/fluid-sources.

Pairs are written for the fluids bundled in data/fluids (matched by CAS number).  Every
published form is mapped term by term onto a form the library evaluates exactly:
  - Kunz-Wagner (GERG-2008) reducing functions (betaT, gammaT, betaV, gammaV, F) onto the
    "KW" rule (with a departure function) or "XR0" (without), parameters in that order;
  - the Lemmon-Jacobsen (2004) linear cross terms xi [K] and zeta [m3/mol] onto the "KW" rule
    with beta = 1: on every composition whose mole fractions sum to 1,
    T_r = sum x_i T_i + sum(i<j) x_i x_j xi equals sum_i sum_j x_i x_j gamma_ij T_ij with
    gamma_T = (xi + T_i + T_j) / (2 sqrt(T_i T_j)), and likewise v_r with
    gamma_v = (zeta + v_i + v_j) / (2 v_ij), v_ij = (v_i^(1/3) + v_j^(1/3))^3 / 8 (the same
    rewriting the mixing-rule setup applies to a linear pair without departure function).
    Values, and derivatives in mole numbers, are the same; the quadratic form has the
    analytic composition derivatives the linear rule lacks. The "LJ6" definition (the
    generalised HFC departure function) stays in the file for the estimation of missing pairs;
  - the critical-line coefficients (TC, VC lines) from tools/critlines.txt, fitted to the
    mixture model's critical points by tools/fitcrit;
  - departure terms: n tau^t delta^d exp(-delta^l) (integral l) as power rows (n t d l), the
    GERG-2008 exponential terms as exponential rows (n t d eta epsilon beta gamma).
A pair whose form has no exact representation is left out, with the reason in the file.

The check reads the file as the library does (pair section, model definitions), sets each
pair up in both orders as the mixing-rule setup does, evaluates the reducing temperature and
density and the departure term with its first tau and delta derivatives the way the mixture
model does (base-2 route, term factors), and compares them with the published forms evaluated
directly from the JSON (derivatives by complex step).  Exit status 1 on any disagreement
above 1e-12 relative.  Python 3 standard library only.
"""
import cmath
import csv
import json
import math
import os
import re
import sys
from decimal import Decimal, getcontext

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mkfluids  # noqa: E402  (the shared BibTeX reader)

getcontext().prec = 40

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
FLDDIR = os.path.join(ROOT, "data", "fluids")
OUTFILE = os.path.join(FLDDIR, "HMX.BNC")
DEFAULT_SOURCES = "/work/shared/data/fluid-sources"

BUNDLED = ["R134A", "R32", "R125", "R22", "R143A", "R152A", "R1234YF", "PROPANE", "ISOBUTAN",
           "CO2", "AMMONIA", "NITROGEN"]
# The natural-gas components, whose pairs are written after those of the refrigerants.
NATURAL_GAS = ["METHANE", "ETHANE", "BUTANE", "PENTANE", "HEXANE", "OCTANE", "NONANE", "DECANE",
               "HYDROGEN", "ARGON"]
BUNDLED += NATURAL_GAS
# The refrigerant pairs the blends need, written first.
FIRST = [("R32", "R125"), ("R32", "R134A"), ("R125", "R134A"), ("R125", "R143A"),
         ("R134A", "R143A"), ("R32", "R143A"), ("R32", "R1234YF"), ("R125", "R1234YF"),
         ("R134A", "R1234YF")]
VERSION = "10.0"
# Codes of the departure functions of the Lemmon-Jacobsen pairs (quadratic form).
LINEAR_CODES = {"R32-R125": "KW1", "R32-R134a": "KW2", "GeneralizedHFC": "KW6"}
CRITLINES = os.path.join(HERE, "critlines.txt")
TOL = 1e-12
MAXROWS, MAXCOLS, MAXPOW = 20, 12, 23   # term table of a model; delta powers tabulated
LOG2E = 1.4426950408889634


# --------------------------------------------------------------------------- sources

def sources_dir(argv):
    if "--sources" in argv:
        return argv[argv.index("--sources") + 1]
    if "KORVEX_FLUID_SOURCES" in os.environ:
        return os.environ["KORVEX_FLUID_SOURCES"]
    beside = os.path.join(os.path.dirname(ROOT), "shared", "data", "fluid-sources")
    return beside if os.path.isdir(beside) else DEFAULT_SOURCES


def load_bib(path):
    return mkfluids.load_bib(path, detex)  # umlauts spelt out in the citations


def detex(s):
    s = re.sub(r"\{?\\\"\{?(\w)\}?\}?", r"\1e", s)          # umlaut: a -> ae
    s = re.sub(r"\{?\\[~'`^]\{?(\w)\}?\}?", r"\1", s)
    return re.sub(r"\s+", " ", s.replace("{", "").replace("}", "")).strip()


def cite(bib, key):
    """Citation lines of a BibTeX key: authors; journal volume, pages (year), doi; then the title
    (the library keeps the first 255 characters of a record's comments)."""
    r = bib[key]
    names = [" ".join(reversed(a.split(", ", 1))) for a in r["author"].split(" and ")]
    where = r.get("journal") or r.get("school") or ""
    if "school" in r and "journal" not in r:
        where = "Dissertation, " + where
    if r.get("volume"):
        where += " %s" % r["volume"]
    if r.get("pages"):
        where += ", %s" % r["pages"]
    where += " (%s)" % r["year"]
    head = ", ".join(names) + "; " + where
    if r.get("doi"):
        head += ", doi:" + r["doi"]
    return [head, "  " + r["title"]]


def read_fld(name):
    """CAS number and the equation of state's reducing temperature and density of a bundled file."""
    lines = open(os.path.join(FLDDIR, name + ".FLD"), encoding="latin-1").read().splitlines()
    cas = lines[1].split("!")[0].strip()
    for ln in lines:
        if "!reducing parameters: T [K], rho [mol/L]" in ln:
            t, d = ln.split("!")[0].split()[:2]
            return cas, float(t), float(d)
    raise SystemExit("%s.FLD: no reducing parameters" % name)


def load_sources(src):
    with open(os.path.join(src, "mixtures", "mixture_binary_pairs.json")) as f:
        pairs = json.load(f)
    with open(os.path.join(src, "mixtures", "mixture_binary_pairs.json")) as f:
        pairs_dec = json.load(f, parse_float=Decimal)
    with open(os.path.join(src, "mixtures", "mixture_departure_functions.json")) as f:
        funcs = {d["Name"]: d for d in json.load(f)}
    man = {}
    with open(os.path.join(src, "MANIFEST.tsv"), newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            if row["CAS"]:
                man[row["CAS"]] = row
    bib = load_bib(os.path.join(src, "CoolPropBibTeXLibrary.bib"))
    fluids = {}
    for name in BUNDLED:
        cas, tz, rhoz = read_fld(name)
        row = man[cas]
        with open(os.path.join(src, row["file"])) as f:
            d = json.load(f)
        eos = [e for e in d["EOS"] if e["BibTeX_EOS"] == row["EOS_BibTeX"]][0]
        red = eos["STATES"]["reducing"]
        fluids[name] = {"cas": cas, "tz": tz, "rhoz": rhoz,
                        "T_si": float(red["T"]), "rho_si": float(red["rhomolar"])}
    for p, q in zip(pairs, pairs_dec):
        p["_dec"] = q
    return pairs, funcs, bib, fluids


def num(x):
    """Shortest text that reads back as the double nearest to x."""
    if isinstance(x, Decimal):
        s = format(x.normalize(), "f") if abs(x.adjusted()) < 10 else format(x.normalize(), "E")
        return s if ("." in s or "E" in s) else s + ".0"
    return str(x) if isinstance(x, int) else repr(float(x))


# --------------------------------------------------------------------------- mapping

class Unmappable(Exception):
    pass


def departure_rows(fn):
    """(power rows, exponential rows) of a published departure function; Unmappable when a
    term has no exact counterpart among the evaluated term kinds."""
    n, t, d = fn["n"], fn["t"], fn["d"]
    if fn["type"] == "Exponential":
        l = fn.get("l", [0] * len(n))
        for li in l:
            if float(li) != int(li) or li < 0 or li > MAXPOW:
                raise Unmappable("exponent l = %r of %s: the delta powers are whole numbers "
                                 "0..%d" % (li, fn["Name"], MAXPOW))
        power = [[n[k], t[k], d[k], int(l[k])] for k in range(len(n))]
        expo = []
    elif fn["type"] == "GERG-2008":
        npow = fn["Npower"]
        power = [[n[k], t[k], d[k], 0] for k in range(npow)]
        expo = [[n[k], t[k], d[k], fn["eta"][k], fn["epsilon"][k], fn["beta"][k], fn["gamma"][k]]
                for k in range(npow, len(n))]
    else:
        # e.g. "Gaussian+Exponential": no bundled pair uses one, so this tool does not map it
        raise Unmappable("departure form %s of %s is not mapped by this tool" % (fn["type"], fn["Name"]))
    if len(power) + len(expo) > MAXROWS:
        raise Unmappable("%s has more than %d terms" % (fn["Name"], MAXROWS))
    return power, expo


def plan(pairs, funcs, fluids):
    """The records to write: list of dicts (names, CAS, code, parameters, model, source), in
    file order, and the pairs left out with their reasons."""
    bycas = {f["cas"]: name for name, f in fluids.items()}
    found, seen = [], set()
    for p in pairs:
        a, b = bycas.get(p["CAS1"]), bycas.get(p["CAS2"])
        if a is None or b is None:
            continue
        key = frozenset((a, b))
        if key in seen:
            raise SystemExit("pair %s/%s twice in the source" % (a, b))
        seen.add(key)
        found.append((a, b, p))
    order = {frozenset(k): i for i, k in enumerate(FIRST)}
    found.sort(key=lambda r: (r[0] in NATURAL_GAS or r[1] in NATURAL_GAS,
                              order.get(frozenset((r[0], r[1])), len(FIRST)),
                              BUNDLED.index(min(r[0], r[1], key=BUNDLED.index)),
                              BUNDLED.index(max(r[0], r[1], key=BUNDLED.index))))
    models = {}          # function name -> model definition
    lj_next, kw_next = iter("345789ABCDEFGH"), iter("ABCDEFGHIJKLMNPQRSTUVWXYZ")
    records, left = [], []
    for a, b, p in found:
        q = p["_dec"]
        fname = p.get("function")
        try:
            rows = departure_rows(funcs[fname]) if fname else None
            if "xi" in p:
                if any(k in p for k in ("betaT", "gammaT", "betaV", "gammaV")):
                    raise Unmappable("both linear and quadratic reducing parameters")
                kind = "KW"
                fa, fb = fluids[a], fluids[b]
                ti, tj = fa["tz"], fb["tz"]
                vi, vj = 1 / fa["rhoz"], 1 / fb["rhoz"]
                vij = 0.125 * (fa["rhoz"] ** (-1 / 3) + fb["rhoz"] ** (-1 / 3)) ** 3
                gt = (float(q["xi"]) + ti + tj) / (2 * math.sqrt(ti * tj))
                gv = (float(q["zeta"] * 1000) + vi + vj) / (2 * vij)
                par = [Decimal(1), Decimal(repr(gt)), Decimal(1), Decimal(repr(gv)), q["F"], Decimal(0)]
                p["_linear"] = (q["xi"], q["zeta"] * 1000)
            else:
                kind = "KW" if fname else "XR"
                par = [q["betaT"], q["gammaT"], q["betaV"], q["gammaV"], q["F"], Decimal(0)]
                if not fname and float(q["F"]) != 0:
                    raise Unmappable("F = %s without a departure function" % q["F"])
        except Unmappable as e:
            left.append((a, b, p, str(e)))
            continue
        if kind == "XR":
            code = "XR0"
        else:
            m = models.get((kind, fname))
            if m is None:
                used = {mm["code"] for mm in models.values()} | set(LINEAR_CODES.values())
                aliases = [s for s in funcs[fname].get("aliases", [])
                           if s[:2] == kind and len(s) == 3 and s not in used]
                if fname in LINEAR_CODES and "xi" in p:
                    code = LINEAR_CODES[fname]
                elif aliases:
                    code = aliases[0]
                else:
                    code = kind + next(lj_next if kind == "LJ" else kw_next)
                m = {"code": code, "kind": kind, "fn": funcs[fname], "rows": rows}
                models[(kind, fname)] = m
            code = m["code"]
        records.append({"a": a, "b": b, "src": p, "code": code, "par": par,
                        "fn": funcs[fname] if fname else None})
    # The estimation of missing pairs takes the generalised HFC function under "LJ6".
    if "GeneralizedHFC" in funcs:
        models[("LJ", "GeneralizedHFC")] = {"code": "LJ6", "kind": "LJ", "fn": funcs["GeneralizedHFC"],
                                           "rows": departure_rows(funcs["GeneralizedHFC"])}
    codes = [m["code"] for m in models.values()]
    if len(set(codes)) != len(codes) or "XR0" in codes:
        raise SystemExit("model codes collide: %s" % codes)
    return records, list(models.values()), left


# --------------------------------------------------------------------------- writing

DISPLAY = {"R134A": "R-134a", "R32": "R-32", "R125": "R-125", "R22": "R-22", "R143A": "R-143a",
           "R152A": "R-152a", "R1234YF": "R-1234yf", "PROPANE": "propane",
           "ISOBUTAN": "isobutane", "CO2": "carbon dioxide", "AMMONIA": "ammonia",
           "NITROGEN": "nitrogen", "METHANE": "methane", "ETHANE": "ethane", "BUTANE": "n-butane",
           "PENTANE": "n-pentane", "HEXANE": "n-hexane", "OCTANE": "n-octane", "NONANE": "n-nonane",
           "DECANE": "n-decane", "HYDROGEN": "hydrogen", "ARGON": "argon"}


def names_line(names):
    return " ".join("%-8s" % s[:8] for s in names)


def model_block(m, bib):
    fn = m["fn"]
    power, expo = m["rows"]
    out = ["#MXM              !mixing-model definition"]
    if m["kind"] == "LJ":
        out.append("%s linear reducing rule (Lemmon-Jacobsen) with the %s departure function"
                   % (m["code"], fn["Name"]))
        out.append("?Reducing functions: T_r = sum x_i T_i + sum(i<j) xi x_i^e_i x_j^e_j,")
        out.append("?  v_r = sum x_i v_i + sum(i<j) zeta x_i x_j (T_i, v_i of the components'")
        out.append("?  equations); xi in K, zeta in l/mol; departure term x_i x_j F alpha_ij.")
        names = ["xi (K)", "zeta", "Fij", "e_i", "e_j", "unused"]
        defaults = ["0.0", "0.0", "1.0", "1.0", "1.0", "0.0"]
    else:
        out.append("%s quadratic reducing rule (Kunz-Wagner) with the %s departure function"
                   % (m["code"], fn["Name"]))
        out.append("?Reducing functions of GERG-2008 form in beta_T, gamma_T, beta_v, gamma_v;")
        out.append("?  departure term x_i x_j F alpha_ij.")
        names = ["betaT", "gammaT", "betav", "gammav", "Fij", "unused"]
        defaults = ["1.0", "1.0", "1.0", "1.0", "1.0", "0.0"]
    out.append("?Departure function as published in:")
    out += ["?" + s for s in cite(bib, fn["BibTeX"])]
    out.append("?Power terms n tau^t delta^d exp(-delta^l) (no exponential for l = 0):")
    out.append("?  columns n, t, d, l.")
    if expo:
        out.append("?Exponential terms n tau^t delta^d exp(-eta (delta-epsilon)^2 -")
        out.append("?  beta (delta-gamma)): columns n, t, d, eta, epsilon, beta, gamma.")
    out.append("!```")
    out.append(names_line(names))
    out.append(" ".join(defaults))
    out.append("%d 4 0 %d %d 0 0" % (len(power), len(expo), 7 if expo else 0))
    for r in power + expo:
        out.append(" ".join(num(v) for v in r))
    out.append("")
    return out


def xr0_block():
    return ["#MXM              !mixing-model definition",
            "XR0 quadratic reducing rule (Kunz-Wagner) without a departure function",
            "?Reducing functions of GERG-2008 form in beta_T, gamma_T, beta_v, gamma_v;",
            "?  no departure term.",
            "!```",
            names_line(["betaT", "gammaT", "betav", "gammav", "Fij", "unused"]),
            "1.0 1.0 1.0 1.0 0.0 0.0",
            "0 4 0 0 0 0 0",
            ""]


def record_lines(r, fluids, bib, crit):
    p = r["src"]
    a, b = r["a"], r["b"]
    head, title = cite(bib, p["BibTeX"])
    out = ["?%s/%s: %s" % (DISPLAY[a], DISPLAY[b], head), "?" + title]
    if r["fn"] is not None and r["fn"]["BibTeX"] != p["BibTeX"]:
        head, title = cite(bib, r["fn"]["BibTeX"])
        out += ["?departure function %s: %s" % (r["fn"]["Name"], head), "?" + title]
    elif r["fn"] is not None:
        out.append("?with its departure function %s" % r["fn"]["Name"])
    else:
        out.append("?no departure function")
    if "_linear" in p:
        xi, zeta = p["_linear"]
        out.append("?linear reducing rule xi = %s K, zeta = %s l/mol in its quadratic form (beta 1)"
                   % (num(xi), num(zeta)))
    out.append("%s/%s" % (fluids[a]["cas"], fluids[b]["cas"]))
    if r.get("gg"):     # before the model line, which sets the pair's own rule after it
        out.append("%-4s %s" % (r["gg"]["code"], " ".join(num(v) for v in r["gg"]["par"])))
    out.append("%-4s %s" % (r["code"], " ".join(num(v) for v in r["par"])))
    out += crit.get((fluids[a]["cas"], fluids[b]["cas"]), [])
    out.append("!")
    return out


def read_critlines():
    """TC/VC lines per pair (CAS numbers as written in the record header)."""
    out, key = {}, None
    if not os.path.exists(CRITLINES):
        return out
    for ln in open(CRITLINES).read().splitlines():
        if not ln.strip() or ln.startswith("!"):
            continue
        if "/" in ln:
            key = tuple(ln.strip().split("/"))
            out[key] = []
        elif key and ln[:2] in ("TC", "VC"):
            out[key].append(ln.rstrip())
    return out


def write_file(src):
    pairs, funcs, bib, fluids = load_sources(src)
    records, models, left = plan(pairs, funcs, fluids)
    gg_models, gg_missing = gerg_lines(records, fluids, src)
    out = ["HMX               !mixing model",
           VERSION + "              !file version",
           "!Binary parameters of the multi-fluid mixture model for the bundled fluids.",
           "!Written by tools/mkbnc.py from the published pair coefficients of the fluid-source",
           "!collection (mixture_binary_pairs.json, mixture_departure_functions.json); do not",
           "!edit by hand.  Each record cites its publications in the comment lines above it.",
           "!Units: K, l/mol.",
           ""]
    if left:
        out.append("!Pairs of the source left out (no exact representation in this file):")
        for a, b, p, why in left:
            out.append("!  %s/%s (%s): %s" % (DISPLAY[a], DISPLAY[b], p["BibTeX"], why))
        out.append("")
    out += ["#BNC              !binary pairs",
            "BNC",
            "?Header line: the CAS numbers of the two fluids; then the model line: code and",
            "?  six parameters (KW and XR: beta_T, gamma_T, beta_v, gamma_v, F, unused);",
            "?  then the critical-line lines TC and VC (fitted: mark 2; no continuous line: 7).",
            "?A GG line before the model line holds the pair's GERG-2008 parameters (same order),",
            "?  used while the GERG-2008 model is on; its third character names its departure",
            "?  function (GG0: none).",
            "!",
            ""]
    crit = read_critlines()
    for r in records:
        out += record_lines(r, fluids, bib, crit)
        out.append("")
    for m in models + gg_models:
        out += model_block(m, bib)
    out += xr0_block()
    out.append("#END")
    text = "\n".join(out) + "\n"
    for ln in out:
        if len(ln) > 255:
            raise SystemExit("line longer than 255 characters: %s" % ln[:60])
    with open(OUTFILE, "w", newline="\n") as f:
        f.write(text)
    print("wrote %s: %d pairs, %d departure functions, %d left out"
          % (OUTFILE, len(records), len(models), len(left)))
    print("GERG-2008: %d GG lines, %d departure functions; pairs of bundled components without a"
          " record: %s" % (sum(1 for r in records if r.get("gg")), len(gg_models),
                           ", ".join(gg_missing) or "none"))
    return 0


# --------------------------------------------------------------------------- GERG-2008 lines

GG_LETTERS = "ABCDEFGHIJKLMNPQRSTUVWXYZ"


def load_gerg(src):
    with open(os.path.join(src, "gerg2008", "gerg2008.json")) as f:
        return json.load(f, parse_float=Decimal)


def gerg_function(g, name):
    """A GERG-2008 departure function in the collection's GERG-2008 form."""
    d = g["departure_functions"][name]
    npow = sum(1 for k in range(len(d["n"]))
               if d["eta"][k] == 0 and d["epsilon"][k] == 0 and d["beta"][k] == 0 and d["gamma"][k] == 0)
    if any(d["eta"][k] == 0 and d["beta"][k] == 0 for k in range(npow, len(d["n"]))):
        raise SystemExit("GERG-2008 function %s: polynomial terms after exponential ones" % name)
    return {"Name": "GERG-2008 " + name, "type": "GERG-2008", "Npower": npow, "BibTeX": "Kunz-JCED-2012",
            "n": d["n"], "t": d["t"], "d": d["d"], "eta": d["eta"], "epsilon": d["epsilon"],
            "beta": d["beta"], "gamma": d["gamma"]}


def gerg_pair(g, cas_a, cas_b):
    """(betaT, gammaT, betaV, gammaV, F, function name) of GERG-2008 for the pair taken in the
    order (a, b); None when either is no GERG-2008 component."""
    for p in g["binary_pairs"]:
        if p["CAS"] == [cas_a, cas_b]:
            return p["betaT"], p["gammaT"], p["betaV"], p["gammaV"], p["F"], p.get("departure")
        if p["CAS"] == [cas_b, cas_a]:
            return 1 / p["betaT"], p["gammaT"], 1 / p["betaV"], p["gammaV"], p["F"], p.get("departure")
    return None


def gerg_lines(records, fluids, src):
    """Puts the GG line into every record of two GERG-2008 components (record["gg"]) and
    returns the model definitions of the departure functions those lines name, and the pairs
    of bundled GERG-2008 components that have no record to carry a line."""
    g = load_gerg(src)
    codes, models = {}, []
    for r in records:
        pr = gerg_pair(g, fluids[r["a"]]["cas"], fluids[r["b"]]["cas"])
        if pr is None:
            continue
        *par, fname = pr
        if fname and par[4] != 0:
            if fname not in codes:
                codes[fname] = "GG" + GG_LETTERS[len(codes)]
                fn = gerg_function(g, fname)
                models.append({"code": codes[fname], "kind": "KW", "fn": fn, "rows": departure_rows(fn)})
            code = codes[fname]
        else:
            code = "GG0"
        # A reversed pair's betas are the reciprocals, rounded once to the nearest double.
        r["gg"] = {"code": code, "par": [float(v) for v in par] + [0.0], "function": fname}
    gas = {fluids[n]["cas"]: n for n in fluids}
    have = {frozenset((r["a"], r["b"])) for r in records}
    missing = []
    for p in g["binary_pairs"]:
        a, b = gas.get(p["CAS"][0]), gas.get(p["CAS"][1])
        if a and b and frozenset((a, b)) not in have:
            missing.append("%s/%s" % (a, b))
    return models, missing


def check_gerg(data, fluids, src):
    """The GG lines against GERG-2008: parameters in the record's order, and the departure
    functions they name, term by term.  Returns (comparisons, faults)."""
    g = load_gerg(src)
    bycas = {f["cas"].replace("-", ""): f["cas"] for f in fluids.values()}
    faults, n = [], 0
    for rec in data["records"]:
        ca, cb = bycas.get(rec["f1"]), bycas.get(rec["f2"])
        pr = gerg_pair(g, ca, cb) if ca and cb else None
        if pr is None:
            if rec["ggvar"]:
                faults.append("%s/%s: GG line for a pair outside GERG-2008" % (ca, cb))
            continue
        if not rec["ggvar"]:
            faults.append("%s/%s: no GG line" % (ca, cb))
            continue
        *par, fname = pr
        for k, want in enumerate(list(par) + [0]):
            n += 1
            if abs(rec["gpar"][k] - float(want)) > TOL * max(1.0, abs(float(want))):
                faults.append("%s/%s GG parameter %d: %r against %r" % (ca, cb, k + 1, rec["gpar"][k], float(want)))
        code = "GG" + chr(rec["ggvar"])
        if fname and float(par[4]) != 0:
            m = data["models"].get(code)
            if m is None:
                faults.append("%s/%s: model %s missing" % (ca, cb, code))
                continue
            power, expo = departure_rows(gerg_function(g, fname))
            rows = [[float(v) for v in r] for r in power + expo]
            got = [r[:len(w)] for r, w in zip(m["rows"], rows)]
            n += 1
            if got != rows or m["n1"] != len(power) or m["n2"] != len(expo):
                faults.append("%s/%s: model %s differs from GERG-2008 %s" % (ca, cb, code, fname))
        elif code != "GG0":
            faults.append("%s/%s: %s for a pair without a departure function" % (ca, cb, code))
    return n, faults


# --------------------------------------------------------------------------- reading
# The file as the library's readers take it: pair section, then the model definitions.

def fixed(line, n=255):
    return (line + " " * n)[:n]


def free_numbers(text, count):
    """Free-format numbers (blanks or commas separate; "/" ends the list).  Returns the values
    read and whether the line ended before count values."""
    vals = []
    for tok in re.split(r"[\s,]+", text.strip()):
        if not tok:
            continue
        if tok.startswith("/"):
            return vals, False
        try:
            vals.append(float(tok.replace("d", "e").replace("D", "E")))
        except ValueError:
            return vals, False
        if len(vals) == count:
            return vals, False
    return vals, len(vals) < count


class ReadError(Exception):
    pass


def cas_number(text):
    return text.strip().replace("-", "")


def read_bnc(path):
    lines = [ln.rstrip("\r\n") for ln in open(path, encoding="latin-1")]
    pos = [0]

    def nxt():
        if pos[0] >= len(lines):
            raise ReadError("premature end of file")
        pos[0] += 1
        return fixed(lines[pos[0] - 1])

    if nxt()[:3] != "HMX":
        raise ReadError("header line 1 is not HMX")
    vals, short = free_numbers(nxt(), 1)
    if short:
        raise ReadError("header line 2 holds no version")
    version = vals[0] if vals[0] >= 3 else 2
    # opening of the pair section
    while True:
        ln = nxt()
        if ln[0] in "#@":
            if ln[1:4] in ("END", "end"):
                raise ReadError("END before the pair section")
            code = nxt()[:3]
            while nxt()[0] == "?":
                pass
            if ln[1:4] == "BNC" and code == "BNC":
                break
    records = []
    while True:
        pending = ""
        while True:
            ln = nxt()
            if ln[:4] == "#MXM":
                pos[0] -= 1
                break
            if ln[0] == "?" and ln[1] == "#":
                continue
            if ln[0] == "?":
                if not pending.strip():
                    pending = ln[1:255]
                else:
                    m = re.search(" {21}", pending)
                    kept = pending[:m.start()] if m else ""
                    pending = (kept + "\r\n" + ln[1:255])[:255]
                continue
            if ln[0] == "!" or not ln.strip():
                continue
            if "/" in ln:
                break
        if ln[:4] == "#MXM":
            break
        k = ln.index("/")
        f1 = ln[:k].lstrip()[:15]
        rest = ln[k + 1:].lstrip()
        b = rest.index(" ")
        f2 = rest[:b + 1][:15]
        rec = {"f1": cas_number(f1), "f2": cas_number(f2), "ref": pending, "code": "", "m1": 0,
               "par": [0.0] * 6, "gpar": [0.0] * 6, "ggvar": 0}
        data = rest[b:]
        if not data.strip():
            data = nxt()
            if not data.strip():
                raise ReadError("blank first data line")
        ndata = 0
        while True:
            d = data.lstrip()
            d = fixed(d)
            code, two = d[:3], d[:2]
            need = {"TC": 6, "VC": 6, "PR": 1, "ST": 6}.get(two, 9 if code == "TRN" else 6)
            vals, short = free_numbers(d[3:], need)
            if short:
                raise ReadError("data line ends before its numbers: %s" % d.strip())
            if two not in ("TC", "VC", "PR", "ST") and code != "TRN":
                if two == "GE":
                    raise ReadError("old layout")
                rec["code"] = code
                rec["m1"] = {"KW": 3000, "XR": 4000, "LJ": 1000, "TR": 3, "i=": 2}.get(two, 0)
                if code[0] == "B":
                    rec["m1"] = 5000
                if two == "GG":
                    rec["m1"] = 0
                    rec["gpar"][:len(vals)] = vals
                    if len(vals) == 6:
                        rec["ggvar"] = ord(code[2])
                rec["par"][:len(vals)] = vals
            ndata += 1
            data = nxt()
            if not data.strip() or data[0] == "!":
                break
            if ndata == 20:
                break
        records.append(rec)
    # model definitions
    models = {}
    count = 0
    while count < 50000:
        count += 1
        ln = nxt()
        if ln[1:4] == "END":
            break
        if ln[0] in "#@" and ln[1:4] == "MXM":
            head = nxt()
            m = {"code": head[:3], "text": head[:3] + head[3:254]}
            skipped = 0
            while nxt()[0] == "?" and skipped < 1000:
                skipped += 1
            nl = nxt()
            m["names"] = [nl[c:c + 8] for c in (0, 9, 18, 27, 36, 45)]
            m["pdef"] = numbers_across(nxt, 6)
            n1, k1, kflag, n2, k2, n3, k3 = [int(v) for v in numbers_across(nxt, 7)]
            if kflag == 1:
                k1 += 1
            rows = []
            for nterm, kk in ((n1, k1), (n2, k2), (n3, k3)):
                for _ in range(nterm):
                    rows.append(numbers_across(nxt, kk))
            if len(rows) > MAXROWS or any(len(r) > MAXCOLS for r in rows):
                raise ReadError("model %s exceeds the term table" % m["code"])
            m.update(n1=n1, n2=n2, n3=n3, rows=[r + [0.0] * (MAXCOLS - len(r)) for r in rows])
            models.setdefault(m["code"], m)
    return {"version": version, "records": records, "models": models}


def numbers_across(nxt, count):
    vals = []
    while len(vals) < count:
        got, _ = free_numbers(nxt(), count - len(vals))
        if not got:
            raise ReadError("a number of a model definition cannot be read")
        vals += got
    return vals


# --------------------------------------------------------------------------- the file's evaluation

def load_pair(rec, models, flip, ti, tj, ri, rj):
    """Pair data after the mixing-rule setup, for components i, j (flip: the file lists the
    pair as (j, i))."""
    P = list(rec["par"])
    R = [1.0, 1.0, 1.0, 1.0, 0.0, 0.0]
    rule = rec["m1"]
    code = rec["code"]
    if flip:
        if rule in (1000, 2000):
            P[3], P[4] = P[4], P[3]
        elif rule in (3000, 4000, 5000):
            R[0], R[2] = P[0], P[2]
            P[0] = P[2] = 1.0
    if rule == 1000 and P[3] == 1 and P[4] == 1 and P[2] == 0:
        vi, vj = 1 / ri, 1 / rj
        gt = (P[0] + ti + tj) / (2 * math.sqrt(ti * tj))
        gv = (P[1] + vi + vj) / (2 * 0.125 * (ri ** (-1 / 3) + rj ** (-1 / 3)) ** 3)
        P = [1.0, gt, 1.0, gv, 0.0, P[5]]
        R = [1.0, 1.0, 1.0, 1.0, 0.0, 0.0]
        rule, code = 4000, "XR0"
    m = models.get(code)
    pr = {"rule": rule, "P": P, "R": R, "model": m}
    pr["ST"] = math.sqrt(ti * tj)
    pr["SV"] = 0.125 * (ri ** (-1 / 3) + rj ** (-1 / 3)) ** 3
    pr["KT"] = 2 * P[0] * R[0] * P[1] * pr["ST"]
    pr["KV"] = 2 * P[2] * R[2] * P[3] * pr["SV"]
    rows = m["rows"][:m["n1"] + m["n2"] + m["n3"]] if m else []
    pr["slot"] = rule in (1000, 3000, 5000, 3)
    pr["lmax"] = max([2] + [int(r[3]) for r in rows])
    if pr["lmax"] > MAXPOW:
        raise ReadError("model %s: delta power %d beyond the table" % (code, pr["lmax"]))
    return pr


def file_reducing(T, v, x, pairs):
    """Reducing temperature and density of the composition, as the mixture model forms them."""
    tr = sum(x[i] * T[i] for i in range(len(x)) if x[i] > 0)
    vr = sum(x[i] * v[i] for i in range(len(x)) if x[i] > 0)
    for (i, j), pr in pairs.items():
        if not (x[i] > 0 and x[j] > 0):
            continue
        P, R, xi, xj = pr["P"], pr["R"], x[i], x[j]
        if pr["rule"] in (3000, 4000, 5000):
            tr += pr["KT"] * xi * xj * (xi + xj) / (P[0] ** 2 * xi + R[0] ** 2 * xj) - xi * xj * (T[i] + T[j])
            vr += pr["KV"] * xi * xj * (xi + xj) / (P[2] ** 2 * xi + R[2] ** 2 * xj) - xi * xj * (v[i] + v[j])
        elif pr["rule"] == 1000:
            tr += P[0] * xi ** P[3] * xj ** P[4]
            vr += P[1] * xi * xj
        else:
            raise ReadError("rule %d not evaluated here" % pr["rule"])
    return tr, 1 / vr


def file_departure(pr, xi, xj, itau, idel, tau, delta):
    """x_i x_j F times the reduced derivative (itau, idel) of the pair's departure function."""
    if not pr["slot"] or delta <= 1e-20 or tau <= 0:
        return 0.0
    P, m = pr["P"], pr["model"]
    F = P[4] if pr["rule"] in (3000, 5000) else P[2]
    if m is None:
        return 0.0
    n1, n2, n3 = m["n1"], m["n2"], m["n3"]
    table = [0.0, delta]
    for k in range(2, pr["lmax"] + 1):
        table.append(table[-1] * delta)
    lt, ld = math.log(tau) * LOG2E, math.log(delta) * LOG2E
    total = 0.0
    for k, r in enumerate(m["rows"][:n1 + n2 + n3]):
        n, t, d = r[0], r[1], r[2]
        if k < n1:
            l = r[3]
            D = table[int(l)]
            e = t * lt + d * ld - D * LOG2E
            A, B = d - l * D, t
            fd = {0: 1, 1: A, 2: A * (A - 1) - l * l * D}[idel]
            ft = {0: 1, 1: B, 2: t * (t - 1)}[itau]
        elif k < n1 + n2:
            eta, eps, beta, gam = r[3], r[4], r[5], r[6]
            e = t * lt + d * ld - (eta * (delta - eps) ** 2 + beta * (delta - gam)) * LOG2E
            A, B = d - delta * (2 * eta * (delta - eps) + beta), t
            fd = {0: 1, 1: A, 2: A * A - d - 2 * eta * delta * delta}[idel]
            ft = {0: 1, 1: B, 2: t * (t - 1)}[itau]
        else:
            eta, beta, gam, eps = r[5], r[6], r[7], r[8]
            e = t * lt + d * ld + (eta * (delta - eps) ** 2 + beta * (tau - gam) ** 2) * LOG2E
            A, B = d + 2 * eta * delta * (delta - eps), t + 2 * beta * tau * (tau - gam)
            fd = {0: 1, 1: A, 2: A * A - d + 2 * eta * delta * delta}[idel]
            ft = {0: 1, 1: B, 2: B * B - t + 2 * beta * tau * tau}[itau]
        e = min(100.0, max(-100.0, e))
        total += n * 2.0 ** e * fd * ft
    return xi * xj * F * total


# --------------------------------------------------------------------------- the published forms

def pub_reducing(names, x, pairs_src, fluids):
    """T_r [K], rho_r [mol/l] from the JSON in SI units: the linear cross terms of
    Lemmon-Jacobsen when every pair has them, else the GERG-2008 double sums."""
    n = len(names)
    Tc = [fluids[s]["T_si"] for s in names]
    rc = [fluids[s]["rho_si"] for s in names]
    src = {(i, j): pairs_src[frozenset((names[i], names[j]))]
           for i in range(n) for j in range(n) if i != j}
    linear = ["xi" in p for p, _ in src.values()]
    if all(linear):
        tr = sum(x[i] * Tc[i] for i in range(n))
        vr = sum(x[i] / rc[i] for i in range(n))
        for i in range(n):
            for j in range(i + 1, n):
                p = src[(i, j)][0]
                tr += x[i] * x[j] * p["xi"]
                vr += x[i] * x[j] * p["zeta"]
        return tr, 1 / vr / 1000
    if any(linear):
        raise SystemExit("no published form mixes linear and quadratic reducing rules")
    tr = vr = 0.0
    for i in range(n):
        for j in range(n):
            if i == j:
                tr += x[i] ** 2 * Tc[i]
                vr += x[i] ** 2 / rc[i]
                continue
            p, fwd = src[(i, j)]
            same = fwd == (names[i], names[j])      # beta_ji = 1 / beta_ij
            bt = p["betaT"] if same else 1 / p["betaT"]
            bv = p["betaV"] if same else 1 / p["betaV"]
            tij = math.sqrt(Tc[i] * Tc[j])
            vij = (rc[i] ** (-1 / 3) + rc[j] ** (-1 / 3)) ** 3 / 8
            tr += x[i] * x[j] * bt * p["gammaT"] * (x[i] + x[j]) / (bt * bt * x[i] + x[j]) * tij
            vr += x[i] * x[j] * bv * p["gammaV"] * (x[i] + x[j]) / (bv * bv * x[i] + x[j]) * vij
    return tr, 1 / vr / 1000


def pub_alpha(fn, tau, delta):
    """The published departure function at (tau, delta); complex arguments allowed."""
    s = 0
    n, t, d = fn["n"], fn["t"], fn["d"]
    if fn["type"] == "Exponential":
        l = fn.get("l", [0] * len(n))
        for k in range(len(n)):
            term = n[k] * tau ** t[k] * delta ** d[k]
            if l[k] > 0:
                term = term * cmath.exp(-delta ** l[k])
            s += term
    else:
        npow = fn["Npower"]
        for k in range(len(n)):
            term = n[k] * tau ** t[k] * delta ** d[k]
            if k >= npow:
                term = term * cmath.exp(-fn["eta"][k] * (delta - fn["epsilon"][k]) ** 2
                                        - fn["beta"][k] * (delta - fn["gamma"][k]))
            s += term
    return s


def pub_scale(fn, tau, delta):
    """Sum of the magnitudes of the terms and their first reduced derivatives: the scale the
    agreement is measured on (a sum may cancel to near zero)."""
    h = 1e-30
    tot = 0.0
    for k in range(len(fn["n"])):
        one = dict(fn)
        for key in ("n", "t", "d", "l", "eta", "epsilon", "beta", "gamma"):
            if key in fn:
                one[key] = [fn[key][k]]
        if fn["type"] == "GERG-2008":
            one["Npower"] = 1 if k < fn["Npower"] else 0
        v = pub_alpha(one, tau, delta).real
        dt = tau * pub_alpha(one, complex(tau, h), delta).imag / h
        dd = delta * pub_alpha(one, tau, complex(delta, h)).imag / h
        tot += abs(v) + abs(dt) + abs(dd)
    return tot


# --------------------------------------------------------------------------- the check

def check(src, argv_file=None):
    pairs, funcs, bib, fluids = load_sources(src)
    records, models, left = plan(pairs, funcs, fluids)
    path = argv_file or OUTFILE
    try:
        data = read_bnc(path)
    except (OSError, ReadError) as e:
        print("FAIL reading %s: %s" % (path, e))
        return 1
    bycas = {f["cas"].replace("-", ""): name for name, f in fluids.items()}
    src_pairs = {}
    for p in pairs:
        a, b = bycas.get(p["CAS1"].replace("-", "")), bycas.get(p["CAS2"].replace("-", ""))
        if a and b:
            src_pairs[frozenset((a, b))] = (p, (a, b))
    fails, ncmp = [], 0

    def cmp(what, got, want, scale=None):
        nonlocal ncmp
        ncmp += 1
        s = max(abs(want), abs(got)) if scale is None else scale
        if abs(got - want) > TOL * s:
            fails.append("%s: file %.17g, published %.17g (rel %.2e)"
                         % (what, got, want, abs(got - want) / s if s else float("inf")))

    # the file holds exactly the pairs the source has and the mapping can carry
    in_file = {}
    for rec in data["records"]:
        a, b = bycas.get(rec["f1"]), bycas.get(rec["f2"])
        if a is None or b is None:
            fails.append("record %s/%s names a fluid that is not bundled" % (rec["f1"], rec["f2"]))
            continue
        in_file[frozenset((a, b))] = (rec, (a, b))
    expected = set(src_pairs) - {frozenset((a, b)) for a, b, _, _ in left}
    for key in expected - set(in_file):
        fails.append("pair %s missing from the file" % "/".join(sorted(key)))
    for key in set(in_file) - expected:
        fails.append("pair %s in the file but not mappable from the source" % "/".join(sorted(key)))
    for name in ("XR0", "LJ6"):
        if name not in data["models"]:
            fails.append("model definition %s missing" % name)
    if data["models"].get("XR0") and data["models"]["XR0"]["n1"] + data["models"]["XR0"]["n2"] != 0:
        fails.append("XR0 has departure terms")

    T = {s: fluids[s]["tz"] for s in fluids}
    V = {s: 1 / fluids[s]["rhoz"] for s in fluids}
    states = [(0.7, 0.25), (1.0, 1.0), (1.35, 2.6), (0.9, 3.4)]
    comps = [0.2, 0.5, 0.85]
    for key in sorted(expected & set(in_file), key=sorted):
        rec, (fa, fb) = in_file[key]
        p, _ = src_pairs[key]
        if rec["ref"].strip() == "":
            fails.append("%s/%s has no reference text" % (fa, fb))
        fn = funcs[p["function"]] if p.get("function") else None
        if (fn is None) != (rec["m1"] == 4000):
            fails.append("%s/%s: departure rule %d against the source" % (fa, fb, rec["m1"]))
        for names in ((fa, fb), (fb, fa)):
            flip = names != (fa, fb)
            pr = load_pair(rec, data["models"], flip, T[names[0]], T[names[1]],
                           fluids[names[0]]["rhoz"], fluids[names[1]]["rhoz"])
            tag = "%s/%s" % names
            for z in comps:
                x = [z, 1 - z]
                tr, dr = file_reducing([T[s] for s in names], [V[s] for s in names], x, {(0, 1): pr})
                ptr, pdr = pub_reducing(list(names), x, src_pairs, fluids)
                cmp("%s x=%g T_r" % (tag, z), tr, ptr)
                cmp("%s x=%g rho_r" % (tag, z), dr, pdr)
                for tau, delta in states:
                    if fn is None:
                        got = file_departure(pr, x[0], x[1], 0, 0, tau, delta)
                        cmp("%s departure (none)" % tag, got, 0.0, 1.0)
                        continue
                    F = p["F"]
                    h = 1e-30
                    want = {(0, 0): pub_alpha(fn, tau, delta).real,
                            (1, 0): tau * pub_alpha(fn, complex(tau, h), delta).imag / h,
                            (0, 1): delta * pub_alpha(fn, tau, complex(delta, h)).imag / h}
                    scale = abs(x[0] * x[1] * F) * pub_scale(fn, tau, delta)
                    for (it, idl), wv in want.items():
                        got = file_departure(pr, x[0], x[1], it, idl, tau, delta)
                        cmp("%s x=%g tau=%g delta=%g order(%d,%d)" % (tag, z, tau, delta, it, idl),
                            got, x[0] * x[1] * F * wv, scale)
    # the blends, all pairs at once
    blends = {"R410A": (["R32", "R125"], [0.6976146993758624, 0.30238530062413754]),
              "R407C": (["R32", "R125", "R134A"],
                        [0.38110941995399333, 0.17955888866201603, 0.4393316913839906]),
              "R404A": (["R125", "R143A", "R134A"],
                        [0.35781678402631834, 0.6039192209326105, 0.038263995041071225])}
    for blend, (names, x) in blends.items():
        prs = {}
        for i in range(len(names)):
            for j in range(i + 1, len(names)):
                rec, fwd = in_file[frozenset((names[i], names[j]))]
                prs[(i, j)] = load_pair(rec, data["models"], fwd != (names[i], names[j]),
                                        T[names[i]], T[names[j]], fluids[names[i]]["rhoz"],
                                        fluids[names[j]]["rhoz"])
        tr, dr = file_reducing([T[s] for s in names], [V[s] for s in names], x, prs)
        ptr, pdr = pub_reducing(names, x, src_pairs, fluids)
        cmp("%s T_r" % blend, tr, ptr)
        cmp("%s rho_r" % blend, dr, pdr)
    ngg, ggfails = check_gerg(data, fluids, src)
    ncmp += ngg
    fails += ggfails
    for f in fails:
        print("FAIL " + f)
    print("%s: %d pair records, %d model definitions, %d comparisons, %d failures"
          % (path, len(data["records"]), len(data["models"]), ncmp, len(fails)))
    return 1 if fails else 0


def main(argv):
    src = sources_dir(argv)
    if not os.path.isdir(os.path.join(src, "mixtures")):
        print("fluid-source collection not found at %s (set KORVEX_FLUID_SOURCES or --sources)" % src)
        return 77  # the test suite counts this as skipped, not passed
    if "--check" in argv:
        return check(src, argv[argv.index("--file") + 1] if "--file" in argv else None)
    return write_file(src)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
