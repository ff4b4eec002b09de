// Bubble and dew points of the reference blends: pressures, temperatures, densities and
// incipient compositions against the tables, equal fugacities of every component, and
// temperature -> pressure -> temperature round trips.
#include <cmath>
#include <string>

#include "saturation/saturation.h"

#include "fluidprops/saturation/mixsat/mixsat_support.h"

namespace veltrix::testing {
namespace {

struct Sat {
    double t = 0, p = 0, dl = 0, dv = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
};

// Largest |ln f_i(liquid) - ln f_i(vapour)| over the components present in both phases.
double fugacityGap(const Sat& s, int n) {
    double fl[kMaxComp + 1] = {}, fv[kMaxComp + 1] = {};
    mixLnFugacity(s.t, s.dl, s.x, fl);
    mixLnFugacity(s.t, s.dv, s.y, fv);
    double gap = 0;
    for (int i = 1; i <= n; ++i) gap = std::max(gap, std::fabs(fl[i] - fv[i]));
    return gap;
}

class BlendSaturation : public MixSatTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BlendSaturation, MatchesTheReferenceTable) {
    const std::string name = GetParam();
    const Blend b = blendOf(name);
    if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
    const int n = static_cast<int>(b.files.size());
    const double* z = b.z.data();
    // The library's pressures scale with its gas constant; densities and compositions do not.
    const double ratio = gasRatio(z);
    const CsvTable ref(referencePath(name + "_bubdew.csv"));
    ASSERT_EQ(ref.size(), 40u);
    std::vector<std::string> comps;
    for (const std::string& f : b.files) comps.push_back(f == "R134A" ? "R134a" : f == "R143A" ? "R143a" : f);

    for (std::size_t r = 0; r < ref.size(); ++r) {
        const bool tGiven = ref.text(r, "spec") == "T";
        const int kph = ref.text(r, "kind") == "bubble" ? kphLiquid : kphVapour;
        const double tref = ref.num(r, "T_K"), pref = ref.num(r, "P_kPa");
        SCOPED_TRACE(name + " " + ref.text(r, "spec") + " " + ref.text(r, "kind") + " T=" + std::to_string(tref) +
                     " P=" + std::to_string(pref));
        Sat s;
        if (tGiven) {
            s.t = tref;
            SATT(tref, z, kph, s.p, s.dl, s.dv, s.x, s.y, s.code, s.msg);
        } else {
            s.p = pref / ratio;
            SATP(s.p, z, kph, s.t, s.dl, s.dv, s.x, s.y, s.code, s.msg);
        }
        ASSERT_EQ(s.code, 0) << s.msg;
        EXPECT_NEAR(s.p * ratio, pref, 1e-6 * pref);
        EXPECT_NEAR(s.t, tref, 1e-6 * tref);
        EXPECT_NEAR(s.dl, ref.num(r, "Dl_mol_per_L"), 1e-6 * ref.num(r, "Dl_mol_per_L"));
        EXPECT_NEAR(s.dv, ref.num(r, "Dv_mol_per_L"), 1e-6 * ref.num(r, "Dv_mol_per_L"));
        for (int i = 1; i <= n; ++i) {
            EXPECT_NEAR(s.x[i], ref.num(r, "x_" + comps[i - 1]), 1e-6) << comps[i - 1];
            EXPECT_NEAR(s.y[i], ref.num(r, "y_" + comps[i - 1]), 1e-6) << comps[i - 1];
        }
        EXPECT_LT(fugacityGap(s, n), 1e-10);

        if (tGiven) {
            // Back to the temperature from the pressure just found.
            Sat back;
            SATP(s.p, z, kph, back.t, back.dl, back.dv, back.x, back.y, back.code, back.msg);
            ASSERT_EQ(back.code, 0) << back.msg;
            EXPECT_NEAR(back.t, tref, 1e-6);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Blends, BlendSaturation, ::testing::Values("R410A", "R407C", "R404A"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace veltrix::testing
