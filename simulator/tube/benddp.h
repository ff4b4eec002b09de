// Extra pressure drop of a return bend that joins two tubes further apart than one tube pitch:
// the excess of the centre distance over the pitch, as a straight smooth tube, at the state
// leaving the feeding tube. Mass flux kg/(m2 s), lengths m, drops kPa.
#pragma once

namespace frimo {

// Drop between ITFROM (feeding) and ITTO (fed); 0 unless the excess length reaches 0.99 pitch.
void BENDDP(const int& ICOIL, const int& ITFROM, const int& ITTO, const double& G, const int& ISUR, double& DP);
// The excess length alone; 0 when it is below 0.2 pitch in magnitude.
void BENDLN(const int& ICOIL, const int& ITFROM, const int& ITTO, double& W);
// The same drop by the friction-factor and segment routines.
void BENDD2(const int& ICOIL, const int& ITFROM, const int& ITTO, const double& G, double& DP);

}  // namespace frimo
