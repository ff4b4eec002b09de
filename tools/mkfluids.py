#!/usr/bin/env python3
"""Write the Veltrix fluid files (.FLD) from the published coefficients of the fluid-source
collection, and check the written files against those coefficients.

    python3 tools/mkfluids.py SOURCES OUTDIR           write OUTDIR/*.FLD
    python3 tools/mkfluids.py --check SOURCES OUTDIR   re-read OUTDIR/*.FLD and compare

SOURCES holds fluids/*.json, MANIFEST.tsv and CoolPropBibTeXLibrary.bib.  JSON units are SI
molar (Pa, mol/m3); files are in K, kPa, mol/L, J/mol.  Unit scaling is done in decimal
arithmetic on the JSON's own digits, so a scaled value is the correctly rounded double of
the exact one.  Python 3 standard library only.
"""
import cmath
import csv
import json
import math
import os
import re
import sys
from decimal import Decimal, getcontext

getcontext().prec = 40
K = Decimal(1000)

# file, JSON file, short name, full name, formula, synonym, display name, reference-state code
FLUIDS = [
    ("R134A", "R134a", "R134a", "1,1,1,2-tetrafluoroethane", "CF3CH2F", "HFC-134a", "R-134a", "IIR"),
    ("R32", "R32", "R32", "difluoromethane", "CH2F2", "HFC-32", "R-32", "IIR"),
    ("R125", "R125", "R125", "pentafluoroethane", "CHF2CF3", "HFC-125", "R-125", "IIR"),
    ("R22", "R22", "R22", "chlorodifluoromethane", "CHClF2", "HCFC-22", "R-22", "IIR"),
    ("R143A", "R143a", "R143a", "1,1,1-trifluoroethane", "CF3CH3", "HFC-143a", "R-143a", "IIR"),
    ("R152A", "R152A", "R152a", "1,1-difluoroethane", "CHF2CH3", "HFC-152a", "R-152a", "IIR"),
    ("R1234YF", "R1234yf", "R1234yf", "2,3,3,3-tetrafluoroprop-1-ene", "CF3CF=CH2", "HFO-1234yf",
     "R-1234yf", "IIR"),
    ("PROPANE", "n-Propane", "propane", "propane", "CH3CH2CH3", "R-290", "propane", "IIR"),
    ("ISOBUTAN", "IsoButane", "isobutane", "2-methylpropane", "CH(CH3)3", "R-600a", "isobutane", "IIR"),
    ("CO2", "CarbonDioxide", "CO2", "carbon dioxide", "CO2", "R-744", "carbon dioxide", "IIR"),
    ("AMMONIA", "Ammonia", "ammonia", "ammonia", "NH3", "R-717", "ammonia", "IIR"),
    ("NITROGEN", "Nitrogen", "nitrogen", "nitrogen", "N2", "R-728", "nitrogen", "NBP"),
]
COLLECTION = "Bell-IECR-2014"    # the source collection; its ancillary fits are cited to it


def num(x):
    """Shortest text that reads back as the double nearest to x."""
    return str(x) if isinstance(x, int) else repr(float(x))


def dec(x):
    return x if isinstance(x, Decimal) else Decimal(x)


def is_int(x):
    return float(x) == int(float(x))


def pw(x, e):
    """x**e; integral exponents by multiplication, so negative bases stay exact."""
    return x ** int(e) if is_int(e) else x ** float(e)


# --------------------------------------------------------------------------- sources

def load_sources(src):
    man = {}
    with open(os.path.join(src, "MANIFEST.tsv"), newline="") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            man[row["file"]] = row
    return man, load_bib(os.path.join(src, "CoolPropBibTeXLibrary.bib"))


def load_fluid(src, man, jname):
    with open(os.path.join(src, "fluids", jname + ".json")) as f:
        d = json.load(f, parse_float=Decimal)
    key = man["fluids/%s.json" % jname]["EOS_BibTeX"]
    eos = [e for e in d["EOS"] if e["BibTeX_EOS"] == key]
    if len(eos) != 1:
        raise SystemExit("%s: EOS %s not found exactly once" % (jname, key))
    return d, eos[0]


def load_bib(path):
    txt = open(path, encoding="utf-8", errors="replace").read()
    bib = {}
    for m in re.finditer(r"@\w+\s*\{\s*([^,\s]+)\s*,", txt):
        body, depth, k = m.end(), 1, m.end()
        while depth:
            depth += {"{": 1, "}": -1}.get(txt[k], 0)
            k += 1
        fields = {}
        for fm in re.finditer(r"(\w+)\s*=\s*\{", txt[body:k - 1]):
            s = e = body + fm.end()
            d = 1
            while d:
                d += {"{": 1, "}": -1}.get(txt[e], 0)
                e += 1
            fields.setdefault(fm.group(1).lower(), detex(txt[s:e - 1]))
        bib[m.group(1)] = fields
    return bib


def detex(s):
    s = re.sub(r"\{?\\[~'\"`^]\{?(\w)\}?\}?", r"\1", s)
    return re.sub(r"\s+", " ", s.replace("{", "").replace("}", "")).strip()


def surnames(ref):
    names = [a.strip() for a in ref["author"].split(" and ")]
    last = [a.split(",")[0] if "," in a else a.split()[-1] for a in names]
    if len(last) > 2:
        return last[0] + " et al."
    return " and ".join(last)


def cite(bib, key):
    """(short 'Author (year)', full citation text, DOI or '') of a BibTeX key."""
    r = bib[key]
    names = [" ".join(reversed(a.split(", ", 1))) for a in r["author"].split(" and ")]
    full = "%s; %s" % (", ".join(names), r["journal"])
    if r.get("volume"):
        full += " %s" % r["volume"]
    if r.get("pages"):
        full += ", %s" % r["pages"]
    full += " (%s)" % r["year"]
    return "%s (%s)" % (surnames(r), r["year"]), full, r.get("doi", "")


# --------------------------------------------------------------------------- conversions
# Every term becomes rows of the file with the same value at every (tau, delta).

