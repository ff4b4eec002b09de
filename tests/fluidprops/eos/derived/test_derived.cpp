// Virial coefficients (term sums against evaluations at small densities and differences),
// characteristic curves at their returned points, formulas and heating values.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/errors.h"
#include "core/feqcoef.h"
#include "core/fldinfo.h"

#include "eos/ardispatch.h"
#include "eos/arfeq.h"
#include "eos/virial.h"

#include "fluidprops/fluid_loader.h"

namespace veltrix::testing {
namespace {

class Derived : public LibTest {};

double x1[kMaxComp + 1] = {0, 1};

// Coefficients as the numeric way evaluates them: the single-value routines never sum terms.
VirialSet numericSet(double t) {
    VirialSet n;
    VIRCNUM(t, x1, n.c);
    VIRDNUM(t, x1, n.d);
    double tr = 0, dr = 0;
    REDPAR(x1, tr, dr);
    n.b = ARDERV(0, 1, tr / t, 1e-8 / dr, x1) / 1e-8;
    return n;
}

// The O(rho) truncation of the numeric D at 1e-4 mol/L, estimated from its value at twice
// that density: near the triple point the fifth coefficient makes it the larger error.
double numericDTruncation(double t) {
    double tr = 0, dr = 0;
    REDPAR(x1, tr, dr);
    const double at2 = 0.5 * ARDERV(0, 3, tr / t, 2e-4 / dr, x1) / 8e-12;
    double at1 = 0;
    VIRDNUM(t, x1, at1);
    return std::fabs(at2 - at1);
}

void expectSumsMatchNumeric(double t) {
    VirialSet a;
    VIRSET(t, x1, a);
    const VirialSet n = numericSet(t);
    EXPECT_NEAR(a.b, n.b, 1e-6 * std::fabs(n.b));
    EXPECT_NEAR(a.c, n.c, 1e-4 * std::fabs(n.c));
    EXPECT_NEAR(a.d, n.d, 1e-3 * std::fabs(n.d) + numericDTruncation(t));
}

TEST_F(Derived, VirialSumsMatchSmallDensityValuesAndDifferences) {
    // Power terms only (R125 has Gaussian rows too), Gaussian rows, reciprocal-Gaussian rows
    // (ammonia) and non-analytic rows (carbon dioxide).
    for (const char* fluid : {"PROPANE", "AMMONIA", "R125", "CO2", "NITROGEN"}) {
        SCOPED_TRACE(fluid);
        ASSERT_LE(loadPureFluid(fluid), 0);
        for (double t : {250.0, 350.0, 500.0}) {
            SCOPED_TRACE(t);
            expectSumsMatchNumeric(t);
            VirialSet a, up, dn;
            VIRSET(t, x1, a);
            const double h = 1e-3;
            VIRSET(t + h, x1, up);
            VIRSET(t - h, x1, dn);
            auto diff = [&](double VirialSet::*f) { return (up.*f - dn.*f) / (2 * h); };
            EXPECT_NEAR(a.dbdt, diff(&VirialSet::b), 1e-6 * std::fabs(a.dbdt) + 1e-12);
            EXPECT_NEAR(a.dcdt, diff(&VirialSet::c), 1e-5 * std::fabs(a.dcdt) + 1e-12);
            EXPECT_NEAR(a.dddt, diff(&VirialSet::d), 1e-5 * std::fabs(a.dddt) + 1e-12);
            EXPECT_NEAR(a.d2bdt2, diff(&VirialSet::dbdt), 1e-5 * std::fabs(a.d2bdt2));
            EXPECT_NEAR(a.d2cdt2, diff(&VirialSet::dcdt), 1e-4 * std::fabs(a.d2cdt2) + 1e-12);
            EXPECT_NEAR(a.d2ddt2, diff(&VirialSet::dddt), 1e-4 * std::fabs(a.d2ddt2) + 1e-12);
            // The numeric single-value routines agree with the sums' derivatives.
            double d2b = 0, dc = 0;
            VIRD2BT(t, x1, d2b);
            VIRDCT(t, x1, dc);
            EXPECT_NEAR(d2b, a.d2bdt2, 1e-4 * std::fabs(a.d2bdt2));
            EXPECT_NEAR(dc, a.dcdt, 1e-3 * std::fabs(a.dcdt));
            EXPECT_EQ(a.e, 0);
        }
    }
}

TEST_F(Derived, ReciprocalGaussianRowsFollowTheWholeCriticalGroup) {
    // Carbon dioxide's critical group ends in non-analytic rows; with a reciprocal-Gaussian
    // row after them (ammonia's), the last non-analytic row must stay out of that group.
    ASSERT_LE(loadPureFluid("CO2"), 0);
    FeqcoefArea& q = FEQCOEF;
    ASSERT_GT(q.nnonanf[1], 0);
    const int i = ++q.ntermf[1];
    q.nrgaussf[1] = 1;
    q.afeq[1][i] = -1.6909858;
    q.tifeq[1][i] = 4.3315;
    q.difeq[1][i] = 1;
    q.dlifeq[1][i] = 2;
    q.ilfeq[1][i] = 2;
    q.tlifeq[1][i] = 2;
    q.gfeq[1][i] = 0;
    q.alphafeq[1][i] = -2.8452;
    q.betafeq[1][i] = 0.3696;
    q.gammafeq[1][i] = 1.108;
    q.deltafeq[1][i] = 0.4478;
    q.x1feq[1][i] = 1.244;
    q.x2feq[1][i] = q.x3feq[1][i] = 0;
    clearFeqCache(1);
    for (double t : {250.0, 400.0}) {
        SCOPED_TRACE(t);
        expectSumsMatchNumeric(t);
    }
}

TEST_F(Derived, AcousticVirialIsTheLowDensitySlopeOfTheSquaredSoundSpeed) {
    ASSERT_LE(loadPureFluid("PROPANE"), 0);
    const double t = 350;
    VirialSet a;
    VIRSET(t, x1, a);
    auto w2 = [&](double d) {
        double p, e, h, s, cv, cp, w, hjt;
        PROPTD(t, d, x1, p, e, h, s, cv, cp, w, hjt);
        return w * w;
    };
    const double d = 1e-4, w0 = w2(1e-9);
    EXPECT_NEAR((w2(d) / w0 - 1) / d, a.ba, 1e-3 * std::fabs(a.ba));
    // The second-order term from a central difference of w^2 at 1e-2 mol/L.
    const double h = 1e-2;
    EXPECT_NEAR((w2(2 * h) - 2 * w2(h) + w0) / (2 * w0 * h * h), a.ca, 0.02 * std::fabs(a.ca));
    // The numeric way of the single-value routines.
    double ba = 0, ca = 0;
    VIRACB(t, x1, ba);
    VIRACC(t, x1, ca);
    EXPECT_NEAR(ba, a.ba, 1e-5 * std::fabs(a.ba));
    EXPECT_NEAR(ca, a.ca, 1e-3 * std::fabs(a.ca));
}

TEST_F(Derived, PropaneSecondVirialCoefficient) {
    // B of propane at 300 K is about -0.38 L/mol (Dymond-Smith compilation range -0.37..-0.39).
    ASSERT_LE(loadPureFluid("PROPANE"), 0);
    double b, c, d, e;
    VIRBCD(300, x1, b, c, d, e);
    EXPECT_NEAR(b, -0.382, 0.01);
}

TEST_F(Derived, CharacteristicCurvesHoldTheirIdentities) {
    ASSERT_LE(loadPureFluid("NITROGEN"), 0);
    double tr = 0, dr = 0;
    REDPAR(x1, tr, dr);
    auto a = [&](int i, int j, double t, double d) { return ARDERV(i, j, tr / t, d / dr, x1); };
    const double d = 2;
    int code = 0;
    std::string msg;
    double t = 0;
    // The returned point lies one Newton step beyond the last one with |F| < 1e-8: with the
    // true slope the identity then holds far closer than that.
    BLCRV(d, x1, t, code, msg);
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(a(0, 1, t, d) + a(0, 2, t, d), 0, 1e-12);
    t = 0;
    JTCRV(d, x1, t, code, msg);
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(a(0, 1, t, d) + a(0, 2, t, d) + a(1, 1, t, d), 0, 1e-12);
    t = 0;
    JICRV(d, x1, t, code, msg);
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(a(1, 1, t, d), 0, 1e-12);
    t = 0;
    IDCRV(d, x1, t, code, msg);
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(a(0, 1, t, d), 0, 1e-12);
    // A negative start is used as it stands: no root from there.
    t = -100;
    JTCRV(d, x1, t, code, msg);
    EXPECT_EQ(code, 151);
    EXPECT_EQ(t, 300);
    // Towards zero density the Boyle curve meets B = 0: F / delta = rhor (B + 2 C D + 3 D D^2).
    for (double dd : {1e-2, 1e-3}) {
        SCOPED_TRACE(dd);
        t = 0;
        BLCRV(dd, x1, t, code, msg);
        ASSERT_EQ(code, 0);
        double b, c, d3, e;
        VIRBCD(t, x1, b, c, d3, e);
        EXPECT_NEAR(b + 2 * c * dd + 3 * d3 * dd * dd, 0, 1e-7);
        EXPECT_NEAR(b, 0, 3 * std::fabs(c) * dd);
    }
    // No root with a vanishing slope: error 151 and T = 300.
    t = 100;
    IDCRV(0, x1, t, code, msg);
    EXPECT_EQ(code, 151);
    EXPECT_EQ(t, 300);
    EXPECT_NE(std::string(msg).find("[IDCRV error 151]"), std::string::npos);
}

TEST_F(Derived, CurvatureGuardsAndTheVirialSlope) {
    ASSERT_LE(loadPureFluid("PROPANE"), 0);
    double rc = 0;
    RIEMCRV(300, 1e-8, x1, rc);
    EXPECT_NE(rc, -9999990);
    EXPECT_TRUE(std::isfinite(rc));
    for (auto [t, d] : {std::pair{300.0, 0.99e-8}, {0.0, 1.0}, {-5.0, 1.0}}) {
        RIEMCRV(t, d, x1, rc);
        EXPECT_EQ(rc, -9999990);
    }
    // Along a vapour isotherm the curvature changes smoothly.
    double r1 = 0, r2 = 0, r3 = 0;
    RIEMCRV(300, 0.10, x1, r1);
    RIEMCRV(300, 0.11, x1, r2);
    RIEMCRV(300, 0.12, x1, r3);
    EXPECT_NEAR(r2, (r1 + r3) / 2, 0.01 * std::fabs(r3 - r1) + 1e-12 * std::fabs(r2));
    // dB/dT at 1e-8 mol/L is the term sums' slope; 0 at T <= 0.
    for (double t : {250.0, 400.0}) {
        VirialSet a;
        VIRSET(t, x1, a);
        double dbdt = 0;
        DBDTEMP(t, x1, dbdt);
        EXPECT_NEAR(dbdt, a.dbdt, 1e-6 * std::fabs(a.dbdt));
    }
    double dbdt = 1;
    DBDTEMP(0, x1, dbdt);
    EXPECT_EQ(dbdt, 0);
}

TEST_F(Derived, FormulasParse) {
    struct Case {
        const char* formula;
        int code;
        double c, h, o, cl;
    };
    for (const Case& k :
         {Case{"CO2", 0, 1, 0, 2, 0}, Case{"CH4", 0, 1, 4, 0, 0}, Case{"Cl2", 0, 0, 0, 0, 2},
          Case{"C4H10", 0, 4, 10, 0, 0}, Case{"CH3CH3", 665, 1, 3, 0, 0}, Case{"ch4", 664, 0, 0, 0, 0}}) {
        SCOPED_TRACE(k.formula);
        double c, h, o, n, s, he, ar, cl, f;
        int code = -1;
        std::string msg;
        SPECIES(1, k.formula, c, h, o, n, s, he, ar, cl, f, code, msg);
        EXPECT_EQ(code, k.code);
        EXPECT_EQ(c, k.c);
        EXPECT_EQ(h, k.h);
        EXPECT_EQ(o, k.o);
        EXPECT_EQ(cl, k.cl);
    }
    EXPECT_NEAR(SPECIESH(1, 298.15, -1) - SPECIESH(0, 298.15, -1), 44014, 30);
    EXPECT_EQ(SPECIESH(0, 650, 300), 0);
}

TEST_F(Derived, HeatingValuesOfTheBundledFiles) {
    ASSERT_LE(loadPureFluid("PROPANE"), 0);
    double hg = 0, hn = 0, hf = 0;
    int code = -1;
    std::string msg;
    HEAT(298.15, 0, x1, hg, hn, code, msg);
    ASSERT_EQ(code, 0);
    EXPECT_NEAR(hg, 2219170, 1e-6);
    EXPECT_NEAR(hg - hn, 4 * 44014, 4 * 30);
    HEATFRM(298.15, 0, x1, hf, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(hf, 2219170 - 3 * 393511 - 8 * 142915, 1e-6);  // about -104.7 kJ/mol
    // Methane by its published heat of combustion: -74.5 kJ/mol of formation.
    FLDINFO.hcombust[1] = 890630;
    FLDINFO.hformula[1] = fixlen("CH4");
    HEATFRM(298.15, 0, x1, hf, code, msg);
    EXPECT_NEAR(hf, -74.5e3, 100);
    // A fluid without a heating value.
    ASSERT_LE(loadPureFluid("R32"), 0);
    HEAT(300, 0, x1, hg, hn, code, msg);
    EXPECT_EQ(code, 662);
    EXPECT_EQ(hg, 0);
    HEATFRM(300, 0, x1, hf, code, msg);
    EXPECT_EQ(code, 662);
    EXPECT_EQ(hf, -9999990);
}

}  // namespace
}  // namespace veltrix::testing
