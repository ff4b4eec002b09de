// Water viscosity: the formulation's dilute and residual sums from the fluid file, and its
// 1985 or 2008 critical enhancement.
#include <cmath>

#include "core/guarded.h"
#include "core/libstate.h"
#include "core/textutil.h"

#include "fluidfile/trncoef.h"

#include "transport/etahc.h"
#include "transport/etapure.h"

namespace veltrix {

namespace {

// A reduced difference that is exactly zero would make 0^0 of the integer powers ambiguous.
double offZero(double x) { return std::fabs(x) < 1e-12 ? 1e-12 : x; }

// The exponent is cut to a whole number because both bases can be negative: f is below zero when T
// exceeds the reducing temperature, and g when D is below the reducing density. A fractional
// exponent would then give NaN.
double intPow(double x, double e) { return std::pow(x, static_cast<double>(static_cast<long>(e))); }

bool validTerm(int j) { return j >= 1 && j <= kMaxEtaTerms; }

// 1985 simplified enhancement: a power of the reduced compressibility above a threshold.
double enhancement85(int k, const EtaModel& m, double t, double d, double tr, double dr) {
    // The enhancement's constants follow the two sums in the table. With nrpoly = 4 and nrsum = 21
    // they are read from terms 26 and 27, so testing base + 2 covers both rows.
    const int base = m.nrpoly + m.nrsum;
    if (m.nrnum <= 0 || !validTerm(base + 2)) return 1;
    // The test is negated so that a NaN ratio also leaves the factor at 1.
    if (!(tr > 0.997 && tr < 1.0082 && dr > 0.755 && dr < 1.29)) return 1;
    const double dpdd = trnSlotDpdd(k, t, d);
    const double chi = dr / dpdd * m.etacoef[base + 1] / m.etadredr;
    const double a = m.etacoef[base + 2], b = m.etatexp[base + 2], chi0 = m.etadexp[base + 2];
    return chi >= chi0 ? a * std::pow(chi, b) : 1;
}

// 2008 enhancement: the crossover function Y of the correlation length.
double enhancement08(int k, double t, double d) {
    if (!(d > 1e-12)) return 1;
    const FluidkArea& fk = FLUIDK;
    // From 1.5 Tc upward tref equals t, the two compressibility terms cancel, and the enhancement
    // fades to 1.
    const double tref = std::max(t, 1.5 * fk.tcrit[k]);
    const double dd = d / fk.dcrit[k];
    const double dpdd1 = trnSlotDpdd(k, t, d), dpdd2 = trnSlotDpdd(k, tref, d);
    const double dchi = fk.pcrit[k] * dd * dd * (1000 / d / dpdd1 - 1000 / d / dpdd2 * tref / t) / 1000;
    // A negative difference is cut to zero, since the fractional power of it would be NaN.
    const double xi = dchi < 0 ? 0 : 1.3e-10 * std::pow(dchi / 0.06, 0.5084745762711864);
    if (!(xi > 0)) return 1;
    const double qd = 909090909.0909091 * xi, qc = 526315789.4736842 * xi;
    const double psi = std::acos(1 / std::sqrt(1 + qd * qd));
    const double w = std::sqrt(std::fabs((qc - 1) / (qc + 1))) * std::tan(psi / 2);
    // L changes form at qc = 1, where w is 0 and both forms give 0.
    const double l = qc > 1 ? SLOG((1 + w) / (1 - w)) : 2 * std::atan(std::fabs(w));
    double y = 0;
    // The closed form divides by qc cubed and subtracts nearly equal terms, so short lengths use a
    // series. At the switch qc is about 0.197, and its cube about 0.0076.
    if (xi <= 3.734351887e-10) {
        y = 0.2 * qc * std::pow(qd, 5) * (1 - qc + qc * qc - 1.5178571428571428 * qd * qd);
    } else {
        const double qc2 = qc * qc;
        y = std::sin(3 * psi) / 12 - std::sin(2 * psi) / (2105263157.8947368 * xi) +
            (1 - 1.25 * qc2) / qc2 * std::sin(psi) -
            ((1 - 1.5 * qc2) * psi - std::pow(std::fabs(qc2 - 1), 1.5) * l) / (qc2 * qc);
    }
    return SEXP100(0.068 * y);
}

}  // namespace

double ETAH2O(int k, double t, double d) {
    if (t <= 0 || d < 0 || k < 1 || k > kMaxSlot) return 0;
    const EtaModel& m = ETACOEF.s[k];
    const double tr = t / m.etatredr, dr = d / m.etadredr;
    const double f = offZero(1 / tr - 1), g = offZero(dr - 1);
    double s0 = 0;
    // The sum is divided into sqrt(Tr) below, and its exponents apply to 1/Tr.
    for (int i = 1; i <= m.nrpoly; ++i)
        if (validTerm(i)) s0 += m.etacoef[i] / std::pow(tr, m.etatexp[i]);
    double s1 = 0;
    for (int j = m.nrpoly + 1; j <= m.nrpoly + m.nrsum; ++j)
        if (validTerm(j)) s1 += m.etacoef[j] * intPow(f, m.etatexp[j]) * intPow(g, m.etadexp[j]);
    // At D = 0 the exponent is zero and e1 is 1, which leaves the dilute gas.
    const double e1 = SEXP100(dr * s1);
    const std::string code = fixlen(m.etacrcode, 3);
    double e2 = 1;
    if (code == "I85")
        e2 = enhancement85(k, m, t, d, tr, dr);
    else if (code == "I08")
        e2 = enhancement08(k, t, d);
    if (!(s0 > 0)) return 0;  // no usable dilute sum in the block
    return std::sqrt(tr) / s0 * m.etavredr * e1 * e2;
}

}  // namespace veltrix
