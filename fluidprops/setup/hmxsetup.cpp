/*
 * Fills the global BNCPAIRS tables with a mixing rule and parameters for the pairs of the loaded
 * mixture and derives the constants built on them. SETHMX drives a full set-up: it resets the
 * tables, reads the pair file unless the contents in memory still hold, has LOADPAIRS match
 * records to components, estimates what the records leave out and ends with PAIRCONST. RELOADPAIR
 * changes pairs without that reset. Pairs are kept at i < j, iorder tells whether the record names
 * them the other way round, and PAIRCONST must follow a parameter change because its constants are
 * stored.
 */
#include "setup/hmxsetup.h"

#include <algorithm>
#include <cmath>

#include "core/bncpairs.h"
#include "core/cubick.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"

#include "eos/arhmx.h"
#include "eos/estbnc.h"
#include "eos/famkij.h"

#include "fluidfile/blocklines.h"
#include "fluidfile/bncread.h"
#include "fluidfile/fldident.h"
#include "fluidfile/fldsearch.h"

#include "transport/surften.h"
#include "transport/trnprp.h"

#include "setup/setup.h"

namespace veltrix {

namespace {

// Parameters count from 1, so entry 0 is a filler. With the four factors at 1, PAIRCONST gives kt
// = 2 * st and kv = 2 * sv.
constexpr Six kUnitPair{0, 1, 1, 1, 1, 0, 0};

// Every per-pair field at its default; the file contents are untouched.
void pairDefaults() {
    BncpairsArea& b = BNCPAIRS;
    for (auto* t : {&b.imatch, &b.iorder, &b.irule, &b.idepr, &b.idepmod, &b.n1, &b.n2, &b.n3, &b.itcmark, &b.ivcmark,
                    &b.islot, &b.lmax})
        *t = {};
    for (auto& row : b.hmodel) row.fill(fixlen("i=j"));
    for (auto* t : {&b.p, &b.r})
        for (auto& row : *t) row.fill(kUnitPair);
    // The term tables are large: only those written since the last clear are cleared, in place.
    for (int i = 0; i <= kMaxComp; ++i)
        for (int j = 0; j <= kMaxComp; ++j)
            if (b.termset[i][j]) {
                b.term[i][j] = TermTable{};
                b.termset[i][j] = false;
            }
    b.tcl = {};
    b.vcl = {};
    b.stpar = {};
    b.trnpar = {};
    for (auto* t : {&b.st, &b.sv, &b.kt, &b.kv, &b.p1sq, &b.p3sq, &b.r1sq, &b.r3sq}) *t = {};
    b.nslot = 0;
    if (TRNPAIRS.kijset) {
        TRNPAIRS.kij = {};
        TRNPAIRS.kijset = false;
    }
    STNPAIRS.stnkij = {};
}

int hashNumber(int i) { return CASPARSE(FLDINFO.hhash[i], 10); }
int altNumber(int i) { return CASPARSE(FLDINFO.haltid[i], 15); }

// The record for the pair (i, j) and how it matched; kind 0 when the file has none.
int findRecord(int i, int j, int& kind) {
    // Two passes, so a record naming both fluids by their own numbers wins over an alternative
    // match that stands earlier in the file. Odd kinds mean the record has the pair in the order
    // (i, j), even kinds the reverse; LOADPAIRS relies on that parity.
    const BncpairsArea& b = BNCPAIRS;
    const int ai = hashNumber(i), aj = hashNumber(j);
    const int bi = altNumber(i), bj = altNumber(j);
    const int n = std::clamp(b.nbncrec, 0, kMaxBncRec);
    for (int k = 1; k <= n; ++k) {
        const int f1 = b.rec[k].f1, f2 = b.rec[k].f2;
        if (ai == f1 && aj == f2) {
            kind = f1 == f2 ? 2 : 1;
            return k;
        }
        if (ai == f2 && aj == f1) {
            kind = 2;
            return k;
        }
    }
    for (int k = 1; k <= n; ++k) {
        const int f1 = b.rec[k].f1, f2 = b.rec[k].f2;
        // Later tests overwrite earlier ones, so within one record the lowest kind that fits is
        // kept. Between records the first that fits at all wins: kind 8 at record 4 is returned
        // even if record 9 would give kind 3.
        int cand = 0;
        if (bi == f2 && bj == f1) cand = 8;
        if (bi == f1 && bj == f2) cand = 7;
        if (bi == f2 && aj == f1) cand = 6;
        if (bi == f1 && aj == f2) cand = 5;
        if (ai == f2 && bj == f1) {
            kind = ai == f1 && bj == f2 ? 3 : 4;
            return k;
        }
        if (ai == f1 && bj == f2) {
            kind = 3;
            return k;
        }
        if (cand != 0) {
            kind = cand;
            return k;
        }
    }
    kind = 0;
    return 0;
}

// Record k's rule, parameters and departure model into the pair (i, j).
void loadRecord(int i, int j, int k) {
    // Reads iorder[i][j], so the caller must have set the order before the call.
    BncpairsArea& b = BNCPAIRS;
    const BncRecord& r = b.rec[k];
    int& rule = b.irule[i][j];
    Six& P = b.p[i][j];
    Six& R = b.r[i][j];
    rule = r.m1;
    b.idepr[i][j] = r.m2;
    b.hmodel[i][j] = fixlen(r.hmodel);
    P = r.par;
    R = kUnitPair;
    // With the GERG-2008 switch on, a record that carries a variant supplies its second rule,
    // departure rule and parameter set as one unit. A variant character '1' makes the model code
    // GG1.
    if (SETUPAREA.igerg08 > 0 && r.igergvar > 0) {
        rule = r.m3;
        b.idepr[i][j] = r.m4;
        b.hmodel[i][j] = fixlen(std::string("GG") + static_cast<char>(r.igergvar));
        P = r.gpar;
    }
    // The record lists the fluids the other way round. For the second group of rules the
    // asymmetric factors move to R: with P[1] = 1.02 the product P[1] * R[1] in kt is unchanged,
    // but p1sq becomes 1 and r1sq 1.0404 instead of the reverse.
    if (b.iorder[i][j] == 1) {
        if (rule == 1000 || rule == 2000) {
            std::swap(P[4], P[5]);
        } else if (rule == 3000 || rule == 4000 || rule == 5000) {
            R[1] = P[1];
            R[3] = P[3];
            P[1] = P[3] = 1;
        }
    }
    // A pair never keeps the terms of the model it had before.
    b.idepmod[i][j] = 0;
    b.n1[i][j] = b.n2[i][j] = b.n3[i][j] = 0;
    TermTable& term = termFor(i, j);
    term = TermTable{};
    const int nm = std::clamp(b.nmxm, 0, kMaxMxm);
    for (int m = 1; m <= nm; ++m) {
        const MxmModel& d = b.mxm[m];
        // The first definition with the code is taken. If none has it, idepmod and the term counts
        // stay 0 while the rule and parameters just loaded remain.
        if (fixlen(d.hcode) != b.hmodel[i][j]) continue;
        b.idepmod[i][j] = m;
        b.n1[i][j] = d.n1;
        b.n2[i][j] = d.n2;
        b.n3[i][j] = d.n3;
        const int rows = std::min(d.n1 + d.n2 + d.n3, kTermRows);
        for (int row = 1; row <= rows; ++row) term[row] = d.term[row];
        break;
    }
}

// The blocks only a record of the fluids themselves (not of their alternatives) gives.
void loadBlocks(int i, int j, int k) {
    BncpairsArea& b = BNCPAIRS;
    const BncRecord& r = b.rec[k];
    CUBICK.pairset = true;
    // The critical-line values are written at (i, j) only, whereas the cubic, surface-tension and
    // transport parameters are mirrored so that they can be read in either order.
    for (int m = 1; m <= 6; ++m) {
        b.tcl[i][j][m] = r.tc[m];
        b.vcl[i][j][m] = r.vc[m];
        CUBICK.fprkij[m][i][j] = CUBICK.fprkij[m][j][i] = r.pr[m];
        b.stpar[i][j][m] = b.stpar[j][i][m] = r.st[m];
    }
    b.itcmark[i][j] = r.itcmark;
    b.ivcmark[i][j] = r.ivcmark;
    // The surface-tension routines read the first parameter as the pair's k_ij.
    STNPAIRS.stnkij[i][j] = STNPAIRS.stnkij[j][i] = r.st[1];
    TRNPAIRS.kijset = true;
    for (int m = 1; m <= 9; ++m) {
        b.trnpar[i][j][m] = b.trnpar[j][i][m] = r.trn[m];
        TRNPAIRS.kij[m][i][j] = TRNPAIRS.kij[m][j][i] = r.trn[m];
    }
}

// Cube of the mean of the two cube-rooted volumes 1/rhoz. Volumes 1 and 8 give 0.125 * (1 + 2)^3 =
// 3.375, and for i == j the result is 1/rhoz[i]. Both densities must be above zero.
double cubeRootSum(int i, int j) {
    const FluidkArea& f = FLUIDK;
    const double s = std::pow(f.rhoz[i], -1.0 / 3) + std::pow(f.rhoz[j], -1.0 / 3);
    return 0.125 * s * s * s;
}

// Rules whose pairs get a slot in PAIRCONST; 2000 and 4000 get none.
bool departureRule(int rule) { return rule == 1000 || rule == 3000 || rule == 5000 || rule == 3; }

// Opens bncfile and reads it into the file part of BNCPAIRS; false after an error.
bool readPairFile(const std::string& name, int& errcode, std::string& errmsg) {
    BncpairsArea& b = BNCPAIRS;
    FLDPATH.altname = blankText();
    recio::InFile unit;
    std::string found;
    int e = 0;
    std::string m;
    LOCFLD(0, unit, name, found, 1, e, m);
    if (e != 0) {
        RECERR(kErrOpenFile, 101, "SETHMX", rtrim(name).substr(0, 80), 0, 0, 0, errcode, errmsg);
        return false;
    }
    // Taken before the read: an edit during it reloads the file next time.
    const FileStamp stamp = fileStamp(rtrim(found));
    // Every return below leaves the file closed (unit is closed on leaving, and explicitly).
    std::string line;
    if (!unit.readRecord(line)) {
        RECERR(kErrFile, 102, "SETHMX", "; " + failedLine(unit, "", "the mixing-model code"), 0, 0, 0, errcode, errmsg);
        return false;
    }
    // The first three characters must name the mixture model in use; a file for another model is
    // refused before any of its data is read.
    if (fixlen(line, 3) != fixlen(MIXSEL.heos, 3)) {
        RECERR(kErrMixFileModel, 0, "SETHMX", "", 0, 0, 0, errcode, errmsg);
        return false;
    }
    double version = 0;
    bool ok = false;
    // A malformed number throws; catching it here lets the message say that the version was
    // expected, which the general handler in loadFile could not.
    try {
        ok = unit.tryReadList({version});
    } catch (const recio::RecordError&) {
        ok = false;
    }
    if (!ok) {
        RECERR(kErrFile, 102, "SETHMX", "; " + failedLine(unit, "", "the file version"), 0, 0, 0, errcode, errmsg);
        return false;
    }
    // Versions below 3 are stored as 2, so 1.5 becomes 2 while 3.1 stays as read.
    b.bncversion = version < 3 ? 2 : version;
    RDBNC(unit, errcode, errmsg);
    if (errcode > 0) {
        unit.close();
        return false;
    }
    // Only positive codes stop the load. A warning from the first part is dropped here so that it
    // cannot be taken for a result of the second.
    clearErr(errcode, errmsg);
    RDMIX(unit, errcode, errmsg);
    unit.close();
    if (errcode > 0) return false;
    // Name and stamp are recorded only after both parts were read, since SETHMX compares them to
    // decide whether the contents may be reused.
    b.hbncloaded = name;
    SETUPAREA.bnc = stamp;
    return true;
}

// A pair file that is no text (a NUL byte, a lone CR, a record too long) is an error of the file
// like any other: the set-up's callers take an error code, not an exception.
bool loadFile(const std::string& name, int& errcode, std::string& errmsg) {
    try {
        return readPairFile(name, errcode, errmsg);
    } catch (const recio::RecordError& e) {
        RECERR(kErrFile, 102, "SETHMX", "; " + std::string(e.what()), 0, 0, 0, errcode, errmsg);
        return false;
    }
}

}  // namespace

void clearPairRules() {
    pairDefaults();
    BncpairsArea& b = BNCPAIRS;
    // SETHMX sets most of these words only when it meets a matching component and does not zero
    // them first, so an index from the previous mixture would survive without this step.
    b.ispecial = b.iwatercomp = b.ico2comp = b.ialcocomp = b.lairmix = 0;
    TRNPAIRS.iwater = TRNPAIRS.ialcohol = 0;
}

void LOADPAIRS(int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    BncpairsArea& b = BNCPAIRS;
    const int n = ncomp();
    bool alternative = false;
    for (int i = 1; i < n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            int kind = 0;
            const int k = findRecord(i, j, kind);
            // An unmatched pair is left as it is. After pairDefaults that means rule 0, which
            // SETHMX then estimates; called through RELOADPAIR, the pair keeps its present values.
            if (kind == 0) continue;
            b.imatch[i][j] = kind;
            // Must precede loadRecord, which arranges the parameters by this flag. Kind 2 gives 1,
            // kind 5 gives 0.
            b.iorder[i][j] = kind % 2 == 0 ? 1 : 0;
            b.hpairref[static_cast<std::size_t>(pairNumber(i, j, n))] = fixlen(b.rec[k].href);
            if (kind <= 2)
                loadBlocks(i, j, k);
            else
                alternative = true;
            loadRecord(i, j, k);
        }
    }
    // One warning covers the whole mixture, however many pairs were matched through alternatives.
    if (alternative) RECERR(kWarnMixingEstimated, 80, "SETHMX", "", 0, 0, 0, errcode, errmsg);
}

