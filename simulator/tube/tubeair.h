// Air-side balance of one tube once the march has its refrigerant heat: whether water or frost
// deposits on the tube and its fins, the sensible/latent split and the leaving air state.
#pragma once

#include "areas/airrow.h"

namespace frimo {

// What the balance of tube it of coil icoil in sweep isweep receives besides the tube's results
// (TUBERES QREFT, MAIRT, TRT and XRT), ABARE and LTUBE of SEGCOM and the geometry of COILDAT.
struct TubairIn {
    int icoil = 1, isweep = 0, it = 0;
    double cp = 0;             // the air's at the tube
    double tain = 0, win = 0;  // air values used at the tube
    double c2 = 0, c4 = 0;     // conductance sums refrigerant-to-wall and -to-layer surface, kW/K
    double h = 0;              // dry air-side coefficient (AIRHTC x FAHTC)
    double c = 0;              // AIRCOR factor
    double e = 0;              // fin efficiency
    double qsum = 0;           // heat sum of the tube's parts, for the imbalance line only
    double airmc = 0;          // corrected air mass flow of the sweep
    double tai = 0, pair = 0;  // the coil's inlet air
};

// Mean surface and wall temperatures of the tube.
struct TubairResult {
    double ts1 = 0, ts2 = 0;
};

// Writes TAT/WAT(out), QSENT, QLATT, QTOTT, IMBT of the tube, the tube's st.DTLAT, st.WETS (wet
// share of its surface) and st.HLAT, and books the tube into the means of its row (ROWMEAN).
void TUBAIR(const TubairIn& in, AirrowArea& st, TubairResult& out);

// Books a tube leaving air at taout/wout into the means of row ir: the air means weighted by
// the tube's air mass flow mair (kg/s), the surface temperatures ts1/ts2 by its two-phase
// share of length f2ph (0 for a tube that does not boil, or carries no refrigerant). The
// march calls this itself for unconnected tubes; TUBAIR does it otherwise.
void ROWMEAN(const int& ir, const double& wout, const double& taout, const double& ts1, const double& ts2,
             const double& f2ph, const double& mair, AirrowArea& st);

}  // namespace frimo
