#!/usr/bin/env python3
"""Write the Veltrix predefined-mixture files (.MIX) of the refrigerant blends whose
components are bundled fluid files, and check the written files.

    python3 tools/mkmix.py [--sources DIR] [--crit BIN]           write data/mixtures/*.MIX
    python3 tools/mkmix.py --check [--sources DIR] [--crit BIN]   re-read them and compare

DIR is the fluid-source collection (default as for tools/mkbnc.py).  Compositions are the
ASHRAE mass fractions of mixtures/ASHRAE_predefined_2026.tsv turned into mole fractions with
the molar masses of the bundled fluid files; the check compares them with the mole fractions
of mixtures/predefined_mixtures.json as well.  The critical point on line 2 is that of the
blend's published pseudo-pure equation (fluids_pseudo_pure_blends); for a blend without one,
BIN (the tools/mixcrit program of the build) computes it with the library's mixture model from
the bundled fluid files and HMX.BNC.  A blend whose critical point is neither published nor
found is not written (the library would otherwise return an invented critical point for it).
Python 3 standard library only.
"""
import json
import os
import re
import subprocess
import sys
from decimal import Decimal, getcontext

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mkbnc  # noqa: E402  (source folder and the shared BibTeX reader)

getcontext().prec = 40
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
FLDDIR = os.path.join(ROOT, "data", "fluids")
OUTDIR = os.path.join(ROOT, "data", "mixtures")

# ASHRAE designations of the components (without "R-") and their bundled fluid files.
COMPONENTS = {"32": "R32", "125": "R125", "134a": "R134A", "143a": "R143A", "22": "R22",
              "152a": "R152A", "1234yf": "R1234YF", "290": "PROPANE", "600a": "ISOBUTAN",
              "600": "BUTANE", "744": "CO2", "717": "AMMONIA", "728": "NITROGEN",
              "170": "ETHANE", "50": "METHANE", "601": "PENTANE", "740": "ARGON",
              "702": "HYDROGEN"}
TABLE = "ASHRAE_predefined_2026.tsv"
# Other spellings of the bundled fluids in predefined_mixtures.json.
SPELLINGS = {"R290": "PROPANE", "R600A": "ISOBUTAN", "R600": "BUTANE", "R744": "CO2",
             "R717": "AMMONIA", "R170": "ETHANE", "R50": "METHANE", "R728": "NITROGEN"}


def bundled_name(name):
    u = name.upper()
    return SPELLINGS.get(u, u)


def molar_mass(name):
    """Molar mass (g/mol) as the bundled file's header line 6 states it, exact as written."""
    lines = open(os.path.join(FLDDIR, name + ".FLD"), encoding="latin-1").read().splitlines()
    return Decimal(lines[5].split("!")[0].strip())


def ashrae(src):
    """{blend number: [(component designation, mass percent as written)]} of the table."""
    out = {}
    for ln in open(os.path.join(src, "mixtures", TABLE), encoding="utf-8"):
        if ln.startswith("#") or not ln.strip():
            continue
        num, comp = ln.rstrip("\n").split("\t")[:2]
        m = re.match(r"\s*R-([^ ]+)\s*\(([^)]*)\)", comp)
        if not m:
            continue
        names, fracs = m.group(1).split("/"), m.group(2).split("/")
        if len(names) != len(fracs):
            raise SystemExit("%s: %d names, %d fractions" % (num, len(names), len(fracs)))
        # The table writes later components without their "R-".
        out[num.strip()] = list(zip(names, (Decimal(f.strip()) for f in fracs)))
    return out


def pseudo_pure(src, name):
    path = os.path.join(src, "fluids_pseudo_pure_blends", name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f, parse_float=Decimal)


