#include "tube/subht.h"

#include "air/airdist.h"
#include "air/fins.h"
#include "areas/hxareas.h"
#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "tube/refhtc.h"

#include <limits>

namespace frimo {

void SUBHT(const int& ICOIL, const int& IROW, const int& ITUBE, const double& LTUBE, const double& FRAC,
           const double& DTUBE, const int& ISUR, const double& M, const double& X, const double& P, const double& T,
           const double& HIN, const double& TIN, const double& AOUT, const double& AIN, const double& AWALL,
           const double& ABARE, const double& HCONT, const double& KWALL, const double& HFIN, const double& HLAYR,
           const double& TAIR, const double& CPAIR, const double& MAIR, double& UAP, double& MU, double& HOUT,
           double& Q, double& UA1, double& UA2, double& UA3, double& UA4, double& UA) {
    (void)IROW;
    double VL = 0, VV = 0;
    TPVTB(P, T, REFMIX.XMOLE, VL, VV);
    const bool liquid = X < 1e-5;
    const double V = liquid ? VL : VV;

    double h = 0, cv = 0, cpMol = 0, w = 0;
    TVPROP(5, T, V, REFMIX.XMOLE, h, cv, cpMol, w);
    const double cp = cpMol / REFMIX.WMMIX;
    double k = 0;
    TRNTB(0.0, T, P, 0.0, REFMIX.XMOLE, MU, k, liquid ? 0 : 1);

    TUBERES.HREFT[ITUBE] = HTISUR(cp, MU, k, M, DTUBE, LTUBE, ISUR);

    // A layer of no thickness adds no resistance.
    const double layer = HLAYR > 0.0 ? HLAYR : std::numeric_limits<double>::infinity();
    UACALC(AOUT, AIN, AWALL, ABARE, TUBERES.HREFT[ITUBE], HCONT, KWALL, HFIN, layer, TUBERES.HAIRT[ITUBE], UA1, UA2,
           UA3, UA4, UA);
    UAP = UA * FRAC * AIRDIST.EDGF[ICOIL][ITUBE];

    if (MAIR <= 0.0) {
        Q = 0.0;
        HOUT = HIN;
        return;
    }
    double cmin = 0, eps = 0;
    EPSNTU(2, cp, CPAIR, M, MAIR, UAP, cmin, eps);
    Q = (TAIR - TIN) * cmin * eps;
    HOUT = Q / M + HIN;
}

}  // namespace frimo
