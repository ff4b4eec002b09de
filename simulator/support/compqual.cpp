/*
 * Turns molar qualities, volumes and compositions into mass-based ones and back by weighting each
 * phase with its mean molar mass, the sum of mole fraction times component molar mass.
 */
#include "support/compqual.h"

#include <cmath>

namespace frimo {

void SUMXY(const MoleFractions& A, const MoleFractions& B, double& S) { S = SUMXY(A, B); }

void MASMOL(int N, const MoleFractions& A, MoleFractions& B, double /*spare*/, MoleFractions& C) {
    double sum = 0.0;
    for (int j = 1; j <= N; ++j) sum += A[j] * B[j];
    for (int i = 1; i <= N; ++i) C[i] = A[i] * B[i] / sum;
    for (int i = N + 1; i <= 5; ++i) {
        C[i] = 0.0;
        B[i] = 0.0;
    }
}

void QBASIS(const MoleFractions& M, const double& Q, const MoleFractions& Z, const MoleFractions& X,
            const MoleFractions& Y, const double& VL, const double& VV, double& QM, double& VLM, double& VVM) {
    // Copied before an output is written, because QM, VLM or VVM may overwrite them.
    const double q = Q, vl = VL, vv = VV;
    // Near a single phase, or with nearly equal phase compositions, one molar mass serves both
    // phases and the quality carries over.
    if (q < 1e-4 || q > 0.9999 || std::abs(X[1] - Y[1]) < 0.005) {
        const double Mz = SUMXY(Z, M);
        QM = q;
        VLM = vl / Mz;
        VVM = vv / Mz;
        return;
    }
    const double Ml = SUMXY(X, M), Mv = SUMXY(Y, M);
    VLM = vl / Ml;
    VVM = vv / Mv;
    // With Ml = 50, Mv = 100 and q = 0.5 this gives 50 / (25 + 50) = 0.667.
    QM = Mv * q / ((1.0 - q) * Ml + Mv * q);
}

double QMASMO(double W, const MoleFractions& X, const MoleFractions& Y) {
    if (W < 1e-5 || W > 0.99999) return W;
    const double Ml = SUMXY(X, REFMIX.WMCOMP), Mv = SUMXY(Y, REFMIX.WMCOMP);
    return (W / Mv) / ((1.0 - W) / Ml + W / Mv);
}

}  // namespace frimo
