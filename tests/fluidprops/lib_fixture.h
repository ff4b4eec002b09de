// Puts the library's shared state back to its start-of-run values around each test.
#pragma once

#include <gtest/gtest.h>

#include "aga8.h"
#include "arfeq.h"
#include "derivbuf.h"
#include "trnlims.h"
#include "trncoef.h"
#include "surften.h"
#include "abfl1.h"
#include "flshtpd.h"
#include "sath.h"
#include "tpflsh.h"
#include "conftd.h"
#include "tcxpure.h"
#include "trnecs.h"
#include "trnprp.h"
#include "idealgas.h"
#include "rangework.h"
#include "rootfind.h"
#include "satcache.h"
#include "satguess.h"
#include "satstate.h"
#include "tprho.h"
#include "trpsat.h"
#include "ancblock.h"
#include "cp0coef.h"
#include "cubick.h"
#include "ecsblock.h"
#include "errors.h"
#include "feqcoef.h"
#include "flags.h"
#include "fldident.h"
#include "fldinfo.h"
#include "fldreader.h"
#include "fldsearch.h"
#include "libstate.h"
#include "prmodel.h"
#include "refstate.h"
#include "setup.h"
#include "bncpairs.h"
#include "arhmx.h"
#include "fl2core.h"
#include "fl2any.h"
#include "fl2td.h"
#include "satgv.h"
#include "satmix.h"
#include "phiderv.h"
#include "libflags.h"
#include "setupstate.h"

namespace veltrix::testing {

inline void resetLibraryState() {
    ERRSTATE = {};
    LIBFLAGS = {};
    FLUIDK = {};
    MIXSEL = {};
    MODCODES = {};
    SETUPSTATUS = {};
    SETUPAREA = {};
    AGA8STATE = {};
    CP0COEF = {};
    CP0CACHE = {};
    ANCCOEF = {};
    CUBICK = {};
    REFSTATE = {};
    PRSWITCH = {};
    FLDPATH = {};  // the VXprefix cache lives for the process: tests reset VXPREFIX themselves
    FLDIDENT = {};
    FEQCOEF = {};
    ECSCOEF = {};
    FLDINFO = {};
    FLDREAD = {};
    FEQCACHE = {};
    DERIVBUF = {};
    TRNLIMS = {};
    CP0KEYS = {};
    MODLIMSWK = {};
    RANGECHKWK = {};
    ROOTFINDWK = {};
    SATCACHE = {};
    SATSTATE = {};
    TPRHOWK = {};
    KVALESTWK = {};
    KSATESTWK = {};
    D72CACHE = {};
    clearTrnCoef();
    STNPAIRS = {};
    STNWK = {};
    SATHMAX = {};
    ENERGYSW = {};
    ABFL1WK = {};
    TPFLSHWK = {};
    TPFL2WK = {};
    TPDFLSHWK = {};
    TRNPARTS = {};
    TRNSWITCH = {};
    TRNPAIRS = {};
    ECSWORK = {};
    ENHVISC = {};
    CONFSTATE = {};
    TCX5LAST = {};
    resetBncpairs();
    clearFijCache();
    resetDerivbufMore();
    resetSatmix();
    resetFl2core();
    resetFl2dens();
    resetTdfl2();
    resetSatgv();
}

class LibTest : public ::testing::Test {
protected:
    void SetUp() override { resetLibraryState(); }
    void TearDown() override { resetLibraryState(); }
};

}  // namespace veltrix::testing
