// Shared-state reset for the transport-data tests.
#pragma once

#include "fluidprops/lib_fixture.h"
#include "transport/surften.h"
#include "fluidfile/trncoef.h"
#include "transport/trnprp.h"

namespace veltrix::testing {

inline void resetTransportData() {
    clearTrnCoef();
    STNWK = {};
    STNPAIRS = {};
    TRNPAIRS = {};
}

class TrnBlockTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        resetTransportData();
    }
    void TearDown() override {
        resetTransportData();
        LibTest::TearDown();
    }
};

}  // namespace veltrix::testing