def residual_rows(eos):
    """Residual terms -> (power rows [n,t,d,l], gaussian rows, non-analytic rows,
    reciprocal-gaussian rows), the last three as 12-value rows
    [n, t, d, l, m, c6..c12] in the column meaning of the file."""
    pw_, ga, na, rg = [], [], [], []
    for term in eos["alphar"]:
        ty, n = term["type"], term["n"]
        for i in range(len(n)):
            g = {k: v[i] for k, v in term.items() if isinstance(v, list)}
            if ty == "ResidualHelmholtzPower":
                # n tau^t delta^d exp(-delta^l); l = 0 has no exponential, in both forms
                pw_.append([g["n"], g["t"], g["d"], g["l"]])
            elif ty == "ResidualHelmholtzLemmon2005" and g["m"] == 0:
                pw_.append([g["n"], g["t"], g["d"], g["l"]])
            elif ty == "ResidualHelmholtzLemmon2005":
                # exp(-delta^l - tau^m) is the Gaussian form with alpha = beta = -1 and
                # epsilon = gamma = 0; l = 0 (no delta exponential) becomes alpha = 0
                a = -1 if g["l"] else 0
                ga.append([g["n"], g["t"], g["d"], g["l"] or 2, g["m"], a, -1, 0, 0, 0, 0, 0])
            elif ty == "ResidualHelmholtzGaussian":
                # exp(-eta (delta-eps)^2 - beta (tau-gamma)^2): the file keeps the signs
                ga.append([g["n"], g["t"], g["d"], 2, 2, -g["eta"], -g["beta"], g["gamma"],
                           g["epsilon"], 0, 0, 0])
            elif ty == "ResidualHelmholtzNonAnalytic":
                na.append([g["n"], 0, 1, 2, 2, g["b"], g["beta"], g["A"], g["C"], g["D"],
                           g["B"], g["a"]])
            elif ty == "ResidualHelmholtzGaoB":
                # exp(eta (delta-eps)^2 + 1/(beta (tau-gamma)^2 + b)); eta is negative
                rg.append([g["n"], g["t"], g["d"], 2, 2, g["eta"], g["beta"], g["gamma"],
                           g["epsilon"], g["b"], 0, 0])
            else:
                raise SystemExit("residual term %s has no row form" % ty)
    for r in pw_ + ga:
        if not is_int(r[3]):
            raise SystemExit("non-integral l in %s" % r)
    for r in na:
        if float(r[11]) not in (3.0, 3.5):
            raise SystemExit("non-analytic exponent a = %s is not 3 or 3.5" % r[11])
    return pw_, ga, na, rg


def ideal_rows(eos):
    """Ideal-gas terms -> (log [a, t], power [a, t], Planck-Einstein [a, b], cosh, sinh),
    each row [a, t-or-b, note], in tau = tz/T with the equation's own reducing temperature."""
    tz = dec(eos["STATES"]["reducing"]["T"])
    lg, po, pe, ch, sh = [], [], [], [], []
    for term in eos["alpha0"]:
        ty = term["type"]
        if ty == "IdealGasHelmholtzLead":           # ln(delta) + a1 + a2 tau
            po += [[term["a1"], 0, "lead a1"], [term["a2"], 1, "lead a2"]]
        elif ty == "IdealGasHelmholtzEnthalpyEntropyOffset":
            # a1 + a2 tau: a reference-state shift only; kept so the file equals the source
            po += [[term["a1"], 0, "offset a1"], [term["a2"], 1, "offset a2"]]
        elif ty == "IdealGasHelmholtzLogTau":
            lg.append([term["a"], 1, "log tau"])
        elif ty == "IdealGasHelmholtzPower":
            po += [[n, t, "power"] for n, t in zip(term["n"], term["t"])]
        elif ty == "IdealGasHelmholtzPlanckEinstein":   # n ln(1 - exp(-t tau))
            pe += [[n, -dec(t), "Planck-Einstein"] for n, t in zip(term["n"], term["t"])]
        elif ty == "IdealGasHelmholtzPlanckEinsteinFunctionT":  # n ln(1 - exp(-v/T))
            tc = dec(term["Tcrit"])
            if tc != tz:
                raise SystemExit("Tcrit %s of %s is not the reducing temperature" % (tc, ty))
            pe += [[n, -dec(v) / tc, "Planck-Einstein v/Tcrit"]
                   for n, v in zip(term["n"], term["v"])]
        elif ty == "IdealGasHelmholtzPlanckEinsteinGeneralized":
            for n, th, c, d in zip(term["n"], term["theta"], term["c"], term["d"]):
                if (c, d) != (1, -1):
                    raise SystemExit("%s with c=%s d=%s has no row form" % (ty, c, d))
                pe.append([n, th, "Planck-Einstein"])
        elif ty in ("IdealGasHelmholtzCP0Constant", "IdealGasHelmholtzCP0PolyT"):
            if dec(term["Tc"]) != tz:
                raise SystemExit("Tc %s of %s is not the reducing temperature" % (term["Tc"], ty))
            if ty.endswith("Constant"):
                pairs = [(term["cp_over_R"], 0)]
            else:
                pairs = list(zip(term["c"], term["t"]))
            for c, t in pairs:
                lg_, po_ = cp0_power(dec(c), dec(t), dec(term["T0"]), tz)
                lg += lg_
                po += po_
        elif ty in ("IdealGasHelmholtzGERG2004Cosh", "IdealGasHelmholtzGERG2004Sinh"):
            rows = [[n, t, "GERG"] for n, t in zip(term["n"], term["theta"])]
            (ch if ty.endswith("Cosh") else sh).extend(rows)
        else:
            raise SystemExit("ideal-gas term %s has no row form" % ty)
    if len(lg) + len(po) + len(pe) + len(ch) + len(sh) > 20:
        raise SystemExit("more than 20 ideal-gas terms")
    return lg, po, pe, ch, sh


def cp0_power(c, t, T0, tz):
    """cp0/R = c T^t integrated from T0: alpha0 = (1/RT) int cp dT - (1/R) int cp/T dT,
    written in tau = tz/T.  Returns (log rows, power rows)."""
    if t == 0:      # c (1 - T0/T) - c ln(T/T0)
        return ([[c, 1, "cp0 constant"]],
                [[c - c * (tz / T0).ln(), 0, "cp0 constant"], [-c * T0 / tz, 1, "cp0 constant"]])
    if t == -1:
        raise SystemExit("cp0 term T^-1 gives tau ln(tau), which has no row form")
    return ([], [[-c * tz ** t / (t * (t + 1)), -t, "cp0 T^%s" % t],
                 [-c * T0 ** (t + 1) / ((t + 1) * tz), 1, "cp0 T^%s" % t],
                 [c * T0 ** t / t, 0, "cp0 T^%s" % t]])


def anc_type(kind, a):
    """Equation-type digit that reproduces a JSON ancillary exactly."""
    ty, tr = a["type"], a["using_tau_r"]
    if kind == "PS" and ty in ("pV", "pL"):
        return 5 if tr else 3
    if kind == "DL" and ty == "rhoLnoexp" and not tr:
        return 1
    if kind in ("DL", "DV") and ty in ("rhoL", "rhoV"):
        return 5 if tr else 3
    raise SystemExit("ancillary %s of type %s (using_tau_r %s) has no equation type" % (kind, ty, tr))


# --------------------------------------------------------------------------- thermodynamics
# Direct evaluation of the JSON terms as published, complex-safe so that derivatives come
# from the complex step (exact to rounding, no differencing error).

