// Unit tests start from filled unit tables and a one-component system of a chosen molar mass.
#pragma once

#include <array>
#include <string>

#include "core/libstate.h"
#include "core/units.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

class UnitsTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        UNITINI();
        molarMass(44);
    }
    static void molarMass(double m) {
        MIXSEL.numcomp = 1;
        FLUIDK.wmas[1] = m;
    }
    static std::string trimmed(const std::string& s) { return std::string(rtrim(s)); }

    std::array<double, kMaxComp + 1> z_{0, 1};
    int code_ = 0;
    std::string msg_, unit_;
};

}  // namespace veltrix::testing
