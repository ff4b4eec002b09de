#!/usr/bin/env python3
"""Write the Veltrix fluid files (.FLD) from the published coefficients of the fluid-source
collection, and check the written files against those coefficients.

    python3 tools/mkfluids.py SOURCES OUTDIR           write OUTDIR/*.FLD and OUTDIR/*.PPF
    python3 tools/mkfluids.py --check SOURCES OUTDIR   re-read them and compare

SOURCES holds fluids/*.json, fluids_pseudo_pure_blends/*.json (the .PPF files), MANIFEST.tsv
and CoolPropBibTeXLibrary.bib.  JSON units are SI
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
    ("METHANE", "Methane", "methane", "methane", "CH4", "R-50", "methane", "NBP"),
    ("ETHANE", "Ethane", "ethane", "ethane", "CH3CH3", "R-170", "ethane", "NBP"),
    ("BUTANE", "n-Butane", "butane", "n-butane", "CH3-2(CH2)-CH3", "R-600", "n-butane", "IIR"),
    ("PENTANE", "n-Pentane", "pentane", "n-pentane", "CH3-3(CH2)-CH3", "R-601", "n-pentane", "NBP"),
    ("HEXANE", "n-Hexane", "hexane", "n-hexane", "CH3-4(CH2)-CH3", "n-hexane", "n-hexane", "NBP"),
    ("OCTANE", "n-Octane", "octane", "n-octane", "CH3-6(CH2)-CH3", "n-octane", "n-octane", "NBP"),
    ("NONANE", "n-Nonane", "nonane", "n-nonane", "CH3-7(CH2)-CH3", "n-nonane", "n-nonane", "NBP"),
    ("DECANE", "n-Decane", "decane", "n-decane", "CH3-8(CH2)-CH3", "n-decane", "n-decane", "NBP"),
    ("HYDROGEN", "Hydrogen", "hydrogen", "hydrogen (normal)", "H2", "R-702", "hydrogen", "NBP"),
    ("ARGON", "Argon", "argon", "argon", "Ar", "R-740", "argon", "NBP"),
    ("WATER", "Water", "water", "water", "H2O", "R-718", "water", "NBP"),
    ("PARAHYD", "ParaHydrogen", "parahydrogen", "parahydrogen", "H2", "R-702p", "parahydrogen", "NBP"),
    ("HELIUM", "Helium", "helium", "helium-4", "He", "R-704", "helium", "NBP"),
    ("METHANOL", "Methanol", "methanol", "methanol", "CH3OH", "methyl alcohol", "methanol", "NBP"),
]
# Gross (superior) heat of combustion of the ideal gas at 25 C, kJ/mol, water formed as liquid:
# ISO 6976:1995, Natural gas - Calculation of calorific values, density, relative density and
# Wobbe index from composition, Table 3.  Non-combustible gases carry 0; fluids the table does
# not list carry none (the library then reports the heating value as not available).
HEATING_TABLE = "ISO 6976:1995, Table 3"
HEATING = {"PROPANE": "2219.17", "ISOBUTAN": "2868.20", "AMMONIA": "382.81",
           "CO2": "0", "NITROGEN": "0"}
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


def load_bib(path, clean=None):
    """BibTeX entries by key, each a dict of lower-case field names; clean turns a field's
    TeX into text (detex unless given)."""
    clean = clean or detex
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
            fields.setdefault(fm.group(1).lower(), clean(txt[s:e - 1]))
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


def venue(r):
    """Journal of an article; title and kind of a report or an unpublished work."""
    if r.get("journal"):
        return r["journal"]
    kind = "unpublished" if r.get("note", "").lower().startswith("unpublished") else "report"
    return "%s, %s" % (r.get("title", ""), kind)


def cite(bib, key):
    """(short 'Author (year)', full citation text, DOI or '') of a BibTeX key."""
    r = bib[key]
    names = [" ".join(reversed(a.split(", ", 1))) for a in r["author"].split(" and ")]
    full = "%s; %s" % (", ".join(names), venue(r))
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
            elif ty == "ResidualHelmholtzExponential":
                # n tau^t delta^d exp(-g delta^l): a power row with its factor g (5 values)
                pw_.append([g["n"], g["t"], g["d"], g["l"], g["g"] if g["l"] else Decimal(1)])
            elif ty == "ResidualHelmholtzDoubleExponential":
                # exp(-gd delta^ld - gt tau^lt): the general Gaussian row about delta = tau = 0
                ga.append([g["n"], g["t"], g["d"], g["ld"], g["lt"], -g["gd"], -g["gt"], 0, 0, 0, 0, 0])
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
            elif ty == "ResidualHelmholtzExponential":
                e = -g["g"] * pw(delta, g["l"]) if g["l"] else 0
            elif ty == "ResidualHelmholtzDoubleExponential":
                e = -g["gd"] * pw(delta, g["ld"]) - g["gt"] * pw(tau, g["lt"])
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


def element_counts(hill):
    """C1O2 -> CO2: the source's element order, counts of 1 left out."""
    return re.sub(r"([A-Z][a-z]?)1(?![0-9])", r"\1", hill)


def formula_line(formula, hill):
    """The structural formula with, in braces, the element counts the library reads."""
    return line("%s {%s}" % (formula, element_counts(hill)),
                "chemical formula; in braces the element counts (%s in the source)" % hill)


def heating_keys(code):
    """The header key of the gross heat of combustion, when the cited table has the fluid."""
    if code not in HEATING:
        return []
    return [(HEATING[code], "Heat",
             "gross heat of combustion at 298.15 K [kJ/mol], %s" % HEATING_TABLE)]


def environment_keys(env):
    """The header keys of the safety group, GWP and ODP that the source gives."""
    keys = []
    if env.get("ASHRAE34", "UNKNOWN") != "UNKNOWN":
        keys.append((env["ASHRAE34"], "Safety", "safety group (ASHRAE 34)"))
    if env.get("GWP100", -1) > 0:
        keys.append((num(env["GWP100"]), "GWP", "global warming potential, 100 years"))
    if env.get("ODP", -1) >= 0:
        keys.append((num(env["ODP"]), "ODP", "ozone depletion potential"))
    return keys


def header(fl, d, eos, tnbp):
    code, _, short, full, formula, syn, _, ref = fl
    st = d["STATES"]
    hill = re.sub(r"_\{(\d+)\}", r"\1", d["INFO"].get("FORMULA", formula))
    out = [line(short, "short name"),
           line(d["INFO"]["CAS"], "CAS number"),
           line(full, "full name"),
           formula_line(formula, hill),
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
    keys = environment_keys(d["INFO"].get("ENVIRONMENTAL", {})) + heating_keys(code)
    for k, name, what in (("INCHI_STRING", "InChI", "standard InChI"),
                          ("INCHI_KEY", "InChIKey", "standard InChI key")):
        if k in d["INFO"]:
            keys.append((d["INFO"][k], name, what))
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
            line("%d %d %d 12 %d" % (len(pw_), power_row_len(pw_), len(ga) + len(na), len(rg)),
                 "power terms, values per row, critical rows, (unused), reciprocal-Gaussian rows")]
    out += [power_row(row, power_row_len(pw_)) for row in pw_]
    out += [" ".join("%s" % num(x) for x in row) for row in ga + na + rg]
    return out


def power_row_len(rows):
    """4 values per power row; 5 when a row carries a factor g of exp(-g delta^l)."""
    return 5 if any(len(r) == 5 and r[4] != 1 for r in rows) else 4


def power_row(row, n):
    vals = (list(row) + [Decimal(1)])[:n] if n == 5 else list(row[:4])
    return ("%24s %9s %3s %3s" + " %s" * (n - 4)) % tuple(num(x) for x in vals)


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


def anc_rows(a, unit):
    """The limits, reducing parameters and terms of an ancillary block."""
    return [line(num(a["Tmin"]), "lower temperature limit [K]"),
            line(num(a["Tmax"]), "upper temperature limit [K]"),
            line("0.0", "(not read)"), line("0.0", "(not read)"),
            line("%s %s" % (num(a["T_r"]), num(dec(a["reducing_value"]) / K)),
                 "reducing parameters: T [K], value [%s]" % unit),
            line("%d 0 0" % len(a["n"]), "number of terms")] + \
        ["%24s %12s" % (num(n), num(t)) for n, t in zip(a["n"], a["t"])]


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
    return out + anc_rows(a, unit)


def stn_block(fl, d, bib, citation=cite, pressure="pS"):
    """The surface tension; its lower limit is that of the vapour-pressure ancillary named."""
    s = d["ANCILLARIES"]["surface_tension"]
    short, full, doi = citation(bib, s["BibTeX"])
    tc = d["STATES"]["critical"]["T"]
    notes = ["Source: " + full, "sigma = sum a_i (1 - T/Tc)^n_i [N/m]."]
    if float(s["Tc"]) != float(tc):
        notes.append("Published with Tc = %s K; the library reduces with the fluid's Tc = %s K."
                     % (num(s["Tc"]), num(tc)))
    out = block_head("STN", "Surface tension", "ST1",
                     "surface tension of %s for %s." % (short, fl[6]), doi, notes)
    out += [line(num(d["ANCILLARIES"][pressure]["Tmin"]), "lower temperature limit [K]"),
            line(num(tc), "upper temperature limit [K]"),
            line("0.0", "(not read)"), line("0.0", "(not read)"),
            line(str(len(s["a"])), "number of terms"),
            line(num(s["Tc"]), "critical temperature of the correlation [K] (not read)")]
    return out + ["%24s %12s" % (num(a), num(n)) for a, n in zip(s["a"], s["n"])]


def limit_density(d, eos):
    """The blocks' maximum density [mol/L]: the triple-point liquid's, rounded up."""
    dmax = max_density(eos, float(d["STATES"]["triple_liquid"]["T"]),
                       float(d["STATES"]["triple_liquid"]["rhomolar"])) / 1000
    return math.ceil(dmax * 1000) / 1000


def write_blocks(path, out):
    """The file: the lines written, then the end block."""
    out = out + ["", "", "#END   !---end of the fluid file---", "END  end of the fluid file", "!"]
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def write_fluid(fl, src, man, bib, outdir):
    d, eos = load_fluid(src, man, fl[1])
    tnbp = normal_boiling_point(d, eos)
    dmax = limit_density(d, eos)
    out = header(fl, d, eos, tnbp)
    out += ["!Written by tools/mkfluids.py from %s.json of the fluid-source collection" % fl[1],
            "!(coefficients as published, see data/fluids/README.md and LICENSE.sources)."]
    out += eos_block(fl, d, eos, bib, tnbp, dmax)
    out += ideal_block(fl, eos, bib)
    out += transport_blocks(fl, d, eos, bib, dmax)
    for kind in ("PS", "DL", "DV"):
        out += anc_block(kind, fl, d, eos, bib)
    out += stn_block(fl, d, bib)
    out += gerg_blocks(fl, d, eos, src, bib, tnbp, dmax)
    write_blocks(os.path.join(outdir, fl[0] + ".FLD"), out)


# --------------------------------------------------------------------------- GERG-2008 blocks
# Every fluid that is a GERG-2008 component gets that model's pure-fluid equation as an "@EOS"
# block "FEK" (read only while GERG-2008 is switched on) with its ideal-gas part "@AUX PHK".

GERG_FACTOR = Decimal("8.314510") / Decimal("8.314472")   # R*/R of the ideal-gas part
GERG_KEY = "Kunz-JCED-2012"


def gerg_component(src, jname):
    """The GERG-2008 component whose reference equation is fluids/jname.json; None if none."""
    path = os.path.join(src, "gerg2008", "gerg2008.json")
    if not os.path.exists(path):
        return None, None
    with open(path) as f:
        g = json.load(f, parse_float=Decimal)
    for c in g["components"]:
        if c["collection_fluid_file"] == "fluids/%s.json" % jname:
            return g, c
    return g, None


def gerg_rows(c):
    """Residual rows [n, t, d, l] and ideal-gas rows (log, power, PE, cosh, sinh) in tau = Tc/T."""
    r = c["residual"]
    res = [[n, t, d, l] for n, d, t, l in zip(r["n"], r["d"], r["t"], r["c"])]
    n0, th = c["ideal_gas"]["n0"], c["ideal_gas"]["theta0"]
    f = 1   # the published coefficients: the library's reader applies R*/R
    lg = [[f * n0[2], 1, "n3 ln tau"]]
    po = [[f * n0[0], 0, "n1"], [f * n0[1], 1, "n2 tau"]]
    ch = [[-f * n0[k], th[k - 3], "-n%d ln cosh" % (k + 1)] for k in (4, 6) if n0[k] != 0]
    sh = [[f * n0[k], th[k - 3], "n%d ln sinh" % (k + 1)] for k in (3, 5) if n0[k] != 0]
    return res, (lg, po, [], ch, sh)


def gerg_pc(c, R):
    """Pressure of the GERG-2008 equation at its reducing point (kPa)."""
    r = c["residual"]
    e = math.exp(-1)
    ad = sum(float(n) * (float(d) - float(l)) * (e if l else 1)
             for n, d, l in zip(r["n"], r["d"], r["c"]))
    return float(dec(c["rhoc_mol_per_dm3"])) * R * float(c["Tc_K"]) * (1 + ad)


