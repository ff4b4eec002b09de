// Heat taken up by single-phase refrigerant in a part of one tube, by the effectiveness-NTU
// method against the air that crosses that part. Units: m, kg/s, kPa, K, kJ/kg, kW, kW/K.
#pragma once

namespace frimo {

// X below 1e-5 takes liquid properties, otherwise vapour. HLAYR 0 or less counts as no layer;
// a part without air flow exchanges no heat. UA1..UA4 and UA are the series conductances of
// the whole tube; UAP that of the part. Writes HREFT of the tube.
void SUBHT(const int& ICOIL, const int& IROW, const int& ITUBE, const double& LTUBE, const double& FRAC,
           const double& DTUBE, const int& ISUR, const double& M, const double& X, const double& P, const double& T,
           const double& HIN, const double& TIN, const double& AOUT, const double& AIN, const double& AWALL,
           const double& ABARE, const double& HCONT, const double& KWALL, const double& HFIN, const double& HLAYR,
           const double& TAIR, const double& CPAIR, const double& MAIR, double& UAP, double& MU, double& HOUT,
           double& Q, double& UA1, double& UA2, double& UA3, double& UA4, double& UA);

}  // namespace frimo
