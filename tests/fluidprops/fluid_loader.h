// Loads one bundled fluid file into slot 1 the way a one-component setup reads it, without
// the setup's reference-state step (offsets 0), for tests of the property routines. The
// working folder becomes the data folder.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fluidfile/fldreader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

// file: the name in data/fluids without extension, e.g. "R134A". Returns the reader's code.
inline int loadPureFluid(const std::string& file) {
    namespace fs = std::filesystem;
    resetLibraryState();
    FLDFILES = {};
    MIXSEL.numcomp = 1;
    MODFAM("ZRF");
    MIXSEL.hmxeta = MIXSEL.hmxtcx = MIXSEL.hmxstn = MIXSEL.hmxde = "ZRF";
    ModcodesArea& c = MODCODES;
    for (int i = 0; i <= kMaxSlot; ++i) {
        c.eos[i] = c.cp0[i] = c.eta[i] = c.tcx[i] = "ZRF";
        FLDFILES.hfldname[i] = fixlen("NUL");
    }
    for (int i = 0; i <= kMaxComp; ++i) c.stn[i] = c.de[i] = "ZRF";
    // Outside names must be relative: the loader works from the data folder.
    fs::current_path(KORVEX_DATA_DIR);
    FLDFILES.hfldname[1] = fixlen("fluids\\" + file + ".FLD");
    int code = -1;
    std::string msg;
    SETFLD(1, FLDFILES.hfldname, 0, code, msg);
    MODFAM(MODCODES.eos[1]);
    REFSTATE.tref[1] = 298.15;
    REFSTATE.dref[1] = 0.001;
    return code;
}

}  // namespace veltrix::testing
