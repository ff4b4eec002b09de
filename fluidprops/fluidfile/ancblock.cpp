/*
 * Reads one ancillary block into the record of its component and kind. RDANCEQ skips the block's
 * leading lines, picks one of three readers by kind and turns any failure they return into a
 * recorded error. The readers share one pattern: take the term counts, check them against the
 * table size, then read one line per term.
 */
#include "fluidfile/ancblock.h"

#include "core/errors.h"

#include "fluidfile/blocklines.h"

namespace veltrix {

PerComp<AncEquation>* AnccoefArea::equations(int kind) {
    switch (kind) {
    case kAncPL: return &pl;
    case kAncPS: return &ps;
    case kAncDL: return &dl;
    case kAncDV: return &dv;
    case kAncMLT: return &mlt;
    case kAncSBL: return &sbl;
    default: return nullptr;
    }
}

namespace {

bool readEquation(recio::InFile& unit, int kind, AncEquation& q) {
    std::array<double, 2> red{};
    if (!readBlockReals(unit, red)) return false;
    q.tr = red[0];
    q.xr = red[1];

    // Cleared before the count line is read, so a block that fails there leaves no terms counted
    // in the record.
    q.n1 = q.n2 = q.n3 = 0;
    std::array<int, 3> n{};
    // A short line and the end of the file (-1) both fall below 3.
    if (readBlockInts(unit, n) < 3) return false;
    const bool grouped = kind == kAncMLT || kind == kAncSBL;
    // The saturation forms ignore the later groups, so only their first count is bounded.
    if (grouped ? !countsFit(n, kMaxAncTerms) : !countsFit(std::span(n).first(1), kMaxAncTerms)) return false;
    q.n1 = n[0];
    q.n2 = n[1];
    q.n3 = n[2];

    // Melting counts 2, 1, 0 give three lines, with the second group at index 3; a saturation form
    // with the same counts reads two.
    const int terms = grouped ? n[0] + n[1] + n[2] : n[0];
    for (int k = 1; k <= terms; ++k) {
        std::array<double, 2> v{};
        if (!readBlockReals(unit, v)) return false;
        q.coef[k] = v[0];
        q.expo[k] = v[1];
    }
    return true;
}

bool readSurfaceTension(recio::InFile& unit, SurfaceTensionFit& s) {
    s.n = 0;
    std::array<int, 1> n{};
    if (readBlockInts(unit, n) < 1 || !countsFit(n, kMaxStnTerms)) return false;
    s.n = n[0];
    // One line stands between the count and the first term; without this skip it would be read as
    // a term.
    if (!skipBlockLines(unit, 1)) return false;
    for (int k = 1; k <= s.n; ++k) {
        std::array<double, 2> v{};
        if (!readBlockReals(unit, v)) return false;
        s.a[k] = v[0];
        s.e[k] = v[1];
    }
    return true;
}

bool readDielectric(recio::InFile& unit, DielectricFit& d) {
    if (!readBlockReals(unit, d.red)) return false;
    d.n = {};
    std::array<int, 4> n{};
    if (readBlockInts(unit, n) < 4 || !countsFit(n, kMaxDeTerms)) return false;
    // Stored only once checked, so terms() stays within the table and the loop below cannot index
    // past it.
    d.n = n;
    for (int k = 1; k <= d.terms(); ++k) {
        std::array<double, 4> v{};
        if (!readBlockReals(unit, v)) return false;
        d.coef[k] = v[0];
        d.et[k] = v[1];
        d.ed[k] = v[2];
        d.ep[k] = v[3];
    }
    return true;
}

}  // namespace

void RDANCEQ(recio::InFile& unit, int icomp, int kind, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    // An unknown kind returns with no error and without moving the file.
    if (kind < kAncPL || kind > kAncDE) return;
    if (icomp < 0 || icomp > kMaxSlot) {
        recordBlockError(unit, icomp, errcode, errmsg);
        return;
    }
    // Scratch records take the blocks of slots without a record of their own.
    AncEquation scratchEq;
    SurfaceTensionFit scratchStn;
    DielectricFit scratchDe;
    const bool stored = icomp <= kMaxComp;
    AnccoefArea& a = ANCCOEF;

    // All kinds have four lines between the model code and their first value line.
    bool ok = skipBlockLines(unit, 4);
    if (ok && kind == kAncSTN) {
        ok = readSurfaceTension(unit, stored ? a.stn[icomp] : scratchStn);
    } else if (ok && kind == kAncDE) {
        ok = readDielectric(unit, stored ? a.de[icomp] : scratchDe);
    } else if (ok) {
        // Kinds 7 and 8 are taken above and others rejected on entry, so equations() does not
        // return null here.
        ok = readEquation(unit, kind, stored ? (*a.equations(kind))[icomp] : scratchEq);
    }
    if (!ok) recordBlockError(unit, icomp, errcode, errmsg);
}

}  // namespace veltrix
