// Extended-corresponding-states block reader and the shape factors built from its data.
#include "fluidfile/ecsblock.h"

#include <algorithm>
#include <cmath>

#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/textutil.h"

#include "fluidfile/blocklines.h"

namespace veltrix {

namespace {

struct BlockFault {};

// Throws at end of file, so a missing text line cannot pass as a blank model code or file name.
std::string readText(recio::InFile& unit) {
    std::string rec;
    if (!unit.readRecord(rec)) throw BlockFault{};
    return TRIMLEFT(rec);
}

// Reads one group: a count line, then that many coefficient and exponent pairs from index 1. The
// count is checked before it is stored, and stored before the rows are read; a fault halfway
// therefore leaves the full count with zeros in the unread rows, because clearTerms ran first.
void readGroup(recio::InFile& unit, int& n, std::array<double, kMaxEcsTerms + 1>& a,
               std::array<double, kMaxEcsTerms + 1>& e) {
    int count = 0;
    readNamedLine(unit, "a term count (" + std::to_string(kMaxEcsTerms) + " at most)", {count});
    if (count < 0 || count > kMaxEcsTerms) throw BlockFault{};
    n = count;
    for (int l = 1; l <= count; ++l) readNamedLine(unit, "2 numbers", {a[l], e[l]});
}

// Reads the block strictly in line order, so a step cannot be moved without shifting all later
// ones. The reference fluid itself is not loaded here: its file name and model code go back to the
// caller, and slot 20 + i must be filled before a shape factor is evaluated.
void readBlock(recio::InFile& unit, int i, std::string& hreffile, std::string& hrefmodel) {
    FluidkArea& fk = FLUIDK;
    EcscoefArea& c = ECSCOEF;
    fk.reos[i] = kRDefault;
    // The system gas constant is taken from a component only when it is the single one; a
    // mixture's value is left alone.
    if (MIXSEL.numcomp == 1 && i == 1) fk.r = kRDefault;
    fk.ptpn[i] = fk.dtpv[i] = 0;

    readNamedLine(unit, "the lower temperature limit", {fk.tmeos[i]});
    readNamedLine(unit, "the upper temperature limit", {fk.txeos[i]});
    readNamedLine(unit, "the upper pressure limit", {fk.pxeos[i]});
    readNamedLine(unit, "the upper density limit", {fk.dxeos[i]});
    // The block has no triple-point data, so the upper density limit serves as the triple-point
    // density, and the triple-point pressure and vapour density stay 0.
    fk.dtpn[i] = fk.dxeos[i];

    expectLine("the ideal-gas model code");
    MODCODES.cp0[i] = fixlen(readText(unit), 3);
    expectLine("the reference fluid's file");
    hreffile = readText(unit);
    expectLine("the reference fluid's model code");
    hrefmodel = fixlen(readText(unit), 3);

    readNamedLine(unit, "the reference fluid's acentric factor", {c.accenref[i]});
    readNamedLine(unit, "the reference fluid's critical compressibility", {c.zcref[i]});
    readNamedLine(unit, "the acentric factor", {c.accenecs[i]});

    readNamedLine(unit, "the critical temperature", {fk.tcrit[i]});
    readNamedLine(unit, "the critical pressure", {fk.pcrit[i]});
    readNamedLine(unit, "the critical density", {fk.dcrit[i]});
    // This model has no reducing values of its own, so the critical point serves as the reducing
    // point.
    fk.tz[i] = fk.tcrit[i];
    fk.rhoz[i] = fk.dcrit[i];
    fk.vz[i] = 1 / fk.dcrit[i];

    readGroup(unit, c.nthetat[i], c.athetat[i], c.tthetat[i]);
    readGroup(unit, c.nthetad[i], c.athetad[i], c.tthetad[i]);
    readGroup(unit, c.nphit[i], c.aphit[i], c.tphit[i]);
    readGroup(unit, c.nphid[i], c.aphid[i], c.tphid[i]);
}

// Clears the slot's terms so that a short group never leaves an earlier fluid's terms (or its
// logarithmic coefficients) in force.
void clearTerms(int i) {
    EcscoefArea& c = ECSCOEF;
    c.nthetat[i] = c.nthetad[i] = c.nphit[i] = c.nphid[i] = 0;
    for (auto* a : {&c.athetat, &c.tthetat, &c.athetad, &c.tthetad, &c.aphit, &c.tphit, &c.aphid, &c.tphid})
        (*a)[i] = {};
}

// A function of one reduced variable with its first two derivatives.
struct Series {
    double v = 0, d1 = 0, d2 = 0;
    // Adds a x^n; derivative factors that vanish are skipped so x = 0 gives no 0 * inf.
    void addPower(double a, double n, double x) {
        // With a = 2, n = 3 and x = 2 this adds 16 to v, 24 to d1 and 24 to d2. At x = 0 with n =
        // 1, d1 gains a and the second derivative is skipped.
        v += a * std::pow(x, n);
        if (n != 0) d1 += a * n * std::pow(x, n - 1);
        if (n != 0 && n != 1) d2 += a * n * (n - 1) * std::pow(x, n - 2);
    }
    void addSeries(int count, int first, const std::array<double, kMaxEcsTerms + 1>& a,
                   const std::array<double, kMaxEcsTerms + 1>& e, double x) {
        // The cap keeps a count beyond the table from reading past the arrays.
        const int last = std::min(count, kMaxEcsTerms);
        for (int l = first; l <= last; ++l) addPower(a[l], e[l], x);
    }
};

// Bundles references to the caller's own outputs, so zero() clears them directly. It runs before
// the admissibility test, which means a rejected call returns zeros and not stale numbers.
struct ShapeOut {
    double &v, &dt, &dt2, &dd, &dd2, &sixth;
    void zero() { v = dt = dt2 = dd = dd2 = sixth = 0; }
};

// The temperature must be positive because its logarithm is taken, while zero density is allowed
// as the dilute-gas limit. NaN fails the comparisons and is rejected too.
bool admissible(int icomp, double t, double d) { return icomp >= 1 && icomp <= kMaxComp && t > 0 && d >= 0; }

}  // namespace

void RDECS(recio::InFile& unit, int icomp, std::string& hreffile, std::string& hrefmodel, int& errcode,
           std::string& errmsg) {
    clearErr(errcode, errmsg);
    // A closed unit is no error here: the call returns with the error cleared and the slot
    // untouched.
    if (!unit.isOpen()) return;
    // The name table is wider than the range accepted below, so a rejected slot can still be
    // reported by name when it has one.
    const bool inTable = icomp >= 0 && icomp <= kMaxSlot;
    const std::string_view name = inTable ? std::string_view(FLDINFO.hname[icomp]) : "";
    if (icomp < 1 || icomp > kMaxComp) {
        RECERR(kErrFile, icomp, name, "", 0, 0, 0, errcode, errmsg);
        return;
    }
    clearTerms(icomp);
    try {
        readBlock(unit, icomp, hreffile, hrefmodel);
    } catch (const recio::RecordError&) {
        recordBlockError(unit, icomp, errcode, errmsg);
    } catch (const BlockFault&) {
        recordBlockError(unit, icomp, errcode, errmsg);
    }
}

// Builds f = (1 + temperature part + density part) * tc / tcref in reduced variables, then applies
// the chain rule. With all coefficients zero, tc = 300 and tcref = 400, f is 0.75. The two parts
// are added, not multiplied, so no mixed derivative arises.
void ECSTHETA(int icomp, double t, double d, double& f, double& dfdt, double& d2fdt2, double& dfdd, double& d2fdd2,
              double& sixth) {
    ShapeOut out{f, dfdt, d2fdt2, dfdd, d2fdd2, sixth};
    out.zero();
    if (!admissible(icomp, t, d)) return;
    const FluidkArea& fk = FLUIDK;
    const EcscoefArea& c = ECSCOEF;
    const int i = icomp;
    const double tc = fk.tcrit[i], dc = fk.dcrit[i], tcref = fk.tcrit[20 + i];
    const double tr = t / tc, dr = d / dc, w = c.accenecs[i] - c.accenref[i];

    Series ts;
    // Terms 1 and 2 are the constant and the logarithmic coefficient. They are used whatever the
    // count says, and only they are weighted by the acentric-factor difference w; the power series
    // starts at term 3 and is unweighted.
    ts.v = w * (c.athetat[i][1] + c.athetat[i][2] * std::log(tr));
    ts.d1 = w * c.athetat[i][2] / tr;
    ts.d2 = -w * c.athetat[i][2] / (tr * tr);
    ts.addSeries(c.nthetat[i], 3, c.athetat[i], c.tthetat[i], tr);
    Series ds;
    ds.addSeries(c.nthetad[i], 1, c.athetad[i], c.tthetad[i], dr);

    const double scale = tc / tcref;
    f = (1 + ts.v + ds.v) * scale;
    // The scale tc / tcref times the 1 / tc of the chain rule leaves 1 / tcref.
    dfdt = ts.d1 / tcref;
    d2fdt2 = ts.d2 / (tcref * tc);
    dfdd = ds.d1 * scale / dc;
    d2fdd2 = ds.d2 * scale / (dc * dc);
}

// Built like ECSTHETA, but scaled by dcref / dc and with a ratio of critical compressibilities in
// the temperature part. With zero coefficients, a reference compressibility of 0.27, an own one of
// 0.30, dcref = 12 and dc = 10, h is 0.9 * 1.2 = 1.08.
void ECSPHI(int icomp, double t, double d, double& h, double& dhdt, double& d2hdt2, double& dhdd, double& d2hdd2,
            double& sixth) {
    ShapeOut out{h, dhdt, d2hdt2, dhdd, d2hdd2, sixth};
    out.zero();
    if (!admissible(icomp, t, d)) return;
    const FluidkArea& fk = FLUIDK;
    const EcscoefArea& c = ECSCOEF;
    const int i = icomp;
    const double tc = fk.tcrit[i], dc = fk.dcrit[i], dcref = fk.dcrit[20 + i];
    const double tr = t / tc, dr = d / dc, w = c.accenecs[i] - c.accenref[i];
    // The divisor is the component's own critical compressibility, pc / (R tc dc), so its critical
    // constants and gas constant must be loaded.
    const double zratio = c.zcref[i] / (fk.pcrit[i] / (fk.reos[i] * tc * dc));

    Series ts;
    // The ratio multiplies the leading 1 and the first two terms with their derivatives; the
    // series added afterwards is not multiplied by it.
    ts.v = (1 + w * (c.aphit[i][1] + c.aphit[i][2] * std::log(tr))) * zratio;
    ts.d1 = w * c.aphit[i][2] / tr * zratio;
    ts.d2 = -w * c.aphit[i][2] / (tr * tr) * zratio;
    ts.addSeries(c.nphit[i], 3, c.aphit[i], c.tphit[i], tr);
    Series ds;
    ds.addSeries(c.nphid[i], 1, c.aphid[i], c.tphid[i], dr);

    const double scale = dcref / dc;
    h = (ts.v + ds.v) * scale;
    dhdt = ts.d1 * scale / tc;
    d2hdt2 = ts.d2 * scale / (tc * tc);
    dhdd = ds.d1 * scale / dc;
    d2hdd2 = ds.d2 * scale / (dc * dc);
}

}  // namespace veltrix
