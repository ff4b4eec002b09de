// Trace of the whole phase boundary of one mixture composition: from a dew point at very low
// pressure along the saturation states of the bulk composition, in steps of bulk density,
// through the critical region and down the bubble side; then one spline per quantity.
#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

#include "veltrix.h"

#include "core/bncpairs.h"
#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/satstate.h"
#include "core/splnstate.h"

#include "eos/aga8.h"
#include "eos/ardispatch.h"
#include "eos/tdprops.h"

#include "critical/critp.h"

#include "splines/splines.h"

#include "limits/getinputs.h"
#include "limits/ranges.h"

#include "density/satguess.h"

#include "saturation/satgv.h"
#include "saturation/saturation.h"

namespace veltrix {

namespace {

// Node rows are counted from 1 and an insertion moves rows up by one, so store refuses another
// node once this many are held.
constexpr int kMaxStored = 599;
// Bound on the solves of one trace, whatever the points do.
constexpr int kMaxSolves = 4000;

// One saturation state of the trace: bulk phase of composition z at density d.
struct Point {
    // d belongs to the phase that has the bulk composition z, be it vapour on the dew side or
    // liquid on the bubble side; dinc is the density of the other phase.
    double t = 0, p = 0, d = 0, dinc = 0;
    PerComp<double> x{};  // incipient phase
};

// Mixture type from the shape of the traced boundary (at least 31 nodes).
int classify(const SplndataArea& sd, int m, int n) {
    // Temperature and pressure are stored as logarithms in columns n+1 and n+2, after the n
    // incipient fractions, so both are turned back before they are compared.
    auto T = [&](int i) { return SEXP12(sd.node[i][n + 1]); };
    auto P = [&](int i) { return SEXP12(sd.node[i][n + 2]); };
    // A counts runs of three nodes with falling temperature, B those with falling pressure, and C
    // those with rising pressure once B has passed 3. Pressures 9, 8, 7, 6, 5, 4 give B = 4, so a
    // later rise such as 4, 5, 6 adds to C.
    int A = 0, B = 0, C = 0;
    bool hp = false;
    for (int i = 1; i <= m; ++i) {
        // Written as a negated comparison so that a NaN pressure is skipped along with those of
        // 1e6 and above.
        if (!(P(i) < 1e6)) continue;
        if (P(i) > 1e5) hp = true;
        if (i < 3) continue;
        if (T(i - 2) > T(i - 1) && T(i - 1) > T(i)) ++A;
        if (P(i - 2) > P(i - 1) && P(i - 1) > P(i)) ++B;
        if (P(i - 2) < P(i - 1) && P(i - 1) < P(i) && B > 3) ++C;
    }
    // A trace that ends at high pressure is judged over a longer tail. With m = 40 and 6 steps, i
    // runs from 35 to 40, comparing nodes 34 to 40; the 26-step tail is why at least 31 nodes are
    // asked for.
    const int steps = P(m) > 1e5 ? 26 : 6;
    bool td = true, pd = true;
    for (int i = std::max(2, m - steps + 1); i <= m; ++i) {
        if (T(i) > T(i - 1)) td = false;
        if (P(i) > P(i - 1)) pd = false;
    }
    // Later assignments override earlier ones, so the order of the tests within a branch matters.
    // With both tails rising somewhere, A = 5, B = 2 and C = 0 first give 3, which becomes 2 if a
    // pressure above 1e5 was seen.
    int t = 0;
    if (td && pd) {
        if (A > 0 && B > 0 && C == 0) t = 1;
        if (!hp && A > 0 && B > 0 && C > 0) t = 1;
    } else if (td && !pd && !hp && A > 0) {
        if (B > 0) t = 5;
        if (B == 0 && C == 0) t = 6;
    } else if (td && !pd && hp && A > 0) {
        if (B == 0 && C == 0) t = 6;
        if (B > 0 && C > 0) t = 2;
    } else if (!td && pd) {
        if (hp && A > 0 && B > 0 && C == 0) t = 3;
    } else if (!td && !pd) {
        if (A == 0 && B == 0 && C == 0) t = 4;
        if (A > 0 && B > 0 && B <= 3) t = C > 0 ? 2 : 3;
        if (A > 0 && B == 0 && C == 0) t = 3;
        if (A > 0 && B > 3 && C > 0) t = 2;
        if (hp) {
            if (A == 0 && B > 0 && C == 0) t = 4;
            if (A > 0 && B > 0 && C == 0) t = 2;
        }
    }
    // 111 marks a boundary whose shape matched none of the cases.
    return t == 0 ? 111 : t;
}

// Works in two passes over the shared SPLNDATA table: Forward appends nodes at rising bulk
// density, then Refine walks back down and inserts nodes into gaps wider than the density step.
// Each solve takes its start values from the nodes already stored, so the table must stay ordered
// by density throughout. complete then extends, cleans and fits the table.
class Trace {
public:
    // Non-positive p0 and dstep select the defaults 0.0001 and 0.1, while non-positive dlim and
    // plim mean no limit. z is kept as a pointer, so the caller's array must outlive the object.
    Trace(double p0, double dstep, double dlim, double plim, const double* z)
        : p0_(p0 > 0 ? p0 : 0.0001), d0_(dstep > 0 ? dstep : 0.1), dlim_(dlim), plim_(plim), z_(z), n_(ncomp()) {}

