// Saturated states at given entropy. Along the saturation line, parametrised by density from
// the low-temperature liquid through the bounding point to the low-temperature vapour, the
// entropy rises on the liquid side and may pass a maximum (point 1) and a minimum (point 2) on
// the vapour side; each monotonic piece is searched for its root on its own.
#include "flash/sats.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "vxphase.h"
#include "vxtypes.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/inputcheck.h"
#include "core/libstate.h"
#include "core/numutil.h"
#include "core/rootstep.h"
#include "core/satstate.h"

#include "critical/bounding.h"

#include "ancillary/meltsubl.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/trpsat.h"

#include "saturation/saturation.h"

#include "flash/abfl1.h"

namespace veltrix {

namespace {

double entropy(double t, double d, const double* z) {
    double s = 0;
    EHSVAL(kInS, t, d, z, s);
    return s;
}

// The icomp > 0 test comes first because 0 stands for a mixture, which has no single entry in
// FLUIDK to look up.
bool waterLike(int icomp) { return icomp > 0 && (FLUIDK.ifluidid[icomp] == 1 || FLUIDK.ifluidid[icomp] == 3); }

// The ends of the saturation line both searches walk: the bounding point (its errors are the
// searches' business, not the caller's) and the equation of state's lowest temperature.
struct LineEnds {
    double tb = 0, db = 0, tmin = 0;
};

LineEnds lineEnds(int icomp, const double* z) {
    LineEnds r;
    double pb = 0;
    int ec = 0;
    std::string em;
    CRITLKUP(icomp, z, r.tb, pb, r.db, ec, em);
    double tmaxe = 0, dmaxe = 0, pmaxe = 0;
    MODLIMS("EOS", z, r.tmin, tmaxe, dmaxe, pmaxe);
    return r;
}

// The extremes search of SATSEXTR: kind 0 the melting-line liquid, 1 the vapour extreme near
// the bounding point, 2 a second vapour extreme at lower temperature.
void findExtremes(const double* z) {
    SatsmaxArea& c = SATSMAX;
    // A non-zero t[1] marks the extremes as found, and they are then reused without comparing z.
    // While the extreme near the bounding point has not been found, each call searches again.
    if (c.t[1] != 0) return;
    SATSTATE.satcore = 0;
    const int icomp = PURECMP(z);
    const LineEnds ends = lineEnds(icomp, z);
    const double tb = ends.tb, tmin = ends.tmin;
    PerComp<double> x{}, y{};
    std::string em = blankText();
    int first = 1;
    if (waterLike(icomp)) {
        // For these fluids the melting-line point comes directly from ICEH2O at a fixed
        // temperature, so the loop below starts at kind 1.
        double t = kIceLowestDensity, ph = 0, dl = 0;
        ICEH2O(t, ph, dl);
        c.t[0] = t;
        c.d[0] = dl;
        c.s[0] = entropy(t, dl, z);
    } else if (icomp > 0) {
        const double tt = FLUIDK.ttpn[icomp];
        double p1 = 0, dl1 = 0, dv1 = 0, pm = 0, dlm = 0, dvm = 0;
        int e1 = 0, e2 = 0;
        SATT(tt, z, kphLiquid, p1, dl1, dv1, x.data(), y.data(), e1, em);
        SATT(tt + 1, z, kphMelting, pm, dlm, dvm, x.data(), y.data(), e2, em);
        // The melting-line search is worthwhile only if the liquid entropy falls on leaving the
        // triple point, tested 1 K above it: 0 at the triple point and -0.1 on the melting line
        // mean a minimum may lie further up. A melting pressure of practically zero rules the
        // search out.
        if (e1 <= 0 && e2 <= 0 && entropy(tt + 1, dlm, z) < entropy(tt, dl1, z)) first = pm > 1e-10 ? 0 : 1;
    }
    for (int kind = first; kind <= 2; ++kind) {
        // Starting temperatures for tb = 600 and tmin = 300: 315 on the melting line, 570 for the
        // extreme near the bounding point and 390 for the second one.
        double t = kind == 0   ? tmin + tmin / 20
                   : kind == 1 ? tb - tb / 20
                               : 0.30000001192092896 * tb + 0.699999988079071 * tmin;
        RootStepWork rw;
        double xs = 0;
        ROOTSTEP(0, 0, 0, rw, xs, 0);
        const int satKind = kind == 0 ? kphMelting : kphVapour;
        bool anyOk = false;
        int lastCode = 1;
        double res = 1e20, tfound = 0, dfound = 0, sfound = 0;
        for (int pass = 1; pass <= 15; ++pass) {
            double pa = 0, pbb = 0, dla = 0, dva = 0, dlb = 0, dvb = 0;
            int e1 = 0, e2 = 0;
            SATT(t + 0.1, z, satKind, pa, dla, dva, x.data(), y.data(), e1, em);
            SATT(t - 0.1, z, satKind, pbb, dlb, dvb, x.data(), y.data(), e2, em);
            if (e1 > 0 || e2 > 0) {
                lastCode = std::max(e1, e2);
                t += tb / 100;
            } else {
                lastCode = 0;
                const double da = kind == 0 ? dla : dva, dbb = kind == 0 ? dlb : dvb;
                const double sa = entropy(t + 0.1, da, z), sb = entropy(t - 0.1, dbb, z);
                // An extreme is where the entropy difference across 0.2 K changes sign, so this
                // difference serves as the residual and the means of the two points as the result.
                res = sa - sb;
                tfound = t;
                dfound = (da + dbb) / 2;
                sfound = (sa + sb) / 2;
                if (std::fabs(res) < 1e-7) break;
                rw.x[1] = t;
                rw.f[1] = res;
                ROOTSTEP(anyOk ? 1234 : 1, 0, 0, rw, t, pass);
                if (pass == 1) t += tb / 100;
                anyOk = true;
            }
            // Brings a temperature that ran past the bounding point back below it. For a low tb
            // the step of 50 can overshoot zero: tb = 40 and t = 41 give -9, which becomes 20.
            if (t > tb) t -= 50;
            if (t <= 0) t = tb / 2;
        }
        // Accepts a residual up to 100 times the one that ends the loop early, provided the last
        // pass had both points. Otherwise the entry is left as it was.
        if (lastCode <= 0 && std::fabs(res) < 1e-5) {
            c.t[kind] = tfound;
            c.d[kind] = dfound;
            // The maximum is stored slightly high and the minimum slightly low, 10 becoming
            // 10.0001 or 9.9999, so that an entropy right at the extreme still falls inside the
            // pieces next to it.
            c.s[kind] = sfound * (kind == 1 ? 1.00001 : kind == 2 ? 0.99999 : 1.0);
        }
    }
}

// The pointers lead to the caller's output arguments, so storing root i writes them directly; n is
// copied to nroot only at the end.
struct Roots {
    int n = 0;
    int* k[3];
    double *t[3], *p[3], *d[3];
};

}  // namespace

void SATSEXTR(const double* z, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (refuseWithoutSystem("SATSEXTR", errcode, errmsg)) return;
    // The result goes to SATSMAX alone; a search that finds nothing raises no error here.
    findExtremes(z);
}

void SATS(double s, const double* z, int kph, int& nroot, int& k1, double& t1, double& p1, double& d1, int& k2,
          double& t2, double& p2, double& d2, int& k3, double& t3, double& p3, double& d3, int& errcode,
          std::string& errmsg) {
    if (refuseInputs("SATS", {{"S", s}}, z, errcode, errmsg)) {
        setNotSet(t1, p1, d1, t2, p2, d2, t3, p3, d3);
        nroot = k1 = k2 = k3 = 0;
        return;
    }
    clearErr(errcode, errmsg);
    nroot = k1 = k2 = k3 = 0;
    t1 = p1 = d1 = t2 = p2 = d2 = t3 = p3 = d3 = 0;
    Roots out{0, {&k1, &k2, &k3}, {&t1, &t2, &t3}, {&p1, &p2, &p3}, {&d1, &d2, &d3}};
    // Every return from here on has to pass through finish, which takes this increment back.
    ++ERRSTATE.ierrdepth;
    SATSTATE.satcore = 0;
    const int icomp = PURECMP(z);
    int cap = icomp > 0 ? 30 : 20;
    const LineEnds ends = lineEnds(icomp, z);
    const double tb = ends.tb, db = ends.db, tmin = ends.tmin;
    PerComp<double> x{}, y{};
    std::string em = blankText();
    const FluidkArea& fk = FLUIDK;
    double tlo = tmin, dllo = 0, dvlo = 0;
    if (icomp > 0) {
        double tt = 0, pt = 0, dl = 0, dv = 0;
        int ec = 0;
        TRPSAT(1, icomp, z, tt, pt, dl, dv, ec, em);
        tlo = fk.ttpn[icomp];
        dllo = fk.ifluidid[icomp] == 1 ? 55.504316178 : fk.ifluidid[icomp] == 3 ? 55.215501986 : fk.dtpn[icomp];
        dvlo = fk.dtpv[icomp];
    } else {
        // The lowest temperature at which the core gives both the bubble and the dew point.
        for (double t = tmin; t <= tb; t += 5) {
            double pp = 0, d = 0, dl = 0, dv = 0, q = 0, tt = t;
            int ec = 0;
            SATTP(tt, pp, z, 1, 0, d, dl, dv, x.data(), y.data(), q, ec, em);
            if (noAnswer(ec)) continue;
            // Saved because the dew-point call that follows overwrites dl. Both points must
            // succeed at the same temperature; if none does, tlo stays at tmin with both densities
            // 0.
            const double dlb = dl;
            tt = t;
            SATTP(tt, pp, z, 2, 0, d, dl, dv, x.data(), y.data(), q, ec, em);
            if (noAnswer(ec)) continue;
            tlo = t;
            dllo = dlb;
            dvlo = dv;
            break;
        }
    }
    // Entropy at the bounding point, which separates the liquid side from the vapour side when no
    // vapour extreme is known.
    const double sc = entropy(tb, db, z);
    findExtremes(z);
    const SatsmaxArea& m = SATSMAX;
    double sllo = entropy(tlo, dllo, z);
    const double svlo = entropy(tlo, dvlo, z);
    double dlend = dllo;
    const bool have1 = m.t[1] != 0, have2 = m.t[2] != 0, have0 = m.t[0] != 0;

    // kind names the piece searched: 1 from the liquid end to the maximum, 2 between maximum and
    // minimum, -2 from the minimum to the vapour end, -1 from the bounding point to the vapour end
    // when no maximum is known, 3 and -3 the melting line, 4 sublimation. An entropy above the
    // maximum can only lie on -2.
    int kind = have1 ? 1 : -1;
    if (have1 && s > m.s[1]) kind = -2;
    if (s < sc) {
        if (kph == kphLiquid) kind = 1;
        if (kind == -1) kind = 1;
    }
    if (icomp > 0 && kph >= kphMelting) {
        kind = kph;
        // When the melting line has a minimum, entropies below the triple-point liquid occur on
        // both sides of it, so -3 searches the near side first. From the triple-point value upward
        // only the far side is left, and the search begins at the minimum.
        if (kph == kphMelting && have0) {
            if (s < sllo) {
                kind = -3;
            } else {
                dlend = m.d[0];
                sllo = m.s[0];
            }
        }
    }

    bool failed = false;
    // Only the outermost call checks the state or builds the text. Any root found takes the first
    // branch, even if another piece failed.
    auto finish = [&] {
        --ERRSTATE.ierrdepth;
        if (ERRSTATE.ierrdepth != 0) return;
        if (out.n > 0)
            FLSHCHK("S5", t1, d1, p1, z, errcode, errmsg);
        else if (errcode != 0)
            ERRTEXT(errcode, errmsg);
    };

    // The range checks come before any iteration, because an entropy outside the piece would leave
    // the root search without a sign change.
    if (std::abs(kind) == 4 && s < svlo) {
        RECERR(kErrSatSBelowTriple, 0, " ", " ", s, svlo, 0, errcode, errmsg);
        finish();
        return;
    }
    if ((kind == 3 && s < sllo) || (kind == -3 && s < m.s[0])) {
        RECERR(kErrSatSBelowMin, 0, " ", " ", s, kind == 3 ? sllo : m.s[0], 0, errcode, errmsg);
        finish();
        return;
    }
    // The limit reported is the larger of the maximum and the low-temperature vapour value, since
    // either can be the highest entropy on the line.
    if (std::abs(kind) <= 2 && s > svlo && (!have1 || s > m.s[1])) {
        RECERR(kErrSatSAboveMax, 0, " ", " ", s, have1 ? std::max(svlo, m.s[1]) : svlo, 0, errcode, errmsg);
        finish();
        return;
    }

    bool restarted = false;
    while (true) {
        RootStepWork rw;
        double xs = 0;
        ROOTSTEP(0, 0, 0, rw, xs, 0);
        // Gives the root step a known point of the line with its residual, without spending a
        // saturation call. xs takes whatever the step proposes, so the starting density chosen
        // below is not affected.
        auto registerEnd = [&](double d, double se) {
            rw.x[1] = d;
            rw.f[1] = se - s;
            xs = d;
            ROOTSTEP(1, 0, 0, rw, xs, 0);
        };
        const bool vapourEnd = kind == 4 || kind == -2 || (kind == -1 && s > sc);
        if (kind == 2)
            registerEnd(m.d[2], m.s[2]);
        else if (vapourEnd)
            registerEnd(dvlo, svlo);
        else
            registerEnd(dlend, sllo);
        // The second end of the piece is registered only where its density is known; otherwise the
        // search starts from one end and its first guess.
        if ((kind == 1 || kind == 2) && m.d[1] != 0)
            registerEnd(m.d[1], m.s[1]);
        else if (kind == -1 && db != 0)
            registerEnd(db, sc);
        else if (kind == -2 && s > m.s[1] && m.d[2] != 0)
            registerEnd(m.d[2], m.s[2]);
        else if (kind == -3 && m.d[0] != 0)
            registerEnd(m.d[0], m.s[0]);
        // Starts in the middle of the piece, for example 14 between a liquid end of 20 and db = 8.
        // Sublimation starts 20 % below the triple-point vapour density, melting 1 % above the
        // liquid end.
        double d = kind == 1    ? (dlend + db) / 2
                   : kind == 2  ? (m.d[2] + m.d[1]) / 2
                   : kind == -1 ? (dvlo + db) / 2
                   : kind == -2 ? (m.d[2] + dvlo) / 2
                   : kind == 4  ? 0.8 * dvlo
                                : 1.01 * dlend;

        double tol = 1e-6, t = 0, p = 0, deval = 0;
        int kr = 0;
        bool conv = false;
        for (int pass = 1; pass <= cap; ++pass) {
            TOLRELAX(tol, pass, 10, 15, 18, 0, 0);
            if (waterLike(icomp) && !restarted && kind != 3 && pass == 20 && d > 55.4) {
                // The liquid density of water is double-valued near the triple point: search
                // again from above it, with the triple-point liquid as the negative end.
                restarted = true;
                // With pass set to 0 the loop's increment restarts at 1, which leaves 19 more
                // passes. The lower cap also holds for the pieces searched after this one.
                cap = 19;
                const double tt = fk.ttpn[icomp], dt = fk.dtpn[icomp];
                rw.x[3] = dt;
                rw.f[3] = entropy(tt, dt, z) - s;
                d = 55.5;
                pass = 0;
                continue;
            }
            double pp = 0, tt = 0, dl = 0, dv = 0;
            int ec = 0;
            // kr reports the kind of line the density was found on; below it can turn a root's
            // label into melting.
            SATD(d, z, kph, kr, tt, pp, dl, dv, x.data(), y.data(), ec, em);
            if (noAnswer(ec)) {
                d *= 0.9;
                continue;
            }
            errcode = 0;
            t = tt;
            p = pp;
            deval = d;
            const double f = entropy(t, d, z) - s;
            if (std::fabs(f) < tol) {
                conv = true;
                break;
            }
            rw.x[1] = d;
            rw.f[1] = f;
            ROOTSTEP(1234, 0, 0, rw, d, pass);
        }
        // A single fluid's bracket that has shrunk below 0.1 in density within 0.01 K of the
        // bounding point counts as a root, although the residual is still above tol.
        if (!conv && icomp > 0 && std::fabs(rw.x[3] - rw.x[4]) < 0.1 && std::fabs(t - tb) < 0.01) conv = true;
        if (conv && out.n < 3) {
            const int i = out.n++;
            *out.t[i] = t;
            *out.p[i] = p;
            *out.d[i] = deval;
            // The sign of kind only tells pieces apart, so -2 is labelled 2, vapour. The first
            // root is labelled by its density against db instead, because piece 1 runs past the
            // bounding point into the vapour.
            const int ak = std::abs(kind);
            if (i == 0)
                *out.k[i] = kr == kphMelting   ? kphMelting
                            : ak >= kphMelting ? ak
                                               : (deval >= db ? kphLiquid : kphVapour);
            else if (i == 1)
                *out.k[i] = kr == kphMelting ? kphMelting : ak;
            else
                *out.k[i] = ak;
        } else if (!conv) {
            // The remaining pieces are still searched; the error is raised after the loop and the
            // roots already found are kept.
            failed = true;
        }
        // With a maximum of 110, a minimum of 105 and a vapour end of 160, s = 107 passes through
        // 1, 2 and -2 and can give three roots, while s = 90 stops after piece 1 and s = 130 needs
        // only -2.
        if (kind == 1 && have2 && s > m.s[2])
            kind = 2;
        else if (kind == 2)
            kind = -2;
        else if (kind == -3) {
            // Past the minimum the far side of the melting line is searched, with the minimum as
            // its new low end.
            kind = 3;
            if (have0) {
                dlend = m.d[0];
                sllo = m.s[0];
            }
        } else {
            break;
        }
    }
    nroot = out.n;
    // Has to precede finish, which turns the code into text and lowers the depth.
    if ((nroot == 0 && errcode == 0) || failed) RECERR(kErrSatSNoConvergence, 0, " ", " ", 0, 0, 0, errcode, errmsg);
    finish();
}

}  // namespace veltrix
