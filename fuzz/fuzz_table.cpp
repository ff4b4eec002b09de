// The property-table reader on arbitrary bytes as the table selector file and, for a table it
// accepted, the look-ups: start-up's fluid set-up from the table's components, then states at
// the edges and the middle of the ranges the header gives.
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "program/simmain.h"

#include "harness.h"

namespace {

void lookups() {
    using namespace frimo;
    const PtableArea& t = PTABLE;
    const MoleFractions z = REFMIX.XMOLE;
    const double ps[] = {t.PLOWER, 0.5 * (t.PLOWER + t.PUPPER), t.PUPPER};
    const double hs[] = {t.HLOWER, 0.5 * (t.HLOWER + t.HUPPER), t.HUPPER};
    const double ts[] = {t.TLOWER, 0.5 * (t.TLOWER + t.TUPPER), t.TUPPER};
    double T = 0, Q = 0, V = 0, VL = 0, VV = 0, H = 0, HL = 0, HV = 0, P = 0;
    int ierr = 0;
    for (const double p : ps) {
        for (const double h : hs) {
            MoleFractions x{}, y{};
            HPINTB(p, h, z, T, Q, x, y, VL, VV, HL, HV);
        }
        for (const double temp : ts) {
            MoleFractions x{}, y{};
            TPINTB(temp, p, z, Q, x, y, V, VL, VV, H, HL, HV);
        }
        for (const bool bubble : {true, false}) {
            MoleFractions x = z, y = z;
            BBLPTB(p, x, y, T, VL, VV, bubble, ierr);
        }
    }
    for (const double temp : ts) {
        for (const bool bubble : {true, false}) {
            MoleFractions x = z, y = z;
            TSATTB(temp, x, y, P, VL, VV, bubble, ierr);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::workingFolder();
    fuzz::put("Table/Table.evp", data, size);
    frimo::RUNCTL = frimo::RunctlArea{};
    frimo::RUNCTL.IQUIET = 1;  // the quiet build: no stop at a saturation look-up above pc
    frimo::clearMixture(false);
    fuzz::call([] {
        if (!frimo::readTableFiles()) return;
        frimo::setUpFluids();
        lookups();
    });
    return 0;
}
