// A blend's states at a pressure and quality where every state comes from the library (the
// table switched off): the state returned lies on the isobar at the quality asked, as the
// library's pressure-enthalpy flash of its enthalpy tells, and next to the saturation lines
// the saturated state stands.
#include <cmath>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <veltrix.h>

#include "properties/directlib.h"
#include "properties/isobarsplit.h"
#include "properties/libwrap.h"
#include "properties/lookupsat.h"

#include "simulator/sim_fixture.h"

using namespace frimo;

namespace {

using simtest::loadFluids;

class BlendFromLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
        REFMIX = RefmixArea{};
        REFMIX.NCOMP = 2;
        REFMIX.XMOLE[1] = 0.697615;
        REFMIX.XMOLE[2] = 0.302385;
        for (int i = 1; i <= 2; ++i) {
            double wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas;
            veltrix::CMPINFO(i, wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas);
            REFMIX.WMCOMP[i] = wmm;
        }
        saved_ = PTABLE.ITABLE;
        PTABLE.ITABLE = 0;
    }
    void TearDown() override { PTABLE.ITABLE = saved_; }

    // Molar quality of the library's flash at (P, H).
    static double flashQuality(double P, double H, double& T) {
        double q = 0, vl = 0, vv = 0, hl = 0, hv = 0;
        MoleFractions x{}, y{};
        PHSTAT(H, P, REFMIX.XMOLE, T, q, x, y, vl, vv, hl, hv);
        return q;
    }

    int saved_ = 1;
};

TEST_F(BlendFromLibrary, MolarQualityStateLiesOnTheIsobar) {
    for (double P : {300.0, 1000.0, 2500.0})
        for (double Q : {0.05, 0.5, 0.95}) {
            SCOPED_TRACE(testing::Message() << "P " << P << " Q " << Q);
            double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
            MoleFractions X{}, Y{};
            PXQIN(P, Q, REFMIX.XMOLE, H, T, X, Y, V, VL, VV, HL, HV);
            ASSERT_LT(HL, H);
            ASSERT_LT(H, HV);
            double Tf = 0;
            EXPECT_NEAR(flashQuality(P, H, Tf), Q, 1e-4);
            EXPECT_NEAR(T, Tf, 1e-3);
            // The lever rule on the phase compositions gives the bulk back.
            for (int i = 1; i <= 2; ++i) EXPECT_NEAR((1 - Q) * X[i] + Q * Y[i], REFMIX.XMOLE[i], 1e-6);
            EXPECT_NEAR(V, VL + Q * (VV - VL), 1e-12 * V);
        }
}

TEST_F(BlendFromLibrary, MassQualityStateHasTheMassQualityAsked) {
    const double P = 1000.0;
    for (double QW : {0.02, 0.3, 0.7, 0.98}) {
        SCOPED_TRACE(testing::Message() << "QW " << QW);
        double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
        PXQWTB(P, QW, REFMIX.XMOLE, 0.0, H, T, X, Y, V, VL, VV, HL, HV);
        const double q = (V - VL) / (VV - VL);
        const double Ml = SUMXY(X, REFMIX.WMCOMP), Mv = SUMXY(Y, REFMIX.WMCOMP);
        EXPECT_NEAR(q * Mv / ((1 - q) * Ml + q * Mv), QW, 1e-6);
        double Tf = 0;
        EXPECT_NEAR(flashQuality(P, H, Tf), q, 1e-4);
        EXPECT_NEAR(T, Tf, 1e-3);
    }
}

// A two-phase state at (P, H) near a split solved lately is settled by the steps on the split;
// it agrees with the library's own pressure-enthalpy flash within that flash's tolerance. Kept
// splits of another composition or of an earlier library generation are not used as starts.
TEST_F(BlendFromLibrary, EnthalpyStateNearAKeptSplitIsTheFlashState) {
    auto flash = [](double P, double H) {
        const MoleFractions z = libraryComposition(REFMIX.XMOLE, 20);
        MoleFractions x{}, y{};
        double t = 0, d = 0, dl = 0, dv = 0, q = 0, e = 0, s = 0, cv = 0, cp = 0, w = 0;
        int code = 0;
        std::string msg;
        veltrix::PHFLSH(P, H, z.data(), t, d, dl, dv, x.data(), y.data(), q, e, s, cv, cp, w, code, msg);
        EXPECT_EQ(code, 0) << msg;
        return std::pair<double, double>{t, q};
    };
    propertyMemos().splitStart = SplitStartArea{};
    const double P = 1000.0;
    double H0 = 0, T0 = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    MoleFractions X{}, Y{};
    PXQIN(P, 0.5, REFMIX.XMOLE, H0, T0, X, Y, V, VL, VV, HL, HV);
    ASSERT_NE(nearestSplit(libraryComposition(REFMIX.XMOLE, 20), P), nullptr);
    for (double dp : {0.0, 10.0, -20.0})
        for (double q : {0.1, 0.6, 0.9}) {
            SCOPED_TRACE(testing::Message() << "dp " << dp << " q " << q);
            const double H = HL + q * (HV - HL);
            double T = 0, Q = 0, hl = 0, hv = 0;
            PHSTAT(H, P + dp, REFMIX.XMOLE, T, Q, X, Y, VL, VV, hl, hv);
            const auto [tf, qf] = flash(P + dp, H);
            EXPECT_NEAR(T, tf, 1e-5);
            EXPECT_NEAR(Q, qf, 5e-6);  // the flash settles its scaled residual to 5e-6
            // The steps settle the enthalpy to 1e-6 of the dome's width at most.
            EXPECT_NEAR((1 - Q) * hl + Q * hv, H, 1e-6 * (HV - HL));
        }
    veltrix::CLRSTATE(0);
    EXPECT_EQ(nearestSplit(libraryComposition(REFMIX.XMOLE, 20), P), nullptr);
}

