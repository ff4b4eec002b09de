// Support for the flash tests: the saturation fixture plus the flashes' own work areas, and
// one-call wrappers that return every output of a flash.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "flash/flshtpd.h"
#include "flash/mix2ph.h"
#include "flash/qflash.h"
#include "flash/tpflsh.h"

#include "fluidprops/saturation/sat_support.h"

namespace veltrix::testing {

// Resets the flash routines' work areas around each test and wraps the flash calls so that one
// expression yields a full result. Setup runs the base fixture first and teardown runs it last,
// with the resets in between. Each wrapper copies its two state inputs into a fresh Flashed, has
// the flash fill the other fields and returns it by value, leaving code and message for the test
// to check.
class FlashTest : public SatTest {
protected:
    void SetUp() override {
        SatTest::SetUp();
        resetFlashAreas();
    }
    void TearDown() override {
        resetFlashAreas();
        SatTest::TearDown();
    }
    static void resetFlashAreas() {
        resetTpflsh();
        resetTpfl2();
        resetTpdflsh();
    }
};

// Every output of one flash call.
struct Flashed {
    double t = 0, p = 0, d = 0, dl = 0, dv = 0, q = 0;
    double e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    // Components count from 1, so slot 0 is spare: a pure fluid is {0, 1}.
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    // Starts at -1 so that a check for exactly 0 fails if the flash never sets it.
    int code = -1;
    std::string msg;
};

inline Flashed tpFlash(double t, double p, const double* z) {
    Flashed f;
    f.t = t;
    f.p = p;
    TPFLSH(t, p, z, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    return f;
}

inline Flashed pqFlash(double p, double q, const double* z, int basis = 1) {
    Flashed f;
    f.p = p;
    f.q = q;
    PQFLSH(p, q, z, basis, f.t, f.d, f.dl, f.dv, f.x, f.y, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    return f;
}

inline Flashed tqFlash(double t, double q, const double* z, int basis = 1) {
    Flashed f;
    f.t = t;
    f.q = q;
    TQFLSH(t, q, z, basis, f.p, f.d, f.dl, f.dv, f.x, f.y, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    return f;
}

inline Flashed tdFlash(double t, double d, const double* z) {
    Flashed f;
    f.t = t;
    f.d = d;
    TDFLSH(t, d, z, f.p, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    return f;
}

inline Flashed pdFlash(double p, double d, const double* z) {
    Flashed f;
    f.p = p;
    f.d = d;
    PDFLSH(p, d, z, f.t, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    return f;
}

// Searching backwards from position 0 can match only there: "xab" does not start with "ab", and an
// empty head matches everything.
inline bool startsWith(const std::string& s, const std::string& head) { return s.rfind(head, 0) == 0; }

}  // namespace veltrix::testing