def json_alphar(eos, tau, delta):
    s = 0
    for term in eos["alphar"]:
        ty = term["type"]
        for i in range(len(term["n"])):
            g = {k: float(v[i]) for k, v in term.items() if isinstance(v, list)}
            if ty == "ResidualHelmholtzNonAnalytic":
                dd = (delta - 1) ** 2
                theta = (1 - tau) + g["A"] * dd ** (1 / (2 * g["beta"]))
                big = theta ** 2 + g["B"] * dd ** g["a"]
                s += g["n"] * big ** g["b"] * delta * cmath.exp(-g["C"] * dd - g["D"] * (tau - 1) ** 2)
                continue
            v = g["n"] * pw(tau, g["t"]) * pw(delta, g["d"])
            if ty == "ResidualHelmholtzPower":
                e = -pw(delta, g["l"]) if g["l"] else 0
            elif ty == "ResidualHelmholtzLemmon2005":
                e = (-pw(delta, g["l"]) if g["l"] else 0) + (-pw(tau, g["m"]) if g["m"] else 0)
            elif ty == "ResidualHelmholtzGaussian":
                e = -g["eta"] * (delta - g["epsilon"]) ** 2 - g["beta"] * (tau - g["gamma"]) ** 2
            elif ty == "ResidualHelmholtzGaoB":
                e = g["eta"] * (delta - g["epsilon"]) ** 2 + 1 / (g["beta"] * (tau - g["gamma"]) ** 2 + g["b"])
            s += v * cmath.exp(e)
    return s


def json_alpha0(eos, tau, delta):
    s = cmath.log(delta)
    for term in eos["alpha0"]:
        ty = term["type"]
        f = {k: (float(v) if isinstance(v, (Decimal, int)) else v) for k, v in term.items()}
        if ty in ("IdealGasHelmholtzLead", "IdealGasHelmholtzEnthalpyEntropyOffset"):
            s += f["a1"] + f["a2"] * tau
        elif ty == "IdealGasHelmholtzLogTau":
            s += f["a"] * cmath.log(tau)
        elif ty == "IdealGasHelmholtzPower":
            s += sum(float(n) * pw(tau, t) for n, t in zip(f["n"], f["t"]))
        elif ty == "IdealGasHelmholtzPlanckEinstein":
            s += sum(float(n) * cmath.log(1 - cmath.exp(-float(t) * tau)) for n, t in zip(f["n"], f["t"]))
        elif ty == "IdealGasHelmholtzPlanckEinsteinFunctionT":
            T = f["Tcrit"] / tau
            s += sum(float(n) * cmath.log(1 - cmath.exp(-float(v) / T)) for n, v in zip(f["n"], f["v"]))
        elif ty == "IdealGasHelmholtzPlanckEinsteinGeneralized":
            s += sum(float(n) * cmath.log(float(c) + float(d) * cmath.exp(float(th) * tau))
                     for n, th, c, d in zip(f["n"], f["theta"], f["c"], f["d"]))
        elif ty in ("IdealGasHelmholtzCP0Constant", "IdealGasHelmholtzCP0PolyT"):
            T, T0 = f["Tc"] / tau, f["T0"]
            pairs = [(f["cp_over_R"], 0)] if "cp_over_R" in f else zip(f["c"], f["t"])
            for c, t in pairs:
                c, t = float(c), float(t)
                if t == 0:
                    s += c * (T - T0) / T - c * cmath.log(T / T0)
                else:
                    s += c * (T ** (t + 1) - T0 ** (t + 1)) / ((t + 1) * T) - c * (T ** t - T0 ** t) / t
        elif ty == "IdealGasHelmholtzGERG2004Cosh":
            s += sum(float(n) * cmath.log(cmath.cosh(float(t) * tau)) for n, t in zip(f["n"], f["theta"]))
        elif ty == "IdealGasHelmholtzGERG2004Sinh":
            s += sum(float(n) * cmath.log(cmath.sinh(float(t) * tau)) for n, t in zip(f["n"], f["theta"]))
    return s


def json_anc(a, T):
    theta = 1 - T / float(a["T_r"])
    s = sum(float(n) * theta ** float(t) for n, t in zip(a["n"], a["t"]))
    if a["using_tau_r"]:
        s *= float(a["T_r"]) / T
    x = 1 + s if a["type"] == "rhoLnoexp" else math.exp(s)
    return x * float(a["reducing_value"]) / 1000


def json_stn(st, T):
    return sum(float(a) * (1 - T / float(st["Tc"])) ** float(n) for a, n in zip(st["a"], st["n"]))


def d1(f, x, h=1e-30):
    """Value and first derivative of f at real x by the complex step."""
    v = f(complex(x, h))
    return v.real, v.imag / h


class Props:
    """p and g from one alphar(tau, delta) function, for the saturation solve."""

    def __init__(self, alphar, R, Tr, rhor):
        self.ar, self.R, self.Tr, self.rhor = alphar, R, Tr, rhor

    def parts(self, T, rho):
        tau, de = self.Tr / T, rho / self.rhor
        a, ad = d1(lambda x: self.ar(tau, x), de)
        return a, de * ad

    def p(self, T, rho):
        return rho * self.R * T * (1 + self.parts(T, rho)[1])

    def g(self, T, rho):     # Gibbs energy / RT less its rho-independent ideal part
        a, dad = self.parts(T, rho)
        return a + dad + math.log(rho)

    def sat(self, T, rl, rv):
        """Saturated densities at T: Newton on equal p and g in (ln rhoL, ln rhoV)."""
        x = [math.log(rl), math.log(rv)]

        def F(x):
            l, v = math.exp(x[0]), math.exp(x[1])
            pl, pv = self.p(T, l), self.p(T, v)
            return [(pl - pv) / (self.R * T * v), self.g(T, l) - self.g(T, v)]
        for _ in range(100):
            f = F(x)
            if max(abs(f[0]), abs(f[1])) < 1e-13:
                break
            J = []
            for j in range(2):
                xh = list(x)
                xh[j] += 1e-7
                fh = F(xh)
                J.append([(fh[i] - f[i]) / 1e-7 for i in range(2)])
            det = J[0][0] * J[1][1] - J[1][0] * J[0][1]
            dx = [(-f[0] * J[1][1] + f[1] * J[1][0]) / det, (-f[1] * J[0][0] + f[0] * J[0][1]) / det]
            step = min(1.0, 0.5 / max(abs(dx[0]), abs(dx[1]), 1e-300))
            x = [x[0] + step * dx[0], x[1] + step * dx[1]]
        l, v = math.exp(x[0]), math.exp(x[1])
        return self.p(T, v), l, v


