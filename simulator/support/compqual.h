// Conversions between the molar basis of the property routines and the mass basis of the coil
// model, with the component molar masses WMCOMP of REFMIX (g/mol). Sums run over NCOMP.
#pragma once

#include <array>

#include "areas/ptable.h"

namespace frimo {

using MoleFractions = std::array<double, kMaxComp + 1>;

// Sum of A(i) B(i) over the components; 0 without components. Inline: the look-ups and the
// zones ask for it on every pass.
inline double SUMXY(const MoleFractions& A, const MoleFractions& B) {
    double s = 0.0;
    for (int i = 1; i <= REFMIX.NCOMP; ++i) s += A[i] * B[i];
    return s;
}
void SUMXY(const MoleFractions& A, const MoleFractions& B, double& S);

// C(i) = A(i) B(i) normalised over 1..N; C and B zeroed from N + 1 to 5. The fourth argument
// is not used.
void MASMOL(int N, const MoleFractions& A, MoleFractions& B, double spare, MoleFractions& C);

// Mass quality and specific phase volumes (m3/kg) from the molar ones. The outputs may share
// storage with Q, VL and VV.
void QBASIS(const MoleFractions& M, const double& Q, const MoleFractions& Z, const MoleFractions& X,
            const MoleFractions& Y, const double& VL, const double& VV, double& QM, double& VLM, double& VVM);

// Mass quality of molar quality Q, and the inverse; qualities near 0 or 1 pass unchanged.
inline double QMOMAS(double Q, const MoleFractions& X, const MoleFractions& Y) {
    if (Q < 1e-5 || Q > 0.99999) return Q;
    const double Ml = SUMXY(X, REFMIX.WMCOMP), Mv = SUMXY(Y, REFMIX.WMCOMP);
    return Mv * Q / ((1.0 - Q) * Ml + Mv * Q);
}
double QMASMO(double W, const MoleFractions& X, const MoleFractions& Y);

}  // namespace frimo
