// The bundled files that name fluid-specific correlations, through the transport driver and
// the pure-fluid viscosity: well-known values of each fluid to a few per cent.
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "eos/tdprops.h"

#include "transport/etapure.h"

#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

class CodedFiles : public TrnTest {};

TEST_F(CodedFiles, KnownValues) {
    struct Row {
        const char* file;
        double t, p;      // K, kPa
        int phase;        // 1 liquid, 2 vapour
        double eta, tcx;  // µPa s, W/(m K); tcx 0: the file has no conductivity model
    };
    for (const Row& r : {Row{"WATER", 298.15, 101.325, 1, 890.0, 0.6072}, Row{"HYDROGEN", 300, 100, 2, 8.95, 0.1866},
                         Row{"PARAHYD", 20, 100, 1, 13.3, 0.1027}, Row{"HELIUM", 300, 100, 2, 19.9, 0},
                         Row{"METHANOL", 298.15, 101.325, 1, 544, 0.200}, Row{"METHANOL", 400, 100, 2, 13.2, 0.0265}}) {
        ASSERT_LE(loadPureFluid(r.file), 0) << r.file;
        const PureX x;
        double d = 0;
        int ec = 0;
        std::string em;
        TPRHO(r.t, r.p, x.x, r.phase, 0, d, ec, em);
        ASSERT_EQ(ec, 0) << r.file << " " << em;
        double eta = 0, tcx = 0;
        if (r.tcx > 0) {
            TRNPRP(r.t, d, x.x, eta, tcx, ec, em);
            EXPECT_LE(ec, 0) << r.file << " " << em;
            EXPECT_NEAR(tcx / r.tcx, 1, 0.05) << r.file << " " << r.t;
        } else {
            ETAKSUM(1, r.t, d, eta, ec, em);
            EXPECT_EQ(ec, 0) << r.file << " " << em;
            // The property call says which fluid has no model, in the gas as at zero density.
            for (double at : {d, 0.0}) {
                double e2 = 0;
                TRNPRP(r.t, at, x.x, e2, tcx, ec, em);
                EXPECT_EQ(ec, 501) << r.file << " " << em;
                EXPECT_EQ(em.substr(0, em.find_last_not_of(' ') + 1),
                          "[TCXKSUM error 501] Equation not available: helium has no thermal-conductivity model.");
                EXPECT_EQ(tcx, kNotComputed);
                EXPECT_NEAR(e2 / r.eta, 1, 0.05) << at;
            }
        }
        EXPECT_NEAR(eta / r.eta, 1, 0.05) << r.file << " " << r.t;
    }
}

}  // namespace
}  // namespace veltrix::testing