def normal_boiling_point(d, eos):
    """(T, note) of the equation's saturation pressure 101.325 kPa, by the secant rule.  A fluid
    whose triple-point pressure is above it has no normal boiling point; its triple point
    stands in."""
    tl, anc = d["STATES"]["triple_liquid"], d["ANCILLARIES"]
    if tl["p"] > 101325:
        return float(tl["T"]), "no liquid at 101.325 kPa: the triple-point temperature stands in"
    red = eos["STATES"]["reducing"]
    pr = Props(lambda t, d: json_alphar(eos, t, d), float(eos["gas_constant"]),
               float(red["T"]), float(red["rhomolar"]))

    def lnp(T):
        p, _, _ = pr.sat(T, json_anc(anc["rhoL"], T) * 1000, json_anc(anc["rhoV"], T) * 1000)
        return math.log(p / 101325)
    t0, t1 = float(anc["pS"]["Tmin"]), float(anc["pS"]["T_r"])
    for _ in range(200):   # the ancillary gives the start
        tm = 0.5 * (t0 + t1)
        if json_anc(anc["pS"], tm) * 1000 > 101325:
            t1 = tm
        else:
            t0 = tm
    t0, t1 = tm, tm * 1.001
    f0, f1 = lnp(t0), lnp(t1)
    for _ in range(50):
        t2 = t1 - f1 * (t1 - t0) / (f1 - f0)
        t0, f0, t1, f1 = t1, f1, t2, lnp(t2)
        if abs(t1 - t0) < 1e-11 * t1:
            break
    return round(t1, 6), "of this equation at 101.325 kPa"


def max_density(eos, ttp, rho_tl):
    """Liquid density of the equation at (Ttriple, p_max): the largest density of its range."""
    red = eos["STATES"]["reducing"]
    pr = Props(lambda t, d: json_alphar(eos, t, d), float(eos["gas_constant"]),
               float(red["T"]), float(red["rhomolar"]))
    pmax, lo, hi = float(eos["p_max"]), rho_tl, rho_tl
    while pr.p(ttp, hi) < pmax:
        lo, hi = hi, hi * 1.05
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        lo, hi = (mid, hi) if pr.p(ttp, mid) < pmax else (lo, mid)
    return hi


# --------------------------------------------------------------------------- blocks

def line(value, comment):
    return "%-37s !%s" % (value, comment)


def block_head(kind, what, code, desc, doi, notes):
    """Block framing: marker line, model line, information lines, then comment lines that
    end with one non-'?' line, after which the body starts."""
    out = ["", "", "#%-6s!---%s---" % (kind, what), "%-5s%s" % (code, desc)]
    if doi:
        out.append(":DOI: %s" % doi)
    out += ["?" + n for n in notes] + ["!"]
    return out


def header(fl, d, eos, tnbp):
    code, _, short, full, formula, syn, _, ref = fl
    st = d["STATES"]
    hill = re.sub(r"_\{(\d+)\}", r"\1", d["INFO"]["FORMULA"])
    out = [line(short, "short name"),
           line(d["INFO"]["CAS"], "CAS number"),
           line(full, "full name"),
           line(formula, "chemical formula (%s in the source)" % hill),
           line(syn, "synonym"),
           line(num(dec(eos["molar_mass"]) * K), "molar mass [g/mol]"),
           line(num(st["triple_liquid"]["T"]), "triple point temperature [K]"),
           line(num(tnbp[0]), "normal boiling point [K], " + tnbp[1]),
           line(num(st["critical"]["T"]), "critical temperature [K]"),
           line(num(dec(st["critical"]["p"]) / K), "critical pressure [kPa]"),
           line(num(dec(st["critical"]["rhomolar"]) / K), "critical density [mol/L]"),
           line(num(eos["acentric"]), "acentric factor"),
           line("0.0", "dipole moment [debye]: not in the source collection"),
           line(ref, "default reference state"),
           line("10.0", "file layout version")]
    env = d["INFO"].get("ENVIRONMENTAL", {})
    keys = []
    if env.get("ASHRAE34", "UNKNOWN") != "UNKNOWN":
        keys.append((env["ASHRAE34"], "Safety", "safety group (ASHRAE 34)"))
    if env.get("GWP100", -1) > 0:
        keys.append((num(env["GWP100"]), "GWP", "global warming potential, 100 years"))
    if env.get("ODP", -1) >= 0:
        keys.append((num(env["ODP"]), "ODP", "ozone depletion potential"))
    keys.append((d["INFO"]["INCHI_STRING"], "InChI", "standard InChI"))
    keys.append((d["INFO"]["INCHI_KEY"], "InChIKey", "standard InChI key"))
    out += ["%-37s :%s: %s" % k for k in keys]
    return out + [""]


def eos_block(fl, d, eos, bib, tnbp, dmax):
    short, full, doi = cite(bib, eos["BibTeX_EOS"])
    st, red = d["STATES"], eos["STATES"]["reducing"]
    pw_, ga, na, rg = residual_rows(eos)
    notes = ["Source: " + full,
             "Residual terms as published (JSON %s)." % ", ".join(t["type"] for t in eos["alphar"]),
             "The gas constant is the publication's.",
             "Maximum density: liquid density of this equation at the triple point and p_max."]
    if ga:
        notes.append("Gaussian rows carry the exponent factors with their signs (-eta, -beta).")
    if "Benedict-Webb-Rubin" in bib[eos["BibTeX_EOS"]]["title"]:
        notes.append("Published as a 32-term pressure equation; these are its exact Helmholtz terms.")
    out = block_head("EOS", "Equation of state", "FEQ",
                     "Helmholtz equation of state for %s of %s." % (fl[6], short), doi, notes)
    out += [line(num(eos["Ttriple"]), "lower temperature limit [K]"),
            line(num(eos["T_max"]), "upper temperature limit [K]"),
            line(num(dec(eos["p_max"]) / K), "upper pressure limit [kPa]"),
            line(num(dmax), "maximum density [mol/L]"),
            line("PH0", "ideal-gas model"),
            line(num(dec(eos["molar_mass"]) * K), "molar mass [g/mol]"),
            line(num(st["triple_liquid"]["T"]), "triple point temperature [K]"),
            line(num(dec(st["triple_liquid"]["p"]) / K), "pressure at the triple point [kPa]"),
            line(num(dec(st["triple_liquid"]["rhomolar"]) / K), "liquid density at the triple point [mol/L]"),
            line(num(tnbp[0]), "normal boiling point temperature [K]"),
            line(num(eos["acentric"]), "acentric factor"),
            line("%s %s %s" % (num(st["critical"]["T"]), num(dec(st["critical"]["p"]) / K),
                               num(dec(st["critical"]["rhomolar"]) / K)),
                 "Tc [K], pc [kPa], rhoc [mol/L]"),
            line("%s %s" % (num(red["T"]), num(dec(red["rhomolar"]) / K)),
                 "reducing parameters: T [K], rho [mol/L]"),
            line(num(eos["gas_constant"]), "gas constant [J/(mol K)]"),
            line("%d 4 %d 12 %d" % (len(pw_), len(ga) + len(na), len(rg)),
                 "power terms, values per row, critical rows, (unused), reciprocal-Gaussian rows")]
    out += ["%24s %9s %3s %3s" % tuple(num(x) for x in row) for row in pw_]
    out += [" ".join("%s" % num(x) for x in row) for row in ga + na + rg]
    return out


