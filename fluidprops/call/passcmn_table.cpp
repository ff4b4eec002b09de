// The name table of PASSCMN. Names are stored in lower case: the routine lowers the caller's
// name before the look-up, so every name (credCp0 included) matches in any case.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "core/bncpairs.h"
#include "core/cp0coef.h"
#include "core/cubick.h"
#include "core/feqcoef.h"
#include "core/fldinfo.h"
#include "core/libflags.h"
#include "core/libstate.h"

#include "eos/phiderv.h"

#include "fluidfile/fldsearch.h"

#include "call/passcmn.h"

namespace veltrix::passcmn {

namespace {

// Accessors by area and field: one instantiation per table row.
template <auto A, auto F> double& slotReal(int i) { return (A->*F)[i]; }
template <auto A, auto F> int& slotInt(int i) { return (A->*F)[i]; }
template <auto A, auto F> int& scalarInt(int) { return A->*F; }
template <auto A, auto F> std::string& slotText(int i) { return (A->*F)[i]; }
// Element 0 of a row is unused, so the pointer starts at element 1. PASSCMN's transfers read
// row(i)[k - 1] for k from 1, and without the + 1 every value would land one term too low.
template <auto A, auto F> double* slotRow(int i) { return (A->*F)[i].data() + 1; }
template <auto A, auto F> double* vecRow(int) { return (A->*F).data() + 1; }
template <auto A, auto F> PerPair<double>& pairMatrix() { return A->*F; }

template <auto A, auto F> Var real(Index ix = Index::Slot) {
    Var v;
    v.kind = Kind::Real;
    v.index = ix;
    v.real = &slotReal<A, F>;
    return v;
}

template <auto A, auto F> Var integer() {
    Var v;
    v.kind = Kind::Integer;
    v.integer = &slotInt<A, F>;
    return v;
}

// Index::None makes PASSCMN skip its lower-bound check on icomp and pass 0 as the slot, which
// scalarInt ignores.
template <auto A, auto F> Var scalarInteger() {
    Var v;
    v.kind = Kind::Integer;
    v.index = Index::None;
    v.integer = &scalarInt<A, F>;
    return v;
}

// A get reports a switch as 0 or 1 while a set stores 0 or -1, so the stored value need not equal
// the one the caller passed. PASSCMN resets the library state after a get of this kind too.
Var switchVar(int& (*f)(int)) {
    Var v;
    v.kind = Kind::Switch;
    v.index = Index::None;
    v.integer = f;
    return v;
}

Var text(std::string& (*f)(int), Index ix) {
    Var v;
    v.kind = Kind::Text;
    v.index = ix;
    v.text = f;
    return v;
}

// A null count moves the whole row. Otherwise PASSCMN asks for the count at each transfer and
// takes the smaller of it and rowSize, so rowSize has to be the real room behind row.
Var array(double* (*row)(int), int rowSize, int (*count)(int), Index ix = Index::Slot) {
    Var v;
    v.kind = Kind::Array;
    v.index = ix;
    v.row = row;
    v.rowSize = rowSize;
    v.count = count;
    return v;
}

template <auto A, auto F> Var feqRow() {
    // The length is the slot's term count at the moment of the transfer, so a caller that changes
    // both sets ntermf first: with ntermf at 12, a set of afeq takes 12 values and needs a darr of
    // at least 12.
    return array(&slotRow<A, F>, kMaxFeqTerms, [](int i) { return FEQCOEF.ntermf[i]; });
}
template <auto A, auto F> Var cp0Row() {
    // Only the polynomial and exponential terms are counted, so the cosh and sinh terms behind
    // them in the row are not transferred.
    return array(&slotRow<A, F>, kMaxCp0Terms, [](int i) { return CP0COEF.ncp0poly[i] + CP0COEF.ncp0exp[i]; });
}
template <auto A, auto F> Var derivVector() { return array(&vecRow<A, F>, kMaxComp, nullptr, Index::None); }
template <auto A, auto F> Var derivColumn() {
    // row stays null here. That holds because getArray and setArray test matrix before they would
    // call row.
    Var v = array(nullptr, kMaxComp, nullptr, Index::Column);
    v.matrix = &pairMatrix<A, F>;
    return v;
}

// The heat-capacity rows hold the polynomial, exponential, cosh and sinh terms one after the
// other: a new count must leave them all inside the row.
template <auto F> bool cp0Fits(int i, int value) {
    if (value < 0 || value > kMaxCp0Terms) return false;
    // The count being replaced is taken out of the slot's total first. With 8 terms of which 3 are
    // polynomial, others is 5 and a new ncp0poly may be at most kMaxCp0Terms - 5.
    const int others = CP0COEF.heatCapacityTerms(i) - (CP0COEF.*F)[i];
    return others + value <= kMaxCp0Terms;
}

// The evaluator reads the exponent l of a term through its integer part and the slot's
// largest one, and takes the general form of the critical rows when some l or m is not 2.
void followL(int s) {
    FeqcoefArea& q = FEQCOEF;
    // The clamp keeps the loop inside the row whatever count is stored. With no terms the loop is
    // skipped and the slot ends with maxlfeq 0 and lgenfeq false.
    const int n = std::clamp(q.ntermf[s], 0, kMaxFeqTerms);
    int maxl = 0;
    bool general = false;
    for (int i = 1; i <= n; ++i) {
        const double l = q.dlifeq[s][i];
        // The cap comes before the cast so that a huge l cannot overflow the int. The cast
        // truncates: 2.7 gives 2 and 0.5 gives 0; a negative l or a NaN fails l > 0 and also gives
        // 0.
        q.ilfeq[s][i] = l > 0 ? static_cast<int>(std::min(l, double(kMaxFeqDeltaPow))) : 0;
        maxl = std::max(maxl, q.ilfeq[s][i]);
        // Only terms after the first npowf count here; a power term with l = 1 leaves the flag
        // alone, a later term with l = 1 sets it.
        if (i > q.npowf[s] && (l != 2 || q.tlifeq[s][i] != 2)) general = true;
    }
    // Both results are rebuilt from all the slot's terms, not just raised, so lowering the largest
    // exponent lowers maxlfeq as well.
    q.maxlfeq[s] = maxl;
    q.lgenfeq[s] = general;
}

// The reducing volume goes with the reducing density.
void followRhoz(int s) { FLUIDK.vz[s] = FLUIDK.rhoz[s] != 0 ? 1 / FLUIDK.rhoz[s] : 0; }

// The names are views of string literals, which live as long as the program, so the table may keep
// them without copies.
struct Row {
    std::vector<std::string_view> names;
    Var var;
};

// The hook runs in setVar once the new value is stored and before PASSCMN resets the state, so it
// can read the new value from the shared area.
Var with(Var v, void (*after)(int)) {
    v.after = after;
    return v;
}

std::vector<Row> buildTable() {
    std::vector<Row> t;
    auto add = [&t](std::initializer_list<std::string_view> names, Var v) { t.push_back({names, v}); };

    // The explicit return type is needed: without it the lambda would return a copy of the string
    // and would not convert to the accessor pointer.
    Var hdir = text([](int i) -> std::string& { return FLDFILES.hdir[i]; }, Index::Slot);
    hdir.maxSlot = kMaxSlot;
    add({"hdir"}, hdir);
    Var heos = text([](int) -> std::string& { return MIXSEL.heos; }, Index::None);
    // A set of heos goes through MODFAM and does not assign through the accessor, which then
    // serves reads only.
    heos.special = Special::Heos;
    heos.textLen = 3;
    add({"heos"}, heos);
    // CMPTEXTS reads the same field for negative slots, so a set also changes the component's name
    // in the fluid strings.
    add({"hinpnme"}, text(&slotText<&FLDINFO, &FldinfoArea::hinpnme>, Index::Slot));
    add({"hpath"}, text([](int) -> std::string& { return FLDPATH.hpath; }, Index::None));

    Var nterm = integer<&FEQCOEF, &FeqcoefArea::ntermf>();
    nterm.fits = [](int, int v) { return v >= 0 && v <= kMaxFeqTerms; };
    add({"ntermf", "nfeqterms"}, nterm);
    add({"ncrt", "nfeqcrt"}, integer<&FEQCOEF, &FeqcoefArea::ncrt>());
    Var npoly = integer<&CP0COEF, &Cp0coefArea::ncp0poly>();
    npoly.fits = &cp0Fits<&Cp0coefArea::ncp0poly>;
    add({"ncp0poly"}, npoly);
    Var nexp = integer<&CP0COEF, &Cp0coefArea::ncp0exp>();
    nexp.fits = &cp0Fits<&Cp0coefArea::ncp0exp>;
    add({"ncp0exp"}, nexp);
    add({"ifluidid"}, integer<&FLUIDK, &FluidkArea::ifluidid>());
    add({"mixtyp"}, scalarInteger<&MIXSEL, &MixselArea::mixtyp>());
    Var bnc = scalarInteger<&MIXSEL, &MixselArea::ihmxbnc>();
    // A get bypasses the accessor and gives 1 when the two load marks add up to at least 2: marks
    // 1 and 1 give 1, marks 1 and 0 give 0. A set leaves the field as it is and reports no error.
    bnc.special = Special::Ihmxbnc;
    add({"ihmxbnc"}, bnc);

    add({"lcache1"}, switchVar([](int) -> int& { return LIBFLAGS.lcache1; }));
    add({"lcache2"}, switchVar([](int) -> int& { return LIBFLAGS.lcache2; }));
    add({"lerrswt"}, switchVar([](int) -> int& { return LIBFLAGS.lerrswt; }));

    using FK = FluidkArea;
    using CK = CubickArea;
    using C0 = Cp0coefArea;
    add({"accen"}, real<&FLUIDK, &FK::accen>());
    add({"acnpr"}, real<&CUBICK, &CK::acnpr>());
    add({"credcp0"}, real<&CP0COEF, &C0::credCp0>());
    // Aliases share one field, so a set of rhocpr also changes what dcrit and rhocfeq return.
    add({"dcrit", "rhocfeq", "rhocpr"}, real<&FLUIDK, &FK::dcrit>());
    add({"deos", "dxeos"}, real<&FLUIDK, &FK::dxeos>());
    add({"dipole"}, real<&FLUIDK, &FK::dipole>());
    add({"dtpn"}, real<&FLUIDK, &FK::dtpn>());
    add({"dtpv"}, real<&FLUIDK, &FK::dtpv>());
    // A set under any of the five names updates vz too: rhoz 10 gives vz 0.1, and rhoz 0 gives vz
    // 0 instead of a division by zero.
    add({"dzfeq", "d0feq", "rho0feq", "dz", "rhoz"}, with(real<&FLUIDK, &FK::rhoz>(), &followRhoz));
    add({"pcpr"}, real<&CUBICK, &CK::pcpr>());
    add({"pcrit", "pcfeq"}, real<&FLUIDK, &FK::pcrit>());
    add({"peos", "pxeos"}, real<&FLUIDK, &FK::pxeos>());
    add({"ptpn"}, real<&FLUIDK, &FK::ptpn>());
    add({"reos"}, real<&FLUIDK, &FK::reos>());
    // Built by hand because real() indexes its field by slot, while the gas constant is a single
    // value.
    Var r;
    r.kind = Kind::Real;
    r.index = Index::None;
    r.real = [](int) -> double& { return FLUIDK.r; };
    add({"rxgas", "r"}, r);
    add({"tcpr"}, real<&CUBICK, &CK::tcpr>());
    add({"tcrit", "tcfeq"}, real<&FLUIDK, &FK::tcrit>());
    add({"tmeos"}, real<&FLUIDK, &FK::tmeos>());
    add({"tnbp"}, real<&FLUIDK, &FK::tnbp>());
    add({"ttpn"}, real<&FLUIDK, &FK::ttpn>());
    add({"tredcp0"}, real<&CP0COEF, &C0::tredcp0>());
    add({"txeos"}, real<&FLUIDK, &FK::txeos>());
    add({"tzred", "t0feq", "tz"}, real<&FLUIDK, &FK::tz>());
    add({"wmas"}, real<&FLUIDK, &FK::wmas>());

    using FQ = FeqcoefArea;
    add({"afeq"}, feqRow<&FEQCOEF, &FQ::afeq>());
    add({"tifeq"}, feqRow<&FEQCOEF, &FQ::tifeq>());
    add({"difeq"}, feqRow<&FEQCOEF, &FQ::difeq>());
    // followL looks at the terms up to ntermf, so the count has to be in place before the
    // exponents are set.
    add({"dlifeq"}, with(feqRow<&FEQCOEF, &FQ::dlifeq>(), &followL));
    add({"alphafeq"}, feqRow<&FEQCOEF, &FQ::alphafeq>());
    add({"betafeq"}, feqRow<&FEQCOEF, &FQ::betafeq>());
    add({"gammafeq"}, feqRow<&FEQCOEF, &FQ::gammafeq>());
    add({"deltafeq"}, feqRow<&FEQCOEF, &FQ::deltafeq>());
    add({"acp0"}, cp0Row<&CP0COEF, &C0::acp0>());
    add({"ticp0"}, cp0Row<&CP0COEF, &C0::ticp0>());
    add({"prcoef"}, array(&slotRow<&CUBICK, &CK::prcoef>, kPrCoef, nullptr));
    // Neither row nor matrix is bound: the Fprkij mark is tested first in both transfers and leads
    // straight to CUBICK. Index::Pair makes PASSCMN demand that icomp and jcomp are both at least
    // 1.
    Var kij = array(nullptr, kPrPairPar, nullptr, Index::Pair);
    kij.special = Special::Fprkij;
    add({"fprkij"}, kij);

    // The composition derivatives: DERIVBUF and the part of the same result set it has no
    // room for.
    using DB = DerivbufArea;
    using DM = DerivbufMoreArea;
    // These vectors move all kMaxComp elements whatever the number of components in use, so a
    // shorter darr is refused even for a pure fluid.
    add({"daddn"}, derivVector<&DERIVBUFMORE, &DM::daddn>());
    add({"d2adbn"}, derivVector<&DERIVBUFMORE, &DM::d2adbn>());
    add({"d2addn"}, derivVector<&DERIVBUFMORE, &DM::d2addn>());
    add({"d2adtn"}, derivVector<&DERIVBUFMORE, &DM::d2adtn>());
    add({"daddx"}, derivVector<&DERIVBUFMORE, &DM::daddx>());
    add({"daddxitv"}, derivVector<&DERIVBUFMORE, &DM::daddxitv>());
    add({"dadtx"}, derivVector<&DERIVBUFMORE, &DM::dadtx>());
    add({"dadxi"}, derivVector<&DERIVBUFMORE, &DM::dadxi>());
    add({"dadxitv"}, derivVector<&DERIVBUFMORE, &DM::dadxitv>());
    add({"dddn"}, derivVector<&DERIVBUF, &DB::dddn>());
    add({"dlnfinidt"}, derivVector<&DERIVBUF, &DB::dlnfinidt>());
    add({"dlnfinidv"}, derivVector<&DERIVBUF, &DB::dlnfinidv>());
    add({"dmurdt"}, derivVector<&DERIVBUF, &DB::dmurdt>());
    add({"dpdn"}, derivVector<&DERIVBUF, &DB::dpdn>());
    add({"dpdxi"}, derivVector<&DERIVBUF, &DB::dpdxi>());
    add({"dphidp"}, derivVector<&DERIVBUF, &DB::dphidp>());
    add({"dphidt"}, derivVector<&DERIVBUF, &DB::dphidt>());
    add({"dtdn"}, derivVector<&DERIVBUF, &DB::dtdn>());
    add({"dvdn"}, derivVector<&DERIVBUF, &DB::dvdn>());
    add({"xlnfi"}, derivVector<&DERIVBUFMORE, &DM::xlnfi>());
    // icomp picks the second index: with icomp 3, darr[0] is element [1][3] and darr[1] is element
    // [2][3].
    add({"d2adnn"}, derivColumn<&DERIVBUF, &DB::d2adnn>());
    add({"d2adxn"}, derivColumn<&DERIVBUFMORE, &DM::d2adxn>());
    add({"d2adxntv"}, derivColumn<&DERIVBUFMORE, &DM::d2adxntv>());
    add({"dadxij"}, derivColumn<&DERIVBUFMORE, &DM::dadxij>());
    add({"dlnphiidxj"}, derivColumn<&DERIVBUFMORE, &DM::dlnphiidxj>());
    add({"ddrdxn"}, derivColumn<&DERIVBUFMORE, &DM::ddrdxn>());
    add({"dtrdxn"}, derivColumn<&DERIVBUFMORE, &DM::dtrdxn>());
    add({"dphidxj"}, derivColumn<&DERIVBUF, &DB::dphidxj>());
    add({"dphidnj"}, derivColumn<&DERIVBUF, &DB::dphidnj>());
    return t;
}

}  // namespace

const Var* findVar(std::string_view name) {
    // Built on the first look-up and not changed afterwards, so the returned pointers stay valid
    // until the program ends.
    static const std::vector<Row> table = buildTable();
    // The comparison is exact and the first match wins, so a new name must be in lower case and
    // not already used by another row.
    for (const Row& row : table)
        for (std::string_view n : row.names)
            if (n == name) return &row.var;
    return nullptr;
}

}  // namespace veltrix::passcmn