void RELOADPAIR(int i, int j, int irec, int& errcode, std::string& errmsg) {
    if (irec <= 0) {
        LOADPAIRS(errcode, errmsg);
    } else {
        clearErr(errcode, errmsg);
        // An index or record number out of range returns with errcode 0 and changes nothing,
        // neither the constants nor the stored state.
        if (i < 1 || j < 1 || i > kMaxComp || j > kMaxComp) return;
        if (irec > std::clamp(BNCPAIRS.nbncrec, 0, kMaxBncRec)) return;
        loadRecord(i, j, irec);
    }
    // The derived constants are those of the parameters now loaded, and nothing computed with
    // the old ones is kept.
    if (ncomp() > 1) PAIRCONST();
    CLRSTATE(0);
}

void PAIRCONST() {
    BncpairsArea& b = BNCPAIRS;
    const FluidkArea& f = FLUIDK;
    const int n = ncomp();
    for (int i = 1; i <= n; ++i) {
        // The diagonal is included: with unit factors a pure component gets st = tz, sv = 1/rhoz,
        // and kt and kv twice these.
        for (int j = i; j <= n; ++j) {
            const Six& P = b.p[i][j];
            const Six& R = b.r[i][j];
            b.st[i][j] = std::sqrt(f.tz[i] * f.tz[j]);
            b.sv[i][j] = cubeRootSum(i, j);
            b.kt[i][j] = 2 * P[1] * R[1] * P[2] * b.st[i][j];
            b.kv[i][j] = 2 * P[3] * R[3] * P[4] * b.sv[i][j];
            b.p1sq[i][j] = P[1] * P[1];
            b.p3sq[i][j] = P[3] * P[3];
            b.r1sq[i][j] = R[1] * R[1];
            b.r3sq[i][j] = R[3] * R[3];
        }
    }
    // Slots count from 1 in pair order and 0 means no departure function. If of three components
    // only (1,2) and (2,3) have one, their slots are 1 and 2, (1,3) has 0, and nslot is 2.
    int slot = 0;
    for (int i = 1; i < n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            b.islot[i][j] = 0;
            b.lmax[i][j] = 2;
            if (!departureRule(b.idepr[i][j])) continue;
            b.islot[i][j] = ++slot;
            const int rows = std::min(b.n1[i][j] + b.n2[i][j] + b.n3[i][j], kTermRows);
            if (rows < 1) continue;
            // Column 4 is scanned for its largest value, which becomes lmax but never less than 2:
            // a top of 1 gives 2, a top of 3 gives 3. The clamp keeps the conversion to int in
            // range.
            double top = b.term[i][j][1][4];
            for (int r = 2; r <= rows; ++r) top = std::max(top, b.term[i][j][r][4]);
            b.lmax[i][j] = std::max(2, static_cast<int>(std::clamp(top, -1.0, 1e6)));
        }
    }
    b.nslot = slot;
    newGeneration();  // new pair constants: nothing computed with the old ones stands
}

