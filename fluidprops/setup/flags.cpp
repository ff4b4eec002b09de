/*
 * Sets or reports one named switch of the library. FLAGS matches the name, stores an accepted
 * value in the shared areas and answers with the state now in force, so one branch serves both
 * setting and asking. Some switches act at once, by changing coefficients and clearing cached
 * states through CLRSTATE; others raise needsetup and wait for the next load of a fluid. The
 * gas-constant, AGA8, GERG and calorie switches go through lastGroup, which lets RESET ALL run
 * several of them in one pass.
 */
#include "setup/flags.h"

#include <cmath>

#include "core/bncpairs.h"
#include "core/cp0coef.h"
#include "core/cubick.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/feqcoef.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/refstate.h"
#include "core/splnstate.h"
#include "core/textutil.h"

#include "eos/aga8.h"
#include "eos/famkij.h"
#include "eos/prmodel.h"

#include "setup/setup.h"

#include "platform.h"

namespace veltrix {

namespace {

// Deletes a log file only when this library created it (a user's file of the same name stays).
// True when the file is gone afterwards.
bool deleteOwnLog(const std::string& name) {
    for (const std::string& p : LIBFLAGS.logsCreated) {
        if (p == name) {
            if (!platform::file_exists(name)) return true;
            return platform::delete_file(name);
        }
    }
    // A name not in the list also answers true, with nothing deleted, so DEBUG 1 still goes on
    // from input.dat to output.dat.
    return true;
}

// Switches every loaded component that has the form to the heat-capacity (m = 1) or
// Helmholtz (m = 2) ideal-gas form.
void idealGasForm(int m, bool cp0ph0, int& k) {
    // A component without terms of the requested form keeps the form it has, and an m other than 1
    // or 2 changes nothing. CLRSTATE(0) drops the heat-capacity cache, which would otherwise still
    // hold values of the old form. k is written just for CP0PH0.
    Cp0coefArea& c = CP0COEF;
    for (int i = 1; i <= MIXSEL.numcomp && i <= kMaxComp; ++i) {
        if (m == 1 && c.heatCapacityTerms(i) >= 1) {
            c.kcp0mod[i] = kCp0Model;
            CLRSTATE(0);
            if (cp0ph0) k = 1;
        } else if (m == 2 && c.helmholtzTerms(i) >= 1) {
            c.kcp0mod[i] = kPh0Model;
            CLRSTATE(0);
            if (cp0ph0) k = 2;
        }
    }
}

void fixedReferenceValues() {
    for (int i = 1; i <= kMaxComp; ++i) {
        REFSTATE.tref[i] = 300;
        REFSTATE.pref[i] = 0.001;
        REFSTATE.hoff[i] = 0;
        REFSTATE.soff[i] = 0;
        // The ideal-gas part divides by the reference density: keep it usable.
        if (REFSTATE.dref[i] <= 0) REFSTATE.dref[i] = 0.001;
    }
    REFSTATE.ldone = 0;
    REFSTATE.irefopt = -1;
}

// 0 brings back the stored table, 1 estimates a value for each pair of loaded components, and 2
// sets the whole table to zero; higher values leave it as it is. The estimate for i, j is written
// to both halves, since the table is symmetric and the loop visits j >= i alone.
void kijZero(int v, int& errcode, std::string& errmsg) {
    CubickArea& c = CUBICK;
    c.pairset = true;
    if (v == 0) {
        c.kij = c.fprkij;
    } else if (v == 1) {
        const int n = std::min(MIXSEL.numcomp, kMaxComp);
        for (int i = 1; i <= n; ++i) {
            for (int j = i; j <= n; ++j) {
                double est = 0;
                int ierr = 0;
                std::string herr;
                FAMKIJ(i, j, 0, est, ierr, herr);
                KEEPERR(errcode, ierr, errmsg, herr);
                c.kij[1][i][j] = c.kij[1][j][i] = est;
            }
        }
    } else if (v == 2) {
        c.kij = {};
    }
}

// The gas-constant, AGA8, GERG-2008 and calorie blocks, run in this order; RESET ALL runs all
// but AGA8 and then resets the library.
void lastGroup(const std::string& hn, int v, int& k, int& errcode, std::string& errmsg) {
    // Under RESET ALL each block overwrites the k of the one before, and the last block puts v
    // there. The helpers see the value 0, not v, so each goes back to its off or default state.
    const bool all = hn == "RESET ALL";
    LibflagsArea& f = LIBFLAGS;
    FluidkArea& fk = FLUIDK;
    Cp0coefArea& c = CP0COEF;
    if (all || hn == "GAS CONSTANT" || hn == "R") {
        k = 0;
        if ((v >= 0 && v <= 10) || all) {
            CLRSTATE(0);
            fk.r = kRDefault;
            f.lrcommon = f.lrall = -1;
            if (v == 0 || all) {
                if (FEQCOEF.lrfile != 0) f.lrall = 0;
                for (int i = 1; i <= kMaxSlot; ++i) fk.reos[i] = fk.rsave[i];
                for (int i = 1; i <= MIXSEL.numcomp && i <= kMaxComp; ++i)
                    c.credCp0[i] = f.lrall != 0 ? c.credCp0std[i] : c.credCp0file[i];
            } else if (v == 1) {
                for (int i = 1; i <= kMaxSlot; ++i) fk.reos[i] = kRDefault;
                for (int i = 1; i <= MIXSEL.numcomp && i <= kMaxComp; ++i) c.credCp0[i] = c.credCp0std[i];
            } else if (v == 2) {
                f.lrcommon = f.lrall = 0;
                for (int i = 1; i <= kMaxSlot; ++i) fk.reos[i] = fk.rfile[i];
                for (int i = 1; i <= MIXSEL.numcomp && i <= kMaxComp; ++i) c.credCp0[i] = c.credCp0file[i];
            }
        }
        // 1 when both flags are set, 2 when both are 0, otherwise 0. Value 0 leaves lrcommon at -1
        // and, where lrfile is nonzero, lrall at 0, which reads back as 0. These answers are valid
        // inputs as well: EXCPROP keeps the one it gets, switches to 1 and hands the kept one back
        // at the end.
        k = (f.lrcommon != 0 && f.lrall != 0) ? 1 : (f.lrcommon == 0 && f.lrall == 0) ? 2 : 0;
    }
    if (hn == "AGA8") {
        if (v == 0 && AGA8STATE.laga8 != 0) {
            AGA8STATE.iaga8req = -1;
            AGA8SW();
        } else if (v == 1 && AGA8STATE.laga8 == 0) {
            AGA8STATE.iaga8req = 1;
            SETAGA(errcode, errmsg);
        }
        // With no component loaded, a request of 1 answers 1 even while laga8 is still 0.
        k = (AGA8STATE.laga8 != 0 || (v == 1 && MIXSEL.numcomp == 0)) ? 1 : 0;
    }
    if (all || hn == "GERG 2008" || hn == "GERG") {
        if (v == 0 || all)
            GERG08(0, errcode, errmsg);
        else if (v == 1)
            GERG08(1, errcode, errmsg);
        k = SETUPAREA.igerg08;
    }
    if (all || hn == "CALORIE") {
        k = 0;
        setCalorie(all ? 0 : v);
        if (std::fabs(f.calorie - 4.1868) <= 1e-10) k = 1;
    }
    if (all) {
        // v is the level of the final clear, and a negative v skips that clear. The call after it
        // passes false, so k stays v.
        k = v;
        if (v >= 0) CLRSTATE(v);
        idealGasForm(1, false, k);
    }
}

}  // namespace

void FLAGS(std::string_view name, int value, int& result, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // This stays the answer for NAN, which reports nothing, and for an unknown name, which ends in
    // an error.
    result = -999;
    // A switch set may change any result: nothing cached before it stands. -999 only asks.
    if (value != -999) newGeneration();
    const std::string hn255 = TRIMUP(name);
    const std::string hn(rtrim(hn255));
    const int v = value;
    int& k = result;
    LibflagsArea& f = LIBFLAGS;
    SetupStatusArea& st = SETUPSTATUS;

    if (hn == "RETURN ERRORS") {
        // CLRSTATE zeroes a depth between -100 and 100, so -1000 and 1000 outlast clears below
        // level 2. A query maps the depth back: -1000 gives 1, 1000 gives 2, and a small count
        // from nested calls gives 0.
        int& d = ERRSTATE.ierrdepth;
        if (v == 0)
            d = 0;
        else if (v == 1)
            d = -1000;
        else if (v == 2)
            d = 1000;
        k = (v >= 0 && v <= 2) ? v : d < 0 ? 1 : d >= 100 ? 2 : 0;
    } else if (hn == "WRITE ERRORS") {
        // Negative values down to -9 are settings here, not queries.
        if (v >= -9 && v <= 9) f.iwriteerr = v;
        k = f.iwriteerr;
    } else if (hn == "DIR SEARCH") {
        if (v >= 0) {
            f.idirsearch = v;
            // A raised needsetup makes SETUPSTR load the fluid again even when its string has not
            // changed.
            st.needsetup = 1;
        }
        k = f.idirsearch;
    } else if (hn == "CP0PH0") {
        // v is the answer even if no loaded component has that form; a query gives -1.
        k = v < 0 ? -1 : v;
        if (v >= 0) idealGasForm(v, true, k);
    } else if (hn == "PX0") {
        if (v >= 0) {
            f.ipx0 = v;
            int unused = 0;
            // The forms count from 1, so PX0 0 asks for form 1 and PX0 1 for form 2.
            idealGasForm(v + 1, false, unused);
        }
        k = f.ipx0;
    } else if (hn == "SKIP SETREF") {
        if (v >= 0) {
            if (v == 0)
                f.lskipref = 0;
            else if (v == 1)
                f.lskipref = -1;
            st.needsetup = 1;
        }
        // A query comes through here too, so the fixed values are put back whenever the switch is
        // on.
        if (f.lskipref != 0) fixedReferenceValues();
        k = f.lskipref != 0 ? 1 : 0;
    } else if (hn == "MIXTURE REFERENCE" || hn == "SETREF") {
        if (v >= 0) {
            if (v <= 2) f.imixref = v;
            st.needsetup = 1;
        }
        k = f.imixref;
    } else if (hn == "SKIP ECS") {
        if (v >= 0) {
            if (v == 0)
                f.lskipecs = 0;
            else if (v == 1)
                f.lskipecs = -1;
            st.needsetup = 1;
        }
        k = f.lskipecs != 0 ? 1 : 0;
    } else if (hn == "SPLINES OFF") {
        if (v == 1) CLRSTATE(1);
        k = SPLNDATA.iavail != 0 ? 1 : 0;
    } else if (hn == "IGNORE BOUNDS" || hn == "BOUNDS") {
        if (v >= 0) f.lignorebnd = v;
        k = f.lignorebnd;
    } else if (hn == "CACHE") {
        if (v >= 0) {
            // A flag of 0 counts as chosen and -1 as not. Value 1 picks lcache2, 2 picks lcache1
            // and 3 both, which reads back as 1 + 2 = 3.
            f.lcache2 = (v == 1 || v == 3) ? 0 : -1;
            f.lcache1 = (v == 2 || v == 3) ? 0 : -1;
        }
        k = (f.lcache2 == 0 ? 1 : 0) + (f.lcache1 == 0 ? 2 : 0);
    } else if (hn == "RESET HMX" || hn == "HMX") {
        if (v >= 0) {
            st.needsetup = 1;
            if (v == 1) {
                MIXSEL.ihmxbnc = 0;
                BNCPAIRS.ihmxmxm = 0;
                BNCPAIRS.nbncrec = 0;
            }
        }
        k = MIXSEL.ihmxbnc;
    } else if (hn == "PURE FLUID") {
        if (v >= 0 && v <= MIXSEL.numcomp) SELPURE(v);
        k = MIXSEL.ipure;
    } else if (hn == "COMPONENT NUMBER" || hn == "NC") {
        if (v == 0)
            MIXSEL.numcomp = 0;
        else if (v >= 1 && v <= kMaxComp)
            NCSET(v);
        k = MIXSEL.numcomp;
    } else if (hn == "PENG-ROBINSON" || hn == "PR") {
        if (v >= 0 && v <= 3) {
            CLRSTATE(0);
            int pv = v;
            PRSWTCH(pv);
        }
        // Read from the mixture's model family, not from a stored switch. SETUPSTR uses this
        // answer to carry the model over a reload.
        k = MIXSEL.kfammix == kFamPR ? 2 : MIXSEL.kfammix == kFamPR3 ? 3 : 0;
    } else if (hn == "KIJ ZERO") {
        if (v >= 0 && v <= 10) {
            f.ikijzero = v;
            CLRSTATE(0);
            kijZero(v, errcode, errmsg);
        }
        k = f.ikijzero;
    } else if (hn == "TRNFLAG") {
        f.itrnflag = v;
        k = v;
    } else if (hn == "NAN") {
        f.lnan = -1;
    } else if (hn == "DEBUG") {
        if (v == 0) {
            f.idebug = 0;
        } else if (v >= 1 && v <= 10) {
            // Repeating the current level deletes nothing, so a log already being written goes on.
            if (v != f.idebug) {
                if (v == 1) {
                    if (deleteOwnLog("input.dat")) deleteOwnLog("output.dat");
                } else if (v == 2) {
                    deleteOwnLog("filename.dat");
                }
            }
            f.idebug = v;
        }
        k = f.idebug;
    } else if (hn == "RESET ALL" || hn == "CALORIE" || hn == "AGA8" || hn == "GAS CONSTANT" || hn == "R" ||
               hn == "GERG 2008" || hn == "GERG") {
        lastGroup(hn, v, k, errcode, errmsg);
    } else {
        RECERR(kErrInvalidInput, 0, "FLAGS", hn255, 0, 0, 0, errcode, errmsg, 5, static_cast<int>(kTextLen));
    }
}

}  // namespace veltrix
