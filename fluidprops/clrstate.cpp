#include "cp0coef.h"
#include "errors.h"
#include "flags.h"
#include "fldsearch.h"
#include "libstate.h"
#include "prmodel.h"
#include "setup.h"

namespace veltrix {

// Every cache that can go stale with a model change is cleared here; the caches of the
// property, saturation and search routines register their reset in this one place.
void CLRSTATE(int level) {
    ErrStateArea& e = ERRSTATE;
    if (e.ierrdepth > -100 && e.ierrdepth < 100) e.ierrdepth = 0;
    MIXSEL.ipure = 0;
    MIXSEL.mixtyp = 0;
    LIBFLAGS.itrnflag = 0;
    FLUIDK.r = kRDefault;
    FLDPATH.hfldpath = blankText();
    CP0CACHE = {};

    if (level >= 1) LIBFLAGS.isplineuse = 0;

    if (level >= 2) {
        LibflagsArea& f = LIBFLAGS;
        f.lerrswt = 0;
        f.lskipref = f.lskipecs = f.idirsearch = f.lignorebnd = f.idebug = f.ipx0 = 0;
        f.ikijzero = f.iwriteerr = f.imixref = f.itrnflag = 0;
        e.ierrdepth = 0;
        f.lcache1 = f.lcache2 = -1;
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
        }
    }
}

}  // namespace veltrix
