// Puts the library's shared state back to its start-of-run values around each test.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/bncpairs.h"
#include "core/cp0coef.h"
#include "core/cubick.h"
#include "core/derivbuf.h"
#include "core/eqnprog.h"
#include "core/errors.h"
#include "core/feqcoef.h"
#include "core/fldinfo.h"
#include "core/libflags.h"
#include "core/libstate.h"
#include "core/refstate.h"
#include "core/satstate.h"
#include "core/trnlims.h"
#include "core/unittables.h"

#include "eos/aga8.h"
#include "eos/arfeq.h"
#include "eos/arhmx.h"
#include "eos/idealgas.h"
#include "eos/phiderv.h"
#include "eos/prmodel.h"

#include "fluidfile/ancblock.h"
#include "fluidfile/ecsblock.h"
#include "fluidfile/fldident.h"
#include "fluidfile/fldreader.h"
#include "fluidfile/fldsearch.h"
#include "fluidfile/trncoef.h"

#include "density/rootfind.h"
#include "density/satguess.h"
#include "density/tprho.h"
#include "density/trpsat.h"

#include "saturation/satcache.h"
#include "saturation/satgv.h"
#include "saturation/satmix.h"

#include "flash/abfl1.h"
#include "flash/fl2any.h"
#include "flash/fl2core.h"
#include "flash/fl2td.h"
#include "flash/flshtpd.h"
#include "flash/sath.h"
#include "flash/tpflsh.h"

#include "transport/rpneqn.h"
#include "transport/surften.h"
#include "transport/trnprp.h"

#include "setup/flags.h"
#include "setup/setup.h"

namespace veltrix::testing {

// A fresh process's state: CLRSTATE at its fullest level empties every cache and every value
// a routine keeps from one call for the next (the shared areas by name, the private ones
// through their registry), and puts back the switches it owns. Reset here is only what it
// leaves by design:
inline void resetLibraryState() {
    // The loaded fluid system, which a clear never unloads: a fresh process has none, and the
    // tests write their own small fluids into these areas by hand.
    FLUIDK = {};
    MIXSEL = {};
    MODCODES = {};
    SETUPSTATUS = {};
    SETUPAREA = {};
    AGA8STATE = {};
    CP0COEF = {};
    ANCCOEF = {};
    CUBICK = {};
    REFSTATE = {};
    PRSWITCH = {};
    FLDPATH = {};  // the VXprefix cache lives for the process: tests reset it themselves (resetVxprefix)
    resetFldident();
    FEQCOEF = {};
    ECSCOEF = {};
    FLDINFO = {};
    FLDREAD = {};
    TRNLIMS = {};
    clearTrnCoef();
    clearEqnProg();
    STNPAIRS = {};
    TRNPAIRS = {};
    resetBncpairs();
    UNITTABLES = {};  // empty as in a fresh process: the next setup fills them
    // The last error's record, which a clear keeps for the caller to read.
    ERRSTATE = {};
    // Switches a test sets and a clear leaves: those of LIBFLAGS beyond a clear's own, the
    // energy-input mode, the transport switches.
    LIBFLAGS = {};
    setEnergyInput(false);
    resetTrnSwitches();
    // The equation cells, which by design only their own stores change (not even a setup).
    resetEqnCells();
    CLRSTATE(2);
}

class LibTest : public ::testing::Test {
protected:
    void SetUp() override { resetLibraryState(); }
    void TearDown() override { resetLibraryState(); }
};

// A LibTest run from the data folder, as the relative names of the bundled files expect; the
// working folder comes back after the test.
class InDataFolderTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        home_ = std::filesystem::current_path();
        std::filesystem::current_path(KORVEX_DATA_DIR);
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        LibTest::TearDown();
    }

private:
    std::filesystem::path home_;
};

// SETUP of bundled fluid files by name (as in data/fluids, without extension) with the pair file
// given (the bundled one by default), from a working folder that is the data folder; the
// setup's code and message in code and msg.
inline void setupNamed(const std::vector<std::string>& fluids, int& code, std::string& msg,
                       std::string_view bnc = "fluids\\HMX.BNC", std::string_view ref = "DEF") {
    std::vector<std::string> files;
    for (const std::string& f : fluids) files.push_back("fluids\\" + f + ".FLD");
    SETUP(static_cast<int>(files.size()), files, bnc, ref, code, msg);
}

// The same with the bundled pair file; the data folder becomes the working folder, as the
// relative names expect.
inline int setupBundled(const std::vector<std::string>& fluids) {
    std::filesystem::current_path(KORVEX_DATA_DIR);
    int code = 0;
    std::string msg;
    setupNamed(fluids, code, msg);
    return code;
}

}  // namespace veltrix::testing
