// The closing look-up of a zone routine (TWOPHT, SUPHT): the state at its outlet pressure and
// enthalpy, which the section asks for again at once for its acceleration drop.
#pragma once

#include "properties/lookuphp.h"
#include "properties/lookupmemo.h"
#include "properties/lookupsat.h"
#include "support/compqual.h"
#include "support/samebits.h"

#include <veltrix.h>

namespace frimo {

// Molar quality and phase volumes of the latest closing look-up at (P, H molar), kept while the
// table alone answered it and the table, the library's generation and the bulk stand.
struct PartoutArea {
    bool valid = false;
    double P = 0, H = 0;
    unsigned long long gen = 0;
    TableKey table;
    int n = 0;  // REFMIX.NCOMP of the bulk; z[1..n] its fractions
    MoleFractions z{};
    double Q = 0, VL = 0, VV = 0;
};
inline PartoutArea PARTOUT;

// HPINTB of the bulk REFMIX.XMOLE, its answer kept.
inline void closingLookup(double P, double H, double& T, double& Q, MoleFractions& X, MoleFractions& Y,
                          double& VL, double& VV, double& HL, double& HV) {
    PartoutArea& k = PARTOUT;
    const long library = LOOKUPCNT.LIBRARY;
    HPINTB(P, H, REFMIX.XMOLE, T, Q, X, Y, VL, VV, HL, HV);
    k.valid = LOOKUPCNT.LIBRARY == library;
    k.P = P;
    k.H = H;
    k.gen = veltrix::libraryGeneration();
    k.table = currentTableKey();
    k.n = REFMIX.NCOMP;
    for (int i = 1; i <= k.n; ++i) k.z[i] = REFMIX.XMOLE[i];
    k.Q = Q;
    k.VL = VL;
    k.VV = VV;
}

// The kept closing answer when it stands for the bulk at (P, H), else null.
inline const PartoutArea* keptClosing(double P, double H) {
    const PartoutArea& k = PARTOUT;
    bool same = k.valid && sameBits(k.P, P) && sameBits(k.H, H) && k.gen == veltrix::libraryGeneration() &&
                k.table == currentTableKey() && k.n == REFMIX.NCOMP;
    for (int i = 1; same && i <= k.n; ++i) same = sameBits(k.z[i], REFMIX.XMOLE[i]);
    return same ? &k : nullptr;
}

}  // namespace frimo
