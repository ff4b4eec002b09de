#include "coil/distrib.h"

#include <algorithm>
#include <cmath>

#include <recio.h>

#include "areas/circdat.h"
#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "support/constants.h"
#include "support/diagfile.h"
#include "support/simfiles.h"

#include "properties/lookuphp.h"

namespace frimo {

namespace {

constexpr double kSettle = 0.1;  // kPa between successive loss estimates
constexpr int kEntrancePasses = 20;
constexpr int kFrictionPasses = 80;
constexpr double kDesignDrop = 50.0;  // kPa at the design flow
constexpr int kSizingPasses = 20;

struct Phase {
    double x = 0, vl = 0, vv = 0, rho = 0;
};

// Homogeneous state at P and h (kJ/kg). The library reports a subcooled state outside the table
// with a quality below 0; as a mass share it counts as liquid.
Phase stateAt(double P, double h, const MoleFractions& WMCOMP, double M, const MoleFractions& Z) {
    double T = 0, q = 0, vl = 0, vv = 0, hl = 0, hv = 0;
    MoleFractions x{}, y{};
    HPINTB(P, M * h, Z, T, q, x, y, vl, vv, hl, hv);
    Phase s;
    QBASIS(WMCOMP, q, Z, x, y, vl, vv, s.x, s.vl, s.vv);
    s.x = std::clamp(s.x, 0.0, 1.0);
    s.rho = 1.0 / ((1.0 - s.x) * s.vl + s.x * s.vv);
    return s;
}

[[noreturn]] void tooRestrictive() {
    console({" Refrigerant distributor too restrictive for", " the specified refrigerant mass flow rate.",
             " The run is terminated."});
    throw Stop(Ending::RunFailed, "distributor too restrictive");
}

// One evaluation; check(p) is asked after the entrance, along the tube and at the outlet and
// returns true to abandon the evaluation (mode 0 then raises P0).
template <class Check>
bool evaluate(DistDrop& r, double P0, double h, double mc, double D, double L, const MoleFractions& WMCOMP, double M,
              const MoleFractions& Z, Check check) {
    r = DistDrop{};
    const double A = kPi * (D / 2) * (D / 2);
    auto exhausted = [&] {
        r.exhausted = true;
        r.Pout = 0;
        r.drop = P0;
        return false;
    };
    if (!(P0 > 0)) return exhausted();

    double P = P0, prev = 1e10;
    Phase in;
    for (int k = 1; k <= kEntrancePasses; ++k) {
        in = stateAt(P, h, WMCOMP, M, Z);
        const double u = mc / (A * in.rho);
        const double dPe = 0.25 * in.rho * u * u / 1000;
        if (std::abs(dPe - prev) < kSettle) break;
        prev = dPe;
        if (k == kEntrancePasses) break;  // the last estimate stands
        P = P0 - dPe;
        if (check(P, false)) return true;
        if (!(P > 0)) return exhausted();
    }
    r.Pin = P;

    const double G = mc / A;
    Phase out = in;
    double Pe = P;
    prev = 1e10;
    for (int k = 1;; ++k) {
        const double xm = (in.x + out.x) / 2, vm = (in.vv + out.vv) / 2;
        const double dPf = (G * G * vm * (out.x - in.x) + 0.012 * (L / D) * std::pow(G, 1.75) * xm * vm) / 1000;
        if (std::abs(dPf - prev) < kSettle) break;
        if (k == kFrictionPasses) {
            console({recio::formatFree({"PDROP did not converge. Program will terminate."})});
            throw Stop(Ending::RunFailed, "distributor friction loop");
        }
        prev = dPf;
        Pe = P - dPf;
        if (check(Pe, false)) return true;
        if (!(Pe > 0)) return exhausted();
        out = stateAt(Pe, h, WMCOMP, M, Z);
    }
    r.Pend = Pe;

    const Phase e = stateAt(Pe, h, WMCOMP, M, Z);
    const double ue = mc / (A * e.rho);
    r.Pout = Pe - 0.25 * e.rho * ue * ue / 1000;
    if (check(r.Pout, true)) return true;
    if (!(r.Pout > 0)) return exhausted();
    r.drop = P0 - r.Pout;
    return false;
}

}  // namespace

DistDrop distributorDrop(double P0, double h, double mc, double D, double L, const MoleFractions& WMCOMP, double M,
                         const MoleFractions& Z) {
    DistDrop r;
    evaluate(r, P0, h, mc, D, L, WMCOMP, M, Z, [](double, bool) { return false; });
    return r;
}

void PDROP(const int& mode, const int& itube, const MoleFractions& WMCOMP, const double& M, const MoleFractions& Z,
           const double& pupper, const double& P0, const double& plower, const double& h, const double& mc) {
    const double D = DISTDAT.DDIA, L = DISTDAT.DLEN;
    DistDrop r;
    double p0 = P0;
    if (mode != 0) {
        r = distributorDrop(p0, h, mc, D, L, WMCOMP, M, Z);
    } else {
        // Raise the inlet pressure by the shortfall below the lower limit until the tube passes
        // the flow; each raise is at least 50 kPa, so the upper limit ends the search.
        double shortfall = 0;
        auto tooLow = [&](double p, bool outlet) {
            const bool low = outlet ? (p < 0 && p < plower) : (p < plower - 50);
            if (low) shortfall = plower - p;
            return low;
        };
        while (evaluate(r, p0, h, mc, D, L, WMCOMP, M, Z, tooLow) || r.exhausted) {
            if (std::abs(p0 - pupper) <= 0.001 || p0 > pupper) tooRestrictive();
            p0 = std::min(pupper, p0 + std::max(shortfall, 50.0));
        }
    }
    if (r.exhausted) tooRestrictive();
    if (itube >= 1 && itube <= kMaxTubes) DISTDAT.DPDIST[itube] = r.drop;
}

void DISTRD(const int& icoil, const MoleFractions& WMCOMP, const double& M, const MoleFractions& Z, const double& h,
            const double& p1, const double& /*pcond*/, const double& m) {
    const int ninlt = CIRCDAT.NINLT[icoil];
    const double c = ninlt > 0 ? m / ninlt : m;
    const double L = DISTDAT.DLEN;
    const Phase start = stateAt(p1 + 25, h, WMCOMP, M, Z);
    double D = std::pow(L * 0.012 * start.vv * c * c / 30842.51466466653, 0.2);
    D = std::clamp(D, kDistDiaMin, kDistDiaMax);
    DISTDAT.DDIA = D;

    double r = 0, rPrev = 0, y = 0, yPrev = 0;
    bool settled = false;
    for (int k = 1; k <= kSizingPasses; ++k) {
        const DistDrop e = distributorDrop(p1 + kDesignDrop, h, c, D, L, WMCOMP, M, Z);
        DISTDAT.DPDIST[1] = e.drop;
        r = kDesignDrop - e.drop;
        if (std::abs(r) < 0.01) {
            settled = true;
            break;
        }
        y = std::pow(D, -5.0);
        if (k == 1) {
            D = D * std::pow(e.drop / 100, 0.2);
        } else if (r != rPrev) {
            D = std::pow(y - (y - yPrev) * (r / (r - rPrev)), -0.2);
        } else {
            // No change of the drop between two diameters: the drop scales with 1 / D^5.
            D = D * std::pow(e.drop / kDesignDrop, 0.2);
        }
        // A secant step past y = 0 gives no diameter; the upper limit stands for it.
        if (!std::isfinite(D) || D <= 0) D = kDistDiaMax;
        D = std::clamp(D, kDistDiaMin, kDistDiaMax);
        DISTDAT.DDIA = D;
        yPrev = y;
        rPrev = r;
    }
    if (!settled && RUNCTL.IDIAG == 1) DIAGWRITE(recio::formatFree({"DISTRD; loop 100 did not converge, diff1=", r}));
    DISTDAT.DDIA = D;
}

}  // namespace frimo
