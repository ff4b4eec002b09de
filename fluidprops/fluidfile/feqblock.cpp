// Helmholtz-equation and 32-coefficient MBWR blocks of a fluid file.
#include "fluidfile/feqblock.h"

#include <array>
#include <cmath>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/feqcoef.h"
#include "core/fldinfo.h"
#include "core/libflags.h"
#include "core/textutil.h"

#include "eos/arfeq.h"
#include "eos/mbwr.h"

#include "fluidfile/blocklines.h"

namespace veltrix {

namespace {

// A block fault found by the reader itself (as opposed to a malformed or missing line).
struct BlockFault {
    int code;
};

void record(recio::InFile& unit, int code, int slot, int& errcode, std::string& errmsg) {
    if (code == kErrEosTerms) {
        RECERR(code, slot, "SETFEQ", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    recordBlockError(unit, slot, errcode, errmsg);
}

// A code line: leading blanks dropped, first three characters. Missing is a fault, unlike a
// NEXTLINE read, so a block cut short never leaves a blank code behind.
std::string readCode(recio::InFile& unit) {
    expectLine("the ideal-gas model code");
    std::string rec;
    if (!unit.readRecord(rec)) throw BlockFault{kErrFile};
    return fixlen(TRIMLEFT(rec), 3);
}

// Counts the table can hold; checked one by one first so that their sum cannot overflow.
bool countFits(int n) { return n >= 0 && n <= kMaxFeqTerms; }

// l indexes the evaluator's table of delta powers through its integer part.
int checkedL(double l) {
    if (!(l > -1.0 && l < kMaxFeqDeltaPow + 1.0)) throw BlockFault{kErrFile};
    return static_cast<int>(l);
}

// The old counts must not outlive a block that fails before its own counts are known.
// (The Helmholtz evaluator's cache is invalidated by CLRSTATE, which every setup calls first.)
void startTable(int slot) {
    FeqcoefArea& q = FEQCOEF;
    q.ntermf[slot] = q.npowf[slot] = q.ncrt[slot] = 0;
    q.ngaussf[slot] = q.nnonanf[slot] = q.nrgaussf[slot] = q.maxlfeq[slot] = 0;
}

// Lines 1-12 common to both block kinds: limits, ideal-gas code, constants, critical point.
void readConstants(recio::InFile& unit, int s) {
    FluidkArea& fk = FLUIDK;
    readNamedLine(unit, "the lower temperature limit", {fk.tmeos[s]});
    readNamedLine(unit, "the upper temperature limit", {fk.txeos[s]});
    readNamedLine(unit, "the upper pressure limit", {fk.pxeos[s]});
    readNamedLine(unit, "the upper density limit", {fk.dxeos[s]});
    MODCODES.cp0[s] = readCode(unit);
    readNamedLine(unit, "the molar mass", {fk.wmas[s]});
    readNamedLine(unit, "the triple-point temperature", {fk.ttpn[s]});
    readNamedLine(unit, "the triple-point pressure", {fk.ptpn[s]});
    readNamedLine(unit, "the triple-point density", {fk.dtpn[s]});
    readNamedLine(unit, "the normal boiling point", {fk.tnbp[s]});
    readNamedLine(unit, "the acentric factor", {fk.accen[s]});
    readNamedLine(unit, "the critical temperature, pressure and density", {fk.tcrit[s], fk.pcrit[s], fk.dcrit[s]});
}

// Only fluids whose equations are tied to their own gas constant keep it.
bool keepsOwnGasConstant(double rfile, int ifluidid) {
    if (std::fabs(rfile - kRDefault) * 1e6 <= 8) return false;
    for (int id : {1, 16, 19, 20, 26, 31, 101, 102})
        if (ifluidid == id) return true;
    return false;
}

void setSystemR(int s) {
    if (MIXSEL.numcomp == 1 && s == 1) FLUIDK.r = FLUIDK.reos[s];
}

void readPowerRow(recio::InFile& unit, int s, int i, bool fiveValues) {
    FeqcoefArea& q = FEQCOEF;
    expectLine(fiveValues ? "a power term of 5 numbers" : "a power term of 4 numbers");
    if (fiveValues) {
        unit.readList({q.afeq[s][i], q.tifeq[s][i], q.difeq[s][i], q.dlifeq[s][i], q.gfeq[s][i]});
    } else {
        unit.readList({q.afeq[s][i], q.tifeq[s][i], q.difeq[s][i], q.dlifeq[s][i]});
        q.gfeq[s][i] = 1;
    }
    q.ilfeq[s][i] = checkedL(q.dlifeq[s][i]);
}

void readTwelveValueRow(recio::InFile& unit, int s, int i) {
    FeqcoefArea& q = FEQCOEF;
    expectLine("a term of 12 numbers");
    try {
        unit.readList({q.afeq[s][i], q.tifeq[s][i], q.difeq[s][i], q.dlifeq[s][i], q.tlifeq[s][i], q.alphafeq[s][i],
                       q.betafeq[s][i], q.gammafeq[s][i], q.deltafeq[s][i], q.x1feq[s][i], q.x2feq[s][i],
                       q.x3feq[s][i]});
    } catch (const recio::RecordError&) {
        throw BlockFault{kErrEosTerms};
    }
    q.gfeq[s][i] = 0;
    q.ilfeq[s][i] = checkedL(q.dlifeq[s][i]);
    // Rows up to npowf + nrgaussf are never taken as non-analytic, whatever their columns.
    if (std::fabs(q.x1feq[s][i]) > 1e-20 && std::fabs(q.x2feq[s][i]) > 1e-20 && std::fabs(q.x3feq[s][i]) > 1e-20 &&
        i > q.npowf[s] + q.nrgaussf[s]) {
        ++q.nnonanf[s];
    }
    if (q.dlifeq[s][i] != 2 || q.tlifeq[s][i] != 2) q.lgenfeq[s] = true;
}

void readHelmholtz(recio::InFile& unit, int s) {
    FluidkArea& fk = FLUIDK;
    FeqcoefArea& q = FEQCOEF;
    readConstants(unit, s);
    fk.dtpv[s] = 0;
    readNamedLine(unit, "the reducing temperature and density", {fk.tz[s], fk.rhoz[s]});
    fk.vz[s] = 1 / fk.rhoz[s];

    readNamedLine(unit, "the gas constant", {fk.rfile[s]});
    if (keepsOwnGasConstant(fk.rfile[s], fk.ifluidid[s])) {
        q.lrfile = -1;
        LIBFLAGS.lrall = 0;
        fk.rsave[s] = fk.reos[s] = fk.rfile[s];
    } else {
        fk.rsave[s] = fk.reos[s] = kRDefault;
    }
    setSystemR(s);

    int npow = 0, rowLen = 0, ncrt = 0, unused = 0, nrg = 0;
    readNamedLine(unit, "the term counts (" + std::to_string(kMaxFeqTerms) + " terms at most)",
                  {npow, rowLen, ncrt, unused, nrg});
    if (!countFits(npow) || !countFits(ncrt) || !countFits(nrg) || npow + ncrt + nrg > kMaxFeqTerms)
        throw BlockFault{kErrFile};
    q.npowf[s] = npow;
    q.ncrt[s] = ncrt;
    q.nrgaussf[s] = nrg;
    q.ntermf[s] = npow + ncrt + nrg;
    q.lgenfeq[s] = false;

    for (int i = 1; i <= npow; ++i) readPowerRow(unit, s, i, rowLen == 5);
    for (int i = npow + 1; i <= q.ntermf[s]; ++i) readTwelveValueRow(unit, s, i);
    q.ngaussf[s] = ncrt - q.nnonanf[s];

    int maxl = 0;
    for (int i = 1; i <= q.ntermf[s]; ++i)
        if (q.ilfeq[s][i] > maxl) maxl = q.ilfeq[s][i];
    q.maxlfeq[s] = maxl;
}

void readMbwr(recio::InFile& unit, int s) {
    FluidkArea& fk = FLUIDK;
    FeqcoefArea& q = FEQCOEF;
    readConstants(unit, s);
    fk.dtpv[s] = 0;
    fk.tz[s] = fk.tcrit[s];
    fk.rhoz[s] = fk.dcrit[s];
    fk.vz[s] = 1 / fk.dcrit[s];

    double unused1 = 0, unused2 = 0, rhog = 0, rbar = 0;
    readNamedLine(unit, "2 numbers", {unused1, unused2});
    readNamedLine(unit, "the gamma density", {rhog});
    readNamedLine(unit, "the gas constant", {rbar});
    fk.rfile[s] = 100 * rbar;
    fk.rsave[s] = fk.reos[s] = kRDefault;
    setSystemR(s);

    int nterm = 0, unused3 = 0;
    readNamedLine(unit, "the term count (" + std::to_string(kMaxFeqTerms) + " at most)", {nterm, unused3});
    if (!countFits(nterm)) throw BlockFault{kErrFile};
    q.npowf[s] = q.ntermf[s] = nterm;

    std::array<double, 33> b{};
    for (int k = 1; k <= 28; k += 3) readNamedLine(unit, "3 coefficients", {b[k], b[k + 1], b[k + 2]});
    readNamedLine(unit, "2 coefficients", {b[31], b[32]});
    for (double& x : b) x *= 100;  // bar to kPa

    if (!convertMbwr32(s, b, rhog)) throw BlockFault{kErrFile};
}

// Runs a reader body and turns its faults into the recorded error; the values read before the
// fault stay in the slot.
template <class Body> void runReader(recio::InFile& unit, int slot, int& errcode, std::string& errmsg, Body body) {
    clearErr(errcode, errmsg);
    if (slot < 1 || slot > kMaxSlot) {
        record(unit, kErrFile, slot, errcode, errmsg);
        return;
    }
    startTable(slot);
    try {
        body();
    } catch (const recio::RecordError&) {
        record(unit, kErrFile, slot, errcode, errmsg);
    } catch (const BlockFault& f) {
        record(unit, f.code, slot, errcode, errmsg);
    }
}

}  // namespace

void SETFEQ(recio::InFile& unit, int slot, int& errcode, std::string& errmsg) {
    clearFeqCache();
    runReader(unit, slot, errcode, errmsg, [&] { readHelmholtz(unit, slot); });
}

void RDBWR32(recio::InFile& unit, int slot, int& errcode, std::string& errmsg) {
    runReader(unit, slot, errcode, errmsg, [&] { readMbwr(unit, slot); });
}

}  // namespace veltrix
