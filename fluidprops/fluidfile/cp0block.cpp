/*
 * Reads the ideal-gas block of a fluid file into one slot of CP0COEF, either as heat-capacity
 * terms or as Helmholtz terms, the latter also from PX0 parameters that are converted after
 * reading. RDCP0 drops the cached results, picks the reader for the block kind and turns a false
 * return into one recorded block error. Values read before a fault stay in the slot. The
 * equation-of-state block comes first, because the PX0 conversion needs the slot's critical
 * temperature and the reducing constant depends on the gas-constant flags.
 */
#include "fluidfile/cp0block.h"

#include <array>
#include <cmath>

#include "core/cp0coef.h"
#include "core/errors.h"
#include "core/feqcoef.h"
#include "core/libflags.h"
#include "core/libstate.h"

#include "fluidfile/blocklines.h"

namespace veltrix {

namespace {

constexpr double kGergFactor = 1.0000045703443345;  // 8.31451 / 8.314472

// Chooses the divisor that makes cp0 dimensionless. A file constant more than 0.005 away from
// kRDefault is a scale of the file's own, such as 1, and is used as it stands; a closer one is a
// variant of R.
void setReducingHeatCapacity(int i) {
    Cp0coefArea& c = CP0COEF;
    const double r = c.rcp0[i];
    if (std::fabs(r - kRDefault) * 1e6 > 5000) {
        c.credCp0std[i] = c.credCp0file[i] = c.credCp0[i] = r;
        return;
    }
    c.credCp0std[i] = kRDefault;
    // SETFEQ sets lrfile to -1 and lrall to 0 when an equation keeps its own gas constant. Only in
    // that state does the file's constant divide cp0, so that both parts of the fluid use the same
    // R.
    const bool ownConstant = FEQCOEF.lrfile != 0 && LIBFLAGS.lrall == 0;
    c.credCp0file[i] = c.credCp0[i] = ownConstant ? r : kRDefault;
}

bool readHeatCapacityForm(recio::InFile& unit, int i) {
    Cp0coefArea& c = CP0COEF;
    std::array<double, 2> head{};
    if (!skipBlockLines(unit, 4) || !readBlockReals(unit, head)) return false;
    c.tredcp0[i] = head[0];
    c.rcp0[i] = head[1];

    // Until a count line is accepted the form holds no terms, never the previous block's.
    c.ncp0poly[i] = c.ncp0exp[i] = c.ncp0cosh[i] = c.ncp0sinh[i] = 0;
    std::array<int, 4> n{};  // older files stop after the polynomial and exponential counts
    // Counts left off the line stay 0 from the initialiser, so "2 3" gives two polynomial, three
    // exponential and no hyperbolic terms. The counts are checked before they are stored, since
    // they bound the writes below.
    if (readBlockInts(unit, n) < 2 || !countsFit(n, kMaxCp0Terms)) return false;
    c.ncp0poly[i] = n[0];
    c.ncp0exp[i] = n[1];
    c.ncp0cosh[i] = n[2];
    c.ncp0sinh[i] = n[3];

    const int simple = n[0] + n[1];
    for (int k = 1; k <= simple; ++k) {
        std::array<double, 2> v{};
        if (!readBlockReals(unit, v)) return false;
        c.acp0[i][k] = v[0];
        c.ticp0[i][k] = v[1];
    }
    // The hyperbolic terms continue the same 1-based index, five numbers a row. The loop bound
    // comes from the counts stored above, so those must be set first.
    for (int k = simple + 1; k <= c.heatCapacityTerms(i); ++k) {
        std::array<double, 5> v{};
        if (!readBlockReals(unit, v)) return false;
        c.acp0[i][k] = v[0];
        c.ticp0[i][k] = v[1];
        c.ccp0[i][k] = v[2];
        c.qcp0[i][k] = v[3];
        c.mcp0[i][k] = v[4];
    }
    setReducingHeatCapacity(i);
    return true;
}

// PX0 coefficients are those of cp0/R; they become Helmholtz coefficients in tau = Tc/T.
bool convertPx0(int i) {
    Cp0coefArea& c = CP0COEF;
    const double tc = FLUIDK.tcrit[i];
    if (!(tc > 0)) return false;
    const int firstPow = c.nph0log[i] + 1;
    const int firstPe = firstPow + c.nph0pow[i];
    if (c.nph0pe[i] >= 1 || c.nph0pow[i] > 2) {
        // For cp0/R = a T^-t, integrating twice in tau gives -a / (tc^t t (t - 1)). With a = 4, t
        // = 2 and tc = 100 that is -0.0002. Exponents 0 and 1 would divide by zero; they are the
        // integration constants and stay as read.
        for (int k = firstPow; k < firstPe; ++k) {
            const double t = c.tph0[i][k];
            if (t != 0 && t != 1) c.aph0[i][k] = -c.aph0[i][k] / (std::pow(tc, t) * t * (t - 1));
        }
    }
    // A characteristic temperature becomes the factor of tau in the exponent: 1500 with tc = 300
    // gives -5.
    for (int k = firstPe; k < firstPe + c.nph0pe[i]; ++k) c.tph0[i][k] = -c.tph0[i][k] / tc;
    return true;
}

bool readHelmholtzForm(recio::InFile& unit, int i, bool px0) {
    Cp0coefArea& c = CP0COEF;
    if (!px0 && !skipBlockLines(unit, 4)) return false;

    c.nph0log[i] = c.nph0pow[i] = c.nph0pe[i] = c.nph0cosh[i] = c.nph0sinh[i] = 0;
    std::array<int, 5> n{};  // older files stop after the Planck-Einstein count
    if (readBlockInts(unit, n) < 3 || !countsFit(n, kMaxCp0Terms)) return false;
    c.nph0log[i] = n[0];
    c.nph0pow[i] = n[1];
    c.nph0pe[i] = n[2];
    c.nph0cosh[i] = n[3];
    c.nph0sinh[i] = n[4];

    for (int k = 1; k <= c.helmholtzTerms(i); ++k) {
        std::array<double, 2> v{};
        if (!readBlockReals(unit, v)) return false;
        c.aph0[i][k] = v[0];
        c.tph0[i][k] = v[1];
    }
    if (px0 && !convertPx0(i)) return false;

    // ln(1 - exp(b tau)) exists for tau > 0 only when b < 0.
    const int firstPe = n[0] + n[1] + 1;
    // Runs after the conversion, so PX0 terms are tested with their final sign; the negated
    // comparison also rejects NaN.
    for (int k = firstPe; k < firstPe + n[2]; ++k)
        if (!(c.tph0[i][k] < 0)) return false;
    return true;
}

}  // namespace

void RDCP0(recio::InFile& unit, int icomp, int kind, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    CP0CACHE = {};
    // An unknown kind leaves the slot and the error outputs clear, but the cache has already been
    // dropped.
    if (kind < kCp0BlockCpp || kind > kCp0BlockPx0) return;
    if (icomp < 0 || icomp > kMaxSlot) {
        recordBlockError(unit, icomp, errcode, errmsg);
        return;
    }
    const bool ok = kind == kCp0BlockCpp ? readHeatCapacityForm(unit, icomp)
                                         : readHelmholtzForm(unit, icomp, kind == kCp0BlockPx0);
    if (!ok) {
        recordBlockError(unit, icomp, errcode, errmsg);
        return;
    }
    if (SETUPAREA.lgerg08 != 0) {
        // Only the form just read: the other form of the slot was rescaled when it was read.
        Cp0coefArea& c = CP0COEF;
        if (kind == kCp0BlockCpp) {
            for (int k = 1; k <= c.heatCapacityTerms(icomp); ++k) c.acp0[icomp][k] *= kGergFactor;
        } else {
            for (int k = 1; k <= c.helmholtzTerms(icomp); ++k) c.aph0[icomp][k] *= kGergFactor;
        }
    }
}

}  // namespace veltrix
