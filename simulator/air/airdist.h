// How the coil's air flow divides over the tubes: the share through each tube of the face row
// from the velocity profile, the one or two tubes of the row in front whose air reaches each
// deeper tube, and the fraction of a full fin strip at the edge tubes of every row.
#pragma once

#include "areas/coildat.h"

namespace frimo {

struct AirdistArea {
    PerCoil<PerTube<int>> IUPA{};     // rows 2 and deeper: first upstream tube
    PerCoil<PerTube<int>> IUPB{};     // second upstream tube, 0 when none
    PerCoil<PerTube<double>> WUPA{};  // share of IUPA's air that reaches the tube
    PerCoil<PerTube<double>> WUPB{};
    PerCoil<PerTube<double>> AIRSH{};  // share of the coil's air flow through the tube
    PerCoil<PerTube<double>> WSPR{};   // sum of the shares of the tube's air that the next row's
                                       // tubes take (WUPA/WUPB of those naming it), 0 for none
    PerCoil<PerTube<double>> EDGF{};   // air-side edge factor, 1
    PerCoil<PerTube<double>> FINSF{};  // fin-strip fraction, 1 for inner tubes
};
inline AirdistArea AIRDIST;

// Air shares and upstream tubes of coil icoil from the profile and geometry of COILDAT (after
// the circuitry set-up has fixed NROWS and NTOT); sets NTR1 to the longest row. A profile that
// carries no air is taken as uniform; above its last point the last velocity holds. A tube's
// air is divided over the next row's tubes in proportion to their WUPA/WUPB (the part a tube
// takes is WUPA / WSPR of IUPA's air), so every tube's air goes on whole.
void DISTR4(const int& icoil);

// Edge factors and fin-strip fractions of coil icoil.
void EDGFIN(const int& icoil);

// The part of upstream tube iup's air that enters a deeper tube naming it with weight w.
inline double upstreamPart(int icoil, int iup, double w) {
    const double spread = AIRDIST.WSPR[icoil][iup];
    return spread > 0 ? w / spread : 0.0;
}

}  // namespace frimo
