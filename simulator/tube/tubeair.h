// Air-side balance of one tube once the march has its refrigerant heat: whether water or frost
// deposits on the tube and its fins, the sensible/latent split and the leaving air state.
#pragma once

#include "areas/airrow.h"

namespace frimo {

// Balance of tube it of coil icoil in sweep isweep. Reads QREFT, MAIRT, TRT and XRT of the
// tube from TUBERES, ABARE and LTUBE from SEGCOM, the geometry from COILDAT; cp is the air's
// at the tube, tain/win the air values used at the tube, c2/c4 the tube's conductance sums
// refrigerant-to-wall and refrigerant-to-layer-surface (kW/K), h the dry air-side coefficient
// (AIRHTC x FAHTC), c the AIRCOR factor, e the fin efficiency, qsum the heat sum of the tube's
// parts (for the imbalance line only), airmc the corrected air mass flow of the sweep, tai and
// pair the coil's inlet air. Writes TAT/WAT(out), QSENT, QLATT, QTOTT, IMBT of the tube, the
// tube's st.DTLAT, st.WETS (wet share of its surface) and st.HLAT, returns the mean surface
// and wall temperatures ts1, ts2, and books the tube into the means of its row (ROWMEAN).
void TUBAIR(const int& icoil, const int& isweep, const int& it, const double& cp, const double& tain, const double& win,
            const double& c2, const double& c4, const double& h, const double& c, const double& e, const double& qsum,
            const double& airmc, const double& tai, const double& pair, AirrowArea& st, double& ts1, double& ts2);

// Books a tube leaving air at taout/wout into the means of row ir: the air means weighted by
// the tube's air mass flow mair (kg/s), the surface temperatures ts1/ts2 by its two-phase
// share of length f2ph (0 for a tube that does not boil, or carries no refrigerant). The
// march calls this itself for unconnected tubes; TUBAIR does it otherwise.
void ROWMEAN(const int& ir, const double& wout, const double& taout, const double& ts1, const double& ts2,
             const double& f2ph, const double& mair, AirrowArea& st);

}  // namespace frimo
