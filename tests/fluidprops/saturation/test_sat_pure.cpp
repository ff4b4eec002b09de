// Saturation of every bundled pure fluid at given temperature and at given pressure: the
// reference tables, phase equilibrium itself, and the consistency of the two routines.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "fluidprops/saturation/sat_support.h"

namespace veltrix::testing {
namespace {

class PureSaturation : public SatTest, public ::testing::WithParamInterface<BundledFluid> {
protected:
    void SetUp() override {
        SatTest::SetUp();
        load(GetParam().file);
    }
    // 16 temperatures from just above the lower limit to 0.99 Tc, then four closer to Tc.
    std::vector<double> temperatures() const {
        const double t0 = FLUIDK.tmeos[1] + 1, t1 = 0.99 * tc();
        std::vector<double> ts;
        for (int i = 0; i < 16; ++i) ts.push_back(t0 + (t1 - t0) * i / 15.0);
        for (double r : {0.995, 0.999, 0.9995, 0.9999}) ts.push_back(r * tc());
        return ts;
    }
};

TEST_P(PureSaturation, AgreesWithReferenceTable) {
    const CsvTable ref(referencePath(std::string(GetParam().table) + "_sat.csv"));
    ASSERT_GT(ref.size(), 0u);
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const double t = ref.num(i, "T_K");
        SCOPED_TRACE("T = " + std::to_string(t));
        for (int kph : {kphLiquid, kphVapour}) {
            const SatState s = satT(t, kph);
            ASSERT_EQ(s.code, 0) << s.msg;
            EXPECT_LT(relErr(s.p, ref.num(i, "P_kPa")), 1e-7);
            EXPECT_LT(relErr(s.dl, ref.num(i, "Dl_mol_per_L")), 1e-7);
            EXPECT_LT(relErr(s.dv, ref.num(i, "Dv_mol_per_L")), 1e-7);
            EXPECT_DOUBLE_EQ(s.x[1], 1.0);
            EXPECT_DOUBLE_EQ(s.y[1], 1.0);
        }
    }
}

TEST_P(PureSaturation, PhasesAreInEquilibrium) {
    const PureX c;
    for (double t : temperatures()) {
        SCOPED_TRACE("T = " + std::to_string(t) + ", T/Tc = " + std::to_string(t / tc()));
        const SatState s = satT(t);
        ASSERT_EQ(s.code, 0) << s.msg;
        EXPECT_GT(s.dl, s.dv);
        double pl = 0, pv = 0;
        PRESTD(t, s.dl, c.x, pl);
        PRESTD(t, s.dv, c.x, pv);
        EXPECT_LT(relErr(pv, s.p), 1e-9);
        // The liquid's pressure is a small difference of large terms: near the triple point
        // its rounding (some 1e-11 of D R T) exceeds the pressure itself.
        EXPECT_NEAR(pl, s.p, 1e-9 * s.p + 1e-10 * s.dl * FLUIDK.r * t);
        double al = 0, gl = 0, av = 0, gv = 0;
        HELMGIB(t, s.dl, c.x, al, gl);
        HELMGIB(t, s.dv, c.x, av, gv);
        EXPECT_LT(std::fabs(gl - gv), 1e-9 * FLUIDK.r * t);
    }
}

TEST_P(PureSaturation, SlopeObeysClausiusClapeyron) {
    const PureX c;
    for (double t : temperatures()) {
        if (t > 0.995 * tc()) continue;  // the difference steps would come close to Tc
        SCOPED_TRACE("T = " + std::to_string(t));
        const SatState s = satT(t);
        ASSERT_EQ(s.code, 0) << s.msg;
        const double h = 1e-3 * t;
        auto ps = [&](double k) {
            const SatState o = satT(t + k * h);
            EXPECT_EQ(o.code, 0) << o.msg;
            return o.p;
        };
        const double slope = (8 * (ps(1) - ps(-1)) - (ps(2) - ps(-2))) / (12 * h);
        double hl = 0, hv = 0;
        HOFTD(t, s.dl, c.x, hl);
        HOFTD(t, s.dv, c.x, hv);
        const double cc = (hv - hl) / (t * (1 / s.dv - 1 / s.dl));
        EXPECT_LT(relErr(slope, cc), 1e-5);
    }
}

TEST_P(PureSaturation, PressureInputInvertsTemperatureInput) {
    for (double t : temperatures()) {
        SCOPED_TRACE("T/Tc = " + std::to_string(t / tc()));
        for (int kph : {kphLiquid, kphVapour}) {
            const SatState s = satT(t, kph);
            ASSERT_EQ(s.code, 0) << s.msg;
            resetSaturationState();  // no answer from the cache
            const SatState r = satP(s.p, kph);
            ASSERT_EQ(r.code, 0) << r.msg;
            EXPECT_NEAR(r.t, t, 1e-7);
            EXPECT_LT(relErr(r.dl, s.dl), 1e-6);
            EXPECT_LT(relErr(r.dv, s.dv), 1e-6);
        }
    }
}

// Within 1e-6 of the critical point: SATT and SATP answer up to one end of the line (where the
// equation's phases merge, or the file's Tc where they are still apart there) and refuse past
// it, every answer of either routine below every refusal of either, and each answer given back
// by the other routine.
TEST_P(PureSaturation, LineHasOneEndForBothRoutines) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // Rising inputs; isobutane's line ends 7 mK below the file's Tc, R32's 0.6 kPa above its pc.
    const double fractions[] = {1e-4, 1e-6, 1e-7, 1e-8, 0.0, -1e-8, -1e-6, -1e-3};
    for (int kph : {kphLiquid, kphVapour}) {
        double tAnswered = 0, pAnswered = 0, tRefused = kNone, pRefused = kNone;
        for (double f : fractions) {
            const double t = tc() * (1 - f), p = pc() * (1 - f);
            SCOPED_TRACE("1 - " + std::to_string(f) + " of the critical point, kph " + std::to_string(kph));
            resetSaturationState();
            const SatState st = satT(t, kph);
            if (st.code == 121) {
                EXPECT_TRUE(st.msg.rfind("[SATT error 121] Temperature input", 0) == 0) << st.msg;
                tRefused = std::min(tRefused, t);
            } else {
                ASSERT_EQ(st.code, 0) << st.msg;
                EXPECT_GE(st.dl, st.dv);  // equal where the phases merge at the end
                tAnswered = std::max(tAnswered, t);
                pAnswered = std::max(pAnswered, st.p);
                resetSaturationState();
                const SatState back = satP(st.p, kph);
                ASSERT_EQ(back.code, 0) << back.msg;
                EXPECT_LT(relErr(back.t, t), 1e-10);
            }
            resetSaturationState();
            const SatState sp = satP(p, kph);
            if (sp.code == 141) {
                EXPECT_TRUE(sp.msg.rfind("[SATP error 141] Pressure input", 0) == 0) << sp.msg;
                pRefused = std::min(pRefused, p);
            } else {
                ASSERT_EQ(sp.code, 0) << sp.msg;
                tAnswered = std::max(tAnswered, sp.t);
                pAnswered = std::max(pAnswered, p);
                resetSaturationState();
                const SatState back = satT(sp.t, kph);
                ASSERT_EQ(back.code, 0) << back.msg;
                EXPECT_LT(relErr(back.p, p), 1e-10);
            }
        }
        EXPECT_LT(tAnswered, tRefused);
        EXPECT_LT(pAnswered, pRefused);
        EXPECT_LT(tRefused, kNone);  // past the end, both refuse
        EXPECT_LT(pRefused, kNone);
    }
}

INSTANTIATE_TEST_SUITE_P(Bundled, PureSaturation, ::testing::ValuesIn(kBundled),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace veltrix::testing
