// Loads one bundled fluid file into slot 1 the way a one-component setup reads it, without
// the setup's reference-state step (offsets 0), for tests of the property routines. The
// working folder becomes the data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "fluidfile/fldreader.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

// The slots as a setup starts reading files into them: no file named, every model code at its
// default.
inline void defaultSlots() {
    FLDFILES = {};
    MIXSEL.hmxeta = MIXSEL.hmxtcx = MIXSEL.hmxstn = MIXSEL.hmxde = "ZRF";
    ModcodesArea& c = MODCODES;
    for (int i = 0; i <= kMaxSlot; ++i) {
        c.eos[i] = c.cp0[i] = c.eta[i] = c.tcx[i] = "ZRF";
        FLDFILES.hfldname[i] = fixlen("NUL");
    }
    for (int i = 0; i <= kMaxComp; ++i) c.stn[i] = c.de[i] = "ZRF";
}

// The same for a system of n components on the mixture model named.
inline void freshSlots(int n, std::string_view family) {
    defaultSlots();
    MIXSEL.numcomp = n;
    MODFAM(family);
}

// Reads the file named (as the loader takes it) into slot 1 of a one-component system, with
// the reference point a setup would leave; the reader's code.
inline int readPureFile(const std::string& name, std::string& msg) {
    FLDFILES.hfldname[1] = fixlen(name);
    int code = -1;
    SETFLD(1, FLDFILES.hfldname, 0, code, msg);
    MODFAM(MODCODES.eos[1]);
    REFSTATE.tref[1] = 298.15;
    REFSTATE.dref[1] = 0.001;
    return code;
}

// file: the name in data/fluids without extension, e.g. "R134A". Returns the reader's code.
inline int loadPureFluid(const std::string& file) {
    namespace fs = std::filesystem;
    resetLibraryState();
    freshSlots(1, "ZRF");
    // Outside names must be relative: the loader works from the data folder.
    fs::current_path(KORVEX_DATA_DIR);
    std::string msg;
    return readPureFile("fluids\\" + file + ".FLD", msg);
}

// The same, evaluated with the gas constant of the fluid's own equation; reset runs between
// the load and the switch, for the caller's own areas.
inline void loadWithOwnGasConstant(const std::string& file, void (*reset)()) {
    ASSERT_LE(loadPureFluid(file), 0);
    reset();
    int setting = 0, code = 0;
    std::string msg;
    FLAGS("GAS CONSTANT", 2, setting, code, msg);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(setting, 2);
}

}  // namespace veltrix::testing
