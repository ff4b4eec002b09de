// Support for the saturation tests: a fixture that also resets the saturation routines' own
// areas, and a pure fluid loaded with its equation's own gas constant, as the reference
// tables were computed.
#pragma once

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/libstate.h"

#include "density/trpsat.h"

#include "saturation/satcache.h"
#include "saturation/saturation.h"

#include "setup/flags.h"

#include "fluidprops/eos/props/props_support.h"
#include "fluidprops/fluid_loader.h"

namespace veltrix::testing {

inline void resetSaturationState() {
    clearSatState();
    clearTrpsatCache();
    SATCACHE = {};
}

class SatTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        resetSaturationState();
    }
    void TearDown() override {
        resetSaturationState();
        LibTest::TearDown();
    }
    // The fluid in slot 1, evaluated with the gas constant of its own equation.
    void load(const std::string& file) { loadWithOwnGasConstant(file, resetSaturationState); }
    double tc() const { return FLUIDK.tcrit[1]; }
    double pc() const { return FLUIDK.pcrit[1]; }
    double dc() const { return FLUIDK.dcrit[1]; }
};

// One saturation call's outputs.
struct SatState {
    double p = 0, t = 0, dl = 0, dv = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
};

inline SatState satT(double t, int kph = 1) {
    static const PureX c;
    SatState s;
    s.t = t;
    SATT(t, c.x, kph, s.p, s.dl, s.dv, s.x, s.y, s.code, s.msg);
    return s;
}

inline SatState satP(double p, int kph = 1) {
    static const PureX c;
    SatState s;
    s.p = p;
    SATP(p, c.x, kph, s.t, s.dl, s.dv, s.x, s.y, s.code, s.msg);
    return s;
}

inline double relErr(double a, double b) { return std::fabs(a - b) / std::fabs(b); }

}  // namespace veltrix::testing
