// Support for the flash tests: a fixture that also resets the saturation and flash routines'
// own areas, a pure fluid loaded with its equation's own gas constant (as the reference
// tables were computed), the outputs of one flash call, and a grid of single-phase states.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/libstate.h"

#include "eos/tdprops.h"

#include "density/tprho.h"
#include "density/trpsat.h"

#include "saturation/satcache.h"
#include "saturation/saturation.h"

#include "flash/abfl1.h"
#include "flash/sath.h"

#include "setup/flags.h"

#include "fluidprops/eos/props/props_support.h"
#include "fluidprops/flash/flash_call.h"
#include "fluidprops/fluid_loader.h"

namespace veltrix::testing {

inline void resetFlashState() {
    clearSatState();
    clearTrpsatCache();
    SATCACHE = {};
    resetAbfl1();
    setEnergyInput(false);
    clearSathMax();
}

class PairFlashTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        resetFlashState();
    }
    void TearDown() override {
        resetFlashState();
        LibTest::TearDown();
    }
    void load(const std::string& file) { loadWithOwnGasConstant(file, resetFlashState); }
    double tc() const { return FLUIDK.tcrit[1]; }
    double pc() const { return FLUIDK.pcrit[1]; }
    double dc() const { return FLUIDK.dcrit[1]; }
    double ttp() const { return FLUIDK.ttpn[1]; }
    const double* z() const { return pure_.x; }

private:
    PureX pure_;
};

// The fixture over the bundled fluid of the test's parameter, loaded as load() loads it.
class BundledFlashTest : public PairFlashTest, public ::testing::WithParamInterface<BundledFluid> {
protected:
    void SetUp() override {
        PairFlashTest::SetUp();
        load(GetParam().file);
    }
};

inline double relErr(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

// A single-phase state with its caloric properties.
struct State {
    double t = 0, p = 0, d = 0, e = 0, h = 0, s = 0;
    const char* kind = "";
};

inline State stateAt(double t, double p, int side, const char* kind) {
    static const PureX c;
    State st;
    st.t = t;
    st.p = p;
    st.kind = kind;
    int code = 0;
    std::string msg;
    TPRHO(t, p, c.x, side, 0, st.d, code, msg);
    EXPECT_EQ(code, 0) << kind << " T = " << t << " P = " << p;
    double pp = 0, g = 0;
    PEHSG(t, st.d, c.x, pp, st.e, st.h, st.s, g);
    return st;
}

inline double satPressure(double t) {
    static const PureX c;
    double p = 0, dl = 0, dv = 0, x[kMaxComp + 1], y[kMaxComp + 1];
    int code = 0;
    std::string msg;
    SATT(t, c.x, kphLiquid, p, dl, dv, x, y, code, msg);
    EXPECT_EQ(code, 0) << msg;
    return p;
}

// Compressed liquid and superheated vapour below Tc (pressures well off the saturation line,
// the vapour above the triple-point pressure), and states above Tc or above Pc within the
// limits of the equation, of the fluid in slot 1.
inline std::vector<State> singlePhaseGrid() {
    const FluidkArea& k = FLUIDK;
    const double tt = k.ttpn[1], tc = k.tcrit[1], pc = k.pcrit[1], ptp = k.ptpn[1];
    const double thot = std::fmin(1.2 * tc, k.txeos[1] - 1);
    std::vector<State> g;
    for (double f : {0.1, 0.5, 0.85}) {
        const double t = tt + f * (tc - tt);
        const double ps = satPressure(t);
        g.push_back(stateAt(t, std::fmax(2 * ps, ps + 500), 1, "liquid"));
        g.push_back(stateAt(t, std::fmax(0.5 * ps, 0.5 * (ps + ptp)), 2, "vapour"));
    }
    g.push_back(stateAt(0.9 * tc, 1.5 * pc, 1, "liquid above Pc"));
    g.push_back(stateAt(1.1 * tc, 0.5 * pc, 2, "gas above Tc"));
    g.push_back(stateAt(thot, 2 * pc, 2, "supercritical"));
    g.push_back(stateAt(1.02 * tc, 1.2 * pc, 2, "near critical"));
    return g;
}

// Saturated states at T.
struct SatPair {
    double t = 0, p = 0, dl = 0, dv = 0, el = 0, ev = 0, hl = 0, hv = 0, sl = 0, sv = 0;
};

inline SatPair saturatedAt(double t) {
    static const PureX c;
    SatPair s;
    s.t = t;
    double x[kMaxComp + 1], y[kMaxComp + 1];
    int code = 0;
    std::string msg;
    SATT(t, c.x, kphLiquid, s.p, s.dl, s.dv, x, y, code, msg);
    EXPECT_EQ(code, 0) << msg;
    double p = 0, g = 0;
    PEHSG(t, s.dl, c.x, p, s.el, s.hl, s.sl, g);
    PEHSG(t, s.dv, c.x, p, s.ev, s.hv, s.sv, g);
    return s;
}

}  // namespace veltrix::testing