    // Runs the whole trace and the fit; errcode 0, 355, 805 or a prerequisite's error.
    void run(int& errcode, std::string& errmsg);

private:
    // Start lasts until the first node is stored, and in it store skips its ordering test.
    enum class Mode { Start, Forward, Refine };
    // EndPass turns a long enough forward pass into the refinement pass, and otherwise leads on to
    // complete.
    enum class Next { Go, EndPass, EndTrace };

    double p0_, d0_, dlim_, plim_;
    const double* z_;
    int n_;
    double pc_ = 0, dc_ = 0, tmin_ = 0, pmaxEos_ = 0, t0_ = 300;
    Mode mode_ = Mode::Start;
    // k_ is handed to SPLNAUX and grows to 3 as points are stored; f_ counts failures since the
    // last stored point, na_ the solves, nr_ the dew-point retries, and i0_ the low-density rows.
    // M_ is the last stored row in the forward pass, but the upper end of the current interval,
    // and so the insertion row, in refinement.
    int k_ = 0, f_ = 0, na_ = 0, nr_ = 0, i0_ = 0, M_ = 0;
    double pmaxReached_ = 0;
    int lastErr_ = 0;
    Point last_;  // the last point solved or tried
    std::string scratch_ = blankText();

    SplndataArea& sd() {
        SPLNDATA.tables = true;
        return SPLNDATA;
    }
    int count() const { return SPLNDATA.nnodes; }
    double absc(int i) const { return SPLNDATA.node[i][0]; }
    double dens(int i) const { return SEXP12(SPLNDATA.node[i][0]); }