def gerg_blocks(fl, d, eos, src, bib, tnbp, dmax):
    g, c = gerg_component(src, fl[1])
    if c is None:
        return []
    short, full, doi = cite(bib, GERG_KEY)
    R = float(g["gas_constant"]["R"])
    st = d["STATES"]
    res, (lg, po, pe, ch, sh) = gerg_rows(c)
    out = ["", "", "@EOS    !---GERG-2008 equation of state---",
           "FEK  pure-fluid equation of GERG-2008 for %s of %s." % (fl[6], short)]
    if doi:
        out.append(":DOI: %s" % doi)
    out += ["?Source: " + full,
            "?The pure-fluid equation of %s within GERG-2008, used while the GERG-2008 model is on;" % fl[6],
            "?residual terms n delta^d tau^t exp(-delta^c) with the model's reducing values.",
            "?Limits, triple point, normal boiling point and acentric factor: those of the fluid's",
            "?own equation. Critical pressure: this equation's pressure at its reducing point.",
            "!"]
    out += [line(num(eos["Ttriple"]), "lower temperature limit [K]"),
            line(num(eos["T_max"]), "upper temperature limit [K]"),
            line(num(dec(eos["p_max"]) / K), "upper pressure limit [kPa]"),
            line(num(dmax), "maximum density [mol/L]"),
            line("PHK", "ideal-gas model"),
            line(num(c["M_g_per_mol"]), "molar mass [g/mol]"),
            line(num(st["triple_liquid"]["T"]), "triple point temperature [K]"),
            line(num(dec(st["triple_liquid"]["p"]) / K), "pressure at the triple point [kPa]"),
            line(num(dec(st["triple_liquid"]["rhomolar"]) / K), "liquid density at the triple point [mol/L]"),
            line(num(tnbp[0]), "normal boiling point temperature [K]"),
            line(num(eos["acentric"]), "acentric factor"),
            line("%s %s %s" % (num(c["Tc_K"]), num(round(gerg_pc(c, R), 6)), num(c["rhoc_mol_per_dm3"])),
                 "Tc [K], pc [kPa], rhoc [mol/L]"),
            line("%s %s" % (num(c["Tc_K"]), num(c["rhoc_mol_per_dm3"])), "reducing parameters: T [K], rho [mol/L]"),
            line(num(g["gas_constant"]["R"]), "gas constant [J/(mol K)]"),
            line("%d 4 0 12 0" % len(res),
                 "power terms, values per row, critical rows, (unused), reciprocal-Gaussian rows")]
    out += ["%24s %9s %3s %3s" % tuple(num(x) for x in row) for row in res]
    out += ["", "", "@AUX    !---GERG-2008 ideal-gas part---",
            "PHK  Helmholtz energy ideal-gas part of GERG-2008 for %s of %s." % (fl[6], short)]
    if doi:
        out.append(":DOI: %s" % doi)
    out += ["?Source: " + full,
            "?alpha0 = ln delta + (R*/R) [n1 + n2 tau + n3 ln tau + sum n ln sinh(theta tau)",
            "?- sum n ln cosh(theta tau)] in tau = %s K/T; R*/R = 8.314510/8.314472 is applied" % num(c["Tc_K"]),
            "?by the reader while the GERG-2008 model is on. n1, n2 only set the reference state.",
            "!"]
    out += [line(num(eos["Ttriple"]), "lower temperature limit [K]"),
            line(num(eos["T_max"]), "upper temperature limit [K]"),
            line(num(dec(eos["p_max"]) / K), "upper pressure limit [kPa] (not read)"),
            line("0.0", "(not read)"),
            line("%d %d %d %d %d" % (len(lg), len(po), len(pe), len(ch), len(sh)),
                 "log(tau), tau^t, Planck-Einstein, cosh, sinh terms")]
    return out + [line("%24s %24s" % (num(a), num(b)), note) for a, b, note in lg + po + pe + ch + sh]


def check_gerg(fl, src, blk, bad):
    """The FEK and PHK blocks as read against the GERG-2008 coefficients and the check values
    of the gerg2008 folder (p, cv, cp, w at their states); {} for a fluid outside GERG-2008."""
    g, c = gerg_component(src, fl[1])
    if c is None:
        if "EOS FEK" in blk:
            bad.append("FEK block for a fluid that is no GERG-2008 component")
        return {}
    e, ph = blk.get("EOS FEK"), blk.get("AUX PHK")
    if not e or not ph:
        bad.append("GERG-2008 blocks missing")
        return {}
    res, ideal = gerg_rows(c)
    rows = [[float(x) for x in r] + [1.0] for r in res]
    if e["pow"] != rows or e["tz"] != float(c["Tc_K"]) or e["rhoz"] != float(c["rhoc_mol_per_dm3"]) \
            or e["wmas"] != float(c["M_g_per_mol"]) or e["R"] != float(g["gas_constant"]["R"]):
        bad.append("FEK rows or constants differ from GERG-2008")
    want = [[float(a), float(b)] for part in ideal for a, b, _ in part]
    if ph["rows"] != want or ph["counts"] != [len(p) for p in ideal]:
        bad.append("PHK rows differ from GERG-2008")
    # As the library reads the block under GERG-2008: every coefficient times R*/R.
    props = FileProps(e, dict(ph, rows=[[a * float(GERG_FACTOR), b] for a, b in ph["rows"]]))
    worst = 0.0
    with open(os.path.join(src, "gerg2008", "check-values.csv")) as f:
        for r in csv.DictReader(f):
            if r["component"] != c["name"]:
                continue
            T, D = float(r["T_K"]), float(r["rho_mol_per_dm3"])
            cp, cv, dpdd = props.at(T, D)
            pr = Props(lambda t, x: file_alphar(e, t, x), e["R"], e["tz"], e["rhoz"])
            w = math.sqrt(cp / cv * dpdd * 1000 / e["wmas"])
            for got, ref in ((pr.p(T, D), r["p_kPa"]), (cv, r["cv_J_per_molK"]),
                             (cp, r["cp_J_per_molK"]), (w, r["w_m_per_s"])):
                worst = max(worst, rel(got, float(ref)))
    if worst > 5e-7:   # the check values carry 8 significant digits
        bad.append("GERG-2008 check values differ by %.1e" % worst)
    return {"gerg": worst}


# --------------------------------------------------------------------------- transport
# The published transport forms of the JSON, their mapping onto the library's blocks (VS1
# viscosity, TC1 conductivity, TK3 or NH3 enhancement, CI1 collision integral, ECS), and the
# evaluation of both, so that --check can show the blocks equal the published forms.

NA = Decimal("6.02214129e23")       # Avogadro constant (CODATA 2010) in N_A sigma^3
KT_CONST = Decimal("0.026692")      # Chapman-Enskog constant, uPa s nm^2 / sqrt(g/mol K)
ECS_DEFAULT_REF = "R134A"           # reference fluid where the source has no ECS data
REF_FILES = {"Propane": "PROPANE", "n-Propane": "PROPANE", "R134a": "R134A"}  # JSON -> file


def fl_(x):
    """Floats of a JSON subtree (Decimal leaves)."""
    if isinstance(x, dict):
        return {k: fl_(v) for k, v in x.items()}
    if isinstance(x, list):
        return [fl_(v) for v in x]
    return float(x) if isinstance(x, Decimal) else x


def hardcoded(x):
    return isinstance(x, dict) and ("hardcoded" in x or any(hardcoded(v) for v in x.values()))


def viscosity_entries(d):
    v = d["TRANSPORT"]["viscosity"]
    return v if isinstance(v, list) else [v]


def own_viscosity(d):
    """The fluid's own viscosity correlation when the source gives all its coefficients."""
    for v in viscosity_entries(d):
        if "higher_order" in v and "dilute" in v and not hardcoded(v) and block_form(v):
            return v
    return None


def block_form(v):
    """A published viscosity the VS1 block can hold; the ECS block supplies any other."""
    return (v["dilute"].get("type") in ("collision_integral", "kinetic_theory")
            and v["higher_order"].get("type") == "modified_Batschinski_Hildebrand")


def ecs_viscosity(d):
    return next((v for v in viscosity_entries(d) if v.get("type") == "ECS"), None)


def own_conductivity(d):
    c = d["TRANSPORT"]["conductivity"]
    if c.get("type") == "ECS" or hardcoded(c.get("dilute")) or hardcoded(c.get("residual")):
        return None
    if "hardcoded" in c:   # the whole correlation lives in another program's code
        return None
    return c


def ecs_conductivity(d):
    c = d["TRANSPORT"]["conductivity"]
    return c if c.get("type") == "ECS" else None


def eos_molar_mass(eos):
    return dec(eos["molar_mass"]) * K


# ---- published forms, evaluated directly (T in K, D in mol/L, uPa s, W/(m K))

def json_omega(dil, Ts):
    if dil["type"] == "collision_integral":
        return math.exp(sum(a * math.log(Ts) ** t for a, t in zip(dil["a"], dil["t"])))
    return 1.16145 / Ts ** 0.14874 + 0.52487 * math.exp(-0.7732 * Ts) + 2.16178 * math.exp(-2.43787 * Ts)


def json_eta(v, M, T, D):
    """(eta0, eta0 B D, etar) of the published viscosity form."""
    v = fl_(v)
    sig, eps = v["sigma_eta"] * 1e9, v["epsilon_over_k"]
    dil = v["dilute"]
    Ts = T / eps
    if dil["type"] == "collision_integral":
        e0 = dil["C"] * 1e6 * math.sqrt(dil["molar_mass"] * 1000 * T) / (sig ** 2 * json_omega(dil, Ts))
    else:   # kinetic theory with the Neufeld Omega(2,2)
        e0 = float(KT_CONST) * math.sqrt(M * T) / (sig ** 2 * json_omega(dil, Ts))
    e1 = 0.0
    if "initial_density" in v:
        i = v["initial_density"]
        B = float(NA) * (sig * 1e-9) ** 3 * 1000 * sum(b * Ts ** t for b, t in zip(i["b"], i["t"]))
        e1 = e0 * B * D
    h = v["higher_order"]
    tau, de = h["T_reduce"] / T, D * 1000 / h["rhomolar_reduce"]
    s = sum(a * de ** d1_ * tau ** t1 * math.exp(g * de ** l)
            for a, d1_, t1, g, l in zip(h["a"], h["d1"], h["t1"], h["gamma"], h["l"]))
    F = sum(f * de ** d2 * tau ** t2 for f, d2, t2 in zip(h["f"], h["d2"], h["t2"]))
    if F:
        d0 = sum(g * tau ** hh for g, hh in zip(h["g"], h["h"])) / sum(p * tau ** q for p, q in zip(h["p"], h["q"]))
        s += F * (1 / (d0 - de) - 1 / d0)
    return e0, e1, s * 1e6


def json_tcx(c, eos, eta0, T, D):
    """(dilute, residual) of the published conductivity form; eta0 the dilute viscosity."""
    c = fl_(c)
    M = float(eos_molar_mass(eos))
    red = fl_(eos["STATES"]["reducing"])
    dil, res = c["dilute"], c["residual"]
    if dil["type"] == "ratio_of_polynomials":
        x = T / dil["T_reducing"]
        l0 = sum(a * x ** n for a, n in zip(dil["A"], dil["n"])) / sum(b * x ** m for b, m in zip(dil["B"], dil["m"]))
    else:   # eta0_and_poly: A0 eta0 + sum A_i (Tr/T)^t_i
        l0 = dil["A"][0] * eta0 + sum(a * (red["T"] / T) ** t for a, t in zip(dil["A"][1:], dil["t"][1:]))
    if res["type"] == "polynomial":
        tau, de = res["T_reducing"] / T, D * M / res["rhomass_reducing"]
        lr = sum(b * tau ** t * de ** dd for b, t, dd in zip(res["B"], res["t"], res["d"]))
    else:   # polynomial_and_exponential, reduced by the equation's reducing state
        tau, de = red["T"] / T, D * 1000 / red["rhomolar"]
        lr = sum(a * tau ** t * de ** dd * math.exp(-g * de ** l)
                 for a, t, dd, g, l in zip(res["A"], res["t"], res["d"], res["gamma"], res["l"]))
    return l0, lr


def json_ecs_poly(p, D, dcrit):
    """psi or chi of the source: sum a_i (D/rho_red)^t_i."""
    p = fl_(p)
    de = D * 1000 / p["rhomolar_reducing"]
    return sum(a * de ** t for a, t in zip(p["a"], p["t"]))


def json_fint(c, T):
    f = fl_(c["f_int"])
    return sum(a * (T / f["T_reducing"]) ** t for a, t in zip(f["a"], f["t"]))


# ---- the mapping onto block rows

def eta_model(d, eos):
    """VS1 content of the fluid's own viscosity correlation: a dict of the block's groups."""
    v = own_viscosity(d)
    M = eos_molar_mass(eos)
    sig = dec(v["sigma_eta"]) * Decimal("1e9")
    eps = dec(v["epsilon_over_k"])
    dil = v["dilute"]
    if dil["type"] == "collision_integral":
        # eta0 = C sqrt(M T) / (sigma^2 Omega): the coefficient takes sqrt(M) and the unit
        a1 = dec(dil["C"]) * Decimal(10) ** 6 * (dec(dil["molar_mass"]) * K).sqrt()
        ci = [(dec(a), int(t)) for a, t in zip(dil["a"], dil["t"])]
        if any(not is_int(t) for t in dil["t"]):
            raise SystemExit("collision-integral powers must be integers")
        cicode = "CI1"
    elif dil["type"] == "kinetic_theory":
        a1, ci, cicode = KT_CONST * M.sqrt(), None, "CI0"
    else:
        raise SystemExit("dilute viscosity %s has no block form" % dil["type"])
    m = {"sigma": sig, "eps": eps, "a1": a1, "ci": ci, "cicode": cicode, "Bterms": [], "bred": None}
    if "initial_density" in v:
        i = v["initial_density"]
        m["bred"] = NA * (sig * Decimal("1e-9")) ** 3 * K     # N_A sigma^3 in L/mol
        m["Bterms"] = [(dec(b), dec(t)) for b, t in zip(i["b"], i["t"])]
    h = v["higher_order"]
    if h["type"] != "modified_Batschinski_Hildebrand":
        raise SystemExit("residual viscosity %s has no block form" % h["type"])
    mu = Decimal(10) ** 6   # Pa s -> uPa s
    m["tred"], m["dred"] = dec(h["T_reduce"]), dec(h["rhomolar_reduce"]) / K
    # tau = Tred/T of the source is (T/Tred)^-1 in the block
    sums = []
    for a, d1_, t1, g, l in zip(h["a"], h["d1"], h["t1"], h["gamma"], h["l"]):
        if g not in (0, -1) or (g == 0 and l != 0 and False):
            raise SystemExit("exponential factor exp(%s delta^%s) has no block form" % (g, l))
        sums.append((dec(a) * mu, -dec(t1), dec(d1_), 0, int(l) if g == -1 else 0))
    poly, num_, den = [], [], []
    if any(f != 0 for f in h["f"]):
        # f delta^d2 tau^t2 (1/(delta0 - delta) - 1/delta0) = f delta^(d2+1) tau^t2 / (X^2 - X delta)
        num_ = [(dec(f) * mu, -dec(t2), dec(d2) + 1, 0, 0) for f, d2, t2 in zip(h["f"], h["d2"], h["t2"])]
        den = [(Decimal(1), 0, 0, 2, 0), (Decimal(-1), 0, 1, 1, 0)]
        g, hh, p, q = h["g"], h["h"], h["p"], h["q"]
        if len(p) == 1 and p[0] == 1 and q[0] == 0:          # delta0 = sum g tau^h
            poly = [(dec(gi), -dec(hi)) for gi, hi in zip(g, hh)]
            npoly = len(poly)
        elif len(g) == 1 and hh[0] == 0 and p[0] == 1 and q[0] == 0:   # g / (1 + sum p tau^q)
            poly = [(dec(g[0]), 0)] + [(dec(pi), -dec(qi)) for pi, qi in zip(p[1:], q[1:])]
            npoly = -len(poly)
        else:
            raise SystemExit("close-packed density of this form has no block form")
    else:
        npoly = 0
    for r in sums:
        if not is_int(r[4]):
            raise SystemExit("non-integral l")
    m.update(poly=poly, npoly=npoly, sums=sums, num=num_, den=den)
    return m


