// Pressure and its derivatives: reference states of every bundled fluid, consistency of the
// derivatives with differences of the pressure, guards and the ideal-gas and zero-density limits.
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/feqcoef.h"
#include "core/libstate.h"

#include "eos/arfeq.h"
#include "eos/pressure.h"

#include "setup/flags.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using testing::LibTest;
using testing::loadPureFluid;

struct TpdRow {
    double t, p, d;
};

// T, P and D columns of a reference table (the first three).
std::vector<TpdRow> readSingle(const std::string& name) {
    std::ifstream in(std::string(KORVEX_REFERENCE_DIR) + "/" + name + "_single.csv");
    std::vector<TpdRow> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        TpdRow r{};
        char comma = 0;
        if (ls >> r.t >> comma >> r.p >> comma >> r.d) rows.push_back(r);
    }
    return rows;
}

struct FluidFiles {
    const char* fld;
    const char* ref;
};
constexpr FluidFiles kFluids[] = {
    {"R134A", "R134a"},        {"R32", "R32"},           {"R125", "R125"},       {"R22", "R22"},
    {"R143A", "R143a"},        {"R152A", "R152A"},       {"R1234YF", "R1234yf"}, {"PROPANE", "n-Propane"},
    {"ISOBUTAN", "IsoButane"}, {"CO2", "CarbonDioxide"}, {"AMMONIA", "Ammonia"}, {"NITROGEN", "Nitrogen"},
};

class PressureTest : public LibTest {
protected:
    double x[kMaxComp + 1] = {0, 1};
};

TEST_F(PressureTest, ReferencePressuresOfEveryFluid) {
    for (const FluidFiles& f : kFluids) {
        SCOPED_TRACE(f.fld);
        const std::vector<TpdRow> rows = readSingle(f.ref);
        ASSERT_EQ(rows.size(), 20u);
        ASSERT_EQ(loadPureFluid(f.fld), 0);
        // The reference tables were computed with each equation's published gas constant.
        int res = 0, code = 0;
        std::string msg;
        FLAGS("GAS CONSTANT", 2, res, code, msg);
        ASSERT_EQ(FLUIDK.reos[1], FLUIDK.rfile[1]);
        for (const TpdRow& r : rows) {
            double p = -1;
            PRESTD(r.t, r.d, x, p);
            EXPECT_NEAR(p, r.p, 1e-8 * r.p) << "T=" << r.t << " D=" << r.d;
        }
    }
}

template <class F> double centralDiff(F f, double x, double h) {
    return (f(x - 2 * h) - 8 * f(x - h) + 8 * f(x + h) - f(x + 2 * h)) / (12 * h);
}

// Liquid, vapour and near-critical states (CO2 close to its critical point).
TEST_F(PressureTest, DerivativesAgreeWithDifferencesOfThePressure) {
    struct Case {
        const char* fluid;
        double t, d;
    };
    for (const Case c :
         {Case{"CO2", 250, 24}, Case{"CO2", 306, 10.0}, Case{"CO2", 302, 11.5}, Case{"CO2", 400, 0.5},
          Case{"R134A", 250, 13}, Case{"R134A", 300, 0.2}, Case{"AMMONIA", 410, 14}, Case{"R125", 280, 1.0}}) {
        SCOPED_TRACE(std::string(c.fluid) + " T=" + std::to_string(c.t) + " D=" + std::to_string(c.d));
        ASSERT_EQ(loadPureFluid(c.fluid), 0);
        auto pOfD = [&](double d) {
            double p = 0;
            PRESTD(c.t, d, x, p);
            return p;
        };
        auto pOfT = [&](double t) {
            double p = 0;
            PRESTD(t, c.d, x, p);
            return p;
        };
        auto dpOfD = [&](double d) {
            double v = 0;
            DPDRHO(c.t, d, x, v);
            return v;
        };
        double p = 0, dpdd = 0, d2 = 0, dpdt = 0;
        PRESTD(c.t, c.d, x, p);
        DPDRHO(c.t, c.d, x, dpdd);
        D2PDRHO2(c.t, c.d, x, d2);
        DPDTEMP(c.t, c.d, x, dpdt);
        const double hd = 1e-5 * c.d, ht = 1e-5 * c.t;
        // Differences lose digits to the size of the differenced function, not of the result
        // (dP/dD is small near the critical point).
        EXPECT_NEAR(dpdd, centralDiff(pOfD, c.d, hd), 1e-7 * (std::fabs(dpdd) + p / c.d));
        EXPECT_NEAR(d2, centralDiff(dpOfD, c.d, hd), 1e-6 * (std::fabs(d2) + std::fabs(dpdd) / c.d));
        EXPECT_NEAR(dpdt, centralDiff(pOfT, c.t, ht), 1e-7 * (std::fabs(dpdt) + p / c.t));
    }
}

