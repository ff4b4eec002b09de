/*
 * Runs the bulk's enthalpy look-up and keeps its molar quality and phase volumes in one slot,
 * handed back only while the stored key still matches bit for bit.
 */
#include "tube/partout.h"

namespace frimo {

namespace {

PartoutArea PARTOUT;  // the latest closing look-up of a zone routine

}  // namespace

void closingLookup(double P, double H, double& T, double& Q, MoleFractions& X, MoleFractions& Y, double& VL, double& VV,
                   double& HL, double& HV) {
    PartoutArea& k = PARTOUT;
    const long library = propertyMemos().counts.LIBRARY;
    HPINTB(P, H, REFMIX.XMOLE, T, Q, X, Y, VL, VV, HL, HV);
    // An unchanged library count means the table alone answered; otherwise the key is stored
    // invalid.
    k.key.take(P, H, propertyMemos().counts.LIBRARY == library);
    k.Q = Q;
    k.VL = VL;
    k.VV = VV;
}

const PartoutArea* keptClosing(double P, double H) { return PARTOUT.key.answers(P, H) ? &PARTOUT : nullptr; }

void resetClosing() { PARTOUT = PartoutArea{}; }

}  // namespace frimo
