// Flashes of every bundled pure fluid: temperature-pressure round trips over liquid, vapour
// and supercritical states, the side chosen right next to the saturation line, the reference
// tables, the quality flashes against the saturation routines, and the temperature-density
// and pressure-density flashes.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/libflags.h"

#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "fluidprops/flash/flash_support.h"

namespace veltrix::testing {
namespace {

// Checks the flash routines against independently evaluated states, one bundled fluid per test
// instance. SetUp loads the fluid first, because the temperature grid and the expected values are
// read from the global fluid data. The tests then take a saturation state, a known density or a
// table row, derive the flash inputs from it and compare what comes back. Exact equality is asked
// where both sides evaluate the same equations at identical arguments, and a relative tolerance
// where an iteration lies between them.
class PureFlash : public FlashTest, public ::testing::WithParamInterface<BundledFluid> {
protected:
    void SetUp() override {
        FlashTest::SetUp();
        load(GetParam().file);
    }
    // Temperatures from just above the lower limit (or from tr0 Tc) to 0.98 Tc.
    std::vector<double> temperatures(int n = 6, double tr0 = 0) const {
        // With tr0 = 0 the equation's lower limit plus 2 K is the start. n must be at least 2,
        // since the spacing divides by n - 1; n = 6 gives steps of a fifth of the range, both ends
        // included.
        const double t0 = std::fmax(FLUIDK.tmeos[1] + 2, tr0 * tc()), t1 = 0.98 * tc();
        std::vector<double> ts;
        for (int i = 0; i < n; ++i) ts.push_back(t0 + (t1 - t0) * i / (n - 1));
        return ts;
    }
    const PureX c{};
};

// The expected flag is fixed when the state is built, so the flash result has no part in choosing
// it.
struct GridState {
    std::string what;
    double t, d;
    double q;  // expected phase flag
};

TEST_P(PureFlash, TemperaturePressureRoundTrips) {
    std::vector<GridState> grid;
    for (double t : temperatures()) {
        const SatState s = satT(t);
        ASSERT_EQ(s.code, 0) << s.msg;
        const std::string at = " at T/Tc " + std::to_string(t / tc());
        // A density 0.2 % above the saturated liquid lies outside the dome on the liquid side,
        // just as 0.7 and 0.01 of the saturated vapour density lie outside it on the other.
        grid.push_back({"compressed liquid" + at, t, 1.002 * s.dl, -998});
        grid.push_back({"vapour" + at, t, 0.7 * s.dv, 998});
        grid.push_back({"dilute vapour" + at, t, 0.01 * s.dv, 998});
    }
    for (double tr : {1.05, 1.3}) {
        // The cap keeps the state 1 K inside the equation's upper temperature limit for fluids
        // where 1.3 Tc would pass it.
        const double t = std::fmin(tr * tc(), FLUIDK.txeos[1] - 1);
        for (double dr : {0.3, 1.0, 1.6}) {
            const std::string at = " at T/Tc " + std::to_string(t / tc()) + ", D/Dc " + std::to_string(dr);
            double p = 0;
            PRESTD(t, dr * dc(), c.x, p);
            // Above Tc the flag depends on pressure alone: 999 from Pc upwards, 998 below it,
            // which low densities such as 0.3 Dc can still give.
            grid.push_back({"supercritical" + at, t, dr * dc(), p >= pc() ? 999.0 : 998.0});
        }
    }
    for (const GridState& g : grid) {
        SCOPED_TRACE(g.what);
        double p = 0;
        // The pressure is computed from the known density, so the flash has to invert this call to
        // get g.d back.
        PRESTD(g.t, g.d, c.x, p);
        const Flashed f = tpFlash(g.t, p, c.x);
        ASSERT_EQ(f.code, 0) << f.msg;
        EXPECT_LT(relErr(f.d, g.d), 1e-9);
        EXPECT_EQ(f.q, g.q);
        // A single phase reports its bulk density as both phase densities, and the pure
        // composition for both phases.
        EXPECT_EQ(f.dl, f.d);
        EXPECT_EQ(f.dv, f.d);
        EXPECT_EQ(f.x[1], 1.0);
        EXPECT_EQ(f.y[1], 1.0);
        double pp = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
        // Evaluated at the density found, not at g.d: even a 1e-9 difference between the two would
        // break the exact comparisons below.
        PROPTD(g.t, f.d, c.x, pp, e, h, s, cv, cp, w, hjt);
        EXPECT_EQ(f.h, h);
        EXPECT_EQ(f.s, s);
        EXPECT_EQ(f.cp, cp);
        EXPECT_EQ(f.w, w);
    }
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

// The side is the saturation solver's verdict: at the vapour pressures of a few millipascal
// near some triple points it does not resolve 1e-4 of the pressure, so those are left out.
TEST_P(PureFlash, PicksTheSideNextToTheSaturationLine) {
    for (double t : temperatures(5, 0.45)) {
        SCOPED_TRACE("T/Tc = " + std::to_string(t / tc()));
        const SatState s = satT(t);
        ASSERT_EQ(s.code, 0) << s.msg;
        const Flashed liq = tpFlash(t, s.p * (1 + 1e-4), c.x);
        ASSERT_EQ(liq.code, 0) << liq.msg;
        EXPECT_EQ(liq.q, -998);
        EXPECT_GE(liq.d, s.dl);
        // The inequality above fixes the side; this bound shows that the root is the one next to
        // the line and not a far denser state.
        EXPECT_LT(relErr(liq.d, s.dl), 1e-2);
        const Flashed vap = tpFlash(t, s.p * (1 - 1e-4), c.x);
        ASSERT_EQ(vap.code, 0) << vap.msg;
        EXPECT_EQ(vap.q, 998);
        EXPECT_LE(vap.d, s.dv);
        EXPECT_LT(relErr(vap.d, s.dv), 1e-3);
    }
}

TEST_P(PureFlash, AgreesWithReferenceTable) {
    const CsvTable ref(referencePath(std::string(GetParam().table) + "_single.csv"));
    // Row 0 is the baseline for enthalpy and entropy and matches itself trivially, so a second row
    // is needed for a real check.
    ASSERT_GT(ref.size(), 1u);
    Flashed first;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const double t = ref.num(i, "T_K"), p = ref.num(i, "P_kPa");
        const std::string phase = ref.text(i, "phase");
        SCOPED_TRACE("T = " + std::to_string(t) + ", P = " + std::to_string(p) + ", " + phase);
        const Flashed f = tpFlash(t, p, c.x);
        ASSERT_EQ(f.code, 0) << f.msg;
        if (i == 0) first = f;
        EXPECT_LT(relErr(f.d, ref.num(i, "D_mol_per_L")), 1e-7);
        // Differences from the first row cancel the constant offset between the reference states
        // of table and library. The absolute term keeps the tolerance above zero where the table
        // value is near zero: at 40000 J/mol it is 0.04 + 0.0001.
        EXPECT_NEAR(f.h - first.h, ref.num(i, "h_J_per_mol") - ref.num(0, "h_J_per_mol"),
                    1e-6 * std::fabs(ref.num(i, "h_J_per_mol")) + 1e-4);
        EXPECT_NEAR(f.s - first.s, ref.num(i, "s_J_per_mol_K") - ref.num(0, "s_J_per_mol_K"),
                    1e-6 * std::fabs(ref.num(i, "s_J_per_mol_K")) + 1e-6);
        EXPECT_LT(relErr(f.cp, ref.num(i, "cp_J_per_mol_K")), 1e-6);
        EXPECT_LT(relErr(f.w, ref.num(i, "w_m_per_s")), 1e-6);
        // A phase name outside this list gives 0, which matches none of the single-phase flags.
        const double flag = phase == "supercritical"                               ? 999
                            : phase == "gas" || phase == "supercritical_gas"       ? 998
                            : phase == "liquid" || phase == "supercritical_liquid" ? -998
                                                                                   : 0;
        EXPECT_EQ(f.q, flag);
    }
}

TEST_P(PureFlash, QualityFlashesReturnTheSaturatedStates) {
    LIBFLAGS.lcache2 = 0;  // both routines solve afresh
    for (double t : temperatures(4)) {
        SCOPED_TRACE("T/Tc = " + std::to_string(t / tc()));
        for (int kph : {kphLiquid, kphVapour}) {
            const double q = kph == kphLiquid ? 0.0 : 1.0;
            // kph selects the saturated phase that the quality stands for: 0 for liquid, 1 for
            // vapour.
            const SatState s = satT(t, kph);
            ASSERT_EQ(s.code, 0) << s.msg;
            const Flashed ft = tqFlash(t, q, c.x);
            ASSERT_EQ(ft.code, 0) << ft.msg;
            EXPECT_EQ(ft.p, s.p);
            EXPECT_EQ(ft.dl, s.dl);
            EXPECT_EQ(ft.dv, s.dv);
            EXPECT_EQ(ft.d, kph == kphLiquid ? s.dl : s.dv);

            // Solved again from the pressure, because the temperature iterated from s.p need not
            // equal t to the last bit; the pressure flash is held to this result, not to s.
            const SatState sp = satP(s.p, kph);
            ASSERT_EQ(sp.code, 0) << sp.msg;
            const Flashed fp = pqFlash(s.p, q, c.x);
            ASSERT_EQ(fp.code, 0) << fp.msg;
            EXPECT_EQ(fp.t, sp.t);
            EXPECT_EQ(fp.dl, sp.dl);
            EXPECT_EQ(fp.dv, sp.dv);
            EXPECT_EQ(fp.d, kph == kphLiquid ? sp.dl : sp.dv);
            // The saturated phase's own properties.
            double pp = 0, e = 0, h = 0, s1 = 0, cv = 0, cp = 0, w = 0, hjt = 0;
            PROPTD(sp.t, fp.d, c.x, pp, e, h, s1, cv, cp, w, hjt);
            EXPECT_EQ(fp.h, h);
            EXPECT_EQ(fp.cp, cp);
        }
    }
}

TEST_P(PureFlash, QualityFlashInsideTheDomeMixesThePhases) {
    // The middle of three points, halfway between the lower start and 0.98 Tc.
    const double t = temperatures(3)[1];
    const SatState s = satT(t);
    ASSERT_EQ(s.code, 0) << s.msg;
    double pl = 0, el = 0, hl = 0, sl = 0, gl = 0, pv = 0, ev = 0, hv = 0, sv = 0, gv = 0;
    PEHSG(t, s.dl, c.x, pl, el, hl, sl, gl);
    PEHSG(t, s.dv, c.x, pv, ev, hv, sv, gv);
    for (double q : {0.25, 0.5, 0.9}) {
        SCOPED_TRACE("q = " + std::to_string(q));
        // Both flashes must describe the same mixture. The pressure one has to recover the
        // temperature from s.p first, hence tolerances instead of equality.
        for (const Flashed& f : {tqFlash(t, q, c.x), pqFlash(s.p, q, c.x)}) {
            ASSERT_EQ(f.code, 0) << f.msg;
            EXPECT_LT(relErr(f.dl, s.dl), 1e-9);
            EXPECT_LT(relErr(f.dv, s.dv), 1e-9);
            // Volumes mix linearly in q, densities do not: with dl = 10, dv = 1 and q = 0.5 the
            // bulk density is 1 / (0.05 + 0.5) = 1.82, not 5.5.
            EXPECT_LT(relErr(f.d, 1 / ((1 - q) / s.dl + q / s.dv)), 1e-9);
            // Scaled by the enthalpy of vaporization, so the tolerance does not depend on where
            // the reference state puts zero.
            EXPECT_NEAR(f.h, (1 - q) * hl + q * hv, 1e-6 * std::fabs(hv - hl));
            // Inside the dome the heat capacities and the speed of sound hold fixed marker values
            // instead of computed properties.
            EXPECT_EQ(f.cv, kTwoPhaseCap);
            EXPECT_EQ(f.cp, kTwoPhaseCap);
            EXPECT_EQ(f.w, kNotComputed);
        }
    }
}

TEST_P(PureFlash, DensityInputFlashesRoundTrip) {
    for (double t : temperatures(4)) {
        SCOPED_TRACE("T/Tc = " + std::to_string(t / tc()));
        const SatState s = satT(t);
        ASSERT_EQ(s.code, 0) << s.msg;
        struct Case {
            const char* what;
            double d;
            bool twoPhase;
        };
        // The dome density is the harmonic mean of the two saturated densities, which is the
        // mixing rule at q = 0.5; that is where the expected quality below comes from.
        const Case cases[] = {{"liquid", 1.002 * s.dl, false},
                              {"vapour", 0.5 * s.dv, false},
                              {"inside the dome", 2 / (1 / s.dl + 1 / s.dv), true}};
        for (const Case& k : cases) {
            SCOPED_TRACE(k.what);
            const Flashed td = tdFlash(t, k.d, c.x);
            ASSERT_EQ(td.code, 0) << td.msg;
            if (k.twoPhase) {
                EXPECT_LT(relErr(td.p, s.p), 1e-8);
                EXPECT_NEAR(td.q, 0.5, 1e-6);
                EXPECT_EQ(td.cp, kTwoPhaseCap);
            } else {
                double p = 0;
                PRESTD(t, k.d, c.x, p);
                EXPECT_EQ(td.p, p);
                // Either side is accepted here; the quality only has to lie outside 0 to 1, so
                // that it cannot be read as a two-phase fraction.
                EXPECT_TRUE(td.q < 0 || td.q > 1) << td.q;
            }
            // Fed with the pressure just returned, so the pair closes a loop: temperature and
            // density to pressure, then pressure and density back to the starting temperature.
            const Flashed pd = pdFlash(td.p, k.d, c.x);
            ASSERT_EQ(pd.code, 0) << pd.msg;
            EXPECT_LT(relErr(pd.t, t), 1e-8);
            EXPECT_LT(relErr(pd.d, k.d), 1e-9);
            if (k.twoPhase) {
                // Wider than the 1e-6 above, since this quality also carries the error of the
                // temperature recovered from pressure.
                EXPECT_NEAR(pd.q, 0.5, 1e-5);
            }
        }
    }
}

// The file name becomes part of the test name, so entries must be unique and hold only characters
// that GoogleTest accepts there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bundled, PureFlash, ::testing::ValuesIn(kBundled),
                         [](const ::testing::TestParamInfo<BundledFluid>& i) { return std::string(i.param.file); });

}  // namespace
}  // namespace veltrix::testing
