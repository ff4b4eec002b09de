// Single-phase states of the reference blends outside their two-phase envelope: the flash at
// given temperature and pressure against the tables, and the pressure-input flashes back.
#include <cmath>
#include <string>

#include "flash/pflash.h"

#include "fluidprops/flash/mixflash/mixflash_support.h"

namespace veltrix::testing {
namespace {

class SinglePhase : public MixFlashTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(SinglePhase, MatchesTheReferenceAndFlashesBack) {
    const std::string name = GetParam();
    const Blend b = blendOf(name);
    if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    const int n = static_cast<int>(b.files.size());
    // Pressures scale with the gas constant at given temperature and density.
    const double ratio = gasRatio(z);
    const CsvTable ref(referencePath(name + "_single.csv"));
    ASSERT_EQ(ref.size(), 15u);
    for (std::size_t r = 0; r < ref.size(); ++r) {
        const double t = ref.num(r, "T_K"), p = ref.num(r, "P_kPa") / ratio;
        const double dref = ref.num(r, "D_mol_per_L");
        const std::string phase = ref.text(r, "phase");
        SCOPED_TRACE(name + " T=" + std::to_string(t) + " P=" + std::to_string(p) + " " + phase);
        const Flash f = tpFlash(t, p, z);
        ASSERT_LE(f.code, 0) << f.text();
        EXPECT_NEAR(f.d, dref, 1e-7 * dref);
        EXPECT_EQ(f.dl, f.d);
        EXPECT_EQ(f.dv, f.d);
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(f.x[i], z[i]);
            EXPECT_EQ(f.y[i], z[i]);
        }
        // A single-phase state carries a phase flag, never a two-phase quality.
        EXPECT_TRUE(f.q == 999 || f.q == 998 || f.q == -998) << f.q;
        const bool gas = phase == "gas", liquid = phase == "liquid";
        if (gas) {
            EXPECT_EQ(f.q, 998);
        }
        if (liquid) {
            EXPECT_EQ(f.q, -998);
        }

        Flash ph;
        PHFLSH(p, f.h, z, ph.t, ph.d, ph.dl, ph.dv, ph.x, ph.y, ph.q, ph.e, ph.s, ph.cv, ph.cp, ph.w, ph.code, ph.msg);
        EXPECT_LE(ph.code, 0) << ph.text();
        EXPECT_NEAR(ph.t, t, 1e-6 * t) << "PHFLSH";
        EXPECT_NEAR(ph.d, f.d, 1e-6 * f.d) << "PHFLSH";
        EXPECT_NEAR(ph.s, f.s, 1e-6 * std::fabs(f.s) + 1e-6) << "PHFLSH";
        // Below the bounding pressure the quality says on which side of the glide it lies.
        if (gas) {
            EXPECT_GT(ph.q, 1) << "PHFLSH";
        }
        if (liquid) {
            EXPECT_LT(ph.q, 0) << "PHFLSH";
        }
        Flash ps;
        PSFLSH(p, f.s, z, ps.t, ps.d, ps.dl, ps.dv, ps.x, ps.y, ps.q, ps.e, ps.h, ps.cv, ps.cp, ps.w, ps.code, ps.msg);
        EXPECT_LE(ps.code, 0) << ps.text();
        EXPECT_NEAR(ps.t, t, 1e-6 * t) << "PSFLSH";
        EXPECT_NEAR(ps.h, f.h, 1e-6 * std::fabs(f.h) + 1e-3) << "PSFLSH";
    }
}

INSTANTIATE_TEST_SUITE_P(Blends, SinglePhase, ::testing::Values("R410A", "R407C"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace veltrix::testing
