// The cache of the previous string-driven call.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "core/libgen.h"
#include "core/refstate.h"
#include "core/vxcall.h"

#include "call/lastcall.h"

#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

// The stored entry and VXCALL outlive a single test, so both are cleared before and after each
// one. storeState writes an entry through LASTCALL mode 2 and lookUp asks for it through mode 1;
// the tests alter VXCALL or the library between the two.
class VxcacheTest : public CallTest {
protected:
    void SetUp() override {
        CallTest::SetUp();
        resetLastCall();
        VXCALL = {};
    }
    void TearDown() override {
        resetLastCall();
        VXCALL = {};
        CallTest::TearDown();
    }
    // The call's side before its look-up: converted inputs, flash option, input string.
    void inputs(double a, double b) {
        // The inputs, flash option and input string reach LASTCALL through VXCALL and not as
        // arguments, so this has to run before a store or a look-up.
        VxcallArea& v = VXCALL;
        v.in1 = a;
        v.in2 = b;
        v.flashOpt = 0;
        v.hin = fixlen("TP");
        v.z = z;
    }
    // A flash result stored under units 2, molar basis, iFlag 0.
    void storeState() {
        VxcallArea& v = VXCALL;
        v.t = 300, v.p = 500, v.d = 0.2;
        Comp x{}, y{}, x3{};
        x[1] = 0.6, x[2] = 0.4, y[1] = 0.7, y[2] = 0.3;
        double q = 0.25, dl = 12, dv = 0.2;
        // A nonzero code going in lets the check below show that LASTCALL itself sets it to 0.
        int code = 7;
        std::string msg = fixlen("kept text");
        LASTCALL(2, 2, 0, 0, x.data(), y.data(), x3.data(), q, dl, dv, code, msg);
        EXPECT_EQ(code, 0);
    }
    // A look-up as the call makes it; true on a hit.
    bool lookUp(int units = 2, int mass = 0, int flag = 0) {
        // The caller raises the flag and a miss lowers it, so what is left of it after the call is
        // the answer.
        VXCALL.cacheValid = 1;
        // The outputs start at -1, a value storeState does not use, so a restored number cannot be
        // mistaken for a leftover.
        VXCALL.t = VXCALL.p = VXCALL.d = -1;
        x_.fill(-1), y_.fill(-1), x3_.fill(-1);
        q_ = dl_ = dv_ = -1;
        int code = 5;
        std::string msg;
        LASTCALL(1, units, mass, flag, x_.data(), y_.data(), x3_.data(), q_, dl_, dv_, code, msg);
        EXPECT_EQ(code, 0);
        return VXCALL.cacheValid == 1;
    }
    Comp x_{}, y_{}, x3_{};
    double q_ = 0, dl_ = 0, dv_ = 0;
};

TEST_F(VxcacheTest, AHitRestoresTheState) {
    load("R32;R125|0.7;0.3");
    inputs(300, 500);
    storeState();
    ASSERT_TRUE(lookUp());
    EXPECT_EQ(VXCALL.t, 300);
    EXPECT_EQ(VXCALL.p, 500);
    EXPECT_EQ(VXCALL.d, 0.2);
    EXPECT_EQ(q_, 0.25);
    EXPECT_EQ(dl_, 12);
    EXPECT_EQ(dv_, 0.2);
    EXPECT_EQ(x_[1], 0.6);
    EXPECT_EQ(y_[2], 0.3);
    EXPECT_EQ(x3_[1], 0);
    EXPECT_EQ(x_[3], -1);  // beyond the loaded components nothing is written
}

TEST_F(VxcacheTest, WhatMakesALookUpMiss) {
    // change runs between the store and the look-up. The inputs tolerate a shift of 5e-11 but not
    // one of 2e-10. For the second input, 500, a shift of 2e-10 is just 4e-13 of its size and
    // still misses, so at that size the limit is on the absolute difference.
    struct Case {
        const char* what;
        std::function<void()> change;
        int units, mass, flag;
        bool hit;
    } cases[] = {
        {"nothing", [] {}, 2, 0, 0, true},
        {"unit system", [] {}, 3, 0, 0, false},
        {"basis", [] {}, 2, 1, 0, false},
        {"iFlag", [] {}, 2, 0, 1, false},
        {"flash option", [] { VXCALL.flashOpt = 200; }, 2, 0, 0, false},
        {"first input by 5e-11", [] { VXCALL.in1 += 5e-11; }, 2, 0, 0, true},
        {"first input by 2e-10", [] { VXCALL.in1 += 2e-10; }, 2, 0, 0, false},
        {"second input by 5e-11", [] { VXCALL.in2 += 5e-11; }, 2, 0, 0, true},
        {"second input by 2e-10", [] { VXCALL.in2 += 2e-10; }, 2, 0, 0, false},
        {"input string", [] { VXCALL.hin = fixlen("PT"); }, 2, 0, 0, false},
        {"input string's blanks", [] { VXCALL.hin = "TP"; }, 2, 0, 0, true},
        {"composition by 2e-10", [] { VXCALL.z[1] += 2e-10; }, 2, 0, 0, false},
        {"composition by 5e-11", [] { VXCALL.z[2] += 5e-11; }, 2, 0, 0, true},
        {"library reset", [] { CLRSTATE(0); }, 2, 0, 0, false},
        {"new generation (a library variable set by name)", [] { newGeneration(); }, 2, 0, 0, false},
        {"switch set",
         [] {
             int r = 0, e = 0;
             std::string m;
             FLAGS("CACHE", 0, r, e, m);
         },
         2, 0, 0, false},
        {"no component loaded", [] { MIXSEL.numcomp = 0; }, 2, 0, 0, false},
    };
    load("R32;R125|0.7;0.3");
    const int n = MIXSEL.numcomp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is put back before each store because a case may zero it, and nothing is
        // stored without a loaded fluid.
        MIXSEL.numcomp = n;
        inputs(1.0, 500);
        storeState();
        c.change();
        EXPECT_EQ(lookUp(c.units, c.mass, c.flag), c.hit);
    }
}