def blends(src):
    """The blends to write: dicts with name, files, mass and mole fractions, critical point,
    source notes; and the blends left out with their reasons."""
    bib = mkbnc.load_bib(os.path.join(src, "CoolPropBibTeXLibrary.bib"))
    todo, left = [], []
    for num, comps in ashrae(src).items():
        name = "R" + num
        files = [COMPONENTS.get(c) for c, _ in comps]
        if None in files:
            continue
        pp = pseudo_pure(src, name)
        total = sum(w for _, w in comps)
        if abs(total - 100) > Decimal("0.01"):
            raise SystemExit("%s: mass fractions sum to %s" % (name, total))
        w = [f / total for _, f in comps]
        M = [molar_mass(f) for f in files]
        moles = [wi / mi for wi, mi in zip(w, M)]
        x = [m / sum(moles) for m in moles]
        b = {"name": name, "files": files, "w": w, "x": x, "M": 1 / sum(moles),
             "designation": "R-" + "/".join(c for c, _ in comps),
             "mass": "/".join(str(f) for _, f in comps)}
        if pp is None:
            left.append(b)
            continue
        crit = pp["STATES"]["critical"]
        key = pp["EOS"][0]["BibTeX_EOS"]
        todo.append({**b, "Tc": crit["T"], "pc": crit["p"] / 1000,
                     "Dc": crit["rhomolar"] / 1000, "crit_src": mkbnc.cite(bib, key),
                     "designation": "R-" + "/".join(c for c, _ in comps),
                     "mass": "/".join(str(f) for _, f in comps)})
    todo += collection_only(src, bib, {b["name"] for b in todo} | {b["name"] for b in left})
    return todo, left


def computed(left, crit):
    """The blends of left whose critical point the mixcrit program finds, and the rest."""
    if not crit or not left:
        return [], left
    text = "".join("%s %d %s %s\n" % (b["name"], len(b["files"]), " ".join(f + ".FLD" for f in b["files"]),
                                      " ".join(num(v) for v in b["x"])) for b in left)
    out = subprocess.run([crit], input=text, capture_output=True, text=True, check=True).stdout
    found = {}
    for ln in out.splitlines():
        name, code, t, p, d = ln.split()
        if int(code) <= 0 and float(t) > 0 and float(p) > 0 and float(d) > 0:
            found[name] = (float(t), float(p), float(d))
    done, rest = [], []
    for b in left:
        if b["name"] in found:
            t, p, d = found[b["name"]]
            done.append({**b, "Tc": t, "pc": p, "Dc": d, "crit_src": None,
                         "designation": b.get("designation"), "mass": b.get("mass")})
        else:
            rest.append(b)
    return done, rest


def collection_only(src, bib, known):
    """Blends the ASHRAE table lacks (the azeotropes of the 500 series) but the collection's
    predefined_mixtures.json gives, in mole fractions, with a published critical point."""
    with open(os.path.join(src, "mixtures", "predefined_mixtures.json")) as f:
        pre = json.load(f, parse_float=Decimal)
    out = []
    bundled = set(COMPONENTS.values())
    for m in pre:
        name = m["name"]
        if name in known or not set(m["fluids"]) <= bundled:
            continue
        pp = pseudo_pure(src, name)
        if pp is None:
            continue
        x = [Decimal(v) for v in m["mole_fractions"]]
        x = [v / sum(x) for v in x]
        M = sum(v * molar_mass(f) for v, f in zip(x, m["fluids"]))
        crit = pp["STATES"]["critical"]
        out.append({"name": name, "files": list(m["fluids"]), "x": x, "M": M, "Tc": crit["T"],
                    "pc": crit["p"] / 1000, "Dc": crit["rhomolar"] / 1000,
                    "crit_src": mkbnc.cite(bib, pp["EOS"][0]["BibTeX_EOS"]), "designation": None})
    return out


def num(x):
    return repr(float(x))


def composition_note(b):
    if b["designation"] is None:
        return ["!Composition: the mole fractions of mixtures/predefined_mixtures.json of the",
                "!fluid-source collection (the ASHRAE table there has no 500-series blends)."]
    return ["!Composition: %s (%s mass %%), ASHRAE Standard 34 designations" % (b["designation"], b["mass"]),
            "!(mixtures/%s of the fluid-source collection), as mole fractions" % TABLE,
            "!with the molar masses of the bundled fluid files."]


def crit_note(b):
    if b["crit_src"] is None:
        return ["!Critical point: computed by tools/mixcrit with the library's mixture model",
                "!(CRTPNT) from the bundled fluid files and HMX.BNC; no published value."]
    return ["!Critical point: that of the blend's pseudo-pure equation:",
            "!" + b["crit_src"][0], "!" + b["crit_src"][1].strip()]