def tcx_model(d, eos):
    """TC1 content of the fluid's own conductivity correlation."""
    c = own_conductivity(d)
    M = eos_molar_mass(eos)
    red = eos["STATES"]["reducing"]
    dil, res = c["dilute"], c["residual"]
    if dil["type"] == "ratio_of_polynomials":
        t0 = dec(dil["T_reducing"])
        dnum = [(dec(a), dec(n)) for a, n in zip(dil["A"], dil["n"])]
        dden = [(dec(b), dec(mm)) for b, mm in zip(dil["B"], dil["m"])]
    elif dil["type"] == "eta0_and_poly":
        # A0 eta0 is the marker row -97 (the dilute viscosity times the coefficient)
        t0 = dec(red["T"])
        dnum = [(dec(dil["A"][0]), Decimal(-97))] + [(dec(a), -dec(t)) for a, t in zip(dil["A"][1:], dil["t"][1:])]
        dden = []
    else:
        raise SystemExit("dilute conductivity %s has no block form" % dil["type"])
    if res["type"] == "polynomial":
        tb, db = dec(res["T_reducing"]), dec(res["rhomass_reducing"]) / M
        bg = [(dec(b), -dec(t), dec(dd), 0) for b, t, dd in zip(res["B"], res["t"], res["d"])]
    elif res["type"] == "polynomial_and_exponential":
        tb, db = dec(red["T"]), dec(red["rhomolar"]) / K
        bg = []
        for a, t, dd, g, l in zip(res["A"], res["t"], res["d"], res["gamma"], res["l"]):
            if g not in (0, 1) or (g == 0 and l != 0) or (g == 1 and l == 0):
                raise SystemExit("residual factor exp(-%s delta^%s) has no block form" % (g, l))
            bg.append((dec(a), -dec(t), dec(dd), int(l)))
    else:
        raise SystemExit("residual conductivity %s has no block form" % res["type"])
    cr = c.get("critical", {})
    if cr.get("type") == "simplified_Olchowy_Sengers":
        tk = "TK3"
    elif cr.get("hardcoded") == "Ammonia":
        tk = "NH3"
    elif cr.get("hardcoded") == "None":     # the source has no enhancement (the blends)
        tk = "NUL"
    else:
        raise SystemExit("critical enhancement %s has no block form" % cr)
    return {"t0": t0, "dnum": dnum, "dden": dden, "tb": tb, "db": db, "bg": bg, "tk": tk}


def tk3_rows(d, eos):
    """The nine TK3 values (nu, gamma, R0, -, -, xi0, Gamma, 1/qD, Tref) and their source."""
    c = d["TRANSPORT"]["conductivity"]
    cr = c.get("critical", {})
    tred = dec(eos["STATES"]["reducing"]["T"])
    if cr.get("type") == "simplified_Olchowy_Sengers":
        qd = dec(cr["qD"])
        rows = [dec(cr.get("nu", Decimal("0.63"))), dec(cr.get("gamma", Decimal("1.239"))), dec(cr["R0"]), 0, 0,
                dec(cr["zeta0"]), dec(cr["GAMMA"]), 1 / qd, dec(cr.get("T_ref", Decimal("1.5") * tred))]
        return rows, "published"
    # the generic crossover values; the source's cutoff wave number where it gives one
    qd = dec(c["q_D"]) if "q_D" in c else Decimal("2e9")
    rows = [Decimal("0.63"), Decimal("1.239"), Decimal("1.03"), 0, 0, Decimal("1.94e-10"),
            Decimal("0.0496"), 1 / qd, Decimal("1.5") * tred]
    return rows, "generic"


def ecs_model(fl, d, eos):
    """Content of the ECS block: reference fluid, Lennard-Jones values, fint, psi and chi."""
    ve, ce = ecs_viscosity(d), ecs_conductivity(d)
    refs = {REF_FILES[e["reference_fluid"]] for e in (ve, ce) if e}
    if len(refs) > 1:
        raise SystemExit("%s: two reference fluids %s" % (fl[0], refs))
    ref = refs.pop() if refs else ECS_DEFAULT_REF
    lj = ve or own_viscosity(d) or next((v for v in viscosity_entries(d) if "sigma_eta" in v), None)
    if lj is None:
        raise SystemExit("%s: no Lennard-Jones values in the source" % fl[0])
    dcrit = dec(d["STATES"]["critical"]["rhomolar"])

    def poly(p):
        # sum a (D/rho_red)^t = sum a (dcrit/rho_red)^t (D/dcrit)^t
        ratio = dcrit / dec(p["rhomolar_reducing"])
        rows = [(dec(a) * ratio ** int(t), 0, dec(t)) for a, t in zip(p["a"], p["t"]) if True]
        if any(not is_int(t) for t in p["t"]):
            raise SystemExit("non-integral density exponent in psi/chi")
        return rows
    fint = []
    if ce:
        tr = dec(ce["f_int"]["T_reducing"])
        fint = [(dec(a) / tr ** int(t), dec(t)) for a, t in zip(ce["f_int"]["a"], ce["f_int"]["t"])]
    return {"ref": ref, "sigma": dec(lj["sigma_eta"]) * Decimal("1e9"), "eps": dec(lj["epsilon_over_k"]),
            "psi": poly(ve["psi"]) if ve else [], "chi": poly(ce["psi"]) if ce else [], "fint": fint,
            "visc_src": ve, "cond_src": ce}


# ---- evaluation of the blocks by the meaning the library gives their columns

def file_collint(cicode, ci, T, eps):
    Ts = T / eps
    if cicode == "CI1":
        y = math.log(Ts)
        return math.exp(sum(b * y ** int(n) for b, n in ci))
    return 1.16145 / Ts ** 0.14874 + 0.52487 * math.exp(-0.7732 * Ts) + 2.16178 * math.exp(-2.43787 * Ts)


def file_eta(b, ci, T, D):
    """(eta0, eta0 B D, etar) of a VS1 block: one collision-integral term, the initial-density
    sum and the residual groups."""
    a1 = b["terms"][0][0]
    om = file_collint(b["cicode"], ci, T, b["eps"])
    e0 = a1 * math.sqrt(T / b["tred"]) / (b["sigma"] ** 2 * om) * b["vred"]
    B = 0.0
    if b["nb"]:
        B = b["bred"] * sum(a * (T / b["tredb"]) ** t for a, t in b["terms"][1:1 + b["nb"]])
    npoly, nsum, nnum, nden = b["res"][:4]
    rows = b["terms"][1 + b["nb"]:]
    tr, de = T / b["tredr"], D / b["dredr"]
    poly, rows = rows[:abs(npoly)], rows[abs(npoly):]
    if npoly < 0:
        X = poly[0][0] / (1 + sum(a * tr ** t for a, t in poly[1:]))
    elif npoly > 0:
        X = sum(a * tr ** t for a, t in poly)
    else:
        X = 1.0

    def u(r):
        a, t, dd, p, l = r
        return a * tr ** t * de ** dd * X ** p * (math.exp(-de ** int(l)) if int(l) > 0 else 1)
    s = sum(u(r) for r in rows[:nsum])
    N = sum(u(r) for r in rows[nsum:nsum + nnum]) if nnum else 1.0
    Dn = sum(u(r) for r in rows[nsum + nnum:nsum + nnum + nden]) if nden else 1.0
    if nnum + nden:
        s += N / Dn
    return e0, e0 * B * D, s * b["vredr"]


def file_tcx(b, eta0, T, D):
    """(dilute, background) of a TC1 block."""
    n0, d0 = b["n0"], b["d0"]
    tau = T / b["t0"] if n0 + d0 else 1.0
    S = 0.0
    for c, e in b["rows"][:n0]:
        if e >= -90:
            S += c * tau ** e
        elif abs(e + 97) < 1e-6:
            S += c * eta0
        else:
            raise SystemExit("marker %s not evaluated here" % e)
    Q = sum(c * tau ** e for c, e in b["rows"][n0:n0 + d0]) if d0 else 1.0
    l0 = S / Q * b["l0"]
    tau, de = T / b["tb"], D / b["db"]
    S = 0.0
    for c, t, dd, l in b["bg"][:b["bn"]]:
        S += c * tau ** t * de ** dd * (math.exp(-de ** l) if abs(l) > 1e-20 else 1)
    return l0, S * b["lb"]


def file_psi(rows, n, x, y):
    if n < 1:
        return 1.0
    return sum(c * x ** t * y ** dd for c, t, dd, _ in rows[:n])


# ---- blocks

def source_cite(bib, key):
    """Citation of a BibTeX key; keys the bibliography lacks are named as they stand."""
    if key in bib:
        return cite(bib, key)
    return key, key, ""


# ---- correlation ranges
#
# The source collection gives no validity range for its transport correlations, so the lower
# limit of a fluid's own viscosity or conductivity block is the lowest temperature from which the
# correlation stays physical on the saturated liquid up to 0.95 Tc: positive and finite, and for
# the viscosity falling with temperature with an Arrhenius slope d ln(eta)/d(1/T) at most twice
# its value at the normal boiling point below that point (a close-packed pole of the residual term makes that
# slope diverge well before the value turns negative).  Below it the library's range check sends
# the property to the corresponding-states block.  The upper limit stays the equation of state's.

RANGE_STEP = 1.0        # K, scan step
ARRHENIUS_FACTOR = 2.0


def sat_liquid_density(d, T):
    return json_anc(d["ANCILLARIES"]["rhoL"], T)


def sat_liquid_eta(d, eos, T):
    return sum(json_eta(own_viscosity(d), float(eos_molar_mass(eos)), T, sat_liquid_density(d, T)))


def sat_liquid_tcx(d, eos, T):
    c = own_conductivity(d)
    D = sat_liquid_density(d, T)
    e0 = json_eta(own_viscosity(d), float(eos_molar_mass(eos)), T, D)[0] if own_viscosity(d) else 0.0
    return sum(json_tcx(c, eos, e0, T, D))


def dilute_eta(d, eos, T):
    return json_eta(own_viscosity(d), float(eos_molar_mass(eos)), T, 0.0)[0]


def dilute_tcx(d, eos, T):
    c = own_conductivity(d)
    e0 = dilute_eta(d, eos, T) if own_viscosity(d) else 0.0
    return sum(json_tcx(c, eos, e0, T, 0.0))


def physical_lower_limit(d, eos, what, tnbp):
    """Lowest temperature (a whole multiple of 5 K, not below the equation of state's limit)
    from which the correlation stays physical on the saturated liquid up to 0.95 Tc."""
    t0 = float(eos["Ttriple"])
    t1 = 0.95 * float(d["STATES"]["critical"]["T"])
    f = sat_liquid_eta if what == "eta" else sat_liquid_tcx

    g = dilute_eta if what == "eta" else dilute_tcx

    def value(T):
        try:
            v, v0 = f(d, eos, T), g(d, eos, T)
        except (ValueError, OverflowError, ZeroDivisionError):
            return None
        return v if all(math.isfinite(x) and x > 0 for x in (v, v0)) else None

    def slope(T):
        a, b = value(T - 0.5), value(T + 0.5)
        if a is None or b is None:
            return None
        return math.log(a / b) / (1 / (T - 0.5) - 1 / (T + 0.5))

    enb = slope(min(max(tnbp, t0 + 1), t1 - 1)) if what == "eta" else None
    n = int((t1 - t0) / RANGE_STEP)
    grid = [t0 + i * RANGE_STEP for i in range(n + 1)] + [t1]
    bad = None
    prev = None
    for T in grid:
        v = value(T)
        ok = v is not None
        if ok and what == "eta":
            # where the density ancillary itself rises with T (near some triple points) the
            # viscosity may too: no fault of the correlation
            ok = prev is None or v < prev or sat_liquid_density(d, T) > sat_liquid_density(d, T - RANGE_STEP)
            s = slope(T) if T - 0.5 > t0 else None
            if T < tnbp and s is not None and enb is not None and enb > 0 and s > ARRHENIUS_FACTOR * enb:
                ok = False
        if not ok:
            bad = T
        prev = v
    if bad is None:
        return t0, False
    return max(t0, 5 * math.ceil((bad + RANGE_STEP) / 5)), True


def has_sat_liquid(d):
    a = d.get("ANCILLARIES", {})
    return "rhoL" in a and "pS" in a


def range_note(d):
    if not has_sat_liquid(d):
        return ["Limits are those of the equation of state (the source gives none)."]
    return ["The source gives no range: lower limit where the correlation stays physical on the",
            "saturated liquid and the dilute gas (data/fluids/README.md), upper ones the EOS's."]


def own_trn_limits(d, eos, dmax, what):
    if not has_sat_liquid(d):   # a pseudo-pure blend: no saturated liquid of its own to scan
        return trn_limits(eos, dmax, what)
    tmin, raised = physical_lower_limit(d, eos, what, normal_boiling_point(d, eos)[0])
    why = ("where the correlation stays physical" if raised else "the equation of state's")
    return [line(num(tmin), "lower temperature limit [K] (%s)" % why),
            line(num(eos["T_max"]), "upper temperature limit [K] (the equation of state's)"),
            line(num(dec(eos["p_max"]) / K), "upper pressure limit [kPa]"),
            line(num(dmax), "maximum density [mol/L]")]


def trn_limits(eos, dmax, what):
    return [line(num(eos["Ttriple"]), "lower temperature limit [K] (the equation of state's)"),
            line(num(eos["T_max"]), "upper temperature limit [K]"),
            line(num(dec(eos["p_max"]) / K), "upper pressure limit [kPa]"),
            line(num(dmax), "maximum density [mol/L]")]


def eta_block(fl, d, eos, bib, dmax):
    v = own_viscosity(d)
    m = eta_model(d, eos)
    short, full, doi = source_cite(bib, v["BibTeX"])
    notes = ["Source: " + full,
             "eta = eta0 + eta0 B rho + eta_r [uPa s]; eta0 = a1 sqrt(T) / (sigma^2 Omega*), with",
             "a1 = C sqrt(M) of the source; B = N_A sigma^3 B*(T/(epsilon/k)) (N_A = %s);" % NA,
             "eta_r: the source's terms a delta^d1 tau^t1 exp(-delta^l) with tau = Tred/T written",
             "as (T/Tred)^-t1, and its term f delta^d2 tau^t2 (1/(delta0 - delta) - 1/delta0)",
             "as f delta^(d2+1) tau^t2 / (delta0^2 - delta0 delta), delta0 the close-packed",
             "density; Pa s scaled to uPa s in the coefficients.",
             *range_note(d)]
    if m["cicode"] == "CI0":
        notes.insert(2, "Dilute gas by kinetic theory with the Neufeld Omega(2,2)* (model CI0),")
        notes.insert(3, "a1 = %s sqrt(M)." % KT_CONST)
    out = block_head("ETA", "Viscosity", "VS1", "pure fluid viscosity model of %s for %s." % (short, fl[6]),
                     doi, notes)
    out += own_trn_limits(d, eos, dmax, "eta")
    out += [line("1", "number of terms in the dilute-gas part (collision-integral form)"),
            line(m["cicode"], "collision-integral model"),
            line(num(m["sigma"]), "Lennard-Jones size sigma [nm]"),
            line(num(m["eps"]), "Lennard-Jones energy epsilon/k [K]"),
            line("1.0 1.0", "reducing temperature [K], reducing viscosity [uPa s]"),
            line("%s 0.5" % num(m["a1"]), "Chapman-Enskog term: coefficient, exponent of T (fixed 0.5)"),
            line(str(len(m["Bterms"])), "number of initial-density terms")]
    if m["Bterms"]:
        out.append(line("%s %s" % (num(m["eps"]), num(m["bred"])),
                        "reducing temperature (epsilon/k) [K], N_A sigma^3 [L/mol]"))
        out += ["%24s %9s" % (num(b), num(t)) for b, t in m["Bterms"]]
    return out + vs1_residual(m, "residual: close-packed terms (negative: quotient form), sum, numerator, "
                                 "denominator, 0, 0")


