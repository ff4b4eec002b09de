// Shared-state reset for the transport-data tests.
#pragma once

#include "fluidfile/trncoef.h"

#include "transport/surften.h"
#include "transport/trnprp.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

inline void resetTransportData() {
    clearTrnCoef();
    resetStnwk();
    STNPAIRS = {};
    TRNPAIRS = {};
}

// The base fixture with the transport data reset around each test.
template <class Base> class TransportDataTest : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        resetTransportData();
    }
    void TearDown() override {
        resetTransportData();
        Base::TearDown();
    }
};

class TrnBlockTest : public TransportDataTest<LibTest> {};

}  // namespace veltrix::testing