void SETHMX(std::string_view bncfile, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    BncpairsArea& b = BNCPAIRS;
    // The name is copied before hpairsrc is refilled below, because SETKTV passes an entry of that
    // very array.
    std::string name = fixlen(bncfile.substr(0, bncfile.find('\0')));
    if (isblank(name)) name = fixlen("HMX.BNC");  // the caller named no file: the default one
    for (std::string& s : b.hpairsrc) s = name;
    for (std::string& s : b.hpairref) s = blankText();
    pairDefaults();
    clearCubicPairs();
    clearFijCache();

    // Contents of another file, or of this one before an edit, are not kept.
    if (!b.hbncloaded.empty() && (b.hbncloaded != name || fileChanged(SETUPAREA.bnc))) {
        MIXSEL.ihmxbnc = 0;
        b.ihmxmxm = 0;
        b.nbncrec = 0;
    }
    if (MIXSEL.ihmxbnc != 1 || b.ihmxmxm != 1) {
        if (!loadFile(name, errcode, errmsg)) return;
    }
    TRNPAIRS.mixversion = b.bncversion < 3 ? 2 : static_cast<int>(std::min(b.bncversion, 1e6));

    LOADPAIRS(errcode, errmsg);
    if (errcode > 0) return;
    CUBICK.pairset = true;  // the estimates and the working copy below
    // The message number is taken while it still belongs to the warning from LOADPAIRS; the
    // closing RECERR needs the two together.
    int insert = errcode != 0 ? ERRSTATE.ierrint : 0;

    const int n = ncomp();
    for (int i = 1; i < n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            const int p = pairNumber(i, j, n);
            // Rule 0 is a pair without a record and rule 2 the "i=" model; both take estimated
            // parameters. An estimation error replaces a warning but not an earlier error above
            // zero.
            if (b.irule[i][j] == 0 || b.irule[i][j] == 2) {
                int e = 0;
                std::string m;
                ESTBNC(i, j, p, e, m);
                b.hpairsrc[static_cast<std::size_t>(p)] = fixlen("estimated by ESTBNC");
                b.itcmark[i][j] = b.ivcmark[i][j] = 1;
                if (e != 0 && errcode <= 0) {
                    errcode = e;
                    errmsg = m;
                    insert = ERRSTATE.ierrint;
                }
            }
            // A zero k_ij counts as not given, so a zero in the file is replaced by the estimate
            // too. Errors of the estimate are dropped.
            if (std::fabs(CUBICK.fprkij[1][i][j]) < 1e-20) {
                double est = 0;
                int e = 0;
                std::string m;
                FAMKIJ(i, j, 0, est, e, m);
                CUBICK.fprkij[1][i][j] = CUBICK.fprkij[1][j][i] = est;
            }
        }
    }

    // A linear cross term without its exponents is the quadratic rule with beta = 1.
    const FluidkArea& f = FLUIDK;
    // Both factors are computed from the old P before it is overwritten. With tz 400 and 100 and
    // P[1] = 20, gt = 520 / (2 * 200) = 1.3, and PAIRCONST then returns kt = 2 * 1.3 * 200 = 520,
    // the same cross term. Rule 4000 leaves the pair without a departure slot.
    for (int i = 1; i < n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            Six& P = b.p[i][j];
            if (b.irule[i][j] != 1000 || P[4] != 1 || P[5] != 1 || P[3] != 0) continue;
            const double gt = (P[1] + f.tz[i] + f.tz[j]) / (2 * std::sqrt(f.tz[i] * f.tz[j]));
            const double gv = (P[2] + 1 / f.rhoz[i] + 1 / f.rhoz[j]) / (2 * cubeRootSum(i, j));
            P = Six{0, 1, gt, 1, gv, 0, P[6]};
            for (int m = 1; m <= 4; ++m) b.r[i][j][m] = 1;
            b.hmodel[i][j] = fixlen("XR0");
            b.idepmod[i][j] = b.ixr0;
            b.irule[i][j] = b.idepr[i][j] = 4000;
        }
    }

    CubickArea& c = CUBICK;
    // Working copy of the k_ij: the loaded set for switch 0, fresh estimates of the first
    // parameter alone for switch 1, zeros for other values.
    c.kij = {};
    if (LIBFLAGS.ikijzero == 0) {
        c.kij = c.fprkij;
    } else if (LIBFLAGS.ikijzero == 1) {
        for (int i = 1; i <= n; ++i) {
            for (int j = 1; j <= n; ++j) {
                double est = 0;
                int e = 0;
                std::string m;
                FAMKIJ(i, j, 0, est, e, m);
                c.kij[1][i][j] = c.kij[1][j][i] = est;
            }
        }
    }

    int air = 0;
    for (int i = 1; i <= n; ++i) {
        const int id = f.ifluidid[i];
        if (id == 1) b.iwatercomp = i;
        if (id == 31) b.ico2comp = i;
        if (id >= 500 && id <= 507) b.ialcocomp = i;
        if (id == 1 || id == 16 || id == 19 || id == 20 || id == 31) ++air;
    }
    // At least four of the components must carry one of the five identifiers above, in a mixture
    // of no more than seven.
    b.lairmix = air >= 4 && n <= 7 ? 1 : 0;
    TRNPAIRS.iwater = b.iwatercomp;
    TRNPAIRS.ialcohol = b.ialcocomp;

    for (int i = 1; i < n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            // The value records which of the two fluids comes first. Rule 3 is accepted only for
            // exactly that pair with nothing else in the mixture.
            if (f.ifluidid[i] == 2 && f.ifluidid[j] == 1) b.ispecial = 1;
            if (f.ifluidid[i] == 1 && f.ifluidid[j] == 2) b.ispecial = 2;
            if (b.irule[i][j] == 3 && (b.ispecial == 0 || n != 2)) {
                RECERR(kErrTr1Components, 0, "SETHMX", "", 0, 0, 0, errcode, errmsg);
                insert = 0;
            }
        }
    }
    if (n > 1) PAIRCONST();
    // Reissues the code kept so far under this routine's name with its own insert; the early
    // returns above do not pass here.
    RECERR(errcode, insert, "SETHMX", "", 0, 0, kErrReissue, errcode, errmsg);
}

}  // namespace veltrix
