// Shared state reset and small synthetic fluids for the range, ancillary and phase-line tests.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "limits/ranges.h"

#include "density/rootfind.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

class RangesTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        resetOwn();
    }
    void TearDown() override {
        resetOwn();
        LibTest::TearDown();
    }
    static void resetOwn() {
        resetRangeWork();
        resetRootfind();
    }

    // Equation-of-state limits and constants of a slot holding a fluid.
    static void setSlot(int s, double tmin, double tmax, double dmax, double pmax) {
        FluidkArea& f = FLUIDK;
        f.tmeos[s] = tmin;
        f.txeos[s] = tmax;
        f.dxeos[s] = dmax;
        f.pxeos[s] = pmax;
        f.ttpn[s] = tmin;
        f.tz[s] = f.tcrit[s] = 300;
        f.rhoz[s] = f.dcrit[s] = 5;
        f.vz[s] = 0.2;
        f.pcrit[s] = 4000;
        f.wmas[s] = 50;
    }

    static std::string text(const std::string& msg) { return std::string(rtrim(msg)); }
};

}  // namespace veltrix::testing
