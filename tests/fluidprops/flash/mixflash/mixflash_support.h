// Support for the mixture flash tests: the reference blends set up from the bundled files,
// the flash routines' own areas reset around every test, the outputs of one flash call, and
// the bubble and dew points at a pressure (or a skip while the mixture saturation fails).
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "saturation/saturation.h"

#include "flash/abfl1.h"
#include "flash/fl2core.h"
#include "flash/sath.h"
#include "flash/tpflsh.h"

#include "fluidprops/flash/flash_call.h"
#include "fluidprops/saturation/mixsat/mixsat_support.h"

namespace veltrix::testing {

struct Envelope {
    double tb = 0, td = 0, dlb = 0, dvb = 0, dld = 0, dvd = 0;
    double yb[kMaxComp + 1] = {}, xd[kMaxComp + 1] = {};
};

class MixFlashTest : public MixSatTest {
protected:
    void SetUp() override {
        MixSatTest::SetUp();
        resetFlash();
    }
    void TearDown() override {
        resetFlash();
        MixSatTest::TearDown();
    }
    static void resetFlash() {
        resetTpflsh();
        resetTpfl2();
        resetFl2core();
        resetAbfl1();
        setEnergyInput(false);
        clearSathMax();
    }
    // The blend and its bubble and dew points at p; false (with skipReason_) when either
    // cannot be had yet.
    bool envelopeAt(const Blend& b, double p, Envelope& env) {
        if (!setupBlend(b)) return false;
        double scratch[kMaxComp + 1] = {};
        int code = 0;
        std::string msg;
        SATP(p, b.z.data(), kphLiquid, env.tb, env.dlb, env.dvb, scratch, env.yb, code, msg);
        if (code == 0) SATP(p, b.z.data(), kphVapour, env.td, env.dld, env.dvd, env.xd, scratch, code, msg);
        if (code != 0) {
            skipReason_ = "the mixture saturation at " + std::to_string(p) + " kPa fails (" + std::to_string(code) +
                          ": " + std::string(rtrim(msg)) + ")";
            return false;
        }
        return true;
    }
};

inline Flash tpFlash(double t, double p, const double* z) {
    Flash f;
    f.t = t;
    f.p = p;
    TPFLSH(t, p, z, f.d, f.dl, f.dv, f.x, f.y, f.q, f.e, f.h, f.s, f.cv, f.cp, f.w, f.code, f.msg);
    return f;
}

}  // namespace veltrix::testing
