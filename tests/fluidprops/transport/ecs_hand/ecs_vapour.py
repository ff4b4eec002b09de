#!/usr/bin/env python3
"""Hand evaluation of the corresponding-states viscosity of R-32, R-22 and R-143a.

Independent of the library: the equations of state and the reference fluids' viscosity
correlations are evaluated straight from the source collection's JSON files. Two conformal
solutions are compared at the reference tables' states:
  lib   - the library's: equal Z and equal reduced residual Helmholtz energy by Newton, except
          for gas-like states (Z > 0.3, estimated reference pressure below 1.1 pc, density
          below the critical), which keep the critical-ratio defaults f = Tc/Tc0, h = Dc0/Dc;
  exact - the same Newton solution everywhere, gas-like states included.
Modes: report (default) - both solutions against the reference tables' viscosity, state by
state; fixtures - the rows of test_ecs_vapour.cpp; chung - the tables' dilute-gas viscosity of
R-32 and R-22 reproduced with Lennard-Jones parameters estimated from the critical point.
Usage: ecs_vapour.py [SOURCES_DIR [REFERENCE_DIR [report|fixtures|chung]]]
"""
import json
import math
import sys

import os

HERE = os.path.dirname(os.path.abspath(__file__))
# The source collection (the folder tools/mkfluids.py reads) and the reference tables.
SRC = sys.argv[1] if len(sys.argv) > 1 else "/work/shared/data/fluid-sources"
REF = sys.argv[2] if len(sys.argv) > 2 else os.path.join(HERE, "..", "..", "..", "reference")
RGAS = 8.3144598  # the library's constant of the gas-like test


def load(name):
    with open(f"{SRC}/fluids/{name}.json") as fh:
        return json.load(fh)


class Eos:
    def __init__(self, name):
        d = load(name)
        e = d["EOS"][0]
        red = e["STATES"]["reducing"]
        crit = d["STATES"]["critical"]
        self.tz, self.rhoz = red["T"], red["rhomolar"] / 1000
        self.tc, self.dc, self.pc = crit["T"], crit["rhomolar"] / 1000, crit["p"] / 1000
        self.M = e["molar_mass"] * 1000
        self.terms = []
        for t in e["alphar"]:
            if t["type"] == "ResidualHelmholtzPower":
                for n, dd, tt, l in zip(t["n"], t["d"], t["t"], t["l"]):
                    self.terms.append(("p", n, dd, tt, l))
            elif t["type"] == "ResidualHelmholtzGaussian":
                for n, dd, tt, eta, eps, beta, gam in zip(t["n"], t["d"], t["t"], t["eta"],
                                                         t["epsilon"], t["beta"], t["gamma"]):
                    self.terms.append(("g", n, dd, tt, eta, eps, beta, gam))
            else:
                raise ValueError(t["type"])
        self.json = d

    def ar(self, tau, delta):
        """a00, delta a_d, delta^2 a_dd, tau a_t, tau delta a_td."""
        a = [0.0] * 5
        for term in self.terms:
            if term[0] == "p":
                _, n, d, t, l = term
                phi = n * delta ** d * tau ** t
                if l > 0:
                    dl = delta ** l
                    phi *= math.exp(-dl)
                    gd, gdd = d - l * dl, (d - l * dl) * (d - 1 - l * dl) - l * l * dl
                else:
                    gd, gdd = d, d * (d - 1)
                gt = t
            else:
                _, n, d, t, eta, eps, beta, gam = term
                phi = n * delta ** d * tau ** t * math.exp(-eta * (delta - eps) ** 2 - beta * (tau - gam) ** 2)
                gd = d - 2 * eta * delta * (delta - eps)
                gdd = gd * gd - d - 2 * eta * delta * delta
                gt = t - 2 * beta * tau * (tau - gam)
            a[0] += phi
            a[1] += phi * gd
            a[2] += phi * gdd
            a[3] += phi * gt
            a[4] += phi * gt * gd
        return a

    def arz(self, T, D):
        a = self.ar(self.tz / T, D / self.rhoz)
        return a[0], 1 + a[1]