def vs1_residual(m, counts_note):
    """The residual part of a VS1 block: close-packed density terms, then the sum, numerator and
    denominator groups of a delta^d tau^t form."""
    counts = (m["npoly"], len(m["sums"]), len(m["num"]), len(m["den"]), 0, 0)
    out = [line("%d %d %d %d %d %d" % counts, counts_note),
           line("%s %s 1.0" % (num(m["tred"]), num(m["dred"])),
                "reducing temperature [K], density [mol/L], viscosity [uPa s]")]
    out += [line("%24s %9s" % (num(a), num(t)), "close-packed density term") for a, t in m["poly"]]
    for group, note in ((m["sums"], "sum"), (m["num"], "numerator"), (m["den"], "denominator")):
        out += [line("%24s %9s %4s %2s %2s" % tuple(num(x) for x in r), note) for r in group]
    return out + [line("NUL", "no fluid-specific residual code")]


def ci_block(fl, d, eos, bib):
    v = own_viscosity(d)
    m = eta_model(d, eos)
    if m["cicode"] != "CI1":
        return []
    short, full, doi = source_cite(bib, v["BibTeX"])
    out = block_head("AUX", "Collision integral", "CI1",
                     "collision integral of %s for %s: ln Omega* = sum b (ln T*)^n." % (short, fl[6]),
                     doi, ["Source: " + full, "T* = T / (epsilon/k) of the viscosity block."])
    out += [line(num(eos["Ttriple"]), "lower temperature limit [K] (not read)"),
            line(num(eos["T_max"]), "upper temperature limit [K] (not read)"),
            line("0.0", "(not read)"), line("0.0", "(not read)"),
            line(str(len(m["ci"])), "number of terms")]
    return out + ["%24s %3d" % (num(b), n) for b, n in m["ci"]]


def tcx_block(fl, d, eos, bib, dmax):
    c = own_conductivity(d)
    m = tcx_model(d, eos)
    short, full, doi = source_cite(bib, c["BibTeX"])
    notes = ["Source: " + full,
             "lambda = lambda0 + lambda_r + lambda_c [W/(m K)]; the source's tau = Tred/T is",
             "written as (T/Tred)^-t, its mass density reduced through the molar mass %s g/mol."
             % num(eos_molar_mass(eos)),
             *range_note(d)]
    if c["dilute"]["type"] == "eta0_and_poly":
        notes.insert(2, "Exponent -97 marks the term A0 eta0 (eta0: the dilute-gas viscosity, uPa s).")
    if m["tk"] == "NH3":
        notes.append("Critical enhancement: the library's ammonia form (NH3) of the same publication.")
    out = block_head("TCX", "Thermal conductivity", "TC1",
                     "pure fluid thermal conductivity model of %s for %s." % (short, fl[6]), doi, notes)
    out += own_trn_limits(d, eos, dmax, "tcx")
    out += [line("%d %d" % (len(m["dnum"]), len(m["dden"])), "dilute-gas numerator, denominator terms"),
            line("%s 1.0" % num(m["t0"]), "reducing temperature [K], conductivity [W/(m K)]")]
    out += [line("%24s %9s" % (num(a), num(t)), "dilute numerator") for a, t in m["dnum"]]
    out += [line("%24s %9s" % (num(a), num(t)), "dilute denominator") for a, t in m["dden"]]
    out += [line("%d 0" % len(m["bg"]), "background numerator, denominator terms"),
            line("%s %s 1.0" % (num(m["tb"]), num(m["db"])),
                 "reducing temperature [K], density [mol/L], conductivity [W/(m K)]")]
    out += ["%24s %9s %4s %2s" % tuple(num(x) for x in r) for r in m["bg"]]
    return out + [line(m["tk"], "critical enhancement model")]


TK3_NAMES = ["nu (critical exponent)", "gamma (critical exponent)", "R0 (amplitude)", "(not used)",
             "(not used)", "xi0 (correlation length amplitude) [m]", "Gamma (susceptibility amplitude)",
             "1/qD (inverse cutoff wave number) [m]", "Tref (reference temperature) [K]"]


def tk_block(fl, d, eos, bib, dmax):
    rows, kind = tk3_rows(d, eos)
    c = d["TRANSPORT"]["conductivity"]
    short, full, doi = source_cite(bib, c["BibTeX"])
    if kind == "published":
        desc = "simplified crossover critical enhancement of %s for %s." % (short, fl[6])
        notes = ["Source: " + full]
        if "T_ref" not in c["critical"]:
            notes.append("Tref = 1.5 times the reducing temperature of the equation of state.")
        if "nu" not in c["critical"]:
            notes.append("nu = 0.63 (the source gives none).")
        if "gamma" not in c["critical"]:
            notes.append("gamma = 1.239 (the source gives none).")
    else:
        desc = "generic simplified crossover critical enhancement for %s (ECS use)." % fl[6]
        doi = ""
        notes = ["The source has no crossover parameters for this fluid: the generic values,",
                 "Tref = 1.5 Tred" + (", and the cutoff wave number of the ECS conductivity of" if "q_D" in c
                                       else "."),
                 (full + ".") if "q_D" in c else "Used by the corresponding-states conductivity."]
    return tk3_block(eos, dmax, desc, doi, notes, [num(r) for r in rows])


def tk3_block(eos, dmax, desc, doi, notes, rows):
    """A crossover critical enhancement block of the nine rows named in TK3_NAMES."""
    out = block_head("AUX", "Thermal conductivity critical enhancement", "TK3", desc, doi, notes)
    out += trn_limits(eos, dmax, "enhancement")
    out += [line("9 0 0", "number of terms"),
            line("1.0 1.0 1.0", "reducing temperature [K], density [mol/L], conductivity [W/(m K)]")]
    return out + [line(r, n) for r, n in zip(rows, TK3_NAMES)]


def ecs_block(fl, d, eos, bib, dmax):
    m = ecs_model(fl, d, eos)
    ve, ce = m["visc_src"], m["cond_src"]
    keys = [e["BibTeX"] for e in (ve, ce) if e]
    keys = list(dict.fromkeys(keys))
    notes = []
    doi = ""
    for e in (ve, ce):
        if not e or e["BibTeX"] not in keys:
            continue
        keys.remove(e["BibTeX"])
        what = "viscosity" if e is ve else "conductivity"
        if e is ve and ce and ce["BibTeX"] == ve["BibTeX"]:
            what = "viscosity and conductivity"
        if e["BibTeX"] in bib:
            _, full, kdoi = cite(bib, e["BibTeX"])
            notes.append("Source of the %s correction: %s" % (what, full))
            doi = doi or kdoi
        else:   # a personal communication: the source's own note says what it rests on
            notes.append("Source of the %s correction: %s (not in the bibliography)." % (what, e["BibTeX"]))
            if e.get("_note"):
                notes.append(e["_note"] + ".")
    keys = [e["BibTeX"] for e in (ve, ce) if e]
    if not keys:
        short, full, doi = source_cite(bib, "Huber-IECR-2003")
        notes = ["Method: " + full + ".",
                 "The source collection has no corresponding-states data for %s: reference fluid" % fl[6],
                 "%s with no correction (psi = chi = 1, default internal-conductivity factor)." % m["ref"]]
    else:
        if not ve:
            notes.append("No viscosity correction in the source: psi = 1.")
        if not ce:
            notes.append("No conductivity correction in the source: chi = 1, default internal factor.")
    notes += ["Line after the limits: equation-of-state model and file of the reference fluid.",
              "psi and chi rows: coefficient, exponent of T/Tc, exponent of D/Dc (the source's",
              "reducing density converted exactly); fint rows: coefficient, exponent of T [K].",
              "Lennard-Jones values: those of the source's viscosity model."]
    tk = "TK3"
    out = block_head("TRN", "ECS Transport", "ECS",
                     "extended corresponding states model (%s reference) for %s." % (m["ref"], fl[6]), doi, notes)
    out += trn_limits(eos, dmax, "ECS")
    out += ["FEQ %s.FLD" % m["ref"],   # the rest of this line is the file name: no comment
            line("VS1", "viscosity model of the reference fluid"),
            line("TC1", "thermal conductivity model of the reference fluid"),
            line("NUL", "dilute-gas viscosity factor: none (factor 1)"),
            line("1", "Lennard-Jones parameters: 1 = the values below"),
            line(num(m["sigma"]), "Lennard-Jones size sigma [nm]"),
            line(num(m["eps"]), "Lennard-Jones energy epsilon/k [K]"),
            line(str(len(m["fint"])), "internal-conductivity factor terms")]
    out += [line("%24s %9s 0.0 0.0" % (num(a), num(t)), "a, exponent of T") for a, t in m["fint"]]
    for rows, what in ((m["psi"], "viscosity"), (m["chi"], "conductivity")):
        out.append(line("%d 0 0" % len(rows), "%s correction terms" % what))
        out += [line("%24s %4s %4s 0.0" % tuple(num(x) for x in r), "coefficient, T/Tc, D/Dc exponents")
                for r in rows]
    return out + [line(tk, "critical enhancement for ECS")]


def transport_blocks(fl, d, eos, bib, dmax):
    if fl[0] in FLUID_SPECIFIC:
        return fluid_specific_blocks(fl, d, eos, bib, dmax)
    out = []
    if own_viscosity(d):
        out += eta_block(fl, d, eos, bib, dmax) + ci_block(fl, d, eos, bib)
    if own_conductivity(d):
        out += tcx_block(fl, d, eos, bib, dmax)
    out += tk_block(fl, d, eos, bib, dmax)
    out += ecs_block(fl, d, eos, bib, dmax)
    return out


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
        key = block_key(kind, code)
        blocks[key] = dict(marker=marker, code=code, desc=desc, info=info, **BODY[key](lines, pos))
        pos = blocks[key].pop("pos")
        # a body must end where its counts say: only blank or comment lines may follow
        while pos < len(lines) and lines[pos][:1] not in ("#", "@"):
            if lines[pos].strip() and not lines[pos].startswith("!"):
                raise SystemExit("%s: line %d after the %s block is not read" % (path, pos + 1, kind))
            pos += 1
    return h, keys, blocks


def body_limits(lines, p):
    """The four limit lines that open a transport block's body."""
    b = {}
    for k in ("tmin", "tmax", "pmax", "dmax"):
        (b[k],), p = values(lines, p, 1)
    return b, p


def rows_of(lines, p, count, n, row=tuple):
    """count rows of n values each; returns (rows, next pos)."""
    rows = []
    for _ in range(int(count)):
        r, p = values(lines, p, n)
        rows.append(row(r))
    return rows, p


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
    rows, p = rows_of(lines, p, sum(cnt), 2, list)
    return {"counts": [int(c) for c in cnt], "rows": rows, "pos": p}


def body_anc(lines, p):
    p += 4
    (tr, xr), p = values(lines, p, 2)
    cnt, p = values(lines, p, 3)
    rows, p = rows_of(lines, p, cnt[0], 2, list)
    return {"Tr": tr, "Xr": xr, "rows": rows, "pos": p}


def body_stn(lines, p):
    p += 4
    (n,), p = values(lines, p, 1)
    p += 1
    rows, p = rows_of(lines, p, n, 2, list)
    return {"rows": rows, "pos": p}


def body_eta(lines, p):
    b, p = body_limits(lines, p)
    (ndg,), p = values(lines, p, 1)
    if ndg > 0:
        b["cicode"], p = lines[p].strip()[:3], p + 1
        (b["sigma"],), p = values(lines, p, 1)
        (b["eps"],), p = values(lines, p, 1)
        (b["tred"], b["vred"]), p = values(lines, p, 2)
    b["terms"], p = rows_of(lines, p, ndg, 2)
    (nb,), p = values(lines, p, 1)
    b["nb"] = int(nb)
    if nb > 0:
        (b["tredb"], b["bred"]), p = values(lines, p, 2)
    rows, p = rows_of(lines, p, nb, 2)
    b["terms"] += rows
    res, p = values(lines, p, 6)
    b["res"] = [int(x) for x in res]
    (b["tredr"], b["dredr"], b["vredr"]), p = values(lines, p, 3)
    for count, n in ((abs(b["res"][0]), 2), (sum(b["res"][1:4]), 5)):
        rows, p = rows_of(lines, p, count, n)
        b["terms"] += rows
    b["crcode"], p = lines[p].strip()[:3], p + 1
    b["pos"] = p
    return b


def body_tcx(lines, p):
    b, p = body_limits(lines, p)
    (n0, d0), p = values(lines, p, 2)
    b["n0"], b["d0"], b["t0"], b["l0"] = int(n0), int(d0), 1.0, 1.0
    if n0 >= 1:
        (b["t0"], b["l0"]), p = values(lines, p, 2)
    b["rows"], p = rows_of(lines, p, b["n0"] + b["d0"], 2)
    (bn, bd), p = values(lines, p, 2)
    b["bn"], b["bd"] = int(bn), int(bd)
    if bn + bd >= 1:
        (b["tb"], b["db"], b["lb"]), p = values(lines, p, 3)
    b["bg"], p = rows_of(lines, p, b["bn"] + b["bd"], 4)
    b["tk"], p = lines[p].strip()[:3], p + 1
    b["pos"] = p
    return b


def body_ci(lines, p):
    p += 4
    (n,), p = values(lines, p, 1)
    rows, p = rows_of(lines, p, n, 2)
    return {"rows": rows, "pos": p}


def body_tk(lines, p):
    b, p = body_limits(lines, p)
    cnt, p = values(lines, p, 3)
    b["rows"] = []
    if cnt[0] >= 1:
        (b["tr"], b["dr"], b["lr"]), p = values(lines, p, 3)
    for _ in range(int(cnt[0])):
        (r,), p = values(lines, p, 1)
        b["rows"].append(r)
    b["pos"] = p
    return b


