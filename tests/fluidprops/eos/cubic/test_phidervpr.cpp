/*
 * Checks the composition derivatives from PHIDERVPR against central differences of the residual
 * Helmholtz energy, the pressure and ln phi. The helpers build on each other: bigF and pressure
 * take amounts and a volume through residual, while volumeAt and lnPhi follow a PRROOTS density
 * root at fixed temperature and pressure. PHIDERVPR also fills the global DERIVBUF, so tests copy
 * that buffer before calling it again. A model must be loaded before the helpers evaluate it.
 */
#include <cmath>
#include <cstring>
#include <string>

#include "core/cubick.h"
#include "core/derivbuf.h"
#include "core/errors.h"
#include "core/libflags.h"

#include "eos/prmodel.h"

#include "setup/flags.h"

#include "fluidprops/eos/cubic/cubic_fixture.h"

namespace veltrix::testing {
namespace {

struct PhiResult {
    Comp out1{}, out2{};
    int err = 0;
    std::string msg;
};
// Takes amounts, which need not sum to 1. The remaining derivatives stay in DERIVBUF until the
// next call.
PhiResult phider(double t, double d, const Comp& n) {
    PhiResult r;
    PHIDERVPR(-1, t, d, n.data(), r.out1.data(), r.out2.data(), r.err, r.msg);
    return r;
}

double total(const Comp& n) { return n[1] + n[2]; }
Comp fractions(const Comp& n) { return comp(n[1] / total(n), n[2] / total(n)); }
Comp bumped(Comp n, int i, double h) {
    n[i] += h;
    return n;
}

// The reducing values must come from the same composition as the evaluation. ARPRMX returns
// derivatives already multiplied by tau^it and delta^id, so pressure can add the (0, 1) value
// straight to 1.
double residual(int it, int id, const Comp& x, double t, double d) {
    double tr = 0, dr = 0;
    REDPR(x.data(), tr, dr);
    return ARPRMX(it, id, tr / t, d / dr, x.data());
}
// n alpha^r and the pressure of the amounts n in the volume v, through the model itself.
double bigF(const Comp& n, double t, double v) { return total(n) * residual(0, 0, fractions(n), t, total(n) / v); }
double pressure(const Comp& n, double t, double v) {
    const double d = total(n) / v;
    return d * kRDefault * t * (1 + residual(0, 1, fractions(n), t, d));
}

struct TpState {
    double t, p;
    bool liquid;
};
// PRROOTS works per mole of mixture, so it gets fractions, and its molar density then divides the
// total amount.
double volumeAt(const Comp& n, double t, double p, bool liquid) {
    double dl = 0, dv = 0;
    PRROOTS(t, p, fractions(n).data(), dl, dv);
    return total(n) / (liquid ? dl : dv);
}
// ln phi_i = dF/dn_i - ln Z with Z = P V / (n R T). The volume is solved anew for the given
// arguments, so differences of this function hold T and P constant.
double lnPhi(int i, const Comp& n, double t, double p, bool liquid) {
    const double v = volumeAt(n, t, p, liquid);
    return phider(t, total(n) / v, n).out2[i] - std::log(p * v / (total(n) * kRDefault * t));
}

void expectClose(double got, double expected, double rel, const std::string& what) {
    EXPECT_NEAR(got, expected, rel * std::fabs(expected) + 1e-9) << what;
}

// With F = n alpha^r, dF/dn_i = alpha^r + n d(alpha^r)/dn_i. out2 holds the whole sum and out1
// only the second part, so they differ by alpha^r for both components.
TEST_F(CubicTest, CompositionDerivativeShiftsByTheResidual) {
    for (const char* code : {"PR ", "PR3"}) {
        load(2, code);
        const Comp x = comp(0.3, 0.7);
        for (double d : {0.4, 14.0}) {
            const PhiResult r = phider(290, d, x);
            ASSERT_EQ(r.err, 0);
            const double ar = residual(0, 0, x, 290, d);
            for (int i = 1; i <= 2; ++i) EXPECT_NEAR(r.out1[i], r.out2[i] - ar, 1e-13) << code << d;
        }
    }
}

// Every output against differences of the residual model, of the pressure, and of
// ln phi along the density root at fixed T and P.
TEST_F(CubicTest, CompositionDerivativesMatchDifferences) {
    load(2);
    zeroShifts();  // the derivatives hold the translation constant
    // Amounts that do not sum to 1 would otherwise scale the mixture's gas constant.
    LIBFLAGS.lrcommon = LIBFLAGS.lrall = -1;
    const Comp n = comp(0.4, 0.6);
    const TpState states[] = {{300, 300, false}, {250, 3000, true}};
    // A central difference errs by roughly h squared, 1e-10 here, and rounding adds about 1e-16 /
    // 1e-5 = 1e-11, both well below the tolerances.
    const double hn = 1e-5;
    for (const TpState& s : states) {
        const std::string at = std::to_string(s.t) + " K, " + std::to_string(s.p) + " kPa";
        const double v = volumeAt(n, s.t, s.p, s.liquid);
        const double d = 1 / v;
        const PhiResult r = phider(s.t, d, n);
        ASSERT_EQ(r.err, 0);
        // Copied because out2At and lnPhi call PHIDERVPR again, which refills DERIVBUF for the
        // displaced states.
        const DerivbufArea db = DERIVBUF;
        const double ht = 1e-3, hv = 1e-5 * v, hp = 1e-5 * s.p;
        const double dPdT = (pressure(n, s.t + ht, v) - pressure(n, s.t - ht, v)) / (2 * ht);
        for (int i = 1; i <= 2; ++i) {
            const std::string what = at + ", component " + std::to_string(i);
            const Comp np = bumped(n, i, hn), nm = bumped(n, i, -hn);
            expectClose(r.out2[i], (bigF(np, s.t, v) - bigF(nm, s.t, v)) / (2 * hn), 1e-7, "dF/dn " + what);
            expectClose(db.dpdn[i], (pressure(np, s.t, v) - pressure(nm, s.t, v)) / (2 * hn), 1e-7, "dpdn " + what);
            // At constant P and V, dT/dn_i = -(dP/dn_i) / (dP/dT); the product form avoids
            // dividing by the slope.
            expectClose(db.dtdn[i] * dPdT, -db.dpdn[i], 1e-7, "dtdn " + what);

            const auto out2At = [&](double t, double vol, const Comp& m) {
                return phider(t, total(m) / vol, m).out2[i];
            };
            // ln(f_i / n_i) = dF/dn_i + ln(R T / V). The logarithm contributes 1/T to the
            // temperature slope and -1/V to the volume slope, so both are taken off before
            // comparing with out2.
            expectClose(db.dlnfinidt[i] - 1 / s.t, (out2At(s.t + ht, v, n) - out2At(s.t - ht, v, n)) / (2 * ht), 1e-6,
                        "dlnfinidt " + what);
            expectClose(db.dlnfinidv[i] + 1 / v, (out2At(s.t, v + hv, n) - out2At(s.t, v - hv, n)) / (2 * hv), 1e-6,
                        "dlnfinidv " + what);

            // At fixed T and P.
            const double dvdn = (volumeAt(np, s.t, s.p, s.liquid) - volumeAt(nm, s.t, s.p, s.liquid)) / (2 * hn);
            expectClose(db.dvdn[i], dvdn / v, 1e-6, "dvdn " + what);
            const auto dens = [&](const Comp& m) { return total(m) / volumeAt(m, s.t, s.p, s.liquid); };
            expectClose(db.dddn[i], (dens(np) - dens(nm)) / (2 * hn), 1e-6, "dddn " + what);
            expectClose(db.dphidp[i],
                        (lnPhi(i, n, s.t, s.p + hp, s.liquid) - lnPhi(i, n, s.t, s.p - hp, s.liquid)) / (2 * hp), 1e-6,
                        "dphidp " + what);
            const double lp = lnPhi(i, n, s.t + ht, s.p, s.liquid), lm = lnPhi(i, n, s.t - ht, s.p, s.liquid);
            expectClose(db.dphidt[i], (lp - lm) / (2 * ht), 1e-6, "dphidt " + what);
            // The slope of R T ln phi, so T is displaced together with ln phi.
            expectClose(db.dmurdt[i], kRDefault * ((s.t + ht) * lp - (s.t - ht) * lm) / (2 * ht), 1e-6,
                        "dmurdt " + what);

            // d2adnn is differenced at constant T and V, dphidnj at constant T and P, where lnPhi
            // finds a new volume for the changed amounts.
            for (int j = 1; j <= 2; ++j) {
                const std::string pair = what + " by " + std::to_string(j);
                const Comp mp = bumped(n, j, hn), mm = bumped(n, j, -hn);
                expectClose(db.d2adnn[i][j], (out2At(s.t, v, mp) - out2At(s.t, v, mm)) / (2 * hn), 1e-6,
                            "d2adnn " + pair);
                expectClose(db.dphidnj[i][j],
                            (lnPhi(i, mp, s.t, s.p, s.liquid) - lnPhi(i, mm, s.t, s.p, s.liquid)) / (2 * hn), 1e-6,
                            "dphidnj " + pair);
            }
        }
    }
}

// PR3 applies no volume translation, so it must agree with PR once the shifts are zero. load sets
// the shifts again, hence zeroShifts comes after it.
TEST_F(CubicTest, CompositionDerivativesUnderPr3IgnoreTheTranslation) {
    const Comp x = comp(0.55, 0.45);
    load(2, "PR3");
    const PhiResult a = phider(280, 11, x);
    const DerivbufArea pr3 = DERIVBUF;
    load(2, "PR ");
    zeroShifts();
    const PhiResult b = phider(280, 11, x);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_DOUBLE_EQ(a.out1[i], b.out1[i]);
        EXPECT_DOUBLE_EQ(a.out2[i], b.out2[i]);
        EXPECT_DOUBLE_EQ(pr3.dphidt[i], DERIVBUF.dphidt[i]);
        EXPECT_DOUBLE_EQ(pr3.dddn[i], DERIVBUF.dddn[i]);
        EXPECT_DOUBLE_EQ(pr3.dmurdt[i], DERIVBUF.dmurdt[i]);
        for (int j = 1; j <= 2; ++j) EXPECT_DOUBLE_EQ(pr3.dphidnj[i][j], DERIVBUF.dphidnj[i][j]);
    }
}

TEST_F(CubicTest, DensityBeyondTheCoVolumeIsRefused) {
    load(2);
    for (int i = 1; i <= kMaxComp; ++i) {
        DERIVBUF.dpdn[i] = DERIVBUF.dddn[i] = 7;
        DERIVBUF.d2adnn[i].fill(3);
    }
    const DerivbufArea before = DERIVBUF;
    PhiResult r;
    r.out1.fill(5);
    r.out2.fill(6);
    const Comp x = comp(0.5, 0.5);
    // At 40 mol/l the molar volume is only 1/40 = 0.025 l/mol. The direct call keeps the marker
    // values in the outputs, which phider would replace with zeros.
    PHIDERVPR(-1, 300, 40, x.data(), r.out1.data(), r.out2.data(), r.err, r.msg);
    EXPECT_EQ(r.err, 290);
    EXPECT_EQ(rtrim(r.msg), "[PHIDERVPR error 290] V+vtrans < b");
    EXPECT_EQ(std::memcmp(&before, &DERIVBUF, sizeof before), 0);
    for (int i = 0; i <= kMaxComp; ++i) {
        EXPECT_EQ(r.out1[i], 5.0);
        EXPECT_EQ(r.out2[i], 6.0);
    }
}

}  // namespace
}  // namespace veltrix::testing