// The public routines zero their output at a state they cannot evaluate (a stale value would
// read as a result); the internal D2PDRHO2 leaves it.
TEST_F(PressureTest, GuardsLeaveOrZeroTheOutputs) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    double p = 7, dpdd = 7, d2 = 7, dpdt = 7, b = 7;
    PRESTD(300, -1, x, p);
    DPDRHO(300, -1, x, dpdd);
    D2PDRHO2(300, -1, x, d2);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(dpdd, 0);
    EXPECT_EQ(d2, 7);
    p = dpdd = 7;
    PRESTD(0, 1, x, p);
    DPDRHO(-5, 1, x, dpdd);
    D2PDRHO2(0, 1, x, d2);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(dpdd, 0);
    EXPECT_EQ(d2, 7);
    for (auto [t, d] :
         {std::pair{nan, 1.0}, {300.0, nan}, {-300.0, 1.0}, {std::numeric_limits<double>::infinity(), 1.0}}) {
        p = dpdd = 7;
        PRESTD(t, d, x, p);
        DPDRHO(t, d, x, dpdd);
        EXPECT_EQ(p, 0) << t << " K " << d << " mol/L";
        EXPECT_EQ(dpdd, 0) << t << " K " << d << " mol/L";
    }
    DPDTEMP(0, 1, x, dpdt);
    EXPECT_EQ(dpdt, 0);
    dpdt = 7;
    DPDTEMP(300, -1, x, dpdt);
    EXPECT_EQ(dpdt, 0);
    B2VIR(0, x, b);
    EXPECT_EQ(b, 0);
    // Zero density is a valid state.
    PRESTD(300, 0, x, p);
    DPDTEMP(300, 0, x, dpdt);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(dpdt, 0);
}

TEST_F(PressureTest, ZeroDensityLimits) {
    ASSERT_EQ(loadPureFluid("CO2"), 0);
    const double t = 300;
    double b = 0;
    B2VIR(t, x, b);
    // The virial series: Z - 1 = B D + O(D^2).
    double p = 0;
    const double d = 1e-5;
    PRESTD(t, d, x, p);
    EXPECT_NEAR(b, (p / (d * FLUIDK.r * t) - 1) / d, 1e-3 * std::fabs(b));
    EXPECT_LT(b, 0);
    for (double dl : {0.0, 1e-9, 1e-8}) {
        double d2 = 0;
        D2PDRHO2(t, dl, x, d2);
        EXPECT_DOUBLE_EQ(d2, 2 * FLUIDK.r * t * b) << dl;
    }
    double above = 0;
    D2PDRHO2(t, 1.0001e-8, x, above);
    EXPECT_NE(above, 2 * FLUIDK.r * t * b);
    EXPECT_NEAR(above, 2 * FLUIDK.r * t * b, 1e-6 * std::fabs(above));
}

// A Helmholtz slot without terms behaves as an ideal gas.
TEST_F(PressureTest, IdealGasLimits) {
    MIXSEL.numcomp = 1;
    MIXSEL.kfamk[1] = kFamFEQ;
    FLUIDK.tz[1] = 300;
    FLUIDK.rhoz[1] = 5;
    FLUIDK.reos[1] = 8.3;
    const double t = 250, d = 3;
    double p = 0, dpdd = 0, d2 = 1, dpdt = 0, b = 1;
    PRESTD(t, d, x, p);
    DPDRHO(t, d, x, dpdd);
    D2PDRHO2(t, d, x, d2);
    DPDTEMP(t, d, x, dpdt);
    B2VIR(t, x, b);
    EXPECT_DOUBLE_EQ(p, d * 8.3 * t);
    EXPECT_DOUBLE_EQ(dpdd, 8.3 * t);
    EXPECT_EQ(d2, 0);
    EXPECT_DOUBLE_EQ(dpdt, d * 8.3);
    EXPECT_EQ(b, 0);
}

}  // namespace
}  // namespace veltrix