def body_trn(lines, p):
    b, p = body_limits(lines, p)
    ref, p = lines[p].split("!")[0].strip(), p + 1
    b["refcode"], b["reffile"] = ref[:3], ref[4:].strip()
    b["eta"], b["tcx"], b["dil"] = (lines[p + i].strip()[:3] for i in range(3))
    p += 3
    if b["dil"] not in ("ZRF", "NUL"):
        (b["dilfac"],), p = values(lines, p, 1)
    (b["lj"],), p = values(lines, p, 1)
    (b["sigma"],), p = values(lines, p, 1)
    (b["eps"],), p = values(lines, p, 1)
    (nf,), p = values(lines, p, 1)
    b["fint"], p = rows_of(lines, p, nf, 4)
    for key in ("psi", "chi"):
        cnt, p = values(lines, p, 3)
        rows, p = rows_of(lines, p, max(cnt[0], 0) + max(cnt[1], 0), 4)
        b[key], b["n" + key] = rows, int(cnt[0])
    b["tkecs"], p = lines[p].strip()[:3], p + 1
    b["pos"] = p
    return b


BODY = {"EOS": body_eos, "AUX": body_ph0, "PS": body_anc, "DL": body_anc, "DV": body_anc,
        "STN": body_stn, "ETA": body_eta, "TCX": body_tcx, "AUX CI1": body_ci, "AUX TK3": body_tk,
        "TRN": body_trn, "EOS FEK": body_eos, "AUX PHK": body_ph0}


def block_key(kind, code):
    """Blocks by kind; the auxiliary blocks other than the ideal-gas part, the GERG-2008
    equation of state and the fluid-code transport blocks by kind and code."""
    if kind == "EOS" and code == "FEK":
        return "EOS FEK"
    if (kind, code) in (("ETA", "VS0"), ("TCX", "TC0")):
        return kind + " " + code
    return kind if kind != "AUX" or code == "PH0" else "AUX " + code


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


class FileProps:
    """cp, cv (J/(mol K)) and dp/dD (kPa L/mol) from the file's Helmholtz rows, for the
    enhancement: complex-step first derivatives, central differences of them for the second."""

    def __init__(self, e, ph0):
        self.e, self.ph0 = e, ph0

    def at(self, T, D):
        e, h = self.e, 1e-5
        tau, de = e["tz"] / T, D / e["rhoz"]
        ar = lambda t, x: file_alphar(e, t, x)
        a0 = lambda t, x: file_alpha0(self.ph0, t, x, e["rhoz"])
        dd = lambda f, t, x: d1(lambda y: f(t, y), x)[1]
        dt = lambda f, t, x: d1(lambda y: f(y, x), t)[1]
        ard = dd(ar, tau, de)
        ardd = (dd(ar, tau, de * (1 + h)) - dd(ar, tau, de * (1 - h))) / (2 * h * de)
        artt = (dt(ar, tau * (1 + h), de) - dt(ar, tau * (1 - h), de)) / (2 * h * tau)
        a0tt = (dt(a0, tau * (1 + h), de) - dt(a0, tau * (1 - h), de)) / (2 * h * tau)
        ardt = (dd(ar, tau * (1 + h), de) - dd(ar, tau * (1 - h), de)) / (2 * h * tau)
        R = e["R"]
        cv = -R * tau ** 2 * (artt + a0tt)
        dpdd = R * T * (1 + 2 * de * ard + de ** 2 * ardd)
        dpdt = D * R * (1 + de * ard - de * tau * ardt)
        return cv + T * dpdt ** 2 / (D ** 2 * dpdd), cv, dpdd


def file_tk3(rows, props, eta, crit, T, D):
    """The crossover enhancement as the library's TK3 form evaluates it (Lr = 1)."""
    nu, gam, R0, _, _, xi0, Gam, iqd, tref = rows
    Tc, Pc, Dc = crit
    if T > tref or D < 1e-6:
        return 0.0
    cp, cv, pd = props.at(T, D)
    pdr = props.at(tref, D)[2]
    dchi = Pc * D / Dc ** 2 * (1 / pd - tref / (T * pdr))
    if dchi <= 0.01 and D > 1.5 * Dc:
        dchi = 0.01 * 2 ** (dchi - 0.01)
    if dchi <= 0:
        return 0.0
    qd = 1 / iqd
    xi = xi0 * (dchi / Gam) ** (nu / gam)
    y = qd * xi
    E0 = math.exp(-1 / (1 / y + (y * Dc / D) ** 2 / 3))
    om = 2 / math.pi * ((cp - cv) / cp * math.atan(y) + cv / cp * y)
    om0 = 2 / math.pi * (1 - E0)
    return 1.380648509796223e-23 * cp * T * D * R0 * (om - om0) * 1e9 / (6 * math.pi * eta * xi)


def file_nh3(M, Dc, T, D):
    """The library's ammonia enhancement form."""
    rho, dT = M * D, abs(T - 405.4) / 405.4
    eps = 0.002 if 404.4 < T < 406.5 and (D < 9.6 or D > 18) else dT
    P = (2.18 - 0.12 / math.exp(17.8 * dT)) * 1e5
    A = ((1 + 1.429 * math.sqrt(dT)) * (7.008171835725627e-32 * P ** 2 * T ** 2 / eps ** 1.24)
         / ((1 + math.sqrt(dT)) * ((2.6 + 1.6 * dT) * 2.525840493486194e-14 / eps ** 0.63)) * math.exp(-36 * dT ** 2))
    u = 16.5 * math.log(eps) + 143.35
    if D / Dc < 0.6:
        return rho ** 2 * A * u ** 2 / (u ** 2 + 7157.159999999999) / 19881
    return A * u ** 2 / (u ** 2 + (rho - 225.6) ** 2)


def check_transport(fl, d, eos, h, blk, refdir, states, bad):
    """Deviations of the transport blocks from the published forms (and the reference tables)."""
    if fl[0] in FLUID_SPECIFIC:
        return check_fluid_specific(fl, d, eos, blk, states, bad)
    dev = {}
    M = float(eos_molar_mass(eos))
    tc, dc = h["tcrit"], h["dcrit"]
    eta = blk.get("ETA")
    if own_viscosity(d):
        if not eta or eta["cicode"] != eta_model(d, eos)["cicode"]:
            bad.append("viscosity block missing or with another collision integral")
        ci = blk.get("AUX CI1", {"rows": []})["rows"]
        v = own_viscosity(d)
        worst = 0.0
        for T, D in states:
            jp, fp = json_eta(v, M, T, D), file_eta(eta, ci, T, D)
            worst = max([worst, rel(sum(jp), sum(fp))] + [abs(a - b) / sum(jp) for a, b in zip(jp, fp)])
        dev["eta"] = worst
    elif eta:
        bad.append("viscosity block without a source correlation")
    tcx = blk.get("TCX")
    if own_conductivity(d):
        c = own_conductivity(d)
        m = tcx_model(d, eos)
        if not tcx or tcx["tk"] != m["tk"]:
            bad.append("conductivity block missing or with another enhancement code")
        worst = 0.0
        for T, D in states:
            e0 = json_eta(own_viscosity(d), M, T, D)[0] if own_viscosity(d) else 0.0
            jp, fp = json_tcx(c, eos, e0, T, D), file_tcx(tcx, e0, T, D)
            worst = max([worst, rel(sum(jp), sum(fp))] + [abs(a - b) / sum(jp) for a, b in zip(jp, fp)])
        dev["tcx"] = worst
    elif tcx:
        bad.append("conductivity block without a source correlation")
    tk = blk.get("AUX TK3")
    want, _ = tk3_rows(d, eos)
    if not tk or [float(x) for x in want] != tk["rows"]:
        bad.append("TK3 rows differ from the source")

    # ECS block: a bundled reference fluid, its models, and the corrections against the source
    trn = blk["TRN"]
    m = ecs_model(fl, d, eos)
    files = {f[0] + ".FLD" for f in FLUIDS}
    if trn["reffile"] not in files or trn["reffile"] != m["ref"] + ".FLD":
        bad.append("ECS reference %s is not the bundled %s.FLD" % (trn["reffile"], m["ref"]))
    worst = 0.0
    for T, D in states:
        x, y = T / tc, D / dc
        pairs = [(file_psi(trn["psi"], trn["npsi"], x, y),
                  json_ecs_poly(m["visc_src"]["psi"], D, dc) if m["visc_src"] else 1.0),
                 (file_psi(trn["chi"], trn["nchi"], x, y),
                  json_ecs_poly(m["cond_src"]["psi"], D, dc) if m["cond_src"] else 1.0),
                 (sum(a * T ** b for a, b, _, _ in trn["fint"]) if trn["fint"] else 0.00132,
                  json_fint(m["cond_src"], T) if m["cond_src"] else 0.00132)]
        worst = max([worst] + [rel(a, b) for a, b in pairs])
    dev["ecs"] = worst
    if abs(trn["sigma"] - float(m["sigma"])) > 0 or trn["eps"] != float(m["eps"]):
        bad.append("ECS Lennard-Jones values differ from the source")

    if refdir:
        with open(os.path.join(refdir, "fluids.csv")) as f:
            kinds = {r["fluid"]: r for r in csv.DictReader(f)}[fl[1]]
        with open(os.path.join(refdir, fl[1] + "_single.csv")) as f:
            rows = list(csv.DictReader(f))
        own_eta = own_viscosity(d) and kinds["viscosity_kind"] == "fluid-specific"
        if own_eta:
            dev["ref_eta"] = max(rel(sum(file_eta(eta, ci, float(r["T_K"]), float(r["D_mol_per_L"]))),
                                     float(r["visc_uPa_s"])) for r in rows)
        if own_eta and own_conductivity(d) and kinds["conductivity_kind"] == "fluid-specific":
            props = FileProps(blk["EOS"], blk["AUX"])
            crit = (h["tcrit"], h["pcrit"], h["dcrit"])
            worst = 0.0
            for r in rows:
                T, D = float(r["T_K"]), float(r["D_mol_per_L"])
                e = file_eta(eta, ci, T, D)
                l0, lr = file_tcx(tcx, e[0], T, D)
                lc = (file_nh3(M, dc, T, D) if tcx["tk"] == "NH3"
                      else file_tk3(tk["rows"], props, sum(e), crit, T, D))
                worst = max(worst, rel(l0 + lr + lc, float(r["cond_W_per_m_K"])))
            dev["ref_tcx"] = worst
    return dev


def check_range_ends(fl, d, eos, h, blk, bad):
    """The fluid's own viscosity and conductivity blocks, as read, at the ends of their ranges:
    positive and finite on the saturated liquid at the lower limit (and just above it, falling
    with temperature for the viscosity), and in the dilute gas and at the critical density at
    the upper limit."""
    if fl[0] in FLUID_SPECIFIC:
        return
    ci = blk.get("AUX CI1", {"rows": []})["rows"]
    eta, tcx = blk.get("ETA"), blk.get("TCX")
    tnbp = normal_boiling_point(d, eos)[0]

    def etas(T, D):
        return sum(file_eta(eta, ci, T, D))

    def tcxs(T, D):
        e0 = file_eta(eta, ci, T, D)[0] if eta else 0.0
        return sum(file_tcx(tcx, e0, T, D))

    for b, f, what, lib in ((eta, etas, "viscosity", "eta"), (tcx, tcxs, "conductivity", "tcx")):
        if not b or not (own_viscosity(d) if lib == "eta" else own_conductivity(d)):
            continue
        want, _ = physical_lower_limit(d, eos, lib, tnbp)
        if abs(b["tmin"] - want) > 1e-9:
            bad.append("%s lower limit %g, the correlation's physical limit %g" % (what, b["tmin"], want))
        lo, hi = b["tmin"], b["tmax"]
        states = [(lo, sat_liquid_density(d, lo)), (lo + 1, sat_liquid_density(d, lo + 1)),
                  (lo, 1e-6), (hi, 1e-6), (hi, h["dcrit"])]
        vals = []
        for T, D in states:
            try:
                v = f(T, D)
            except (ValueError, OverflowError, ZeroDivisionError):
                v = float("nan")
            vals.append(v)
            if not (math.isfinite(v) and v > 0):
                bad.append("%s at %g K, %g mol/L: %r" % (what, T, D, v))
        if (lib == "eta" and all(math.isfinite(v) for v in vals[:2]) and not vals[1] < vals[0]
                and states[1][1] < states[0][1]):
            bad.append("saturated-liquid viscosity rises above the lower limit %g K" % lo)


def helmholtz_dev(eos, red, e, ph0, states):
    """Largest relative differences of the residual and ideal parts and their first derivatives,
    file rows against the JSON terms, at the states (T, rho in mol/m3)."""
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
    return dev


def check_constants(d, eos, h, e, bad):
    """The header's and the EOS block's constants and term counts against the source; returns
    the constants wanted and the block's term counts."""
    st, red = d["STATES"], eos["STATES"]["reducing"]
    want = {"wmas": float(dec(eos["molar_mass"]) * K), "tcrit": float(st["critical"]["T"]),
            "pcrit": float(dec(st["critical"]["p"]) / K), "dcrit": float(dec(st["critical"]["rhomolar"]) / K),
            "ttpn": float(st["triple_liquid"]["T"]), "ptpn": float(dec(st["triple_liquid"]["p"]) / K),
            "dtpn": float(dec(st["triple_liquid"]["rhomolar"]) / K), "tz": float(red["T"]),
            "rhoz": float(dec(red["rhomolar"]) / K), "R": float(eos["gas_constant"]),
            "tmeos": float(eos["Ttriple"]), "txeos": float(eos["T_max"]),
            "pxeos": float(dec(eos["p_max"]) / K), "accen": float(eos["acentric"])}
    for k, v in want.items():
        if e[k] != v or (k in h and h[k] != v):
            bad.append("%s %r != %r" % (k, e[k], v))
    pw_, ga, na, rg = residual_rows(eos)
    counts = (len(e["pow"]), len(e["gauss"]), len(e["na"]), len(e["rg"]))
    if counts != (len(pw_), len(ga), len(na), len(rg)):
        bad.append("term counts %s" % (counts,))
    return want, counts


def check_fluid(fl, src, man, path, refdir):
    d, eos = load_fluid(src, man, fl[1])
    h, keys, blk = read_fluid(path)
    e, ph0 = blk["EOS"], blk["AUX"]
    bad = []
    if refdir and not has_reference(refdir, fl[1]):
        refdir = None

    # constants as read against the source
    st, red = d["STATES"], eos["STATES"]["reducing"]
    want, counts = check_constants(d, eos, h, e, bad)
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
    dev = helmholtz_dev(eos, red, e, ph0, states)
    if max(dev.values()) > 1e-12:
        bad.append("Helmholtz terms differ by %.1e" % max(dev.values()))

    # transport blocks at the same states
    dev.update(check_transport(fl, d, eos, h, blk, refdir, [(T, rho / 1000) for T, rho in states], bad))
    check_range_ends(fl, d, eos, h, blk, bad)
    for k, tol in (("eta", 1e-12), ("tcx", 1e-12), ("ecs", 1e-12), ("ref_eta", 1e-10), ("ref_tcx", 1e-3)):
        if dev.get(k, 0) > tol:
            bad.append("%s deviation %.1e above %.0e" % (k, dev[k], tol))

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
    dev.update(check_gerg(fl, src, blk, bad))
    dev["read"] = "%-9s %9s %9s %10s %11s %8s %9s %12s %-9s %s" % (
        fl[0], num(e["wmas"]), num(e["tcrit"]), num(e["pcrit"]), num(e["dcrit"]), num(e["ttpn"]),
        num(e["tz"]), num(e["rhoz"]), num(e["R"]), "%d/%d/%d/%d" % counts)
    return dev, bad


