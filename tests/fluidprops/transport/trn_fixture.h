// Shared-state reset for the transport-data tests.
#pragma once

#include "lib_fixture.h"
#include "surften.h"
#include "trncoef.h"
#include "trnprp.h"

namespace veltrix::testing {

inline void resetTransportData() {
    clearTrnCoef();
    STNWK = {};
    STNPAIRS = {};
    TRNPAIRS = {};
}

class TrnTest : public LibTest {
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