def ideal_block(fl, eos, bib):
    short, full, doi = cite(bib, eos["BibTeX_CP0"] or eos["BibTeX_EOS"])
    lg, po, pe, ch, sh = ideal_rows(eos)
    out = block_head("AUX", "Ideal-gas part", "PH0",
                     "Helmholtz energy ideal-gas part for %s of %s." % (fl[6], short), doi,
                     ["Source: " + full,
                      "JSON %s, in tau = %s K/T." % (", ".join(t["type"] for t in eos["alpha0"]),
                                                      num(eos["STATES"]["reducing"]["T"])),
                      "Rows tagged 'offset', and the constant and tau-linear rows, only set the",
                      "reference state; the library's reference state overrides them."])
    out += [line(num(eos["Ttriple"]), "lower temperature limit [K]"),
            line(num(eos["T_max"]), "upper temperature limit [K]"),
            line(num(dec(eos["p_max"]) / K), "upper pressure limit [kPa] (not read)"),
            line("0.0", "(not read)"),
            line("%d %d %d %d %d" % (len(lg), len(po), len(pe), len(ch), len(sh)),
                 "log(tau), tau^t, Planck-Einstein, cosh, sinh terms")]
    return out + [line("%24s %24s" % (num(a), num(b)), note) for a, b, note in lg + po + pe + ch + sh]


def anc_block(kind, fl, d, eos, bib):
    a = d["ANCILLARIES"][{"PS": "pS", "DL": "rhoL", "DV": "rhoV"}[kind]]
    what = {"PS": "Vapour pressure", "DL": "Saturated liquid density", "DV": "Saturated vapour density"}[kind]
    ty = anc_type(kind, a)
    short, _, _ = cite(bib, eos["BibTeX_EOS"])
    cshort, cfull, cdoi = cite(bib, COLLECTION)
    unit = "kPa" if kind == "PS" else "mol/L"
    out = block_head(kind, what, "%s%d" % (kind, ty),
                     "%s ancillary equation for %s, fitted to the equation of state." % (what.lower(), fl[6]),
                     cdoi,
                     ["Fitted to the equation of state of %s for the source collection of" % short,
                      cfull + ".",
                      "JSON: %s" % a["description"]])
    out += [line(num(a["Tmin"]), "lower temperature limit [K]"),
            line(num(a["Tmax"]), "upper temperature limit [K]"),
            line("0.0", "(not read)"), line("0.0", "(not read)"),
            line("%s %s" % (num(a["T_r"]), num(dec(a["reducing_value"]) / K)),
                 "reducing parameters: T [K], value [%s]" % unit),
            line("%d 0 0" % len(a["n"]), "number of terms")]
    return out + ["%24s %12s" % (num(n), num(t)) for n, t in zip(a["n"], a["t"])]


def stn_block(fl, d, bib):
    s = d["ANCILLARIES"]["surface_tension"]
    short, full, doi = cite(bib, s["BibTeX"])
    tc = d["STATES"]["critical"]["T"]
    notes = ["Source: " + full, "sigma = sum a_i (1 - T/Tc)^n_i [N/m]."]
    if float(s["Tc"]) != float(tc):
        notes.append("Published with Tc = %s K; the library reduces with the fluid's Tc = %s K."
                     % (num(s["Tc"]), num(tc)))
    out = block_head("STN", "Surface tension", "ST1",
                     "surface tension of %s for %s." % (short, fl[6]), doi, notes)
    out += [line(num(d["ANCILLARIES"]["pS"]["Tmin"]), "lower temperature limit [K]"),
            line(num(tc), "upper temperature limit [K]"),
            line("0.0", "(not read)"), line("0.0", "(not read)"),
            line(str(len(s["a"])), "number of terms"),
            line(num(s["Tc"]), "critical temperature of the correlation [K] (not read)")]
    return out + ["%24s %12s" % (num(a), num(n)) for a, n in zip(s["a"], s["n"])]