# --------------------------------------------------------------------------- pseudo-pure fluids
# A blend described as one fluid (".PPF"): the same blocks as a fluid file, with the bubble
# line as the liquid-pressure ancillary (#PL) beside the dew line (#PS), and the transport
# correlations of the blend itself.

# file, JSON file, composition (mass %, ASHRAE 34), display name
PPFS = [
    ("R404A", "R404A", "R-125/143a/134a (44.0/52.0/4.0)", "R-404A"),
    ("R407C", "R407C", "R-32/125/134a (23.0/25.0/52.0)", "R-407C"),
    ("R410A", "R410A", "R-32/125 (50.0/50.0)", "R-410A"),
    ("R507A", "R507A", "R-125/143a (50.0/50.0)", "R-507A"),
]
PPF_ANC = {"PS": "pV", "PL": "pL", "DL": "rhoL", "DV": "rhoV"}
BODY["PL"] = body_anc


def ppf_load(src, name):
    with open(os.path.join(src, "fluids_pseudo_pure_blends", name + ".json")) as f:
        d = json.load(f, parse_float=Decimal)
    if len(d["EOS"]) != 1 or not d["EOS"][0].get("pseudo_pure"):
        raise SystemExit("%s: not one pseudo-pure equation of state" % name)
    return d, d["EOS"][0]


def ppf_fl(p):
    """The fluid tuple of the shared block writers (they read the display name)."""
    code, _, comp, disp = p
    return (code, p[1], code, disp + " (pseudo-pure fluid)", comp, disp, disp, "IIR")


PPF_README = """
## Pseudo-pure fluids

`R404A.PPF`, `R407C.PPF`, `R410A.PPF` and `R507A.PPF` describe each blend as one fluid of fixed
composition (from `fluids_pseudo_pure_blends/` of the collection, written and checked by the
same tool). Beside the blocks of a fluid file they carry the bubble line as a liquid-pressure
ancillary (`#PL`) and the dew line as the vapour pressure (`#PS`); the library takes a
two-phase state of such a fluid from these lines. The equation of state holds for the blend's
single phases; bubble and dew pressures come from the ancillaries within their stated accuracy.
Transport: the blend's own viscosity (its dilute part a polynomial in T, behind a
collision-integral term of coefficient 0) and thermal conductivity (no critical enhancement in
the source); no corresponding-states block. The header's triple point is the equation's lowest
temperature, its normal boiling point the bubble point of the liquid-pressure ancillary at
101.325 kPa.

| file | composition, mass %% | equation of state | viscosity; thermal conductivity |
|---|---|---|---|
%s
"""


def ppf_bib(bib):
    """The bibliography with conference papers given their proceedings as the journal."""
    out = {}
    for k, r in bib.items():
        r = dict(r)
        r.setdefault("journal", r.get("booktitle", ""))
        out[k] = r
    return out


def ppf_cite(bib, key):
    """cite(), for conference papers too (booktitle in place of a journal)."""
    r = dict(bib[key])
    r.setdefault("journal", r.get("booktitle", ""))
    return cite({key: r}, key)


def ppf_bubble_nbp(d):
    """Temperature of the liquid-pressure (bubble-line) ancillary at 101.325 kPa, by bisection."""
    a = d["ANCILLARIES"]["pL"]
    lo, hi = float(a["Tmin"]), float(a["T_r"])
    if json_anc(a, lo) > 101.325:
        return lo, "bubble line above 101.325 kPa at the lowest temperature: that temperature"
    for _ in range(200):
        mid = 0.5 * (lo + hi)
        lo, hi = (mid, hi) if json_anc(a, mid) < 101.325 else (lo, mid)
    return round(hi, 6), "bubble point of the liquid-pressure ancillary at 101.325 kPa"


def ppf_header(p, d, eos, tnbp):
    code, _, comp, disp = p
    st, env = d["STATES"], d["INFO"].get("ENVIRONMENTAL", {})
    out = [line(code, "short name"),
           line(d["INFO"]["CAS"], "CAS number (a blend has none: the file name)"),
           line(disp + " (pseudo-pure fluid)", "full name"),
           line(comp, "composition, mass % (ASHRAE 34)"),
           line(disp, "synonym"),
           line(num(dec(eos["molar_mass"]) * K), "molar mass [g/mol]"),
           line(num(st["triple_liquid"]["T"]), "lowest temperature of the equation [K] (a blend has no triple point)"),
           line(num(tnbp[0]), "normal boiling point [K], " + tnbp[1]),
           line(num(st["critical"]["T"]), "critical temperature [K]"),
           line(num(dec(st["critical"]["p"]) / K), "critical pressure [kPa]"),
           line(num(dec(st["critical"]["rhomolar"]) / K), "critical density [mol/L]"),
           line(num(eos["acentric"]), "acentric factor"),
           line("0.0", "dipole moment [debye]: not in the source collection"),
           line("IIR", "default reference state"),
           line("10.0", "file layout version")]
    return out + ["%-37s :%s: %s" % k for k in environment_keys(env)] + [""]


def ppf_anc_block(kind, p, d, eos, bib):
    a = d["ANCILLARIES"][PPF_ANC[kind]]
    what = {"PS": "Dew-point (vapour) pressure", "PL": "Bubble-point (liquid) pressure",
            "DL": "Saturated liquid density", "DV": "Saturated vapour density"}[kind]
    ty = anc_type("PS" if kind == "PL" else kind, a)
    short, full, doi = ppf_cite(bib, eos["BibTeX_EOS"])
    unit = "kPa" if kind in ("PS", "PL") else "mol/L"
    side = {"PS": "dew line", "PL": "bubble line", "DL": "bubble line", "DV": "dew line"}[kind]
    out = block_head(kind, what, "%s%d" % (kind, ty),
                     "%s ancillary equation for %s (%s)." % (what.lower(), p[3], side), doi,
                     ["Goes with the pseudo-pure equation of state of " + full + ".",
                      "JSON %s: %s (largest deviation %s %% as the source states)." % (PPF_ANC[kind], a["description"],
                                                               num(a["max_abserror_percentage"]))])
    return out + anc_rows(a, unit)


def ppf_eta_model(d):
    """VS1 rows of the blend viscosity: a dilute part that is a polynomial in T (the
    collision-integral term is there with coefficient 0) and a residual polynomial."""
    v = d["TRANSPORT"]["viscosity"]
    dil, h = v["dilute"], v["higher_order"]
    if dil["type"] != "powers_of_T" or h["type"] != "modified_Batschinski_Hildebrand":
        raise SystemExit("blend viscosity %s/%s has no block form" % (dil["type"], h["type"]))
    if any(f != 0 for f in h["f"]) or any(g != 0 for g in h["gamma"]):
        raise SystemExit("blend viscosity with close-packed or exponential terms")
    mu = Decimal(10) ** 6
    return {"dterms": [(dec(a) * mu, dec(t)) for a, t in zip(dil["a"], dil["t"])],
            "tred": dec(h["T_reduce"]), "dred": dec(h["rhomolar_reduce"]) / K,
            "sums": [(dec(a) * mu, -dec(t1), dec(d1_), 0, 0)
                     for a, d1_, t1 in zip(h["a"], h["d1"], h["t1"])],
            "npoly": 0, "poly": [], "num": [], "den": [],
            # the source has no Lennard-Jones values (placeholders 1e99, which would make the
            # collision integral vanish): unit values keep the zero term zero
            "sigma": Decimal(1), "eps": Decimal(1)}


def ppf_eta_block(p, d, eos, bib, dmax):
    v = d["TRANSPORT"]["viscosity"]
    m = ppf_eta_model(d)
    short, full, doi = ppf_cite(bib, v["BibTeX"])
    out = block_head("ETA", "Viscosity", "VS1", "viscosity model of %s for %s." % (short, p[3]), doi,
                     ["Source: " + full,
                      "eta = eta0 + eta_r [uPa s]; eta0 = sum a T^t (the source's powers of T), written",
                      "after a collision-integral term of coefficient 0 (the source gives no",
                      "Lennard-Jones values: unit values, which do not enter); eta_r = sum a delta^d tau^t with",
                      "tau = Tred/T written as (T/Tred)^-t; Pa s scaled to uPa s in the coefficients.",
                      "Limits are those of the equation of state (the source gives none)."])
    out += trn_limits(eos, dmax, "viscosity")
    out += [line(str(1 + len(m["dterms"])), "number of terms in the dilute-gas part"),
            line("CI0", "collision-integral model"),
            line(num(m["sigma"]), "Lennard-Jones size sigma [nm] (not used)"),
            line(num(m["eps"]), "Lennard-Jones energy epsilon/k [K] (not used)"),
            line("1.0 1.0", "reducing temperature [K], reducing viscosity [uPa s]"),
            line("0.0 0.5", "collision-integral term: coefficient 0")]
    out += [line("%24s %9s" % (num(a), num(t)), "dilute gas: a T^t") for a, t in m["dterms"]]
    out.append(line("0", "number of initial-density terms"))
    return out + vs1_residual(m, "residual: close-packed terms, sum, numerator, denominator, 0, 0")


def ppf_json_eta(d, T, D):
    """(eta0, eta_r) of the published blend form, uPa s."""
    v = fl_(d["TRANSPORT"]["viscosity"])
    dil, h = v["dilute"], v["higher_order"]
    e0 = sum(a * T ** t for a, t in zip(dil["a"], dil["t"]))
    tau, de = h["T_reduce"] / T, D * 1000 / h["rhomolar_reduce"]
    er = sum(a * de ** d1_ * tau ** t1 for a, d1_, t1 in zip(h["a"], h["d1"], h["t1"]))
    return e0 * 1e6, er * 1e6


def ppf_file_eta(b, T, D):
    """(eta0, eta_r) of a VS1 block whose dilute part is the zero collision-integral term
    followed by powers of T/Tred, and whose residual is a sum group only."""
    tr = T / b["tred"]
    ndg = len(b["terms"]) - sum(b["res"][:4])
    e0 = sum(a * tr ** t for a, t in b["terms"][1:ndg]) * b["vred"]
    if b["terms"][0][0] != 0 or b["res"][0] or b["res"][2] or b["res"][3]:
        raise SystemExit("blend viscosity block of another form")
    tr, de = T / b["tredr"], D / b["dredr"]
    er = sum(a * tr ** t * de ** dd * X ** pp for a, t, dd, pp, _ in b["terms"][ndg:] for X in (1.0,))
    return e0, er * b["vredr"]


def write_ppf(p, src, bib, outdir):
    d, eos = ppf_load(src, p[1])
    fl = ppf_fl(p)
    tnbp = ppf_bubble_nbp(d)
    dmax = limit_density(d, eos)
    c = d["TRANSPORT"]["conductivity"]
    if c.get("critical") != {"hardcoded": "None"}:
        raise SystemExit("%s: blend conductivity with a critical enhancement" % p[0])
    out = ppf_header(p, d, eos, tnbp)
    out += ["!Written by tools/mkfluids.py from fluids_pseudo_pure_blends/%s.json of the" % p[1],
            "!fluid-source collection (coefficients as published, see data/fluids/README.md)."]
    out += eos_block(fl, d, eos, bib, tnbp, dmax)
    out += ideal_block(fl, eos, bib)
    out += ppf_eta_block(p, d, eos, bib, dmax)
    out += tcx_block(fl, d, eos, bib, dmax)
    for kind in ("PS", "PL", "DL", "DV"):
        out += ppf_anc_block(kind, p, d, eos, bib)
    out += stn_block(fl, d, bib, ppf_cite, "pV")
    write_blocks(os.path.join(outdir, p[0] + ".PPF"), out)


def check_ppf(p, src, path):
    """Deviations of a pseudo-pure file from its JSON, and the list of what is wrong."""
    d, eos = ppf_load(src, p[1])
    h, keys, blk = read_fluid(path)
    e, ph0 = blk["EOS"], blk["AUX"]
    bad = []
    st, red = d["STATES"], eos["STATES"]["reducing"]
    want, counts = check_constants(d, eos, h, e, bad)
    if h["cas"] != d["INFO"]["CAS"] or e["cp0code"] != "PH0":
        bad.append("CAS / ideal-gas code")
    A = d["ANCILLARIES"]
    Tc, rc = want["tcrit"], float(st["critical"]["rhomolar"])
    T7, T1 = 0.7 * Tc, float(eos["Ttriple"]) + 1
    states = [(T7, json_anc(A["rhoL"], T7) * 1000), (T7, json_anc(A["rhoV"], T7) * 1000),
              (T1, json_anc(A["rhoL"], T1) * 1000), (1.001 * Tc, 1.02 * rc), (0.999 * Tc, 0.98 * rc),
              (1.5 * Tc, 0.5 * rc), (float(eos["T_max"]), 1e-3 * rc)]
    dev = helmholtz_dev(eos, red, e, ph0, states)
    if max(dev.values()) > 1e-12:
        bad.append("Helmholtz terms differ by %.1e" % max(dev.values()))
    lo, hi = float(A["pV"]["Tmin"]), float(A["pV"]["T_r"])
    temps = [lo + 0.1 * (hi - lo), 0.5 * (lo + hi), lo + 0.97 * (hi - lo)]
    for kind, key in PPF_ANC.items():
        if kind not in blk:
            bad.append("no %s block" % kind)
            continue
        form = "PS" if kind == "PL" else kind     # the liquid pressure has the vapour pressure's form
        dev[kind] = max(rel(json_anc(A[key], T), file_anc(form, blk[kind], blk[kind]["code"], T))
                        for T in temps)
    dev["STN"] = max(rel(json_stn(A["surface_tension"], T), file_stn(blk["STN"], h["tcrit"], T)) for T in temps)
    # transport at the same states, the conductivity's dilute part from the file's own terms
    c = d["TRANSPORT"]["conductivity"]
    eta, tcx = blk.get("ETA"), blk.get("TCX")
    if not eta or not tcx or tcx["tk"] != "NUL" or "TRN" in blk or "AUX TK3" in blk:
        bad.append("transport blocks: VS1 and TC1 without enhancement, no ECS block")
    else:
        we = wt = 0.0
        for T, rho in states:
            D = rho / 1000
            jp, fp = ppf_json_eta(d, T, D), ppf_file_eta(eta, T, D)
            we = max(we, rel(sum(jp), sum(fp)), *(abs(a - b) / abs(sum(jp)) for a, b in zip(jp, fp)))
            jt, ft = json_tcx(c, eos, 0.0, T, D), file_tcx(tcx, 0.0, T, D)
            wt = max(wt, rel(sum(jt), sum(ft)), *(abs(a - b) / abs(sum(jt)) for a, b in zip(jt, ft)))
        dev["eta"], dev["tcx"] = we, wt
    for k in ("PS", "PL", "DL", "DV", "eta", "tcx"):   # STN: reduced with the fluid's Tc
        if dev.get(k, 0) > 1e-12:
            bad.append("%s deviation %.1e" % (k, dev[k]))
    return dev, bad


