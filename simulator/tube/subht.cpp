/*
 * Takes single-phase properties at one given state, liquid or vapour, turns them into a
 * refrigerant coefficient, joins that in UACALC with the wall and the air side, and gets the heat
 * from the effectiveness at the part's share of the conductance.
 */
#include "tube/subht.h"

#include <limits>

#include "areas/hxareas.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"

#include "air/airdist.h"
#include "air/fins.h"

#include "tube/refhtc.h"

namespace frimo {

void SUBHT(const SubhtIn& in, const SegcomArea& seg, SubhtResult& out) {
    double VL = 0, VV = 0;
    TPVTB(in.P, in.T, REFMIX.XMOLE, VL, VV);
    const bool liquid = in.X < 1e-5;
    const double V = liquid ? VL : VV;

    double h = 0, cv = 0, cpMol = 0, w = 0;
    TVPROP(5, in.T, V, REFMIX.XMOLE, h, cv, cpMol, w);
    const double cp = cpMol / REFMIX.WMMIX;
    double k = 0;
    TRNTB(0.0, in.T, in.P, 0.0, REFMIX.XMOLE, out.MU, k, liquid ? 0 : 1);

    TUBERES.HREFT[in.ITUBE] = HTISUR(cp, out.MU, k, in.M, seg.DTUBE, seg.LTUBE, seg.ISUR);

    // A layer of no thickness adds no resistance.
    const double layer = in.HLAYR > 0.0 ? in.HLAYR : std::numeric_limits<double>::infinity();
    UACALC(seg.AOUT, seg.AIN, seg.AWALL, seg.ABARE, TUBERES.HREFT[in.ITUBE], seg.HCONT, seg.KWALL, seg.HFIN, layer,
           TUBERES.HAIRT[in.ITUBE], out.UA1, out.UA2, out.UA3, out.UA4, out.UA);
    // FRAC and EDGF scale UAP alone; UA1 to UA4 and UA go back to the caller unscaled.
    out.UAP = out.UA * in.FRAC * AIRDIST.EDGF[in.ICOIL][in.ITUBE];

    // Leaving only now keeps MU, HREFT and the conductances set when no air flows.
    if (in.MAIR <= 0.0) {
        out.Q = 0.0;
        out.HOUT = in.HIN;
        return;
    }
    double cmin = 0, eps = 0;
    EPSNTU(2, cp, in.CPAIR, in.M, in.MAIR, out.UAP, cmin, eps);
    out.Q = (in.TAIR - in.TIN) * cmin * eps;
    out.HOUT = out.Q / in.M + in.HIN;
}

}  // namespace frimo