def write_fluid(fl, src, man, bib, outdir):
    d, eos = load_fluid(src, man, fl[1])
    tnbp = normal_boiling_point(d, eos)
    dmax = max_density(eos, float(d["STATES"]["triple_liquid"]["T"]),
                       float(d["STATES"]["triple_liquid"]["rhomolar"])) / 1000
    dmax = math.ceil(dmax * 1000) / 1000
    out = header(fl, d, eos, tnbp)
    out += ["!Written by tools/mkfluids.py from %s.json of the fluid-source collection" % fl[1],
            "!(coefficients as published, see data/fluids/README.md and LICENSE.sources)."]
    out += eos_block(fl, d, eos, bib, tnbp, dmax)
    out += ideal_block(fl, eos, bib)
    for kind in ("PS", "DL", "DV"):
        out += anc_block(kind, fl, d, eos, bib)
    out += stn_block(fl, d, bib)
    out += ["", "", "#END   !---end of the fluid file---", "END  end of the fluid file", "!"]
    with open(os.path.join(outdir, fl[0] + ".FLD"), "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


# --------------------------------------------------------------------------- reading back

def values(lines, pos, n):
    """List-directed read of n values from lines[pos:]; returns (values, next pos)."""
    vals = []
    while len(vals) < n:
        text = lines[pos].split("!")[0]
        pos += 1
        for tok in re.split(r"[,\s]+", text.strip()):
            if tok == "/":
                return vals, pos
            if tok and len(vals) < n:
                vals.append(float(tok))
    return vals, pos


def read_fluid(path):
    """Parse a fluid file by the reader's rules: header, key lines, framed blocks."""
    lines = open(path).read().split("\n")
    cut = lambda s: s.split("!")[0].strip()
    h = {"short": cut(lines[0][:60]), "cas": lines[1][:12].strip(), "full": cut(lines[2]),
         "formula": cut(lines[3]), "synonym": cut(lines[4])}
    for i, k in enumerate(("wmas", "ttpn", "tnbp", "tcrit", "pcrit", "dcrit", "accen", "dipole")):
        h[k] = values(lines, 5 + i, 1)[0][0]
    h["ref"], h["version"] = lines[13][:3], values(lines, 14, 1)[0][0]
    pos, keys = 15, {}
    while lines[pos].strip():
        m = re.match(r"(.*?) :([^:]*): ", lines[pos])
        if m:
            keys[m.group(2).upper()] = m.group(1).split("!")[0].strip()
        pos += 1
    blocks = {}
    while pos < len(lines):
        if not lines[pos][:1] in ("#", "@"):
            pos += 1
            continue
        marker, kind = lines[pos][0], lines[pos][1:4].strip().upper()
        code, desc = lines[pos + 1][:3].upper(), lines[pos + 1][3:].strip()
        pos += 2
        info = {}
        while True:
            t = lines[pos].lstrip()
            pos += 1
            t2 = t.split("!")[0]
            if not t2.startswith(":") or ":" not in t2[1:]:
                break
            k, v = t2[1:].split(":", 1)
            info[k.strip().upper()] = v.strip()
        if t.startswith("?"):
            while lines[pos].startswith("?"):
                pos += 1
            pos += 1
        if kind == "END":
            break
        blocks[kind] = dict(marker=marker, code=code, desc=desc, info=info,
                            **BODY[kind](lines, pos))
        pos = blocks[kind].pop("pos")
        # a body must end where its counts say: only blank or comment lines may follow
        while pos < len(lines) and lines[pos][:1] not in ("#", "@"):
            if lines[pos].strip() and not lines[pos].startswith("!"):
                raise SystemExit("%s: line %d after the %s block is not read" % (path, pos + 1, kind))
            pos += 1
    return h, keys, blocks


def body_eos(lines, p):
    b = {}
    for k in ("tmeos", "txeos", "pxeos", "dxeos"):
        (b[k],), p = values(lines, p, 1)
    b["cp0code"], p = lines[p].strip()[:3], p + 1
    for k in ("wmas", "ttpn", "ptpn", "dtpn", "tnbp", "accen"):
        (b[k],), p = values(lines, p, 1)
    (b["tcrit"], b["pcrit"], b["dcrit"]), p = values(lines, p, 3)
    (b["tz"], b["rhoz"]), p = values(lines, p, 2)
    (b["R"],), p = values(lines, p, 1)
    cnt, p = values(lines, p, 5)
    npow, rowlen, ncrt, nrg = int(cnt[0]), 5 if int(cnt[1]) == 5 else 4, int(cnt[2]), int(cnt[4])
    b["pow"], b["crit"], b["rg"] = [], [], []
    for _ in range(npow):
        row, p = values(lines, p, rowlen)
        b["pow"].append(row + [1.0] * (5 - rowlen))
    for i in range(ncrt + nrg):
        row, p = values(lines, p, 12)
        (b["crit"] if i < ncrt else b["rg"]).append(row)
    # non-analytic rows: columns 10-12 all non-zero, counted past npow + nrg, taken last
    nna = sum(1 for i, r in enumerate(b["crit"] + b["rg"]) if npow + i + 1 > npow + nrg
              and all(abs(x) > 1e-20 for x in r[9:12]))
    b["gauss"], b["na"] = b["crit"][:ncrt - nna], b["crit"][ncrt - nna:]
    b["pos"] = p
    return b


def body_ph0(lines, p):
    p += 4
    cnt, p = values(lines, p, 5)
    rows = []
    for _ in range(int(sum(cnt))):
        r, p = values(lines, p, 2)
        rows.append(r)
    return {"counts": [int(c) for c in cnt], "rows": rows, "pos": p}


def body_anc(lines, p):
    p += 4
    (tr, xr), p = values(lines, p, 2)
    cnt, p = values(lines, p, 3)
    rows = []
    for _ in range(int(cnt[0])):
        r, p = values(lines, p, 2)
        rows.append(r)
    return {"Tr": tr, "Xr": xr, "rows": rows, "pos": p}


def body_stn(lines, p):
    p += 4
    (n,), p = values(lines, p, 1)
    p += 1
    rows = []
    for _ in range(int(n)):
        r, p = values(lines, p, 2)
        rows.append(r)
    return {"rows": rows, "pos": p}


BODY = {"EOS": body_eos, "AUX": body_ph0, "PS": body_anc, "DL": body_anc, "DV": body_anc,
        "STN": body_stn}


# --------------------------------------------------------------------------- evaluating the file
# By the meaning the library gives each column, independently of the JSON forms above.

def guard(x):
    """The evaluator keeps delta-1 and 1-tau at least 1e-10 in magnitude."""
    return x if abs(x.real) >= 1e-10 else complex(-1e-10 if x.real < 0 else 1e-10, x.imag)


def file_alphar(b, tau, delta):
    s = 0
    for n, t, d, l, g in b["pow"]:
        s += n * pw(tau, t) * pw(delta, d) * (cmath.exp(-g * pw(delta, int(l))) if int(l) else 1)
    for n, t, d, l, m, al, be, ga, ep, _, _, _ in b["gauss"]:
        s += n * pw(tau, t) * pw(delta, d) * cmath.exp(al * pw(delta - ep, int(l)) + be * pw(tau - ga, m))
    for n, t, d, l, m, bb, beta, A, C, D, B, a in b["na"]:
        dp, tp = guard(delta - 1), guard(1 - tau)
        ad = dp if dp.real >= 0 else -dp
        theta = tp + A * ad ** (1 / beta)
        big = theta ** 2 + B * (ad ** 6 if a == 3 else ad ** 7)
        s += n * delta * big ** bb * cmath.exp(-C * dp ** 2 - D * tp ** 2)
    for n, t, d, l, m, al, be, ga, ep, c, _, _ in b["rg"]:
        s += n * pw(tau, t) * pw(delta, d) * cmath.exp(al * (delta - ep) ** 2 + 1 / (be * (tau - ga) ** 2 + c))
    return s


def file_alpha0(b, tau, delta, rhoz):
    """PH0 sum in tau plus ln(D/rhoz), with delta standing for D/rhoz."""
    nlog, npow, npe, ncosh, nsinh = b["counts"]
    s, i = cmath.log(delta), 0
    for kind, cnt in (("log", nlog), ("pow", npow), ("pe", npe), ("cosh", ncosh), ("sinh", nsinh)):
        for a, t in b["rows"][i:i + cnt]:
            s += {"log": lambda: a * cmath.log(pw(tau, t)), "pow": lambda: a * pw(tau, t),
                  "pe": lambda: a * cmath.log(1 - cmath.exp(t * tau)),
                  "cosh": lambda: a * cmath.log(cmath.cosh(t * tau)),
                  "sinh": lambda: a * cmath.log(cmath.sinh(t * tau))}[kind]()
        i += cnt
    return s


def file_anc(kind, b, code, T):
    ty = int(code[2]) if code[2].isdigit() else 0
    theta = abs(1 - T / b["Tr"])
    x = theta if ty % 2 else theta ** (0.5 if kind == "PS" else 1 / 3)
    s = sum(n * math.exp(t * math.log(x)) for n, t in b["rows"])
    if ty > 2:
        s = min(s, {"PS": 10, "DL": float("inf"), "DV": 100}[kind])
    if ty in (1, 2):
        r = 1 + s
    elif ty in (3, 4):
        r = math.exp(s)
    elif ty in (5, 6):
        r = math.exp(min(10, b["Tr"] / T * s) if kind == "PS" else b["Tr"] / T * s)
    else:
        r = s
    return r * b["Xr"]


def file_stn(b, tcrit, T):
    return sum(a * (1 - T / tcrit) ** e for a, e in b["rows"])


# --------------------------------------------------------------------------- check

def rel(a, b):
    return abs(a - b) / max(abs(a), abs(b)) if a != b else 0.0


def check_fluid(fl, src, man, path, refdir):
    d, eos = load_fluid(src, man, fl[1])
    h, keys, blk = read_fluid(path)
    e, ph0 = blk["EOS"], blk["AUX"]
    bad = []

    # constants as read against the source
    st, red = d["STATES"], eos["STATES"]["reducing"]
    pw_, ga, na, rg = residual_rows(eos)
    want = {"wmas": float(dec(eos["molar_mass"]) * K), "tcrit": float(st["critical"]["T"]),
            "pcrit": float(dec(st["critical"]["p"]) / K), "dcrit": float(dec(st["critical"]["rhomolar"]) / K),
            "ttpn": float(st["triple_liquid"]["T"]), "ptpn": float(dec(st["triple_liquid"]["p"]) / K),
            "dtpn": float(dec(st["triple_liquid"]["rhomolar"]) / K), "tz": float(red["T"]),
            "rhoz": float(dec(red["rhomolar"]) / K), "R": float(eos["gas_constant"]),
            "tmeos": float(eos["Ttriple"]), "txeos": float(eos["T_max"]),
            "pxeos": float(dec(eos["p_max"]) / K), "accen": float(eos["acentric"])}
    for k, v in want.items():
        got = e[k]
        if got != v or (k in h and h[k] != v):
            bad.append("%s %r != %r" % (k, got, v))
    counts = (len(e["pow"]), len(e["gauss"]), len(e["na"]), len(e["rg"]))
    if counts != (len(pw_), len(ga), len(na), len(rg)):
        bad.append("term counts %s" % (counts,))
    if h["cas"] != d["INFO"]["CAS"] or e["cp0code"] != "PH0" or abs(h["tnbp"] - e["tnbp"]) > 0:
        bad.append("CAS / ideal-gas code / tnbp")
    if refdir:
        with open(os.path.join(refdir, "fluids.csv")) as f:
            ref = {r["fluid"]: r for r in csv.DictReader(f)}[fl[1]]
        for k, col in (("wmas", "M_g_per_mol"), ("tcrit", "Tc_K"), ("pcrit", "pc_kPa"), ("R", "R_J_per_mol_K"),
                       ("txeos", "Tmax_K"), ("pxeos", "pmax_kPa"), ("ttpn", "Ttp_K")):
            if rel(e[k], float(ref[col])) > 1e-15:
                bad.append("%s %r differs from fluids.csv %s" % (k, e[k], ref[col]))
        if ref["eos_bibtex"] != eos["BibTeX_EOS"]:
            bad.append("EOS %s, fluids.csv %s" % (eos["BibTeX_EOS"], ref["eos_bibtex"]))

    # alphar, alpha0 and their tau and delta derivatives at liquid, vapour, near-critical
    # (both sides, where the non-analytic terms matter) and supercritical states
    Tc, rc = want["tcrit"], float(st["critical"]["rhomolar"])
    A = d["ANCILLARIES"]
    T7 = 0.7 * Tc
    states = [(T7, json_anc(A["rhoL"], T7) * 1000), (T7, json_anc(A["rhoV"], T7) * 1000),
              (float(eos["Ttriple"]) + 1, json_anc(A["rhoL"], float(eos["Ttriple"]) + 1) * 1000),
              (1.001 * Tc, 1.02 * rc), (0.999 * Tc, 0.98 * rc), (1.0001 * Tc, 0.995 * rc),
              (1.5 * Tc, 0.5 * rc), (float(eos["T_max"]), 1e-3 * rc)]
    dev = {k: 0.0 for k in ("ar", "ar_t", "ar_d", "a0", "a0_t", "a0_d")}
    for T, rho in states:
        tj, dj = float(red["T"]) / T, rho / float(red["rhomolar"])
        tf, df = e["tz"] / T, rho / 1000 / e["rhoz"]
        for name, fj, ff in (("ar", lambda t, x: json_alphar(eos, t, x), lambda t, x: file_alphar(e, t, x)),
                             ("a0", lambda t, x: json_alpha0(eos, t, x),
                              lambda t, x: file_alpha0(ph0, t, x, e["rhoz"]))):
            vj, dtj = d1(lambda t: fj(t, dj), tj)
            vf, dtf = d1(lambda t: ff(t, df), tf)
            _, ddj = d1(lambda x: fj(tj, x), dj)
            _, ddf = d1(lambda x: ff(tf, x), df)
            dev[name] = max(dev[name], rel(vj, vf))
            dev[name + "_t"] = max(dev[name + "_t"], rel(dtj, dtf))
            dev[name + "_d"] = max(dev[name + "_d"], rel(ddj, ddf))
    if max(dev.values()) > 1e-12:
        bad.append("Helmholtz terms differ by %.1e" % max(dev.values()))

    # ancillaries and surface tension at three temperatures
    lo, hi = float(A["pS"]["Tmin"]), float(A["pS"]["T_r"])
    temps = [lo + 0.1 * (hi - lo), 0.5 * (lo + hi), lo + 0.97 * (hi - lo)]
    for kind, key in (("PS", "pS"), ("DL", "rhoL"), ("DV", "rhoV")):
        dev[kind] = max(rel(json_anc(A[key], T), file_anc(kind, blk[kind], blk[kind]["code"], T))
                        for T in temps)
    dev["STN"] = max(rel(json_stn(A["surface_tension"], T), file_stn(blk["STN"], h["tcrit"], T)) for T in temps)

    # the file's equation against the independent reference tables: p(T, D), and the enthalpy
    # change along the saturated liquid (which tests the tau-dependence of the ideal-gas part)
    if refdir:
        pr = Props(lambda t, x: file_alphar(e, t, x), e["R"], e["tz"], e["rhoz"])
        worst_p = 0.0
        with open(os.path.join(refdir, fl[1] + "_single.csv")) as f:
            for r in csv.DictReader(f):
                worst_p = max(worst_p, rel(pr.p(float(r["T_K"]), float(r["D_mol_per_L"])), float(r["P_kPa"])))
        with open(os.path.join(refdir, fl[1] + "_sat.csv")) as f:
            sat = list(csv.DictReader(f))

        def enth(T, D):
            tau, de = e["tz"] / T, D / e["rhoz"]
            _, a0t = d1(lambda t: file_alpha0(ph0, t, de, e["rhoz"]), tau)
            _, art = d1(lambda t: file_alphar(e, t, de), tau)
            _, ard = d1(lambda x: file_alphar(e, tau, x), de)
            return e["R"] * T * (1 + tau * (a0t + art) + de * ard)
        h0 = enth(float(sat[0]["T_K"]), float(sat[0]["Dl_mol_per_L"]))
        href0 = float(sat[0]["hl_J_per_mol"])
        worst_h = max(rel(enth(float(r["T_K"]), float(r["Dl_mol_per_L"])) - h0, float(r["hl_J_per_mol"]) - href0)
                      for r in sat[1:])
        worst_s = max(rel(file_stn(blk["STN"], h["tcrit"], float(r["T_K"])),
                          float(r["surface_tension_N_per_m"])) for r in sat)
        dev.update(ref_p=worst_p, ref_dh=worst_h, ref_stn=worst_s)
    dev["read"] = "%-9s %9s %9s %10s %11s %8s %9s %12s %-9s %s" % (
        fl[0], num(e["wmas"]), num(e["tcrit"]), num(e["pcrit"]), num(e["dcrit"]), num(e["ttpn"]),
        num(e["tz"]), num(e["rhoz"]), num(e["R"]), "%d/%d/%d/%d" % counts)
    return dev, bad


README = """# Fluid files

Written by `python3 tools/mkfluids.py SOURCES data/fluids` from the published coefficients of
the fluid-source collection (JSON files with a BibTeX library); do not edit by hand.
`python3 tools/mkfluids.py --check SOURCES data/fluids` reads the files back and compares the
Helmholtz terms (values and first derivatives), the ancillary equations, the surface tension
and the constants with the JSON, and, when the reference tables lie beside SOURCES, the
pressure, the enthalpy change and the surface tension with those tables.

Each file holds the header, the equation of state (`#EOS FEQ`), its ideal-gas part in
Helmholtz form (`#AUX PH0`), the vapour-pressure, saturated-liquid and saturated-vapour
density ancillaries (`#PS`, `#DL`, `#DV`) and the surface tension (`#STN ST1`).  Units: K,
kPa, mol/L, J/mol, N/m.

| file | fluid | equation of state and ideal-gas part | surface tension |
|---|---|---|---|
%s

The ancillary equations were fitted to each equation of state for the source collection:
%s.

## Notes

- Gas constants are the publications' own; critical points, triple points, limits and
  acentric factors are the collection's values for that equation.  The normal boiling point
  is computed from the equation at 101.325 kPa (carbon dioxide, whose triple-point pressure
  is above that, carries its triple-point temperature instead); the maximum density is the
  equation's liquid density at the triple-point temperature and the upper pressure limit.
- The dipole moment is 0: the collection gives none.
- Ideal-gas terms written in heat-capacity or absolute-temperature form are converted exactly
  into terms in tau; the collection's enthalpy/entropy offsets are kept as constant and
  tau-linear terms, which only move the reference state (the library's own reference state
  replaces them).
- The surface-tension correlation is reduced with the fluid's critical temperature.  Three
  correlations were published with another one (isobutane 407.81 K, carbon dioxide 304.128 K,
  ammonia 405.4 K), so for these fluids the file differs from the correlation as published,
  most near the critical point.
- No DOI is recorded for the ammonia equation of state in the collection's bibliography.

## Licence

The numbers derive from the CoolProp fluid collection, MIT licence, reproduced in
`LICENSE.sources`.
"""


def write_readme(src, man, bib, outdir):
    rows = []
    for fl in FLUIDS:
        d, eos = load_fluid(src, man, fl[1])
        keys = [eos["BibTeX_EOS"]] + ([eos["BibTeX_CP0"]] if eos["BibTeX_CP0"] else [])
        rows.append("| %s.FLD | %s | %s | %s |" % (
            fl[0], fl[6], "; ".join(ref_md(bib, k) for k in keys),
            ref_md(bib, d["ANCILLARIES"]["surface_tension"]["BibTeX"])))
    with open(os.path.join(outdir, "README.md"), "w") as f:
        f.write(README % ("\n".join(rows), ref_md(bib, COLLECTION)))
    with open(os.path.join(src, "LICENSE.CoolProp")) as f, \
            open(os.path.join(outdir, "LICENSE.sources"), "w") as g:
        g.write(f.read())


def ref_md(bib, key):
    _, full, doi = cite(bib, key)
    return full + (", doi:%s" % doi if doi else "")


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    if len(args) != 2:
        raise SystemExit(__doc__)
    src, outdir = args
    man, bib = load_sources(src)
    if not check:
        os.makedirs(outdir, exist_ok=True)
        for fl in FLUIDS:
            write_fluid(fl, src, man, bib, outdir)
            print("wrote", os.path.join(outdir, fl[0] + ".FLD"))
        write_readme(src, man, bib, outdir)
        print("wrote README.md, LICENSE.sources")
        return 0
    refdir = os.path.join(os.path.dirname(os.path.abspath(src)), "reference")
    refdir = refdir if os.path.isdir(refdir) else None
    cols = ["ar", "ar_t", "ar_d", "a0", "a0_t", "a0_d", "PS", "DL", "DV", "STN"] + \
           (["ref_p", "ref_dh", "ref_stn"] if refdir else [])
    print("max relative difference, file rows against the JSON terms" +
          (" (ref_*: file against the reference tables)" if refdir else ""))
    print("%-9s" % "file" + "".join("%9s" % c for c in cols))
    failed, read = False, []
    for fl in FLUIDS:
        dev, bad = check_fluid(fl, src, man, os.path.join(outdir, fl[0] + ".FLD"), refdir)
        print("%-9s" % fl[0] + "".join("%9.1e" % dev[c] for c in cols))
        for b in bad:
            print("    ", b)
        failed |= bool(bad)
        read.append(dev["read"])
    print("\nas read from the files (g/mol, K, kPa, mol/L, J/(mol K); terms power/Gaussian/"
          "non-analytic/reciprocal-Gaussian):")
    print("%-9s %9s %9s %10s %11s %8s %9s %12s %-9s %s" % ("file", "M", "Tc", "pc", "rhoc", "Ttp",
                                                       "Tred", "rhored", "R", "terms"))
    print("\n".join(read))
    print("constants (M, Tc, pc, rhoc, triple point, reducing values, R, limits, term counts):",
          "FAILED" if failed else "equal to the source")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
