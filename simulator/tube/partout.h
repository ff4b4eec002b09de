// The closing look-up of a zone routine (TWOPHT, SUPHT): the state at its outlet pressure and
// enthalpy, which the section asks for again at once for its acceleration drop.
#pragma once

#include <veltrix.h>

#include "support/compqual.h"
#include "support/samebits.h"

#include "properties/lookuphp.h"
#include "properties/lookupmemo.h"
#include "properties/lookupsat.h"

namespace frimo {

// What a kept table answer for the bulk at (P, H) stands on: the exact inputs, the table, the
// library's generation and the bulk's fractions. It stands only while the table alone gave it,
// so the library still sees every call it saw before.
struct BulkStateKey {
    bool valid = false;
    double P = 0, H = 0;
    unsigned long long gen = 0;
    TableKey table;
    int n = 0;  // REFMIX.NCOMP of the bulk; z[1..n] its fractions
    MoleFractions z{};

    // The answer at (p, h) was just formed; tableAlone: without the library.
    void take(double p, double h, bool tableAlone) {
        valid = tableAlone;
        P = p;
        H = h;
        gen = veltrix::libraryGeneration();
        table = currentTableKey();
        n = REFMIX.NCOMP;
        for (int i = 1; i <= n; ++i) z[i] = REFMIX.XMOLE[i];
    }
    bool answers(double p, double h) const {
        bool same = valid && sameBits(P, p) && sameBits(H, h) && gen == veltrix::libraryGeneration() &&
                    table == currentTableKey() && n == REFMIX.NCOMP;
        for (int i = 1; same && i <= n; ++i) same = sameBits(z[i], REFMIX.XMOLE[i]);
        return same;
    }
};

// Molar quality and phase volumes of the latest closing look-up at (P, H molar).
struct PartoutArea {
    BulkStateKey key;
    double Q = 0, VL = 0, VV = 0;
};

// HPINTB of the bulk REFMIX.XMOLE, its answer kept.
void closingLookup(double P, double H, double& T, double& Q, MoleFractions& X, MoleFractions& Y, double& VL, double& VV,
                   double& HL, double& HV);

// The kept closing answer when it stands for the bulk at (P, H), else null.
const PartoutArea* keptClosing(double P, double H);

// Forgets the kept answer.
void resetClosing();

}  // namespace frimo
