// Pressure-enthalpy states of the refrigerant blends where the flash once failed or returned a
// state that did not reproduce its input, each from a fresh library: the result must succeed,
// lie on the side of the envelope its enthalpy says, and give back the given pressure and
// enthalpy.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "eos/pressure.h"
#include "eos/tdprops.h"

#include "flash/pflash.h"

#include "fluidprops/flash/mixflash/mixflash_support.h"

namespace veltrix::testing {
namespace {

struct GridState {
    const char* blend;
    double p, h;  // kPa, J/mol
    const char* fault;
};

// The states as the dense grid met them (default gas-constant setting).
const GridState kStates[] = {
    {"R407C", 1073.622850, 42067.978052, "vapour beyond the bounding temperature: search left for the liquid"},
    {"R404A", 874.170796, 42432.054231, "vapour beyond the bounding temperature: search left for the liquid"},
    {"R404A", 986.068757, 44011.293629, "vapour beyond the bounding temperature: search left for the liquid"},
    {"R404A", 193.959019, 16060.217695, "two-phase: iterate outside the glide, residual accepted after relaxing"},
    {"R404A", 539.948915, 24077.472511, "two-phase: iterate outside the glide, no convergence"},
    {"R404A", 609.064908, 19409.547783, "two-phase: iterate outside the glide, no convergence"},
};

class BlendGrid : public MixFlashTest {
protected:
    bool setUpBlend(const std::string& name) {
        blend_ = blendOf(name);
        setupNamed(blend_.files, code_, msg_);
        resetSat();
        resetFlash();
        return code_ <= 0;
    }
    const double* z() const { return blend_.z.data(); }
    Blend blend_;
};

double hOf(double t, double d, const double* x) {
    double h = 0;
    HOFTD(t, d, x, h);
    return h;
}
double pOf(double t, double d, const double* x) {
    double p = 0;
    PRESTD(t, d, x, p);
    return p;
}

TEST_F(BlendGrid, FlashReproducesItsInputs) {
    for (const GridState& st : kStates) {
        SCOPED_TRACE(std::string(st.blend) + " p " + std::to_string(st.p) + " h " + std::to_string(st.h) + " (" +
                     st.fault + ")");
        ASSERT_TRUE(setUpBlend(st.blend)) << msg_;
        // The envelope at p, from the saturation routines.
        double tb = 0, td = 0, dlb = 0, dvb = 0, dld = 0, dvd = 0;
        double sx[kMaxComp + 1] = {}, sy[kMaxComp + 1] = {};
        int code = 0;
        std::string msg;
        SATP(st.p, z(), kphLiquid, tb, dlb, dvb, sx, sy, code, msg);
        ASSERT_LE(code, 0) << rtrim(msg);
        SATP(st.p, z(), kphVapour, td, dld, dvd, sx, sy, code, msg);
        ASSERT_LE(code, 0) << rtrim(msg);
        const double hb = hOf(tb, dlb, z()), hd = hOf(td, dvd, z());
        // A fresh library for the flash itself, as the grid point met it.
        ASSERT_TRUE(setUpBlend(st.blend)) << msg_;

        Flash f;
        PHFLSH(st.p, st.h, z(), f.t, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.s, f.cv, f.cp, f.w, f.code, f.msg);
        if (f.code > 0) {
            ADD_FAILURE() << f.text();
            continue;
        }
        if (st.h > hb && st.h < hd) {
            if (!(f.q > 0 && f.q < 1)) {
                ADD_FAILURE() << "two-phase state with quality " << f.q;
                continue;
            }
            EXPECT_GE(f.t, tb - 1e-6);
            EXPECT_LE(f.t, td + 1e-6);
            const double h = (1 - f.q) * hOf(f.t, f.dl, f.x) + f.q * hOf(f.t, f.dv, f.y);
            // The two-phase search stops at 5e-6 of the latent heat at the most.
            EXPECT_NEAR(h, st.h, 5e-6 * (hd - hb));
            EXPECT_NEAR(pOf(f.t, f.dl, f.x), st.p, 1e-5 * st.p);
            EXPECT_NEAR(pOf(f.t, f.dv, f.y), st.p, 1e-5 * st.p);
        } else {
            EXPECT_TRUE(f.q < 0 || f.q > 1) << f.q;
            EXPECT_EQ(f.q > 1, st.h >= hd);
            if (st.h >= hd) {
                EXPECT_GT(f.t, td);
            }
            EXPECT_NEAR(hOf(f.t, f.d, z()), st.h, 1e-6 * std::fabs(st.h));
            EXPECT_NEAR(pOf(f.t, f.d, z()), st.p, 1e-6 * st.p);
        }
    }
}

}  // namespace
}  // namespace veltrix::testing