def conformal(ref, art, zt, t0, rho0, shortcut):
    """Conformal T0, rho0 of the reference fluid: equal ar and Z (Newton on tau, delta)."""
    if shortcut and zt > 0.3 and 1.1 * ref.pc > RGAS * zt * t0 * rho0 and rho0 < ref.dc:
        return t0, rho0, "defaults"
    # The library's tolerances; the exact solution is pushed to round-off.
    tol, steptol = (1e-7, 1e-12) if shortcut else (1e-15, 1e-15)
    tau, delta = ref.tz / t0, rho0 / ref.rhoz
    for _ in range(201):
        a00, a01, a02, a10, a11 = ref.ar(tau, delta)
        if 1 + 2 * a01 + a02 < 0:
            if ref.rhoz * delta > ref.dc:
                delta *= 1.04
            else:
                tau *= 0.96
            continue
        r1, r2 = art - a00, zt - 1 - a01
        if abs(r1) + abs(r2) < tol:
            break
        j11, j12, j21, j22 = a10 / tau, a01 / delta, a11 / tau, (a01 + a02) / delta
        det = j11 * j22 - j12 * j21
        dt = (j22 * r1 - j12 * r2) / det
        dd = (j11 * r2 - j21 * r1) / det
        tau += math.copysign(min(abs(dt), 0.2 * tau), dt if dt != 0 else 1)
        delta += math.copysign(min(abs(dd), 0.2 * delta), dd if dd != 0 else 1)
        if abs(dt) + abs(dd) < steptol:
            break
    return ref.tz / tau, ref.rhoz * delta, "newton"


def omega22_neufeld(ts):
    return 1.16145 / ts ** 0.14874 + 0.52487 * math.exp(-0.7732 * ts) + 2.16178 * math.exp(-2.43787 * ts)


class RefViscosity:
    """Dilute, initial-density (Rainwater-Friend) and higher-order parts of a reference fluid,
    in uPa s, as its source block gives them."""

    def __init__(self, eos):
        v = eos.json["TRANSPORT"]["viscosity"]
        if isinstance(v, list):
            v = v[0]
        self.v = v
        self.sigma = v["sigma_eta"] * 1e9
        self.eps = v["epsilon_over_k"]

    def dilute(self, T):
        dl = self.v["dilute"]
        ts = T / self.eps
        lnom = sum(a * math.log(ts) ** t for a, t in zip(dl["a"], dl["t"]))
        return dl["C"] * 1e6 * math.sqrt(dl["molar_mass"] * 1000 * T) / (self.sigma ** 2 * math.exp(lnom))

    def bstar(self, T):
        i = self.v["initial_density"]
        ts = T / self.eps
        return sum(b * ts ** t for b, t in zip(i["b"], i["t"]))

    def higher(self, T, D):
        h = self.v["higher_order"]
        tau, delta = h["T_reduce"] / T, D / (h["rhomolar_reduce"] / 1000)
        s = sum(a * delta ** d1 * tau ** t1 * math.exp(g * delta ** l)
                for a, d1, t1, g, l in zip(h["a"], h["d1"], h["t1"], h["gamma"], h["l"]))
        f = sum(fv * delta ** d2 * tau ** t2 for fv, d2, t2 in zip(h["f"], h["d2"], h["t2"]))
        d0 = sum(g * tau ** hh for g, hh in zip(h["g"], h["h"])) / sum(p * tau ** q for p, q in zip(h["p"], h["q"]))
        return (s + f * (1 / (d0 - delta) - 1 / d0)) * 1e6

    def residual(self, T, D):
        """Initial-density plus higher-order part (all but the dilute gas)."""
        b = 0.602214129 * self.sigma ** 3 * self.bstar(T)  # L/mol, N_A of the source
        return self.dilute(T) * b * D + self.higher(T, D)


REFS = {"R134a": "R134a", "Propane": "n-Propane"}


class EcsFluid:
    def __init__(self, name):
        self.eos = Eos(name)
        v = self.eos.json["TRANSPORT"]["viscosity"]
        self.ecs = [b for b in (v if isinstance(v, list) else [v]) if b["type"] == "ECS"][0]
        self.ref = Eos(REFS[self.ecs["reference_fluid"]])
        self.refvis = RefViscosity(self.ref)
        self.sigma = self.ecs["sigma_eta"] * 1e9
        self.eps = self.ecs["epsilon_over_k"]

    def dilute(self, T, c=0.026692):
        return c * math.sqrt(self.eos.M * T) / (self.sigma ** 2 * omega22_neufeld(T / self.eps))

    def psi(self, D):
        p = self.ecs["psi"]
        dr = D / (p["rhomolar_reducing"] / 1000)
        return sum(a * dr ** t for a, t in zip(p["a"], p["t"]))

    def state(self, T, D, shortcut):
        art, zt = self.eos.arz(T, D)
        e, r = self.eos, self.ref
        t0, rho0, how = conformal(r, art, zt, T * r.tc / e.tc, D * r.dc / e.dc, shortcut)
        return t0, rho0, how, art, zt

    def viscosity(self, T, D, shortcut, c=0.026692):
        t0, rho0, how, _, _ = self.state(T, D, shortcut)
        f, h = T / t0, rho0 / D
        feta = math.sqrt(f * self.eos.M / self.ref.M) / h ** (2 / 3)
        etar = self.refvis.residual(t0, rho0 * self.psi(D))
        return self.dilute(T, c) + feta * etar, t0, rho0, how


