#include "flash/pflash.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vxphase.h"
#include "vxtypes.h"

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libstate.h"

#include "eos/ardispatch.h"
#include "eos/prmodel.h"
#include "eos/tdderivs.h"

#include "critical/bounding.h"
#include "critical/critp.h"

#include "ancillary/meltsubl.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/rootfind.h"
#include "density/satguess.h"
#include "density/tprho.h"

#include "saturation/ppf2ph.h"
#include "saturation/saturation.h"

#include "flash/abfl1.h"
#include "flash/fl2core.h"
#include "flash/flashutil.h"
#include "flash/isobar.h"
#include "flash/mix2ph.h"

namespace veltrix {

namespace {

// PXFLSH's bounds of one property letter for a composition: bmax, and the liquid at 1000 kPa
// at the lowest temperature tl where it exists (density dl1) with the bound bmin that it and
// the triple-point liquid give, before an input below it lowers it further. Kept only when
// working them out left a record that does not depend on the one before.
struct PxBounds {
    int letter = 0;
    double tmin = 0, tmax = 0;  // the equation's limits they were worked out in
    double bmax = 0, tl = 0, dl1 = 0, bmin = 0;
    ErrRecord record;  // what working them out recorded
};
// The property vm of the vapour at the bounding temperature tm and pressure p, kept when its
// solve succeeded, with the record it left and the property's slope along the isotherm
// (d vm / dP, NaN for energy).
struct PxVapour {
    int letter = 0;
    double tm = 0, p = 0, vm = 0, slope = 0;
    ErrRecord record;
};
// The dew vapour's property vdew at a recent pressure p: a state well below it is sent to
// the dew point first. Only a guide; every answer is still worked out.
struct PxDew {
    int letter = 0;
    double p = 0, vdew = 0;
};
// What a dew point worked out ahead of the vapour at the bounding temperature changed, to
// undo it when that vapour is needed first after all.
struct PxUndo {
    ErrStateArea err;
    SatcacheArea sat;
    double r = 0;
};
// scratch takes the texts of inner calls whose codes alone are read.
struct PxflshArea {
    KeptValues<PxBounds> bounds;
    KeptValues<PxVapour> vapour;
    KeptValues<PxDew> dew;
    PxBounds fresh;        // bounds just worked out
    PxVapour freshVapour;  // the vapour just worked out
    PxUndo undo;
    std::string scratch = blankText();
};
PxflshArea PXFLSHWK;

double prop(int letter, double t, double d, const double* z) {
    if (t <= 0) return 0;
    double v = 0;
    EHSVAL(letter, t, d, z, v);
    return v;
}

// Where the phase decision sends the state.
enum class Route { Single, TwoPhasePure, TwoPhaseMix, End };

// The low end that holds for every input value: the 1000 kPa liquid at the lowest temperature
// where it exists and the triple-point liquid.
void lowLiquid(int letter, int icomp, const double* z, double tmin, double tmax, PxBounds& bd) {
    // The triple-point liquid is a close start for the first solve (the liquid root is the
    // same with or without it).
    double tl = tmin, dl1 = icomp > 0 ? FLUIDK.dtpn[icomp] : 0;
    int ec = 0;
    std::string em = blankText();
    TPRHO(tl, 1000, z, kphLiquid, dl1 > 0 ? 1 : 0, dl1, ec, em);
    while (noAnswer(ec) && tl <= tmax) {
        tl += 5;
        TPRHO(tl, 1000, z, kphLiquid, 0, dl1, ec, em);
    }
    double bmin = tl > 0 ? prop(letter, tl, dl1, z) : 0;
    if (icomp > 0) {
        const double v = prop(letter, tl, FLUIDK.dtpn[icomp], z);
        if (std::fabs(v) > 1e-20) bmin = std::fmin(bmin, v);
    }
    bd.tl = tl;
    bd.dl1 = dl1;
    bd.bmin = bmin;
}

// The low end kept for the composition, worked out when there is none. A kept one stands for
// the work in full: the record that working it out left (a blend's critical-line warning) is
// laid down again.
const PxBounds& keptBounds(int letter, int icomp, const double* z, double tmin, double tmax) {
    KeptValues<PxBounds>& kept = PXFLSHWK.bounds;
    const StateKey key = StateKey::current(z);
    const auto same = [&](const PxBounds& v) {
        return v.letter == letter && v.tmin == tmin && v.tmax == tmax && recordReplayable(v.record);
    };
    if (const PxBounds* v = kept.find(key, same)) {
        // What the first solve would have set.
        if (!fixedGasConstant()) SETRGAS(z);
        v->record.apply();
        return *v;
    }
    PxBounds& bd = PXFLSHWK.fresh;
    bd.letter = letter;
    bd.tmin = tmin;
    bd.tmax = tmax;
    const double d0 = letter == kInS ? 1e-6 : 0;
    bd.bmax = 1.5 * tmax > 0 ? prop(letter, 1.5 * tmax, d0, z) : 0;
    RecordWatch watch;
    watch.begin();
    lowLiquid(letter, icomp, z, tmin, tmax, bd);
    if (watch.end(bd.record)) kept.keep(key, bd);
    return bd;
}

// The property of the vapour at the bounding temperature and the given pressure; em the code
// of its density solve, inner that solve's text. Where the kept vapour may stand in for a
// later solve (slope) the slope along the isotherm is kept too.
double vapourAtBound(int letter, double tm, double p, const double* z, bool slope, int& em, std::string& inner) {
    KeptValues<PxVapour>& kept = PXFLSHWK.vapour;
    const StateKey key = StateKey::current(z);
    const auto same = [&](const PxVapour& v) {
        return v.letter == letter && v.tm == tm && v.p == p && recordReplayable(v.record);
    };
    if (const PxVapour* v = kept.find(key, same)) {
        // What the solve would have set.
        if (!fixedGasConstant()) SETRGAS(z);
        v->record.apply();
        em = 0;
        inner.assign(kTextLen, ' ');
        return v->vm;
    }
    double dvm = p / (FLUIDK.r * tm);  // the ideal gas starts the vapour-side solve
    RecordWatch watch;
    watch.begin();
    TPRHO(tm, p, z, kphVapour, 1, dvm, em, inner);
    const double vm = prop(letter, tm, dvm, z);
    PxVapour& kv = PXFLSHWK.freshVapour;
    if (watch.end(kv.record) && em == 0) {
        kv.letter = letter;
        kv.tm = tm;
        kv.p = p;
        kv.vm = vm;
        kv.slope = NAN;
        if (slope) {
            double pp = 0, dpdd = 0, dpdt = 0, dddp = 0, dddt = 0, dtdp = 0, dtdd = 0;
            DIFPDT1(tm, dvm, z, pp, dpdd, dpdt, dddp, dddt, dtdp, dtdd);
            const double d2 = dvm * dvm;
            if (dpdd > 0 && letter == kInH) kv.slope = (dpdd / dvm - tm * dpdt / d2) / dpdd;
            if (dpdd > 0 && letter == kInS) kv.slope = -dpdt / (d2 * dpdd);
        }
        kept.keep(key, kv);
    }
    return vm;
}

// True when the vapour kept at a pressure within 1 % of p puts b below the vapour's property
// at (tm, p) even after twice its slope over the step and a margin (the isotherm of a vapour
// well below the bounding pressure bends little over such a step). Lays down what the
// vapour's own solve would have left.
bool belowKeptVapour(int letter, double tm, double p, double pm, double b, const double* z) {
    if (!(p <= 0.9 * pm)) return false;
    const StateKey key = StateKey::current(z);
    const auto near = [&](const PxVapour& v) {
        return v.letter == letter && v.tm == tm && std::fabs(p - v.p) <= 0.01 * v.p && std::isfinite(v.slope) &&
               recordReplayable(v.record);
    };
    const PxVapour* v = PXFLSHWK.vapour.find(key, near);
    if (v == nullptr) return false;
    const double low = v->vm - 2 * std::fabs(v->slope * (p - v->p)) - 1e-6 * std::fabs(v->vm);
    if (!(b < low)) return false;
    if (!fixedGasConstant()) SETRGAS(z);
    v->record.apply();
    return true;
}

// An input below the low end: for an entropy the melting line may reach lower, and the
// 1000 kPa liquid is followed up while the property falls.
double lowerForInput(int letter, double b, int icomp, const double* z, double tmax, const PxBounds& bd) {
    double bmin = bd.bmin;
    const double tl = bd.tl;
    int ec = 0;
    std::string em = blankText();
    const FluidkArea& k = FLUIDK;
    if (icomp > 0 && letter == kInS && b < bmin) {
        // A compressed liquid on the melting line may reach lower entropies.
        double ttp = k.ttpn[icomp], pm = 0;
        MELTT(ttp, z, pm, ec, em);
        if (pm > 0 && ec == 0) {
            const int type = k.ifluidid[icomp];
            double tm = ttp, dm = 0;
            int em2 = 0;
            if (type == 1 || type == 3) {
                double ph = 0, pl = 0;
                tm = ttp;
                if (type == 1)
                    ICEH2O(tm, ph, pl);
                else
                    ICED2O(tm, ph, pl);
                pm = ph;
            } else if (type == 10) {
                MELTT(ttp, z, pm, em2, em);
            } else {
                tm = ttp + 5;
                double v2 = 0;
                ROOTFIND("ML", 0, kInS, b, z, 0, 0, 1, 0, 0, 0, tm, dm, v2, em2, em);
                if (!noAnswer(em2)) MELTT(tm, z, pm, em2, em);
            }
            if (em2 == 0 && pm > 0) {
                TPRHO(tm, pm, z, kphLiquid, 0, dm, em2, em);
                const double sm = prop(letter, tm, dm, z);
                if (em2 == 0 && std::fabs(sm) > 1e-20 && sm < bmin) bmin = sm;
            }
        }
    }
    if (b < bmin) {
        // Walk up the 1000 kPa liquid while the property does not increase.
        double tw = tl, dw = bd.dl1, last = bmin, rise = 0;
        while (true) {
            tw += 1;
            if (tw > tmax) break;
            int ew = 0;
            TPRHO(tw, 1000, z, kphLiquid, 1, dw, ew, em);
            if (ew != 0) break;
            const double v = prop(letter, tw, dw, z);
            if (v > last) break;
            rise = v - last;
            last = v;
        }
        bmin = last;
        if (tw - tl > 1.1) bmin -= 2 * std::fabs(rise);
    }
    return bmin;
}

// True when a dew point at a pressure within 5 % of p put the property b well below the dew
// vapour's (by a twentieth of the span from the low bound bmin).
bool wellBelowDew(int letter, double p, double b, double bmin, const StateKey& key) {
    const auto near = [&](const PxDew& v) { return v.letter == letter && std::fabs(p - v.p) <= 0.05 * v.p; };
    const PxDew* v = PXFLSHWK.dew.find(key, near);
    return v != nullptr && v->vdew > bmin && b < v->vdew - 0.05 * (v->vdew - bmin);
}

// A pseudo-pure fluid at pressure p between its bubble (tb, vbub) and dew (td, vdew), with
// the property b of the letter; tm, pm, dm its point from CRITLKUP, d the bulk density.
struct PseudoPureIn {
    int letter = 0;
    double p = 0, b = 0, tb = 0, td = 0, vbub = 0, vdew = 0, tm = 0, pm = 0, dm = 0, d = 0;
};

// The two-phase state it ends at: the flash's own variables, written in place.
struct PseudoPureState {
    double &t, &q, &dl, &dv;
};

// A pseudo-pure fluid between its bubble and dew ends at pressure p: the quality of the
// property b starts the temperature, which its own two lines then settle.
void pseudoPureState(const PseudoPureIn& in, const PseudoPureState& out) {
    auto [letter, p, b, tb, td, vbub, vdew, tm, pm, dm, d] = in;
    auto& [t, q, dl, dv] = out;
    QUALSAT(3, tb, p, d, tm, pm, dm, b, vbub, vdew, q);
    if (!(q >= 0 && q <= 1)) q = 0.5;
    t = q * td + (1 - q) * tb;
    PP2PHASE(t, p, q, b, letter, dl, dv);
}

}  // namespace

void PXFLSH(double p, double b, const double* z, std::string_view code, double& t, double& d, double& dl, double& dv,
            double* x, double* y, double& q, double& e, double& h, double& s, double& cv, double& cp, double& w,
            int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    std::string hab = fixlen(code.substr(0, std::min<std::size_t>(code.size(), 2)), 2);
    for (char& c : hab)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::string flshName = hab;
    flshName += "FLSH";
    const int letter = hab[1] == 'S' ? kInS : hab[1] == 'E' ? kInE : kInH;
    t = 300;
    d = letter == kInS ? 1e-6 : 0;
    q = kQualNone;
    int cd = 0, cb = 0;
    ++ERRSTATE.ierrdepth;

    int icomp = 0;
    XYINIT(icomp, z, x, y);
    const int n = ncomp();
    double tc = 0, pc = 0, dc = 0, tm = 0, pm = 0, dm = 0;
    {
        int ec = 0;
        std::string& em = PXFLSHWK.scratch;
        CRITP(z, tc, pc, dc, ec, em);
        CRITLKUP(icomp, z, tm, pm, dm, ec, em);
    }
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    MODLIMS("EOS", z, tmin, tmax, dmax, pmax);
    const bool ppf = icomp > 0 && MIXSEL.lppf[icomp] != 0;

    const PxBounds& bounds = keptBounds(letter, icomp, z, tmin, tmax);
    const double bmax = bounds.bmax;
    const double bmin = lowerForInput(letter, b, icomp, z, tmax, bounds);
    if (icomp > 0) d = FLUIDK.dtpn[icomp];

    PerComp<double> xdew{}, ybub{}, scratch{};
    double td = 0, tb = 0, dlb = 0, dvb = 0, vdew = 0, vliq = 0, vbub = 0;
    int j = 0, f = 0;           // j: the kph of the single-phase solve (0 none)
    double tsat = 0, dsat = 0;  // the saturated state next to a single-phase mixture state
    Route route = Route::Single;
    std::string inner = blankText();

    auto bubbleStep = [&]() -> Route {
        SATP(p, z, kphLiquid, tb, dlb, dvb, scratch.data(), ybub.data(), cb, inner);
        vbub = prop(letter, tb, dlb, z);
        QUALSAT(3, tb, p, d, tm, pm, dm, b, vbub, vdew, q);
        d = dlb;
        f = 0;
        j = kphLiquid;
        if (b < vbub + std::fabs(vbub) / 1e8 && !noAnswer(cb)) {
            tsat = tb;
            dsat = dlb;
            return Route::Single;
        }
        // The switch that would keep this branch for spline-fitted mixtures is never set here.
        if (p > 1.05 * pc) return Route::Single;
        if (p < 1e-6 && noAnswer(cb)) return Route::Single;
        if (!noAnswer(cd) && !noAnswer(cb)) return Route::TwoPhaseMix;
        if (p > 0.5 * pc) return Route::Single;
        if (!noAnswer(cb)) {
            RECERR(kErrDewNoConvergence, 0, flshName, inner, 0, 0, 0, errcode, errmsg);
            return Route::End;
        }
        if (p < pc / 20 && prop(letter, tc, dc, z) < b) {
            double ts = 0, ps = p, df = 0, hs = 0, ss = 0, di = 0;
            int eg = 0;
            std::string mg;
            SATGUESS(kphLiquid, 2, 0, 0, z, ts, ps, df, hs, ss, di, ybub.data(), eg, mg);
            tb = ts;
            dlb = df;
            return Route::TwoPhaseMix;
        }
        RECERR(kErrBubbleNoConvergence, 0, flshName, inner, 0, 0, 0, errcode, errmsg);
        return Route::End;
    };

    if (p >= pm || p < 1e-12) {
        route = Route::Single;
    } else {
        j = kphVapour;
        const int kind = (icomp > 0 && p < FLUIDK.ptpn[icomp]) ? kphSublimation : kphVapour;
        auto dewPoint = [&]() {
            SATP(p, z, kind, td, dl, dv, xdew.data(), scratch.data(), cd, inner);
            if (MIXSEL.kfammix == kFamPR3 && noAnswer(cd)) {
                int mode = 0;
                PRSWTCH(mode);
                SATP(p, z, kind, td, dl, dv, xdew.data(), scratch.data(), cd, inner);
                mode = 3;
                PRSWTCH(mode);
                int ec = 0;
                TPRHO(td, p, z, kphVapour, 1, dv, ec, inner);
            }
            vdew = td > 0 ? prop(letter, td, dv, z) : 0;
        };
        // Below the dew vapour's property the state is below the vapour's at the bounding
        // temperature too (the property rises along the isobar), so that vapour decides nothing.
        // A state that lately lay well below the dew point takes the dew point first; when it
        // is not below it after all, all the dew point changed is undone and the vapour comes
        // first, as for any other state. Not near the critical pressure, where the dew point
        // cannot settle it: a saturation solve redone at once does not repeat its last digits
        // (the Helmholtz evaluations reuse states within their tolerance), so undoing is kept
        // for the rare state that was not below the dew point after all.
        const StateKey dewKey = StateKey::current(z);
        bool dewDone = false;
        // A single component, and a mixture but for the switching cubic model, may take the
        // vapour kept at a nearby pressure in place of its own solve.
        const bool single = icomp > 0 && !ppf;
        const bool nearby = single || (icomp == 0 && MIXSEL.kfammix != kFamPR3);
        if (kind == kphVapour && MIXSEL.kfammix != kFamPR3 && p < 0.9 * pc &&
            wellBelowDew(letter, p, b, bmin, dewKey)) {
            PxUndo& u = PXFLSHWK.undo;
            u.err = ERRSTATE;
            u.sat = SATCACHE;
            u.r = FLUIDK.r;
            const double dl0 = dl, dv0 = dv;
            // What the vapour's solve would have set.
            if (!fixedGasConstant()) SETRGAS(z);
            dewPoint();
            dewDone = !noAnswer(cd) && td > 0 && td < tm - 1 && p < 0.9 * pc && b <= vdew;
            if (!dewDone) {
                ERRSTATE = u.err;
                SATCACHE = u.sat;
                FLUIDK.r = u.r;
                td = vdew = 0;
                cd = 0;
                dl = dl0;
                dv = dv0;
            }
        }
        bool beyond = false;  // the vapour beyond the bounding temperature
        if (!dewDone) {
            if (!(nearby && belowKeptVapour(letter, tm, p, pm, b, z))) {
                int em = 0;
                const double vm = vapourAtBound(letter, tm, p, z, nearby, em, inner);
                beyond = b > vm && !noAnswer(em);
            }
            if (!beyond) dewPoint();
        }
        if (!beyond && kind == kphVapour && !noAnswer(cd) && td > 0) PXFLSHWK.dew.keep(dewKey, {letter, p, vdew});
        if (beyond) {
            route = Route::Single;
        } else {
            if (kind == kphSublimation && b < vdew) {
                RECERR(kErrSatSBelowMin, 0, hab, " ", b, vdew, 0, errcode, errmsg);
                route = Route::End;
            } else {
                d = dv;
                t = td > 0 ? td : t;
                f = 1;
                if (noAnswer(cd)) {
                    route = bubbleStep();
                } else if (icomp > 0 && !ppf) {
                    vliq = prop(letter, td, dl, z);
                    QUALSAT(3, td, p, d, tm, pm, dm, b, vliq, vdew, q);
                    if (b > vdew - std::fabs(vdew) / 1e7) {
                        route = Route::Single;
                    } else {
                        j = kphLiquid;
                        d = dl;
                        route = b < vliq + std::fabs(vliq) / 1e7 ? Route::Single : Route::TwoPhasePure;
                    }
                } else {
                    if (q == kQualNone) {
                        const double m = (bmin + vdew) / 2;
                        q = SDIVBIG(b - m, vdew - m);
                        if (std::fabs(1 - q) < 1e-6) q = 1 - std::fabs(1 - q);
                    }
                    if (b > vdew - std::fabs(vdew) / 1e7) {
                        tsat = td;
                        dsat = dv;
                        route = Route::Single;
                    } else {
                        route = bubbleStep();
                    }
                }
            }
        }
    }

    bool boundsCheck = true;
    switch (route) {
    case Route::Single: {
        double pp = p;
        // A mixture state beside a solved saturated state: Newton steps along the isobar
        // settle it far sooner than the general search.
        if (!(icomp == 0 && ISOBARNEWTON(letter, p, b, z, j, tsat, dsat, t, d)))
            ABFL1(hab, p, b, z, j, f, 1, 1, t, pp, d, errcode, errmsg);
        if (q > 0 && q < 1e-8) q = 0;
        if (q > 0.999999 && q < 1) q = 1;
        if (q > 0 && q < 1) q = kQualNone;
        if (errcode == 0 && (noAnswer(cd) || noAnswer(cb))) {
            double est = 0;
            int cs = 0;
            std::string cm;
            CHECKSTATE(0, 0, t, d, z, est, cs, cm);
            if (!noAnswer(cs))
                RECERR(kWarnPhaseUnknown, 0, flshName, " ", 0, 0, 0, errcode, errmsg);
            else if (!noAnswer(cb))
                RECERR(kErrDewNoConvergence, 0, flshName, inner, 0, 0, 0, errcode, errmsg);
            else
                RECERR(kErrBubbleNoConvergence, 0, flshName, inner, 0, 0, 0, errcode, errmsg);
            boundsCheck = !noAnswer(cs);
        }
        break;
    }
    case Route::TwoPhasePure: t = td; break;
    case Route::TwoPhaseMix:
        if (icomp > 0 && !ppf) {
            // Only the bubble point of a pure fluid succeeded: it is the saturated state.
            t = tb;
            dl = dlb;
            dv = dvb;
            route = Route::TwoPhasePure;
        } else if (ppf) {
            pseudoPureState({.letter = letter,
                             .p = p,
                             .b = b,
                             .tb = tb,
                             .td = td,
                             .vbub = vbub,
                             .vdew = vdew,
                             .tm = tm,
                             .pm = pm,
                             .dm = dm,
                             .d = d},
                            {.t = t, .q = q, .dl = dl, .dv = dv});
            route = Route::TwoPhasePure;
        } else {
            // The dew vapour density stays the search's fall-back while Dv is iterated.
            double dvd = dv, pbs = 0, pds = 0, pp = p;
            FL2CORE(hab, p, b, z, 1, 1, tb, td, pbs, pds, dlb, dvd, ybub.data(), xdew.data(), t, pp, dl, dv, x, y, q,
                    errcode, errmsg);
        }
        break;
    case Route::End: boundsCheck = false; break;
    }
    if (boundsCheck && !noAnswer(errcode) && (b < bmin - 1e-6 * std::fabs(bmin) || b > bmax + 1e-6 * std::fabs(bmax))) {
        const std::string letterText(1, hab[1]);
        RECERR(kErrInputOutsideLimits, 0, hab, letterText, b, bmin, bmax, errcode, errmsg);
    }

    --ERRSTATE.ierrdepth;
    if (ERRSTATE.ierrdepth == 0) FLSHCHK(hab, t, d, p, z, errcode, errmsg);
    if (std::fabs(q) >= 100) {
        if (p >= pm)
            q = t >= tm ? kQualNone : kQualLiquid;
        else if (t >= tm)
            q = kQualVapour;
        else
            q = d >= dm ? kQualLiquid : kQualVapour;
    }
    if (route == Route::TwoPhasePure) {
        for (int i = 1; i <= n; ++i) x[i] = y[i] = i == icomp ? 1.0 : 0.0;
    }
    double qout = 0, pp = p;
    MIX2PH(2, errcode, q, t, pp, d, dl, dv, z, x, y, qout, e, h, s, cv, cp, w);
}

void PHFLSH(double p, double h, const double* z, double& t, double& d, double& dl, double& dv, double* x, double* y,
            double& q, double& e, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    if (refuseInputs("PHFLSH", {{"P", p, InputRule::Positive, 0, "kPa"}, {"H", h}}, z, errcode, errmsg)) {
        setNotSet(t, d, dl, dv, q, e, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double hs = 0;
    PXFLSH(p, h, z, "PH", t, d, dl, dv, x, y, q, e, hs, s, cv, cp, w, errcode, errmsg);
}

void PSFLSH(double p, double s, const double* z, double& t, double& d, double& dl, double& dv, double* x, double* y,
            double& q, double& e, double& h, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    if (refuseInputs("PSFLSH", {{"P", p, InputRule::Positive, 0, "kPa"}, {"S", s}}, z, errcode, errmsg)) {
        setNotSet(t, d, dl, dv, q, e, h, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double ss = 0;
    PXFLSH(p, s, z, "PS", t, d, dl, dv, x, y, q, e, h, ss, cv, cp, w, errcode, errmsg);
}

void PEFLSH(double p, double e, const double* z, double& t, double& d, double& dl, double& dv, double* x, double* y,
            double& q, double& h, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg) {
    if (refuseInputs("PEFLSH", {{"P", p, InputRule::Positive, 0, "kPa"}, {"E", e}}, z, errcode, errmsg)) {
        setNotSet(t, d, dl, dv, q, h, s, cv, cp, w);
        clearCompositions(x, y);
        return;
    }
    double es = 0;
    PXFLSH(p, e, z, "PE", t, d, dl, dv, x, y, q, es, h, s, cv, cp, w, errcode, errmsg);
}

}  // namespace veltrix
