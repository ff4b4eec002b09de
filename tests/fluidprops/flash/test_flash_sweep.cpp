// The temperature-pressure flash of every bundled pure fluid against the exact route, from near
// the lower end of its saturation line to above Tc and on both sides of the line: the phase from
// the saturation pressure at T, the density from the density solver on that side. The flash
// decides far from the line on estimated vapour pressures, some of which are fitted to another
// equation of state than the fluid's own.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/errcodes.h"

#include "density/tprho.h"

#include "fluidprops/flash/flash_support.h"

namespace veltrix::testing {
namespace {

std::vector<std::string> bundledPureFluids() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(KORVEX_DATA_DIR) / "fluids"))
        if (e.path().extension() == ".FLD") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FlashSweep : public FlashTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        FlashTest::SetUp();
        load(GetParam());
    }
    const PureX c{};
};

// Pressures as multiples of the saturation pressure, with the side of the line: beyond the
// flash's margin (where the estimates decide) and inside it (where the saturation routines do).
struct Offset {
    double r;
    int side;  // 1 liquid, 2 vapour
};
constexpr Offset kOffsets[] = {{0.2, 2},   {0.6, 2},  {0.9, 2},  {0.93, 2}, {0.97, 2}, {0.995, 2},
                               {1.005, 1}, {1.03, 1}, {1.07, 1}, {1.1, 1},  {1.5, 1},  {4, 1}};

TEST_P(FlashSweep, PhaseAndDensityFollowTheSaturationLine) {
    const double t0 = std::max(FLUIDK.ttpn[1], FLUIDK.tmeos[1]);
    std::vector<double> ts;
    for (int i = 0; i <= 16; ++i) ts.push_back(t0 + 0.05 + (0.995 * tc() - t0 - 0.05) * i / 16);
    for (double tr : {0.3, 0.5, 0.6, 0.715, 0.8})
        if (tr * tc() > t0) ts.push_back(tr * tc());
    int states = 0;
    for (double t : ts) {
        const SatState s = satT(t);
        if (s.code != 0) continue;  // no exact route to compare with
        for (const auto [r, side] : kOffsets) {
            const double p = r * s.p;
            if (p > FLUIDK.pxeos[1]) continue;
            SCOPED_TRACE("T/Tc = " + std::to_string(t / tc()) + ", P/Psat = " + std::to_string(r));
            double dref = 0;
            int code = 0;
            std::string msg;
            TPRHO(t, p, c.x, side, 0, dref, code, msg);
            if (noAnswer(code)) continue;  // the side has no state there
            const Flashed fl = tpFlash(t, p, c.x);
            // A verdict of the state check (7xx) on the found state leaves no phase flag.
            const bool checked = fl.code / 100 == 7;
            ASSERT_TRUE(fl.code <= 0 || checked) << fl.msg;
            if (!checked) {
                EXPECT_EQ(fl.q, side == 2 ? 998 : -998);
            }
            EXPECT_LT(relErr(fl.d, dref), 1e-9);
            ++states;
        }
    }
    for (double tr : {1.02, 1.1}) {
        const double t = tr * tc();
        if (t > FLUIDK.txeos[1]) continue;
        for (double r : {0.3, 0.97, 1.03, 3.0}) {
            const double p = r * pc();
            SCOPED_TRACE("T/Tc = " + std::to_string(tr) + ", P/Pc = " + std::to_string(r));
            double dref = 0;
            int code = 0;
            std::string msg;
            TPRHO(t, p, c.x, kphLiquid, 0, dref, code, msg);
            ASSERT_LT(code, 100) << msg;
            const Flashed fl = tpFlash(t, p, c.x);
            ASSERT_LE(fl.code, 0) << fl.msg;
            EXPECT_LT(relErr(fl.d, dref), 1e-9);
            ++states;
        }
    }
    EXPECT_GT(states, 150);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

INSTANTIATE_TEST_SUITE_P(Bundled, FlashSweep, ::testing::ValuesIn(bundledPureFluids()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
}  // namespace veltrix::testing