def write(src, crit):
    todo, left = blends(src)
    done, left = computed(left, crit)
    todo += done
    os.makedirs(OUTDIR, exist_ok=True)
    for b in todo:
        out = [b["name"],
               "%s %s %s %s" % (num(b["M"]), num(b["Tc"]), num(b["pc"]), num(b["Dc"])),
               str(len(b["files"]))]
        out += [f + ".FLD" for f in b["files"]]
        out += [" ".join(num(v) for v in b["x"]), "0"]
        out += ["",
                "!Molar mass [g/mol], critical temperature [K], pressure [kPa], density [mol/L];",
                "!component count, fluid files, mole fractions, and 0 (no parameters of its own).",
                "!Written by tools/mkmix.py; do not edit by hand.",
] + composition_note(b) + crit_note(b)
        with open(os.path.join(OUTDIR, b["name"] + ".MIX"), "w", newline="\n") as f:
            f.write("\n".join(out) + "\n")
        print("wrote", os.path.join(OUTDIR, b["name"] + ".MIX"))
    for b in left:
        print("left out %s: no published critical point%s" % (b["name"], ", none found" if crit else ""))
    return 0


def read_mix(path):
    """The file as the library reads it: name, 4 numbers, count, names, fractions, flag."""
    lines = open(path).read().split("\n")
    pos = [0]

    def values(n, cast=float):
        vals = []
        while len(vals) < n:
            vals += [cast(t) for t in re.split(r"[,\s]+", lines[pos[0]].strip()) if t]
            pos[0] += 1
        return vals[:n]
    name = lines[0]
    pos[0] = 1
    head = values(4)
    (n,) = values(1, int)
    files = lines[pos[0]:pos[0] + n]
    pos[0] += n
    x = values(n)
    (flag,) = values(1, int)
    return {"name": name, "head": head, "n": n, "files": files, "x": x, "flag": flag}


def check(src, crit):
    todo, left = blends(src)
    done, _ = computed(left, crit)
    todo += done
    with open(os.path.join(src, "mixtures", "predefined_mixtures.json")) as f:
        pre = {m["name"]: m for m in json.load(f)}
    bad = False
    print("%-7s %-28s %9s %9s %9s %s" % ("blend", "files", "Tc", "pc", "Dc", "|x - source| (mole)"))
    written = {os.path.splitext(f)[0] for f in os.listdir(OUTDIR) if f.endswith(".MIX")}
    if not crit:   # without the program the computed ones are checked as they stand
        todo += [dict(b, crit_src=None, Tc=0, pc=0, Dc=0) for b in left if b["name"] in written]
    if written != {b["name"] for b in todo}:
        print("files differ from the blends to write:", sorted(written ^ {b["name"] for b in todo}))
        bad = True
    for b in todo:
        r = read_mix(os.path.join(OUTDIR, b["name"] + ".MIX"))
        faults = []
        if r["name"] != b["name"] or r["files"] != [f + ".FLD" for f in b["files"]] or r["flag"] != 0:
            faults.append("name, files or flag")
        if b["crit_src"] is None and not crit:
            pass
        elif r["head"] != [float(b[k]) for k in ("M", "Tc", "pc", "Dc")]:
            faults.append("line 2")
        if r["x"] != [float(v) for v in b["x"]] or abs(sum(r["x"]) - 1) > 1e-12:
            faults.append("mole fractions")
        if not 1 <= r["n"] <= 20 or any(not os.path.exists(os.path.join(FLDDIR, f)) for f in r["files"]):
            faults.append("count or a fluid file that is not bundled")
        dev = "-"
        if b["name"] in pre:
            p = pre[b["name"]]
            ref = dict(zip((bundled_name(f) for f in p["fluids"]), p["mole_fractions"]))
            if set(ref) != set(b["files"]):
                faults.append("components differ from predefined_mixtures.json")
            else:
                d = max(abs(x - ref[f]) for f, x in zip(b["files"], r["x"]))
                dev = "%.1e" % d
                if d > 1e-5:
                    faults.append("composition differs from predefined_mixtures.json by %.1e" % d)
        print("%-7s %-28s %9s %9s %9s %s" % (b["name"], "/".join(b["files"]), num(b["Tc"]), num(b["pc"]),
                                             num(b["Dc"]), dev))
        for f in faults:
            print("    ", f)
        bad |= bool(faults)
    print("mixture files:", "FAILED" if bad else "equal to the sources")
    return 1 if bad else 0


def main(argv):
    src = mkbnc.sources_dir(argv)
    crit = argv[argv.index("--crit") + 1] if "--crit" in argv else None
    return check(src, crit) if "--check" in argv else write(src, crit)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