// At a molar or mass quality or an enthalpy the state is the library's split at the temperature
// it returns, the target met to the split's own tolerance; a kept start the split at the target
// cannot use (its densities swapped) leaves the state to the steps on the split at T, within
// theirs; starts carried from two splits kept at another pressure (between and beyond them)
// change nothing of that. An enthalpy is given as its share of the ends' span.
TEST_F(BlendFromLibrary, TargetStateIsTheSplitAtItsTemperature) {
    using Target = IsobarSplit::Target;
    const MoleFractions z = libraryComposition(REFMIX.XMOLE, 20);
    const double P = 1000.0;
    SplitEnds e;
    ASSERT_TRUE(splitEnds(P, z, e));
    struct Case {
        Target kind;
        double value;
        bool spoilt;
        double tol;
        double keptAt = 0;  // relative pressure change of two kept splits solved first
    } cases[] = {{Target::MolarQuality, 0.01, false, 1e-13},
                 {Target::MolarQuality, 0.5, false, 1e-13},
                 {Target::MolarQuality, 0.99, false, 1e-13},
                 {Target::MassQuality, 0.3, false, 1e-13},
                 {Target::MassQuality, 0.97, false, 1e-13},
                 {Target::MolarQuality, 0.4, true, 1e-6},
                 {Target::MassQuality, 0.7, true, 1e-6},
                 {Target::Enthalpy, 0.01, false, 1e-11},
                 {Target::Enthalpy, 0.5, false, 1e-11},
                 {Target::Enthalpy, 0.99, false, 1e-11},
                 {Target::Enthalpy, 0.6, true, 1e-6},
                 {Target::MolarQuality, 0.47, false, 1e-13, 0.02},
                 {Target::MolarQuality, 0.53, false, 1e-13, -0.01},
                 {Target::MassQuality, 0.52, false, 1e-13, 0.01},
                 {Target::Enthalpy, 0.5, false, 1e-11, -0.02}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " value " << c.value
                                        << (c.spoilt ? " spoilt start" : "") << " kept at " << c.keptAt);
        propertyMemos().splitStart = SplitStartArea{};
        SplitState s;
        if (c.spoilt) {
            ASSERT_TRUE(IsobarSplit(P, z, e).solve(Target::MolarQuality, 0.5, s));
            for (SplitState& k : propertyMemos().splitStart.kept) {
                std::swap(k.dl, k.dv);
                // The departures from the glide line a start reads carry the swap too.
                const double d = k.dl - k.dv;
                k.gdl += d;
                k.gdv -= d;
            }
        }
        if (c.keptAt != 0) {
            const double Pk = P * (1 + c.keptAt);
            SplitEnds ek;
            ASSERT_TRUE(splitEnds(Pk, z, ek));
            for (double qk : {0.45, 0.5}) ASSERT_TRUE(IsobarSplit(Pk, z, ek).solve(Target::MolarQuality, qk, s));
        }
        const double value = c.kind == Target::Enthalpy ? e.hb + c.value * (e.hd - e.hb) : c.value;
        ASSERT_TRUE(IsobarSplit(P, z, e).solve(c.kind, value, s));
        const double Ml = SUMXY(s.x, REFMIX.WMCOMP), Mv = SUMXY(s.y, REFMIX.WMCOMP);
        switch (c.kind) {
        case Target::MolarQuality: EXPECT_NEAR(s.q, c.value, c.tol); break;
        case Target::MassQuality: EXPECT_NEAR(s.q * Mv / ((1 - s.q) * Ml + s.q * Mv), c.value, c.tol); break;
        case Target::Enthalpy: EXPECT_NEAR(((1 - s.q) * s.hl + s.q * s.hv - e.hb) / (e.hd - e.hb), c.value, c.tol);
        }
        // The library's split at (T, P), started from the ends' phases weighted by where T lies.
        const double w = (s.T - e.tb) / (e.td - e.tb);
        MoleFractions x{}, y{};
        for (int i = 1; i <= 2; ++i) {
            x[i] = (1 - w) * z[i] + w * e.xd[i];
            y[i] = (1 - w) * e.yb[i] + w * z[i];
        }
        double dl = e.dlb, dv = e.dvd, q = w;
        int code = 0;
        std::string msg;
        veltrix::TPFL2(s.T, P, z.data(), dl, dv, x.data(), y.data(), q, code, msg);
        ASSERT_EQ(code, 0) << msg;
        EXPECT_NEAR(q, s.q, 1e-9);
        EXPECT_NEAR(dl, s.dl, 1e-10 * dl);
        EXPECT_NEAR(dv, s.dv, 1e-10 * dv);
        for (int i = 1; i <= 2; ++i) {
            EXPECT_NEAR(x[i], s.x[i], 1e-10);
            EXPECT_NEAR(y[i], s.y[i], 1e-10);
        }
    }
    propertyMemos().splitStart = SplitStartArea{};
}

// Within a thousandth of the saturation lines the molar route answers with the saturated
// state, and the mass route follows it there.
TEST_F(BlendFromLibrary, NextToTheLinesTheSaturatedStateStands) {
    const double P = 1000.0;
    struct Case {
        double qw;
        bool bubble;
    };
    for (const Case c : {Case{2e-4, true}, Case{0.9995, false}}) {
        SCOPED_TRACE(testing::Message() << "QW " << c.qw);
        double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
        PXQWTB(P, c.qw, REFMIX.XMOLE, 0.0, H, T, X, Y, V, VL, VV, HL, HV);
        EXPECT_EQ(H, c.bubble ? HL : HV);
    }
}

}  // namespace