def ppf_main(src, outdir, check):
    """Write or check the pseudo-pure files; True when a check failed."""
    _, bib = load_sources(src)
    if not check:
        rows = []
        for p in PPFS:
            write_ppf(p, src, bib, outdir)
            print("wrote", os.path.join(outdir, p[0] + ".PPF"))
            d, eos = ppf_load(src, p[1])
            v, c = d["TRANSPORT"]["viscosity"], d["TRANSPORT"]["conductivity"]
            rows.append("| %s.PPF | %s | %s | %s; %s |" % (
                p[0], p[2], ref_md(ppf_bib(bib), eos["BibTeX_EOS"]), ref_md(ppf_bib(bib), v["BibTeX"]),
                ref_md(ppf_bib(bib), c["BibTeX"])))
        path = os.path.join(outdir, "README.md")
        with open(path) as f:
            text = f.read()
        with open(path, "w") as f:    # the section goes before the licence
            f.write(text.replace("\n## Licence", PPF_README % "\n".join(rows) + "\n## Licence", 1))
        return False
    cols = ["ar", "ar_t", "ar_d", "a0", "a0_t", "a0_d", "PS", "PL", "DL", "DV", "STN", "eta", "tcx"]
    print("\npseudo-pure files, max relative difference against the JSON terms")
    print("%-9s" % "file" + "".join("%9s" % c for c in cols))
    failed = False
    for p in PPFS:
        dev, bad = check_ppf(p, src, os.path.join(outdir, p[0] + ".PPF"))
        print("%-9s" % p[0] + "".join("%9.1e" % dev[c] if c in dev else "%9s" % "-" for c in cols))
        for b in bad:
            print("    ", b)
        failed |= bool(bad)
    print("pseudo-pure files:", "FAILED" if failed else "equal to the source")
    return failed


# --------------------------------------------------------------------------- fluid-specific transport
# Fluids whose transport correlation the library holds by a fluid code ("VS0" viscosity,
# "TC0" conductivity blocks). Where the collection marks a correlation "hardcoded" it gives
# no numbers: the coefficients below are the publication's own, and --check evaluates the
# blocks as the library reads them at the check points the publication prints.

# IAPWS 2008 viscosity (Huber et al. 2009): dilute H_i (i = 0..3) and residual H_ij.
WATER_ETA_H0 = ["1.67752", "2.20462", "0.6366564", "-0.241605"]
WATER_ETA_H1 = [
    (0, 0, "5.20094e-1"), (1, 0, "8.50895e-2"), (2, 0, "-1.08374"), (3, 0, "-2.89555e-1"),
    (0, 1, "2.22531e-1"), (1, 1, "9.99115e-1"), (2, 1, "1.88797"), (3, 1, "1.26613"),
    (5, 1, "1.20573e-1"), (0, 2, "-2.81378e-1"), (1, 2, "-9.06851e-1"), (2, 2, "-7.72479e-1"),
    (3, 2, "-4.89837e-1"), (4, 2, "-2.57040e-1"), (0, 3, "1.61913e-1"), (1, 3, "2.57399e-1"),
    (0, 4, "-3.25372e-2"), (3, 4, "6.98452e-2"), (4, 5, "8.72102e-3"), (3, 6, "-4.35673e-3"),
    (5, 6, "-5.93264e-4")]
# Its check table with the enhancement factor 1: T [K], rho [kg/m3], viscosity [uPa s].
WATER_ETA_CHECK = [(298.15, 998, 889.735100), (298.15, 1200, 1437.649467), (373.15, 1000, 307.883622),
                   (433.15, 1, 14.538324), (433.15, 1000, 217.685358), (873.15, 1, 32.619287),
                   (873.15, 100, 35.802262), (873.15, 600, 77.430195), (1173.15, 1, 44.217245),
                   (1173.15, 100, 47.640433), (1173.15, 400, 64.154608)]
# IAPWS 2011 thermal conductivity (Huber et al. 2012): dilute L_k (k = 0..4), residual L_ij.
WATER_TCX_L0 = ["2.443221e-3", "1.323095e-2", "6.770357e-3", "-3.454586e-3", "4.096266e-4"]
WATER_TCX_L1 = [
    ["1.60397357", "-0.646013523", "0.111443906", "0.102997357", "-0.0504123634", "0.00609859258"],
    ["2.33771842", "-2.78843778", "1.53616167", "-0.463045512", "0.0832827019", "-0.00719201245"],
    ["2.19650529", "-4.54580785", "3.55777244", "-1.40944978", "0.275418278", "-0.0205938816"],
    ["-1.21051378", "1.60812989", "-0.621178141", "0.0716373224", "0", "0"],
    ["-2.7203370", "4.57586331", "-3.18369245", "1.1168348", "-0.19268305", "0.012913842"]]
# Its check table without the critical enhancement: T [K], rho [kg/m3], lambda [mW/(m K)].
WATER_TCX_CHECK = [(298.15, 0, 18.4341883), (298.15, 998, 607.712868), (298.15, 1200, 799.038144),
                   (873.15, 0, 79.1034659)]
# Its critical enhancement in the crossover block's rows (nu, gamma, R_D, -, -, xi0, Gamma0,
# 1/qD, Tref = 1.5 Tc).
WATER_TK3 = ["0.63", "1.239", "1.01", "0", "0", "1.3e-10", "0.06", "4.0e-10", "970.644"]
WATER_RHOC = Decimal(322)    # kg/m3, the formulations' reducing density

# The second hydrogen viscosity form ("H2A", Muzny et al. 2013) is complete in the library;
# these are the numbers it holds, compared with the collection's copy of the publication.
H2A_LIBRARY = {"C": 2.1357e-08, "a": [0.20963, -0.455274, 0.143602, -0.0335325, 0.00276981],
               "epsilon_over_k": 30.41, "sigma_eta": 2.97e-10,
               "b": [-0.187, 2.4871, 3.7151, -11.0972, 9.0965, -3.8292, 0.5166]}

FLUID_SPECIFIC = {
    "WATER": {"eta": ("H2O", "Huber-JPCRD-2009"), "tcx": ("H2O", "Huber-JPCRD-2012")},
    "HYDROGEN": {"eta": ("H2A", "Muzny-JCED-2013"), "tcx": "TC1"},
    "PARAHYD": {"eta": ("H2A", "Muzny-JCED-2013"), "tcx": "TC1"},
    "HELIUM": {"eta": ("HE", "Arp-TN-1998"), "tcx": None},
    "METHANOL": {"eta": ("MEO", "Xiang-JPCRD-2006"), "tcx": "TC1"},
}
FS_NAMES = {"H2O": "water", "H2A": "hydrogen, second form", "HE": "helium-4", "MEO": "methanol"}


def water_dred():
    return WATER_RHOC / Decimal("18.015268")     # mol/L


def vs0_block(fl, eos, bib, dmax, code, key):
    short, full, doi = cite(bib, key)
    notes = ["Source: " + full,
             "Fluid code %s: the library's %s correlation." % (code, FS_NAMES[code])]
    out = []
    if code == "H2O":
        notes += ["eta = Ered sqrt(Tr) / sum H_i Tr^-i * exp(Dr sum H_ij (1/Tr - 1)^i (Dr - 1)^j) * E2,",
                  "reduced by 647.096 K and 322 kg/m3; E2 the critical enhancement I08 of the same",
                  "formulation (the last line of the block)."]
    else:
        notes.append("Every coefficient is the library's; the block names the correlation only.")
    notes.append("Limits are those of the equation of state.")
    out = block_head("ETA", "Viscosity", "VS0", "fluid-specific viscosity of %s for %s." % (short, fl[6]),
                     doi, notes)
    out += trn_limits(eos, dmax, "viscosity")
    out.append(line(code, "fluid code of the correlation"))
    if code != "H2O":
        out.append(line("0 0 0 0 0 0 0 0", "no terms in the file"))
        return out + [line("NUL", "no enhancement code")]
    out += [line("0 0 %d %d 0 0 0 0" % (len(WATER_ETA_H0), len(WATER_ETA_H1)),
                 "terms: 0, 0, dilute, residual, enhancement, 0, 0, 0"),
            line("647.096 %s 100.0" % num(water_dred()),
                 "reducing temperature [K], density [mol/L], viscosity [uPa s]")]
    out += [line("%24s %3d" % (num(dec(h)), i), "dilute H_%d, exponent of 1/Tr" % i)
            for i, h in enumerate(WATER_ETA_H0)]
    out += [line("%24s %3d %3d 0 0" % (num(dec(h)), i, j), "H_%d%d" % (i, j)) for i, j, h in WATER_ETA_H1]
    return out + [line("I08", "critical enhancement of the 2008 formulation")]


def tc0_water_block(fl, eos, bib, dmax):
    short, full, doi = cite(bib, "Huber-JPCRD-2012")
    rows = [(dec(l), k, 0) for k, l in enumerate(WATER_TCX_L0)]
    res = [(dec(v), i, j) for i, r in enumerate(WATER_TCX_L1) for j, v in enumerate(r) if dec(v) != 0]
    out = block_head("TCX", "Thermal conductivity", "TC0",
                     "fluid-specific thermal conductivity of %s for %s." % (short, fl[6]), doi,
                     ["Source: " + full,
                      "lambda = Lred sqrt(Tr) / sum L_k Tr^-k * exp(Dr sum L_ij (1/Tr - 1)^i (Dr - 1)^j),",
                      "reduced by 647.096 K and 322 kg/m3; the critical enhancement of the same",
                      "formulation is the crossover block below (model TK3, water form).",
                      "Limits are those of the equation of state."])
    out += trn_limits(eos, dmax, "conductivity")
    out += [line("H2O", "fluid code of the correlation"),
            line("%d 0 %d 0" % (len(rows), len(res)), "dilute terms, 0, residual terms, 0"),
            line("647.096 %s 0.001" % num(water_dred()),
                 "reducing temperature [K], density [mol/L], conductivity [W/(m K)]")]
    out += [line("%24s %3d %3d 0 0" % (num(c), i, j), "L_%d" % i if n < len(rows) else "L_%d%d" % (i, j))
            for n, (c, i, j) in enumerate(rows + res)]
    out.append(line("TK3", "critical enhancement model"))
    return out + tk3_block(eos, dmax, "critical enhancement of %s for %s." % (short, fl[6]), doi,
                           ["Source: " + full, "The library evaluates the formulation's own form for water;",
                            "the rows give its cutoff wave number and reference temperature."], WATER_TK3)


def fluid_specific_blocks(fl, d, eos, bib, dmax):
    spec = FLUID_SPECIFIC[fl[0]]
    out = vs0_block(fl, eos, bib, dmax, *spec["eta"])
    if spec["tcx"] == "TC1":
        out += tcx_block(fl, d, eos, bib, dmax) + tk_block(fl, d, eos, bib, dmax)
    elif spec["tcx"]:
        out += tc0_water_block(fl, eos, bib, dmax)
    return out


def body_eta0(lines, p):
    b, p = body_limits(lines, p)
    b["fcode"], p = lines[p].split("!")[0].strip(), p + 1
    cnt, p = values(lines, p, 8)
    b["counts"] = [int(x) for x in cnt]
    if sum(b["counts"][2:6]):
        (b["tred"], b["dred"], b["ered"]), p = values(lines, p, 3)
    b["terms"] = []
    for _ in range(b["counts"][2]):
        r, p = values(lines, p, 2)
        b["terms"].append(tuple(r) + (0.0,))
    for _ in range(sum(b["counts"][3:6])):
        r, p = values(lines, p, 5)
        b["terms"].append(tuple(r[:3]))
    b["crcode"], p = lines[p].strip()[:3], p + 1
    b["pos"] = p
    return b


def body_tcx0(lines, p):
    b, p = body_limits(lines, p)
    b["fcode"], p = lines[p].split("!")[0].strip(), p + 1
    cnt, p = values(lines, p, 4)
    b["counts"] = [int(x) for x in cnt]
    if sum(b["counts"]):
        (b["tred"], b["dred"], b["lred"]), p = values(lines, p, 3)
    b["rows"], p = rows_of(lines, p, sum(b["counts"]), 5)
    b["tk"], p = lines[p].strip()[:3], p + 1
    b["pos"] = p
    return b


BODY.update({"ETA VS0": body_eta0, "TCX TC0": body_tcx0})


def file_water_sum(tred, dred, lred, dil, res, T, D):
    """The water form as the library reads a VS0 or TC0 "H2O" block, enhancement left out."""
    tr, dr = T / tred, D / dred
    f, g = 1 / tr - 1, dr - 1
    f, g = (1e-12 if abs(f) < 1e-12 else f), (1e-12 if abs(g) < 1e-12 else g)
    s0 = sum(c / tr ** t for c, t, *_ in dil)
    s1 = sum(c * f ** int(t) * g ** int(dd) for c, t, dd, *_ in res)
    return math.sqrt(tr) / s0 * lred * math.exp(dr * s1)


