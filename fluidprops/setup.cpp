/*
 * Turns requests about the fluid system into shared state that later calls read. The component
 * count and the pure-component choice take effect at once, while a GERG-2008 request is marked as
 * waiting and raises needsetup. SETUP with nc -1 or -2 answers a query and leaves that state
 * alone.
 */
#include "setup.h"

#include "aga8.h"
#include "errors.h"
#include "libstate.h"

namespace veltrix {

void SETUP(int nc, const std::vector<std::string>& files, std::string_view bncfile,
           std::string_view refcode, int& errcode, std::string& errmsg) {
    (void)files;
    (void)bncfile;
    (void)refcode;
    if (nc == -1) {
        errcode = kVersionCode;
        errmsg = fixlen(kVersionText);
        return;
    }
    if (nc == -2) {
        errcode = MIXSEL.numcomp;
        return;
    }
    // Loading fluid files comes with the fluid-file reader.
    clearErr(errcode, errmsg);
    MIXSEL.numcomp = 0;
    RECERR(175, 0, "SETUP", "loading fluid files", 0, 0, 0, errcode, errmsg);
    SETUPSTATUS.setupstat = errcode;
}

void NCSET(int nc) {
    MIXSEL.numcomp = nc;
    if (nc > 1 && MIXSEL.heos == "FEQ") MODFAM("HMX");
}

void SELPURE(int comp) {
    // CLRSTATE sets ipure to 0, so the new choice must be stored after it.
    CLRSTATE(0);
    MIXSEL.ipure = (comp >= 0 && comp <= kMaxComp) ? comp : 0;
}

void GERG08(int onoff, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    int& st = SETUPAREA.igerg08;
    const int before = st;
    if (onoff > 0) {
        // State 2 passes both tests unchanged: a model already active asks for no new setup.
        if (st == 0 || st == -1) st = 1;
        if (st == 1) SETUPSTATUS.needsetup = 1;
    } else {
        if (st == 1 || st == 2) st = -1;
        if (st == -1) SETUPSTATUS.needsetup = 1;
    }
    if (AGA8STATE.laga8 != 0 && (st == 1 || st == -1)) {
        RECERR(809, 0, "GERG08", "", 0, 0, 0, errcode, errmsg);
        st = before;
    }
}

}  // namespace veltrix
