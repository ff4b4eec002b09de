#include <array>

#include "core/cp0coef.h"
#include "core/derivbuf.h"
#include "core/errors.h"
#include "core/keptstate.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/predefmix.h"
#include "core/refstate.h"
#include "core/splnstate.h"
#include "core/vxcall.h"

#include "eos/arfeq.h"
#include "eos/arhmx.h"
#include "eos/idealgas.h"
#include "eos/prmodel.h"

#include "fluidfile/fldsearch.h"

#include "saturation/satcache.h"

#include "flash/sath.h"
#include "flash/sats.h"

#include "setup/setup.h"

namespace veltrix {

// The shared areas, which every subsystem reads, are reset here by name; every private area the
// library keeps between calls registered its own reset where it is defined (core/keptstate.h),
// and the caches keyed on the generation drop their entries when it is raised.
void CLRSTATE(int level) {
    newGeneration();
    ErrStateArea& e = ERRSTATE;
    if (e.ierrdepth > -100 && e.ierrdepth < 100) e.ierrdepth = 0;
    MIXSEL.ipure = 0;
    MIXSEL.ipurebad = 0;
    MIXSEL.mixtyp = 0;
    clearFeqCache();
    clearFijCache();
    clearCp0Cache();
    SATCACHE.satvalid.fill(0);
    clearSathMax();
    SATSMAX = {};
    DERIVBUF = {};
    // The next reference-state call at a mixture composition or an "OT" point is made anew.
    REFSTATE.xreflast = {};
    REFSTATE.t0last = 0;
    LIBFLAGS.itrnflag = 0;
    FLUIDK.r = kRDefault;
    FLDPATH.hfldpath = blankText();
    VXCALL.phaseSide = 0;
    VXCALL.twoPhase = false;
    resetKeptState();

    if (level >= 1) clearSplndata();  // the phase-boundary splines

    if (level >= 2) {
        LibflagsArea& f = LIBFLAGS;
        f.lerrswt = 0;
        f.lskipref = f.lskipecs = f.idirsearch = f.lignorebnd = f.idebug = f.ipx0 = 0;
        f.ikijzero = f.iwriteerr = f.imixref = f.itrnflag = 0;
        e.ierrdepth = 0;
        f.lcache1 = f.lcache2 = -1;
        STRPATH.hrefcode = "DEF";
        SETUPSTATUS.needsetup = 1;
        if (!isblank(PRSWITCH.hsavemix)) {
            CLRSTATE(0);
            for (int i = 1; i <= kMaxComp; ++i) {
                if (!isblank(PRSWITCH.hsaveeos[i])) {
                    MODCODES.eos[i] = PRSWITCH.hsaveeos[i];
                    MODFAMK(i, MODCODES.eos[i]);
                }
                PRSWITCH.hsaveeos[i].clear();
            }
            MODFAM(PRSWITCH.hsavemix);
            PRSWITCH.hsavemix.clear();
            LASTSETUP.refcode = "   ";
            std::array<double, kMaxComp + 1> x;
            x.fill(1);
            int code = 0;
            std::string msg;
            SETREF("DEF", 1, x.data(), 0, 0, 300, 0, code, msg);
        }
    }
}

}  // namespace veltrix