// At magnitudes below 1 the inputs are compared relative to their size as well: a density
// of 1e-9 mol/L is not that of 1.5e-9 mol/L.
TEST_F(VxcacheTest, SmallInputsMatchOnlyWhenRelativelyClose) {
    load("R134A");
    // Zero against 1e-12 is far closer than the 5e-11 accepted at 1.0, so it misses on the
    // relative test alone, while 0 against 0 still matches. 0.5 against 0.5 + 2e-11 differs by
    // 4e-11 of its size and hits.
    const struct {
        double stored, asked;
        bool hit;
    } cases[] = {{1e-9, 1e-9, true}, {1e-9, 1.5e-9, false}, {0, 0, true}, {0, 1e-12, false}, {0.5, 0.5 + 2e-11, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        inputs(300, c.stored);
        storeState();
        VXCALL.in2 = c.asked;
        EXPECT_EQ(lookUp(), c.hit);
    }
}

TEST_F(VxcacheTest, APureFluidIgnoresTheComposition) {
    load("R134A");
    inputs(300, 500);
    storeState();
    // A mixture misses on a shift of 2e-10, but with one component loaded the composition is not
    // compared.
    VXCALL.z[1] = 0.3;
    EXPECT_TRUE(lookUp());
}

TEST_F(VxcacheTest, ASwitchedOffCacheStillStores) {
    load("R134A");
    inputs(300, 500);
    storeState();
    inputs(310, 600);
    VXCALL.cacheValid = 0;  // as the call sets it with the second cache switch off
    Comp x{}, y{}, x3{};
    double q = 0, dl = 0, dv = 0;
    int code = 0;
    std::string msg;
    LASTCALL(1, 2, 0, 0, x.data(), y.data(), x3.data(), q, dl, dv, code, msg);
    EXPECT_EQ(VXCALL.cacheValid, 0);
    // The store runs with the flag still at 0 and replaces the 300 entry with the 310 one, which
    // lookUp then finds once it raises the flag.
    storeState();
    EXPECT_EQ(lastCallInput1(), 310);
    EXPECT_TRUE(lookUp());
}

TEST_F(VxcacheTest, OnlyModesOneAndTwoAndALoadedFluidTouchTheEntry) {
    inputs(300, 500);
    storeState();  // nothing loaded: no store
    EXPECT_EQ(lastCallUnits(), kVxNoUnits);
    load("R134A");
    inputs(300, 500);
    Comp x{}, y{}, x3{};
    double q = 0, dl = 0, dv = 0;
    int code = 3;
    std::string msg;
    // Mode 3 clears the 3 put into code, yet the entry stays empty.
    LASTCALL(3, 2, 0, 0, x.data(), y.data(), x3.data(), q, dl, dv, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lastCallUnits(), kVxNoUnits);
}

TEST_F(VxcacheTest, EveryResetLevelClearsThePhaseSideAndTheStoredState) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        load("R134A");
        inputs(300, 500);
        storeState();
        VXCALL.phaseSide = 2;
        VXCALL.twoPhase = true;
        CLRSTATE(level);
        EXPECT_EQ(VXCALL.phaseSide, 0);
        EXPECT_FALSE(VXCALL.twoPhase);
        EXPECT_FALSE(lookUp());
    }
}

TEST_F(VxcacheTest, SetrefInvalidates) {
    load("R134A");
    inputs(300, 500);
    storeState();
    int code = 0;
    std::string msg;
    Comp x{};
    x[1] = 1;
    // A new reference state shifts enthalpy and entropy, so a result stored before it no longer
    // holds for the same inputs.
    SETREF("NBP", 1, x.data(), 0, 0, 0, 0, code, msg);
    // Warnings are negative and pass; a real error would make the miss below meaningless.
    ASSERT_LE(code, 0) << rtrim(msg);
    EXPECT_FALSE(lookUp());
}

}  // namespace
}  // namespace veltrix::testing