    bool startPoint(Point& pt);
    int dewAtP(double p, Point& pt, bool waterRetry);
    int satAtT(int kind, double t, Point& pt);
    bool store(const Point& pt);
    int solveAt(double d, Point& pt, int& err805);
    Next failed(double& d, Point& pt, int& err805, bool& solved);
    Next rescue(double& d, Point& pt);
    void complete(int& errcode, std::string& errmsg);
    void extremes();
};

// Dew point at p (SATTP kind 4) with the density tests of the start search; the code of the
// solve, 999 when the point is rejected.
int Trace::dewAtP(double p, Point& pt, bool waterRetry) {
    int e = 0;
    double t = 300, pp = p, d = 0, dl = 0, dv = 0, q = 0;
    PerComp<double> x{}, y{};
    // The water setting is shared state, so it is switched off just for this solve and put back at
    // once.
    const int saved = BNCPAIRS.iwatercomp;
    if (waterRetry) BNCPAIRS.iwatercomp = 0;
    SATTP(t, pp, z_, 4, 0, d, dl, dv, x.data(), y.data(), q, e, scratch_);
    BNCPAIRS.iwatercomp = saved;
    // Turns down a point that is too cold, one with both phases much denser than critical, or one
    // with both phases above critical density at a low pressure. The point is filled in even then,
    // so callers must test the returned code first.
    if (t < 0.95 * tmin_ || (dl > 1.5 * dc_ && dv > 1.5 * dc_) || (std::min(dl, dv) > dc_ && pp < pc_ / 5))
        e = kErrPoorEstimate;
    pt.t = t;
    pt.p = pp;
    pt.d = dv;
    pt.dinc = dl;
    pt.x = x;
    return e;
}

// Bubble (kind 1) or dew (kind 2) point at t, the bulk phase being the phase of composition z.
int Trace::satAtT(int kind, double t, Point& pt) {
    int e = 0;
    double tt = t, p = 0, d = 0, dl = 0, dv = 0, q = 0;
    PerComp<double> x{}, y{};
    SATTP(tt, p, z_, kind, 0, d, dl, dv, x.data(), y.data(), q, e, scratch_);
    pt.t = tt;
    pt.p = p;
    // At a bubble point the liquid carries composition z and the vapour is incipient; at a dew
    // point the roles swap.
    if (kind == 1) {
        pt.d = dl;
        pt.dinc = dv;
        pt.x = y;
    } else {
        pt.d = dv;
        pt.dinc = dl;
        pt.x = x;
    }
    return e;
}

bool Trace::startPoint(Point& pt) {
    double p = p0_;
    {
        // The estimate serves to set t0_, the base of the temperature searches below.
        double t0 = 300, p1 = 1;
        PerComp<double> x{}, y{};
        int e = 0;
        KSATESTD(4, t0, p1, z_, x.data(), y.data(), e, scratch_);
        t0_ = t0;
    }
    while (p < pmaxEos_ && p < 1e6) {
        // Pressure rises tenfold up to 1 and doubles after that: from p0 = 0.0001 the tries are
        // 0.001, 0.01, 0.1, 1, 2, 4, 8 and so on. As the limit is tested before the increase, the
        // last try can lie above it.
        p = 10 * p < 10 - 1e-6 ? 10 * p : 2 * p;
        int e = dewAtP(p, pt, false);
        if (!noAnswer(e)) return true;
        // Above 1000 a mixture with the water setting on gets a second try at the same pressure
        // with it off.
        if (BNCPAIRS.iwatercomp > 0 && p > 1000) {
            e = dewAtP(p, pt, true);
            if (!noAnswer(e)) return true;
        }
    }
    // If no pressure gave a dew point, dew points are tried at nine temperatures, from t0_ to t0_
    // + 160.
    for (int i = 0; i <= 8; ++i)
        if (!noAnswer(satAtT(2, t0_ + 20 * i, pt))) return true;
    // Last resort: bubble points at the same temperatures, each followed by one at the last
    // pressure reached above. The liquid is then the bulk phase, so dl goes into d.
    for (int i = 0; i <= 8; ++i) {
        if (!noAnswer(satAtT(1, t0_ + 20 * i, pt))) return true;
        int e = 0;
        double t = 300, pp = p, d = 0, dl = 0, dv = 0, q = 0;
        PerComp<double> x{}, y{};
        SATTP(t, pp, z_, 3, 0, d, dl, dv, x.data(), y.data(), q, e, scratch_);
        if (!noAnswer(e)) {
            pt.t = t;
            pt.p = pp;
            pt.d = dl;
            pt.dinc = dv;
            pt.x = y;
            return true;
        }
    }
    return false;
}

// Stores a solved point (forward: appended; refinement: inserted at M). false when the point
// is discarded or the table is full.
bool Trace::store(const Point& pt) {
    SplndataArea& s = sd();
    double est = 0;
    int e = 0;
    CHECKSTATE(0, 0, pt.t, pt.d, z_, est, e, scratch_);
    if (mode_ == Mode::Forward && noAnswer(e)) return false;
    if (count() >= kMaxStored) return false;
    const double a = std::log(pt.d);
    // The abscissae must keep increasing: a point that falls outside its place is not stored.
    if (mode_ == Mode::Refine) {
        // Both bounds are strict, so a density equal to either end of the interval is refused and
        // no two nodes share an abscissa.
        if (!(a > absc(M_ - 1) && a < absc(M_))) return false;
    } else if (mode_ == Mode::Forward && count() > 0 && !(a > absc(count()) + 1e-8)) {
        return false;
    }
    double pp = 0, ee = 0, h = 0, ss = 0, g = 0;
    // Supplies the enthalpy and entropy for the row; the pressure stored is the solved one in pt,
    // not pp.
    PEHSG(pt.t, pt.d, z_, pp, ee, h, ss, g);
    int at = 0;
    if (mode_ == Mode::Refine) {
        // Copies from the top down so that no row is overwritten before it has been moved.
        for (int i = count(); i >= M_; --i) {
            s.node[i + 1] = s.node[i];
        }
        at = M_;
    } else {
        at = count() + 1;
    }
    ++s.nnodes;
    auto& row = s.node[at];
    for (int j = 1; j <= n_; ++j) row[j] = SLOG(pt.x[j]);
    row[0] = a;
    row[n_ + 1] = SLOG(pt.t);
    row[n_ + 2] = SLOG(pt.p);
    row[n_ + 3] = SLOG(pt.dinc);
    // Enthalpy and entropy can be zero or negative, so these two columns are stored as they are
    // and not as logarithms.
    row[n_ + 4] = h;
    row[n_ + 5] = ss;
    // In refinement M_ stays put and now names the new node, so the next search looks at the
    // interval below it.
    if (mode_ != Mode::Refine) M_ = at;
    k_ = std::min(k_ + 1, 3);
    f_ = 0;
    if (mode_ == Mode::Start) mode_ = Mode::Forward;
    return true;
}

// One saturation solve at bulk density d from the prediction of the stored nodes. Returns the
// code of the solve; -1 when the prediction ends the pass.
int Trace::solveAt(double d, Point& pt, int& err805) {
    double t = 0, p = 0, dinc = 0;
    // The last point's incipient fractions are the starting guess that SPLNAUX may then improve.
    PerComp<double> x = last_.x;
    SPLNAUX(M_, mode_ == Mode::Refine ? -2 : 0, k_, 0, d, t, p, dinc, x.data());
    if (NEARZERO(t)) return -1;
    // Keeps a runaway extrapolation on the low-density side from starting the solver at a pressure
    // far above critical.
    if (d < 0.5 * dc_ && p > 5 * pc_) p = 0.5 * pc_;
    ++na_;
    // The bulk phase sits in the vapour slot with y = z over the whole trace, also on the bubble
    // side where it is the denser phase, so dl is the incipient density there too.
    double dl = dinc, dv = d;
    PerComp<double> y{};
    for (int i = 1; i <= n_; ++i) y[i] = z_[i];
    int e = 0;
    SATGV(t, p, z_, 1.0, d, 1, 6, 0, dl, dv, x.data(), y.data(), e, scratch_);
    pt.t = t;
    pt.p = p;
    pt.d = d;
    pt.dinc = dl;
    pt.x = x;
    if (e == 805) {
        err805 = 805;
        return e;
    }
    // At low density a failed solve is replaced by a dew point at about 1.1 times the highest
    // pressure so far, at most 15 times per trace. The point's density then comes from that solve
    // and not from d.
    if (e == 151 && d < dc_ / 10 && nr_ < 15) {
        ++nr_;
        double pr = 1.100000023841858 * pmaxReached_;
        e = dewAtP(pr, pt, false);
        if (!noAnswer(e) && pt.d > pt.dinc) e = kErrPoorEstimate;
        // Larger jumps are tried while the last pressure was below 1. With 0.05 reached so far the
        // tries are 0.055, 0.5 and 5; with 0.2 they are 0.22 and 2.
        for (int mult : {10, 100}) {
            if (!(pr < 1 && noAnswer(e))) break;
            pr = mult * pmaxReached_;
            e = dewAtP(pr, pt, false);
            if (!noAnswer(e) && pt.d > pt.dinc) e = kErrPoorEstimate;
        }
    }
    return e;
}

// Temperature rescue of the forward pass after repeated failures.
Trace::Next Trace::rescue(double& d, Point& pt) {
    // Works by stepping in temperature, as the solves by density no longer succeed. From a last
    // node at 300 below the critical density, failed dew tries go to 330, 380 and 430 (30 per step
    // plus 20 after a failure); the fourth try is a bubble point at 420, and later ones fall by
    // 30.
    double t = SEXP12(sd().node[M_][n_ + 1]);
    int kind = 2;  // dew
    k_ = 1;
    for (int tr = 1; tr <= 10; ++tr) {
        if (d > dc_) {
            kind = 1;
            t -= 30;
        } else {
            t += kind == 2 ? 30 : -30;
        }
        Point cand;
        int e = satAtT(kind, t, cand);
        // A point that does not move on to a higher density counts as a failure, since the forward
        // pass can only append.
        if (!noAnswer(e) && !(cand.d > d)) e = kErrPoorEstimate;
        if (noAnswer(e)) {
            if (kind == 2) t += 20;
            if (tr >= 3) kind = 1;
            if (tr == 10 && d > 2.5 * dc_) return Next::EndPass;
            continue;
        }
        // The density moves on even if store turns the point down, so further tries must go beyond
        // it.
        d = cand.d;
        if (std::log(cand.d) > absc(count())) {
            last_ = cand;
            pt = cand;
            if (store(cand)) return Next::Go;
        }
    }
    return Next::Go;
}

void Trace::run(int& errcode, std::string& errmsg) {
    SplndataArea& s = sd();
    {
        double tc = 0;
        int e = 0;
        CRITP(z_, tc, pc_, dc_, e, scratch_);
        double tmax = 0, dmax = 0;
        MODLIMS("EOS", z_, tmin_, tmax, dmax, pmaxEos_);
        double o1 = 0, o2 = 0;
        RDXHMX(1, 1, 1, z_, o1, o2, e, scratch_);
        // A positive code stops the trace except for the two PR families.
        if (e > 0 && MIXSEL.kfammix != kFamPR && MIXSEL.kfammix != kFamPR3) {
            errcode = e;
            errmsg = scratch_;
            return;
        }
    }
    Point pt;
    if (!startPoint(pt)) {
        RECERR(kErrSplineFailed, 0, "", "", 0, 0, 0, errcode, errmsg);
        s.nnodes = 0;
        return;
    }
    // Later tests end the forward pass when the temperature drops below tmin_, so a colder start
    // point has to lower it.
    tmin_ = std::min(tmin_, pt.t);
    // Low-density nodes, one decade each, below the start point.
    for (double dd = 1e-12; i0_ < 20;) {
        // Just the abscissa is set here; complete fills in the rest. A start density of 4e-7 gives
        // six rows, 1e-12 to 1e-7, and the start point becomes row 7.
        s.node[++i0_][0] = std::log(dd);
        if (10 * dd > pt.d) break;
        dd *= 10;
    }
    s.nnodes = i0_;
    pmaxReached_ = pt.p;
    last_ = pt;
    mode_ = Mode::Start;
    store(pt);

    double d = pt.d;
    int err805 = 0;
    bool traceEnded = false;
    while (!traceEnded) {
        Next nx = Next::Go;
        // After each point.
        if (mode_ == Mode::Forward && last_.t < 0.999 * tmin_ && last_.d > 0.5 * dc_) nx = Next::EndPass;
        if (count() >= kMaxStored) nx = Next::EndPass;

        // Next density.
        bool haveD = false;
        if (nx == Next::Go && mode_ == Mode::Forward) {
            for (;;) {
                // Tenfold steps at very low density, then the 0.1 grid. With d0_ = 0.1, 0.004 goes
                // to 0.04, then to 0.1 (1.4 + 0.49 truncates to 1), then to 0.2.
                d = d < d0_ / 10 ? 10 * d : std::trunc(10 * (d + d0_) + 0.49) / 10;
                if (std::fabs(std::log(d) - absc(M_)) >= 1e-8) break;
                if (last_.t < 0.999 * tmin_ && d > 0.5 * dc_) {
                    nx = Next::EndPass;
                    break;
                }
            }
            haveD = nx == Next::Go;
        } else if (nx == Next::Go && mode_ == Mode::Refine) {
            // After a failure the walk steps down within the same interval, as the search below
            // could choose the failed density again.
            if (noAnswer(lastErr_)) {
                d = std::trunc(10 * (d - d0_) + 0.49) / 10;
                // Below the lower node of the interval the walk goes on instead.
                haveD = d > dens(M_ - 1) * (1 + 1e-6);
                lastErr_ = 0;
            }
            while (!haveD) {
                const double a = std::log(d);
                if (absc(count()) != 0 && a > absc(count()) + 1e-6) {
                    haveD = true;
                    break;
                }
                int j = 0;
                // Finds the interval that holds d, searching downwards from M_; the small
                // tolerance lets a density that sits on a node match.
                for (int i = std::min(M_, count()); i >= 2; --i) {
                    if (absc(i - 1) - 1e-6 < a && a < absc(i) + 1e-6) {
                        j = i;
                        break;
                    }
                }
                if (j < 3) {
                    traceEnded = true;
                    break;
                }
                const double dj = dens(j), dj1 = dens(j - 1);
                M_ = j;
                if (dj < d0_) {
                    traceEnded = true;
                    break;
                }
                if (dj - dj1 > d0_ + 1e-6) {
                    // Picks the highest grid density under the upper node, but not one almost on
                    // it: an upper node at 5.0 gives 5.0 and then 4.9, while 5.07 gives 5.0.
                    d = std::trunc(10 * dj + 0.002) / 10;
                    if (dj - d < 0.02) d -= d0_;
                    haveD = d > dj1 * (1 + 1e-6) && d < dj * (1 - 1e-6);
                    if (!haveD) d = dj1;
                    M_ = haveD ? j : j - 1;
                    continue;
                }
                // Otherwise the walk goes on with the interval below.
                M_ = j - 1;
                d = dj1;
            }
        }
        if (traceEnded) break;

        bool solved = false;
        while (nx == Next::Go && haveD && !solved) {
            Point np;
            if (na_ > kMaxSolves || d > 10 * dc_) {
                nx = Next::EndPass;
                break;
            }
            const int e = solveAt(d, np, err805);
            if (err805 != 0) {
                RECERR(kErrCompositionSum, 0, "SATGV", "", 0, 0, 0, errcode, errmsg);
                s.nnodes = 0;
                return;
            }
            if (e == -1) {
                nx = Next::EndPass;
                break;
            }
            lastErr_ = e;
            if (!noAnswer(e)) {
                // Solved point.
                if (np.d > 0 && (mode_ == Mode::Forward)) d = np.d;
                // Feeds the pressures that solveAt uses for its dew-point retries.
                pmaxReached_ = std::max(pmaxReached_, np.p);
                if (mode_ == Mode::Refine && d <= d0_ - 1e-6) {
                    traceEnded = true;
                    break;
                }
                // The point that crosses a limit is not stored.
                if (np.p > 1e7 || (dlim_ > 0 && np.d > dlim_) || (plim_ > 0 && np.p > plim_)) {
                    nx = Next::EndPass;
                    break;
                }
                last_ = np;
                // A refinement point that does not fit between its neighbours counts as failed.
                if (!store(np) && mode_ == Mode::Refine) lastErr_ = kErrPoorEstimate;
                solved = true;
                break;
            }
            // Failed point.
            if (na_ == 2 && mode_ == Mode::Forward) {
                // A failure of the second or third solve of the trace is retried at a fixed
                // density, without counting towards f_.
                d = 0.11;
                continue;
            }
            if (na_ == 3 && mode_ == Mode::Forward) {
                d = 0.13;
                continue;
            }
            if (f_ > 3 && (np.p > 500000 || f_ > 30)) {
                nx = Next::EndPass;
                break;
            }
            ++f_;
            // From the fifth failure in a row, rescue may store a point and move d forward, which
            // also resets f_.
            if (mode_ == Mode::Forward && f_ >= 5) {
                nx = rescue(d, np);
                if (nx != Next::Go) break;
            }
            if (mode_ == Mode::Refine && d <= 2 * d0_ + 1e-6) {
                traceEnded = true;
                break;
            }
            if (d >= 4 * dc_ || (np.t <= 0.999 * tmin_ && d >= 0.3 * dc_)) {
                nx = Next::EndPass;
                break;
            }
            break;  // the failed density is skipped
        }
        if (traceEnded) break;
        if (nx == Next::EndPass) {
            // The count includes the low-density rows. Refinement starts at the node below the
            // top, so the topmost interval is left as it is.
            if (mode_ == Mode::Forward && count() >= 11) {
                mode_ = Mode::Refine;
                M_ = count() - 1;
                d = dens(count() - 1);
                lastErr_ = 0;
            } else {
                break;
            }
        }
    }
    complete(errcode, errmsg);
}

void Trace::complete(int& errcode, std::string& errmsg) {
    SplndataArea& s = sd();
    int m = count();
    if (m < 20) {
        RECERR(kErrSplineFailed, 0, "", "", 0, 0, 0, errcode, errmsg);
        s.nnodes = 0;
        return;
    }
    // Low-density extension of the nodes below the start point.
    const int k0 = s.node[i0_][n_ + 1] != 0 ? i0_ : i0_ + 1;
    // Extends in straight lines over the logarithm of density, with the slope between nodes k0 + 1
    // and k0 + 2. The loop begins at k0, so that row takes extrapolated values as well.
    if (k0 + 2 <= m) {
        const auto& r1 = s.node[k0 + 1];
        const auto& r2 = s.node[k0 + 2];
        const double h = NZONE(r1[0] - r2[0]);
        std::array<double, kSplnQty> slope{};
        for (int q = 1; q <= n_ + 3; ++q) slope[q] = (r1[q] - r2[q]) / h;
        for (int k = k0; k >= 1; --k) {
            auto& r = s.node[k];
            const auto& up = s.node[k + 1];
            const double dx = r[0] - up[0];
            r[n_ + 1] = up[n_ + 1] + slope[n_ + 1] * dx;
            r[n_ + 3] = up[n_ + 3] + slope[n_ + 3] * dx;
            for (int j = 1; j <= n_; ++j) {
                r[j] = up[j] + slope[j] * dx;
                // The logarithm of a fraction below one is negative. If the line crosses zero, 0.3
                // of the value above is used: -0.5 becomes -0.15, a fraction of 0.61 becoming
                // 0.86.
                if (!(r[j] < 0)) r[j] = 0.3 * up[j];
            }
            double p = 0, e = 0, hh = 0, ss = 0, g = 0;
            // Pressure, enthalpy and entropy are computed from the extrapolated temperature, so
            // they agree with it at that density.
            PEHSG(SEXP9(r[n_ + 1]), SEXP6(r[0]), z_, p, e, hh, ss, g);
            r[n_ + 2] = SLOG(p);
            r[n_ + 4] = hh;
            r[n_ + 5] = ss;
        }
    }
    // Pressure spikes.
    if (m > 16) {
        // Each test reads from k - 5 to k + 5, hence the margin at the top. Dropping a node
        // shortens the table by one as k also falls by one, so the reads stay within it.
        const int top = m - 5;
        auto lp = [&](int i) { return s.node[i][n_ + 2]; };
        for (int k = top; k >= 12; --k) {
            double sum = 0;
            for (int i = k - 5; i <= k - 2; ++i) sum += std::fabs(lp(i + 1) - lp(i));
            for (int i = k + 1; i <= k + 4; ++i) sum += std::fabs(lp(i + 1) - lp(i));
            // A node goes if the step to either neighbour exceeds the sum of the eight steps
            // around it: with steps of 0.02 that sum is 0.16, so a jump of 0.2 removes it.
            if (sum < std::fabs(lp(k + 1) - lp(k)) || sum < std::fabs(lp(k - 1) - lp(k))) {
                for (int i = k; i < m; ++i) s.node[i] = s.node[i + 1];
                s.node[m] = {};
                --m;
            }
        }
        s.nnodes = m;
    }
    // Fit.
    std::array<double, kSplnWork> xs{}, ys{}, y2{};
    // Node rows count from 1, the arrays for SPLNSET from 0.
    for (int i = 1; i <= m; ++i) xs[i - 1] = s.node[i][0];
    for (int q = 1; q <= n_ + 5; ++q) {
        for (int i = 1; i <= m; ++i) ys[i - 1] = s.node[i][q];
        SPLNSET(m, xs.data(), ys.data(), y2.data());
        for (int i = 1; i <= m; ++i) s.y2[i][q] = y2[i - 1];
    }
    s.iavail = 1;
    // SATSPLN compares against this copy to see whether the fit already belongs to its
    // composition.
    for (int i = 1; i <= kMaxComp; ++i) s.zfit[i] = i <= n_ ? z_[i] : 0;
    extremes();
    MIXSEL.mixtyp = m < 31 ? -1 : classify(s, m, n_);
    errcode = 0;
    errmsg.assign(kTextLen, ' ');
}

void Trace::extremes() {
    SplndataArea& s = sd();
    int e = 0;
    std::string& m = scratch_;
    // Temperature scan on the 0.1 mol/L grid.
    s.dtmax = s.dtmin = 0;
    double dtop = 0;
    SPLNEVAL(n_ + 1, -2, z_, 0, dtop, e, m);
    double tm2 = 0, tm1 = 0;
    const int steps = static_cast<int>(std::trunc(10 * dtop));
    for (int i = 0; i <= steps; ++i) {
        const double d = i / 10.0;
        double t = 300;
        SPLNEVAL(n_ + 1, 0, z_, d, t, e, m);
        auto refine = [&](double dd) {
            double r = dd;
            SPLNROOT(n_ + 1, 1, z_, 0, r, e, m);
            // If the root search fails, the grid density stands.
            return e > 0 ? dd : r;
        };
        if (s.dtmax == 0) {
            // The peak shows after two falls in a row: 400, 399 and 398 at 3.0, 3.1 and 3.2 start
            // the root search from 3.2. A minimum is looked for after that, by two rises.
            if (tm2 > tm1 && tm1 > t) s.dtmax = refine(d);
        } else if (tm2 < tm1 && tm1 < t) {
            s.dtmin = refine(d);
            break;
        }
        tm2 = tm1;
        tm1 = t;
    }
    // These averages stand in for a point that locate cannot find, together with its code in place
    // of 0.
    double ta = 300, pa = 1000, da = 1;
    CRTAVG(1, z_, ta, pa, da, e, m);
    auto locate = [&](int j, int mode, double target, std::initializer_list<double> starts, SplnPoint& pt, int nofound,
                      double pcap) {
        double d = 0;
        e = 1;
        // Starts are tried in order up to the first that converges.
        for (double st : starts) {
            d = st;
            SPLNROOT(j, mode, z_, target, d, e, m);
            if (e <= 0) break;
        }
        double t = 300, p = 0;
        int ev = 0;
        SPLNEVAL(n_ + 1, 0, z_, d, t, ev, m);
        SPLNEVAL(n_ + 2, 0, z_, d, p, ev, m);
        if (nofound == kSplnNoCrit && p < 1e-10) p = 1000;
        if (e > 0 || t < 1 || t > 5000 || p > pcap) {
            pt = {ta, pa, da, nofound};
        } else {
            pt = {t, p, d, 0};
        }
    };
    constexpr double kNoCap = 1e300;
    locate(n_ + 1, 1, 0, {0.25 * dc_}, s.tmax, kSplnNoTmax, kNoCap);
    locate(n_ + 2, 1, 0, {dc_, 0.5 * dc_}, s.pmax, kSplnNoPmax, kNoCap);
    int jmax = 1;
    for (int j = 2; j <= n_; ++j)
        if (z_[j] > z_[jmax]) jmax = j;
    // At the critical point both phases have the same composition, so it is sought where the
    // incipient fraction of the most abundant component equals its bulk fraction.
    locate(jmax, 0, z_[jmax], {dc_, 0.5 * dc_}, s.crit, kSplnNoCrit, 50000);
}

}  // namespace

void SPLNTRACE(int flag, double p0, double dstep, double dlim, double plim, const double* z, int& errcode,
               std::string& errmsg) {
    (void)flag;
    if (AGA8STATE.laga8 != 0) return;
    clearErr(errcode, errmsg);
    // The old fit is dropped before the pure-component test, so a pure fluid ends up with no fit.
    clearSplndata();
    MIXSEL.mixtyp = 0;
    newGeneration();  // the critical point of a mixture follows its fitted boundary
    if (PURECMP(z) != 0) return;
    ++ERRSTATE.ierrdepth;
    // While this is set, SATPSTART does not take its direct route from the caller's values.
    SATSTATE.splnbusy = 1;
    Trace tr(p0, dstep, dlim, plim, z);
    tr.run(errcode, errmsg);
    if (SPLNDATA.iavail == 0) clearSplndata();  // a failed trace leaves nothing behind
    SATSTATE.splnbusy = 0;
    newGeneration();
    --ERRSTATE.ierrdepth;
    ERRTEXT(errcode, errmsg);
}

void SATSPLN(const double* z, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (refuseWithoutSystem("SATSPLN", errcode, errmsg) || PURECMP(z) != 0) return;
    const int n = ncomp();
    double sum = 0, diff = 0;
    for (int i = 1; i <= n; ++i) {
        sum += z[i];
        diff += std::fabs(z[i] - SPLNDATA.zfit[i]);
    }
    // Tested before the comparison below, since a composition of zeros would otherwise match a
    // zfit of zeros and return without an error.
    if (sum < 1e-5) {
        RECERR(kErrSumZero, 0, "SATSPLN", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    // The present fit already belongs to this composition, so no new trace is run.
    if (NEARZERO(diff)) return;
    PerComp<double> saved{};
    for (int i = 1; i <= n; ++i) {
        saved[i] = FLUIDK.reos[i];
        // The trace runs with one common value for all components; the saved ones go back
        // afterwards, whether or not the trace reported an error.
        FLUIDK.reos[i] = 8.3144598;
    }
    SPLNTRACE(1, 0, 0, 0, 0, z, errcode, errmsg);
    for (int i = 1; i <= n; ++i) FLUIDK.reos[i] = saved[i];
}

}  // namespace veltrix
