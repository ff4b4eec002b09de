// Mixtures: zero-order phase compositions at given T and P, and the routines whose mixture
// branches are still to come.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "density/sat0est.h"
#include "density/satguess.h"

#include "flash/dflash.h"
#include "flash/sath.h"

#include "fluidprops/flash/flash2_support.h"

namespace veltrix::testing {
namespace {

class ZeroOrderEstimate : public PairFlashTest {};

TEST_F(ZeroOrderEstimate, PureFluidHasNoTwoPhaseRegionOffItsLine) {
    load("R134A");
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
    SAT0EST(280, 500, z(), x, y, code, msg);
    EXPECT_EQ(code, 321);
    EXPECT_EQ(std::string(rtrim(msg)), "[SAT0EST error 321] No solution.");
    EXPECT_EQ(x[1], 1);
    EXPECT_EQ(y[1], 1);
}

// The estimate needs only critical constants and acentric factors: a binary of R32-like and
// R125-like constants, without equations of state.
TEST_F(ZeroOrderEstimate, SplitsABinaryByMaterialBalance) {
    MIXSEL.numcomp = 2;
    FluidkArea& k = FLUIDK;
    k.tcrit[1] = 351.255, k.pcrit[1] = 5782, k.accen[1] = 0.2769;
    k.tcrit[2] = 339.173, k.pcrit[2] = 3617.7, k.accen[2] = 0.3052;
    const double zf[kMaxComp + 1] = {0, 0.6, 0.4};
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
    // Midway between the estimated bubble and dew pressures at 280 K.
    double pbub = 0, pdew = 0, w[kMaxComp + 1] = {};
    KVALEST(1, 280, 0, 0, zf, pbub, w, code, msg);
    KVALEST(2, 280, 0, 0, zf, pdew, w, code, msg);
    ASSERT_GT(pbub, pdew);
    SAT0EST(280, (pbub + pdew) / 2, zf, x, y, code, msg);
    ASSERT_EQ(code, 0) << msg;
    EXPECT_NEAR(x[1] + x[2], 1, 1e-12);
    EXPECT_NEAR(y[1] + y[2], 1, 1e-12);
    EXPECT_GT(y[1], zf[1]);  // the more volatile component enriches the vapour
    EXPECT_LT(x[1], zf[1]);
    // The same vapour fraction closes the balance of both components.
    const double b1 = (zf[1] - x[1]) / (y[1] - x[1]), b2 = (zf[2] - x[2]) / (y[2] - x[2]);
    EXPECT_NEAR(b1, b2, 1e-9);
    EXPECT_GT(b1, 0);
    EXPECT_LT(b1, 1);
    // A compressed liquid lies above the bubble pressure.
    SAT0EST(280, 3000, zf, x, y, code, msg);
    EXPECT_EQ(code, 321);
    EXPECT_EQ(x[1], zf[1]);
    EXPECT_EQ(y[2], zf[2]);
}


// Until the mixture solvers exist, the saturation routines at given enthalpy and density say
// so for a true mixture (a melting-line request has nothing to return).
class MixtureWithoutSolvers : public PairFlashTest {};

TEST_F(MixtureWithoutSolvers, SaturationRoutinesReportTheMissingMethod) {
    MIXSEL.numcomp = 2;
    FluidkArea& k = FLUIDK;
    k.tcrit[1] = 351.255, k.pcrit[1] = 5782, k.dcrit[1] = 8.15;
    k.tcrit[2] = 339.173, k.pcrit[2] = 3617.7, k.dcrit[2] = 4.78;
    const double zf[kMaxComp + 1] = {0, 0.6, 0.4};
    int n = -1, k1 = 0, k2 = 0, code = -1;
    double t1 = 0, p1 = 0, d1 = 0, t2 = 0, p2 = 0, d2 = 0;
    std::string msg;
    // SATH serves mixtures now (see the blend tests); its melting side is a single fluid's.
    SATH(20000, zf, kphMelting, n, k1, t1, p1, d1, k2, t2, p2, d2, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(n, 0);
    int kr = 0;
    double t = 0, p = 0, dl = 0, dv = 0, x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    SATDPURE(5, zf, 0, kr, t, p, dl, dv, x, y, code, msg);
    EXPECT_EQ(code, 175);
}

}  // namespace
}  // namespace veltrix::testing
