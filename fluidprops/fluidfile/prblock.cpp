/*
 * Reads a Peng-Robinson block line by line into the cubic constants of CUBICK. When the block is
 * the slot's equation of state, the limits, molar mass and critical constants go into FLUIDK as
 * well; without a block the copy runs the other way, from FLUIDK to CUBICK. The helpers report a
 * failed read as false, and RDPRBLK turns that into a single block error. Values stored before the
 * failure stay in place.
 */
#include "fluidfile/prblock.h"

#include <span>

#include "core/cubick.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/libstate.h"
#include "core/textutil.h"

#include "fluidfile/blocklines.h"

namespace veltrix {

namespace {

// Each value stands at the start of its own line; the rest of the line is a comment.
bool value(recio::InFile& unit, double& x, std::string_view what) {
    // A false return and a thrown record error both come out as false, so callers can chain reads
    // with || and stop at the first failure.
    expectLine(what);
    try {
        return unit.tryReadList({x});
    } catch (const recio::RecordError&) {
        return false;
    }
}

bool skip(recio::InFile& unit, int n) {
    std::string rec;
    for (int k = 0; k < n; ++k)
        if (!unit.readRecord(rec)) return false;
    return true;
}

// The limits, ideal-gas code and molar mass of the model in force (lines 1-6).
bool inForceHead(recio::InFile& unit, int i) {
    FluidkArea& k = FLUIDK;
    if (!value(unit, k.tmeos[i], "the lower temperature limit") ||
        !value(unit, k.txeos[i], "the upper temperature limit") ||
        !value(unit, k.pxeos[i], "the upper pressure limit") || !value(unit, k.dxeos[i], "the upper density limit"))
        return false;
    expectLine("the ideal-gas model code");
    std::string rec;
    if (!unit.readRecord(rec)) return false;
    MODCODES.cp0[i] = fixlen(TRIMLEFT(rec), 3);
    return value(unit, k.wmas[i], "the molar mass");
}

// Must follow the reading of the cubic constants, because the critical temperature, pressure and
// acentric factor are copied from CUBICK.
void inForceConstants(int i, double dc, double rgas) {
    FluidkArea& k = FLUIDK;
    const CubickArea& c = CUBICK;
    k.rfile[i] = rgas;  // kept as written; the calculations use the standard constant
    k.reos[i] = kRDefault;
    k.dcrit[i] = dc;
    k.rhoz[i] = dc;
    k.vz[i] = dc != 0 ? 1 / dc : 0;
    k.tcrit[i] = k.tz[i] = c.tcpr[i];
    k.pcrit[i] = c.pcpr[i];
    k.accen[i] = c.acnpr[i];
    k.dtpn[i] = k.dxeos[i];  // the highest density stands for the triple-point liquid density
    k.ptpn[i] = 0;
    k.dtpv[i] = 0;
    if (MIXSEL.numcomp == 1 && i == 1) k.r = kRDefault;
}

bool readBlock(int mode, recio::InFile& unit, int i) {
    CubickArea& c = CUBICK;
    // Both branches consume the same six lines: four limits, the ideal-gas code and the molar
    // mass. The constants below are therefore found at the same place in either mode.
    if (mode == 0 ? !inForceHead(unit, i) : !skip(unit, 6)) return false;
    double dc = 0, rgas = 0;
    if (!value(unit, c.acnpr[i], "the acentric factor") || !value(unit, c.tcpr[i], "the critical temperature") ||
        !value(unit, c.pcpr[i], "the critical pressure") || !value(unit, dc, "the critical density") ||
        !value(unit, rgas, "the gas constant"))
        return false;
    if (mode == 0) inForceConstants(i, dc, rgas);
    int n = 0;
    expectLine("the number of volume-translation coefficients (at most " + std::to_string(kPrCoef) + ")");
    try {
        if (!unit.tryReadList({n})) return false;
    } catch (const recio::RecordError&) {
        return false;
    }
    // Cleared before the early return, so that a block without coefficients does not keep the
    // first one of an earlier fluid.
    c.prcoef[i][1] = 0;
    if (n < 1) return true;  // the volume translation is computed at setup
    if (n > kPrCoef) return false;
    c.ivtrans[i] = 1;
    expectLine(std::to_string(n) + " volume-translation coefficients");
    try {
        // The coefficients start at index 1: a count of 2 fills elements 1 and 2 and leaves
        // element 0 alone.
        return unit.tryReadList({std::span<double>(c.prcoef[i]).subspan(1, static_cast<std::size_t>(n))});
    } catch (const recio::RecordError&) {
        return false;
    }
}

}  // namespace

void RDPRBLK(int mode, recio::InFile& unit, int i, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    if (i < 1 || i > kMaxComp) return;
    if (mode == 2) {
        CUBICK.tcpr[i] = FLUIDK.tcrit[i];
        CUBICK.pcpr[i] = FLUIDK.pcrit[i];
        CUBICK.acnpr[i] = FLUIDK.accen[i];
        return;
    }
    if (!readBlock(mode, unit, i)) recordBlockError(unit, i, errcode, errmsg);
}

}  // namespace veltrix