def check_fluid_specific(fl, d, eos, blk, states, bad):
    spec, dev = FLUID_SPECIFIC[fl[0]], {}
    eta = blk.get("ETA VS0")
    code, key = spec["eta"]
    if not eta or eta["fcode"] != code:
        bad.append("viscosity block missing or with another fluid code")
        return dev
    if code == "H2O":
        n0 = eta["counts"][2]
        M = float(eos_molar_mass(eos))
        dev["eta"] = max(rel(file_water_sum(eta["tred"], eta["dred"], eta["ered"], eta["terms"][:n0],
                                            eta["terms"][n0:], T, rho / M), ref)
                         for T, rho, ref in WATER_ETA_CHECK)
        tcx = blk.get("TCX TC0")
        if not tcx or tcx["fcode"] != "H2O" or tcx["tk"] != "TK3":
            bad.append("water conductivity block missing or with another code")
            return dev
        n0 = tcx["counts"][0]
        dev["tcx"] = max(rel(1000 * file_water_sum(tcx["tred"], tcx["dred"], tcx["lred"], tcx["rows"][:n0],
                                                   tcx["rows"][n0:], T, rho / M), ref)
                         for T, rho, ref in WATER_TCX_CHECK)
        tk = blk.get("AUX TK3")
        if not tk or tk["rows"] != [float(x) for x in WATER_TK3]:
            bad.append("TK3 rows differ from the formulation")
        # the check tables are printed to nine digits
        for k in ("eta", "tcx"):
            if dev[k] > 5e-8:
                bad.append("%s differs from the published check table by %.1e" % (k, dev[k]))
            dev[k] = 0.0
        return dev
    if code == "H2A":
        v = fl_(own_viscosity_entry(d))
        got = {"C": v["dilute"]["C"], "a": v["dilute"]["a"], "epsilon_over_k": v["epsilon_over_k"],
               "sigma_eta": v["sigma_eta"], "b": v["initial_density"]["b"]}
        if got != H2A_LIBRARY:
            bad.append("the library's H2A numbers differ from the source")
        dev["eta"] = 0.0
    if spec["tcx"] == "TC1":
        c, tcx = own_conductivity(d), blk.get("TCX")
        m = tcx_model(d, eos)
        if not tcx or tcx["tk"] != m["tk"]:
            bad.append("conductivity block missing or with another enhancement code")
            return dev
        dev["tcx"] = max(max(rel(sum(json_tcx(c, eos, 0.0, T, D)), sum(file_tcx(tcx, 0.0, T, D))),
                             *(abs(a - b) / sum(json_tcx(c, eos, 0.0, T, D))
                               for a, b in zip(json_tcx(c, eos, 0.0, T, D), file_tcx(tcx, 0.0, T, D))))
                         for T, D in states)
        want, _ = tk3_rows(d, eos)
        tk = blk.get("AUX TK3")
        if not tk or [float(x) for x in want] != tk["rows"]:
            bad.append("TK3 rows differ from the source")
    return dev


def own_viscosity_entry(d):
    return viscosity_entries(d)[0]


def fluid_specific_md(fl, d, eos, bib):
    spec = FLUID_SPECIFIC[fl[0]]
    code, key = spec["eta"]
    eta = "%s (VS0 %s)" % (ref_md(bib, key), code)
    if spec["tcx"] == "TC1":
        tcx = ref_md(bib, own_conductivity(d)["BibTeX"])
    elif spec["tcx"]:
        tcx = "%s (TC0 %s, enhancement TK3)" % (ref_md(bib, spec["tcx"][1]), spec["tcx"][0])
    else:
        tcx = "none"
    return "| %s.FLD | %s | %s | no ECS block |" % (fl[0], eta, tcx)


def has_reference(refdir, jname):
    with open(os.path.join(refdir, "fluids.csv")) as f:
        return any(r["fluid"] == jname for r in csv.DictReader(f))


README = """# Fluid files

Written by `python3 tools/mkfluids.py SOURCES data/fluids` from the published coefficients of
the fluid-source collection (JSON files with a BibTeX library); do not edit by hand.
`python3 tools/mkfluids.py --check SOURCES data/fluids` reads the files back and compares the
Helmholtz terms (values and first derivatives), the ancillary equations, the surface tension,
the transport blocks (evaluated as the library reads them, against the published forms
evaluated from the JSON: columns eta, tcx, ecs) and the constants with the JSON, and, when the
reference tables lie beside SOURCES, the pressure, the enthalpy change, the surface tension,
the viscosity and the thermal conductivity with those tables.

Each file holds the header, the equation of state (`#EOS FEQ`), its ideal-gas part in
Helmholtz form (`#AUX PH0`), the transport models, the vapour-pressure, saturated-liquid and
saturated-vapour density ancillaries (`#PS`, `#DL`, `#DV`) and the surface tension
(`#STN ST1`).  Transport: the fluid's own viscosity (`#ETA VS1`, with its collision integral
`#AUX CI1` where it has one) and thermal conductivity (`#TCX TC1`) where the source gives
them, the crossover critical enhancement (`#AUX TK3`), and in every file the extended
corresponding-states block (`#TRN ECS`), which supplies a property the fluid has no model
for (and any state outside its own model's range).  Units: K, kPa, mol/L, J/mol, N/m, uPa s,
W/(m K).

| file | fluid | equation of state and ideal-gas part | surface tension |
|---|---|---|---|
%s

The ancillary equations were fitted to each equation of state for the source collection:
%s.

| file | viscosity | thermal conductivity | ECS block: reference fluid, corrections |
|---|---|---|---|
%s

## Notes

- Gas constants are the publications' own; critical points, triple points, limits and
  acentric factors are the collection's values for that equation.  The normal boiling point
  is computed from the equation at 101.325 kPa (carbon dioxide, whose triple-point pressure
  is above that, carries its triple-point temperature instead); the maximum density is the
  equation's liquid density at the triple-point temperature and the upper pressure limit.
- The dipole moment is 0: the collection gives none.
- The chemical formula line keeps the structural formula and, in braces, the element counts
  of the source's formula, which the heating-value routines read.  The gross heat of
  combustion (key `Heat`, kJ/mol, ideal gas at 298.15 K, water formed as liquid) is that of
  ISO 6976:1995 (Natural gas - Calculation of calorific values, density, relative density
  and Wobbe index from composition), Table 3: propane, isobutane and ammonia; carbon dioxide
  and nitrogen carry 0.  The halogenated refrigerants carry none (not in that table): their
  heating values are reported as not available.
- Ideal-gas terms written in heat-capacity or absolute-temperature form are converted exactly
  into terms in tau; the collection's enthalpy/entropy offsets are kept as constant and
  tau-linear terms, which only move the reference state (the library's own reference state
  replaces them).
- The surface-tension correlation is reduced with the fluid's critical temperature.  Four
  correlations were published with another one (isobutane 407.81 K, carbon dioxide 304.128 K,
  ammonia 405.4 K, methanol 513.38 K), so for these fluids the file differs from the correlation as published,
  most near the critical point.
- No DOI is recorded for the ammonia equation of state in the collection's bibliography.
- Transport blocks map the published forms term by term: the viscosity's dilute part
  C sqrt(M T)/(sigma^2 Omega*) with C sqrt(M) as one coefficient (kinetic theory with the
  constant 0.026692 where the source names that form, R-125), its initial-density part with
  N_A sigma^3 (N_A = 6.02214129e23, CODATA 2010) and its residual terms with tau = Tred/T
  written as powers of T/Tred; the source's term f (1/(delta0 - delta) - 1/delta0) becomes a
  quotient of rows.  Coefficients in Pa s are scaled exactly to uPa s.  The conductivity's
  mass density is reduced through the equation's molar mass.  The transport limits are those
  of the equation of state (the source gives none).
- Where the source gives a model without all its coefficients (carbon dioxide: viscosity and
  dilute-gas conductivity "hardcoded"), or in a form the blocks do not have (the
  entropy-scaling viscosities of R-32, R-22, R-152a and R-1234yf), the fluid's own model is
  not written: the ECS block supplies that property (R-152a has its published viscosity
  correlation as well, which is used).
- The crossover enhancement takes Tref = 1.5 times the equation's reducing temperature and
  nu = 0.63 where the source gives none.  Fluids without crossover parameters (R-32, R-22,
  R-143a, ammonia) carry the generic values (with the source's cutoff wave number where its
  ECS conductivity gives one) for the corresponding-states enhancement; ammonia's own
  enhancement is the library's ammonia form (NH3).
- Where the source has no corresponding-states data the ECS block uses the reference fluid
  R134A with no correction (psi = chi = 1, the default internal-conductivity factor) and the
  Lennard-Jones values of the fluid's viscosity model; every reference fluid named is a
  bundled file.
- Water, hydrogen, parahydrogen, helium and methanol name the library's fluid-specific correlations
  (`#ETA VS0` with a fluid code; water also `#TCX TC0` and the crossover block in its water
  form) and carry no ECS block.  The collection marks these correlations "hardcoded" and
  gives no numbers: the water coefficients are the formulations' own, and --check evaluates
  the blocks at the check points the formulations print.  Hydrogen, parahydrogen and methanol
  take the published conductivity of the collection (`#TCX TC1`); helium has no conductivity model
  (its correlation's coefficients are not in the collection).
- Against the reference tables the conductivity differs by up to 1e-3: the library's
  crossover form reduces with the fluid's critical density (R-134a's equation reduces with
  another one) and keeps a floor on the susceptibility difference in the dense liquid.

## Licence

The numbers derive from the CoolProp fluid collection, MIT licence, reproduced in
`LICENSE.sources`.
"""


def transport_md(fl, d, eos, bib):
    if fl[0] in FLUID_SPECIFIC:
        return fluid_specific_md(fl, d, eos, bib)
    v, c = own_viscosity(d), own_conductivity(d)
    m = ecs_model(fl, d, eos)
    ecs = lambda x: (ref_md(bib, x["BibTeX"]) if x["BibTeX"] in bib
                     else x["BibTeX"] + " (not in the bibliography)")
    eta = ref_md(bib, v["BibTeX"]) if v else "ECS"
    tcx = (ref_md(bib, c["BibTeX"]) + (" (enhancement NH3)" if tcx_model(d, eos)["tk"] == "NH3" else "")
           if c else "ECS")
    parts = []
    ve, ce = m["visc_src"], m["cond_src"]
    if ve and ce and ve["BibTeX"] == ce["BibTeX"]:
        parts.append("viscosity and conductivity: " + ecs(ve))
    else:
        parts += ["viscosity: " + ecs(ve)] if ve else []
        parts += ["conductivity: " + ecs(ce)] if ce else []
    return "| %s.FLD | %s | %s | %s, %s |" % (fl[0], eta, tcx, m["ref"],
                                             "; ".join(parts) if parts else "no correction")


def write_readme(src, man, bib, outdir):
    rows, trows = [], []
    for fl in FLUIDS:
        d, eos = load_fluid(src, man, fl[1])
        keys = [eos["BibTeX_EOS"]] + ([eos["BibTeX_CP0"]] if eos["BibTeX_CP0"] else [])
        rows.append("| %s.FLD | %s | %s | %s |" % (
            fl[0], fl[6], "; ".join(ref_md(bib, k) for k in keys),
            ref_md(bib, d["ANCILLARIES"]["surface_tension"]["BibTeX"])))
        trows.append(transport_md(fl, d, eos, bib))
    text = README % ("\n".join(rows), ref_md(bib, COLLECTION), "\n".join(trows))
    with open(os.path.join(outdir, "README.md"), "w") as f:
        f.write(text.replace("\n## Notes", ranges_md(src, man) + "\n## Notes", 1))
    with open(os.path.join(src, "LICENSE.CoolProp")) as f, \
            open(os.path.join(outdir, "LICENSE.sources"), "w") as g:
        g.write(f.read())


RANGES_README = """
## Correlation ranges

The source collection gives no validity range for any transport correlation, and the
publications' own ranges are not part of it.  So the lower temperature limit of a fluid's own
viscosity (`#ETA`) and conductivity (`#TCX`) block is the lowest temperature, a whole multiple of
5 K, from which the correlation stays physical up to 0.95 Tc: positive and finite on the
saturated liquid (the saturated-liquid density ancillary) and in the dilute gas, and, for the
viscosity, falling with temperature on the saturated liquid with an Arrhenius slope
d ln(eta)/d(1/T) no more than %s times its value at the normal boiling point (below that
point).  A close-packed-density pole in a residual viscosity makes that slope diverge before
the value turns negative.  Where the correlation passes from the equation of state's lower
limit on, that limit stays; upper temperature and pressure limits are the equation of
state's.  Outside a block's range the library's range check warns, and below the lower limit
(a hard violation) the property comes from the corresponding-states block with error 75 or 76.
`--check` evaluates each block as read at both ends of its range.  Limits raised:

| file | block | lower limit [K] | equation of state's [K] | what fails below |
|---|---|---|---|---|
%s
"""


def ranges_md(src, man):
    rows = []
    for fl in FLUIDS:
        if fl[0] in FLUID_SPECIFIC:
            continue
        d, eos = load_fluid(src, man, fl[1])
        tnbp = normal_boiling_point(d, eos)[0]
        for what, have in (("eta", own_viscosity(d)), ("tcx", own_conductivity(d))):
            if not have:
                continue
            tmin, raised = physical_lower_limit(d, eos, what, tnbp)
            if raised:
                why = ("saturated-liquid viscosity not falling with temperature or its Arrhenius slope"
                       " above the limit (pole of the residual term)" if what == "eta"
                       else "conductivity not positive (dilute gas or saturated liquid)")
                rows.append("| %s.FLD | %s | %s | %s | %s |" % (
                    fl[0], "#ETA" if what == "eta" else "#TCX", num(tmin), num(eos["Ttriple"]), why))
    return RANGES_README % (num(ARRHENIUS_FACTOR), "\n".join(rows))


def ref_md(bib, key):
    _, full, doi = cite(bib, key)
    return full + (", doi:%s" % doi if doi else "")


def tables_for(refdir, fl):
    """The reference-table folder when it holds tables of this fluid, else None."""
    if not refdir:
        return None
    with open(os.path.join(refdir, "fluids.csv")) as f:
        return refdir if any(r["fluid"] == fl[1] for r in csv.DictReader(f)) else None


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
        ppf_main(src, outdir, False)
        print("wrote README.md, LICENSE.sources")
        return 0
    refdir = os.path.join(os.path.dirname(os.path.abspath(src)), "reference")
    refdir = refdir if os.path.isdir(refdir) else None
    cols = ["ar", "ar_t", "ar_d", "a0", "a0_t", "a0_d", "PS", "DL", "DV", "STN", "eta", "tcx", "ecs", "gerg"] + \
           (["ref_p", "ref_dh", "ref_stn", "ref_eta", "ref_tcx"] if refdir else [])
    print("max relative difference, file rows against the JSON terms" +
          (" (ref_*: file against the reference tables)" if refdir else ""))
    print("%-9s" % "file" + "".join("%9s" % c for c in cols))
    failed, read = False, []
    for fl in FLUIDS:
        dev, bad = check_fluid(fl, src, man, os.path.join(outdir, fl[0] + ".FLD"), tables_for(refdir, fl))
        print("%-9s" % fl[0] + "".join("%9.1e" % dev[c] if c in dev else "%9s" % "-" for c in cols))
        for b in bad:
            print("    ", b)
        failed |= bool(bad)
        read.append(dev["read"])
    print("\nas read from the files (g/mol, K, kPa, mol/L, J/(mol K); terms power/Gaussian/"
          "non-analytic/reciprocal-Gaussian):")
    print("%-9s %9s %9s %10s %11s %8s %9s %12s %-9s %s" % ("file", "M", "Tc", "pc", "rhoc", "Ttp",
                                                       "Tred", "rhored", "R", "terms"))
    print("\n".join(read))
    print("constants (M, Tc, pc, rhoc, triple point, reducing values, R, limits, term counts)"
          " and transport blocks:",
          "FAILED" if failed else "equal to the source")
    failed |= ppf_main(src, outdir, True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
