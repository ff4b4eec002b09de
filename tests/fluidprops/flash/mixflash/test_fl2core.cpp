// The two-phase flash core on mixtures: the ends of the glide, a search that stalls at a
// phase boundary, and the inputs it cannot serve.
#include <cmath>
#include <string>

#include "limits/getinputs.h"

#include "density/tprho.h"

#include "fluidprops/flash/mixflash/mixflash_support.h"

namespace veltrix::testing {
namespace {

bool startsWith(const std::string& s, const std::string& p) { return s.rfind(p, 0) == 0; }

class Fl2Core : public MixFlashTest {};

// Quality 0 and 1 at given pressure are the bubble and the dew point with their incipient
// phases, found without a search.
TEST_F(Fl2Core, QualityAtTheEndsIsTheSaturationPoint) {
    const Blend b = blendOf("R407C");
    Envelope env;
    if (!envelopeAt(b, 1000, env)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    for (double qin : {0.0, 1.0}) {
        SCOPED_TRACE("q=" + std::to_string(qin));
        Envelope got;
        Flash f;
        PQFL2(1000, qin, z, 1, 0, got.tb, got.td, got.dlb, got.dvd, got.yb, got.xd, f.t, f.dl, f.dv, f.x, f.y, f.code,
              f.msg);
        ASSERT_EQ(f.code, 0) << f.text();
        EXPECT_NEAR(got.tb, env.tb, 1e-9);
        EXPECT_NEAR(got.td, env.td, 1e-9);
        EXPECT_NEAR(f.t, qin == 0 ? env.tb : env.td, 1e-9);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(f.x[i], qin == 0 ? z[i] : env.xd[i], 1e-12) << i;
            EXPECT_NEAR(f.y[i], qin == 0 ? env.yb[i] : z[i], 1e-12) << i;
        }
    }
}

// Handed a bubble end below the true one, the enthalpy search for a compressed-liquid
// enthalpy cannot converge. Ending within 0.005 of a phase boundary it returns the feed as
// both phases at the start temperature with a warning; farther in, error 226 and a phase
// flag.
TEST_F(Fl2Core, StalledSearchIsReportedNotPassedAsConverged) {
    const Blend b = blendOf("R407C");
    const double p = 1000;
    Envelope env;
    if (!envelopeAt(b, p, env)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    double hl = 0;
    EHSVAL(kInH, env.tb, env.dlb, z, hl);
    int warnings = 0;
    for (double dt : {1.0, 2.0}) {
        for (double fr : {0.2, 0.5, 0.9}) {
            double tb = env.tb - dt, dlb = 0;
            int code = 0;
            std::string msg;
            TPRHO(tb, p, z, kphLiquid, dlb, code, msg);
            ASSERT_EQ(code, 0) << msg;
            double hf = 0;
            EHSVAL(kInH, tb, dlb, z, hf);
            const double h = hl - fr * (hl - hf);
            SCOPED_TRACE("Tb - " + std::to_string(dt) + " K, h = " + std::to_string(h));
            Envelope e = env;
            e.tb = tb;
            e.dlb = dlb;
            Flash f;
            PHFL2(p, h, z, 1, e.tb, e.td, e.dlb, e.dvd, e.yb, e.xd, f.t, f.dl, f.dv, f.x, f.y, f.q, f.code, f.msg);
            EXPECT_EQ(ERRSTATE.ierrdepth, 0);
            if (f.code == -226) {
                ++warnings;
                EXPECT_TRUE(startsWith(f.text(),
                                       "[PHFL2 warning -226] 2-phase iteration did not "
                                       "converge; "))
                    << f.text();
                EXPECT_TRUE(f.q >= 0 && f.q <= 0.005) << f.q;
                EXPECT_EQ(f.dl, dlb);
                EXPECT_EQ(f.dv, env.dvd);
                EXPECT_GT(f.t, tb);
                EXPECT_LT(f.t, env.td);
                for (int i = 1; i <= 3; ++i) {
                    EXPECT_EQ(f.x[i], z[i]);
                    EXPECT_EQ(f.y[i], z[i]);
                }
            } else if (f.code == 226) {
                EXPECT_EQ(f.text(), "[PHFL2 error 226] 2-phase iteration did not converge.");
                EXPECT_GE(std::fabs(f.q), 998);
            } else {
                // Accepted at the coarsest tolerance of the search: a state in the glide.
                EXPECT_EQ(f.code, 0) << f.text();
                EXPECT_GT(f.q, 0);
                EXPECT_LT(f.q, 0.01);
            }
        }
    }
    EXPECT_GT(warnings, 0) << "no search stalled next to the bubble line";
}

TEST_F(Fl2Core, UnservedInputsAreErrors) {
    const Blend b = blendOf("R410A");
    Envelope env;
    if (!envelopeAt(b, 1000, env)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    Envelope e;
    double pb = 0, pd = 0;
    Flash f;
    // Density inputs are handed to the split at given density, with the same answer.
    FL2CORE("DH", 5, 20000, z, 1, 0, e.tb, e.td, pb, pd, e.dlb, e.dvd, e.yb, e.xd, f.t, f.p, f.dl, f.dv, f.x, f.y, f.q,
            f.code, f.msg);
    {
        Envelope e2;
        double pb2 = 0, pd2 = 0;
        Flash g;
        FL2DENS("DH", 5, 20000, z, 1, 0, e2.tb, e2.td, pb2, pd2, e2.dlb, e2.dvd, e2.yb, e2.xd, g.t, g.p, g.dl, g.dv,
                g.x, g.y, g.q, g.code, g.msg);
        EXPECT_EQ(f.code, g.code);
        EXPECT_EQ(f.t, g.t);
        EXPECT_EQ(f.q, g.q);
    }
    // No bubble point exists above the critical region.
    PQFL2(20000, 0.5, z, 1, 0, e.tb, e.td, e.dlb, e.dvd, e.yb, e.xd, f.t, f.dl, f.dv, f.x, f.y, f.code, f.msg);
    EXPECT_EQ(f.code, 223);
    EXPECT_TRUE(startsWith(f.text(), "[PQFL2 error 223] Bubble point calculation did not converge; ")) << f.text();
    // An unusable pair ends the call before anything else.
    FL2CORE("EH", 1, 2, z, 1, 0, e.tb, e.td, pb, pd, e.dlb, e.dvd, e.yb, e.xd, f.t, f.p, f.dl, f.dv, f.x, f.y, f.q,
            f.code, f.msg);
    EXPECT_GT(f.code, 0);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

}  // namespace
}  // namespace veltrix::testing