def table(name):
    rows = []
    for kind in ("sat", "single"):
        with open(f"{REF}/{name}_{kind}.csv") as fh:
            head = fh.readline().strip().split(",")
            for line in fh:
                r = dict(zip(head, line.strip().split(",")))
                if kind == "sat":
                    rows.append(("satV", float(r["T_K"]), float(r["Dv_mol_per_L"]), r["viscv_uPa_s"]))
                    rows.append(("satL", float(r["T_K"]), float(r["Dl_mol_per_L"]), r["viscl_uPa_s"]))
                else:
                    rows.append((r["phase"][:8], float(r["T_K"]), float(r["D_mol_per_L"]), r["visc_uPa_s"]))
    return rows


# States of the test table: three saturated-vapour densities of each fluid (from the
# reference tables) and one liquid state, where the conformal state is solved by Newton.
CASES = {
    "R32": [(233.56268181818183, None), (288.8962909090909, None), (344.22990000000004, None),
            (244.0, 22.15365499224115)],
    "R22": [(230.35686363636364, None), (296.1329818181818, None), (361.9091, None),
            (242.5, 15.994193676633188)],
    "R143a": [(229.10358545454545, None), (291.86717090909093, None), (338.93986, None),
              (253.5, 12.990334538397407)],
}


def sat_vapour_density(name, T):
    with open(f"{REF}/{name}_sat.csv") as fh:
        head = fh.readline().strip().split(",")
        for line in fh:
            r = dict(zip(head, line.strip().split(",")))
            if float(r["T_K"]) == T:
                return float(r["T_K"]), float(r["Dv_mol_per_L"])
    raise KeyError(T)


def fixtures():
    """C++ rows: file, T, D, dilute viscosity, T0, rho0, viscosity."""
    files = {"R32": "R32", "R22": "R22", "R143a": "R143A"}
    for name, states in CASES.items():
        fl = EcsFluid(name)
        for T, D in states:
            if D is None:
                T, D = sat_vapour_density(name, T)
            eta, t0, rho0, how = fl.viscosity(T, D, True)
            print(f'    {{"{files[name]}", {T!r}, {D!r}, {fl.dilute(T)!r}, {t0!r}, {rho0!r}, {eta!r}}},  // {how}')
        for T in (150.0, 250.0, 400.0):
            print(f'    // {files[name]} dilute {T}: {fl.dilute(T)!r}')


def report():
    for name in ("R32", "R22", "R143a"):
        fl = EcsFluid(name)
        print(f"== {name} (reference {fl.ecs['reference_fluid']})")
        print(f"{'where':8} {'T':>8} {'D':>10} {'T0 lib':>10} {'rho0 lib':>10} {'T0 exact':>10} "
              f"{'rho0 exact':>10} {'eta lib':>10} {'eta exact':>10} {'table':>10} {'lib/tab-1':>10} {'ex/tab-1':>10}")
        for where, T, D, tab in table(name):
            el, t0l, r0l, how = fl.viscosity(T, D, True)
            try:
                ee, t0e, r0e, _ = fl.viscosity(T, D, False)
            except (ZeroDivisionError, OverflowError, ValueError):
                ee = t0e = r0e = float("nan")
            tv = float(tab) if tab else float("nan")
            print(f"{where:8} {T:8.3f} {D:10.5g} {t0l:10.4f} {r0l:10.6f} {t0e:10.4f} {r0e:10.6f} "
                  f"{el:10.5f} {ee:10.5f} {tv:10.5f} {el / tv - 1:10.2e} {ee / tv - 1:10.2e} {how}")


def chung():
    """The tables' dilute viscosity of R-32 and R-22: Lennard-Jones parameters from the
    critical point (sigma = 0.0809 Vc^(1/3) nm, epsilon/k = Tc/1.2593), not the ECS block's."""
    for name in ("R32", "R22"):
        fl = EcsFluid(name)
        e = fl.eos
        sig, eps = 0.0809 * (1000 / e.dc) ** (1 / 3), e.tc / 1.2593
        where, T, D, tab = min(table(name), key=lambda r: r[2])
        own = fl.dilute(T)
        est = 0.026692 * math.sqrt(e.M * T) / (sig ** 2 * omega22_neufeld(T / eps))
        print(f"{name} T={T} D={D:.3g}: table {float(tab)!r}; own LJ ({fl.sigma}, {fl.eps}) {own!r} "
              f"({own / float(tab) - 1:.2e}); critical-point LJ ({sig:.6f}, {eps:.4f}) {est!r} "
              f"({est / float(tab) - 1:.2e})")


if __name__ == "__main__":
    mode = sys.argv[3] if len(sys.argv) > 3 else "report"
    {"report": report, "fixtures": fixtures, "chung": chung}[mode]()
