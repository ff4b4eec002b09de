// Codes 420 to 469: the properties of one component k of the loaded system (1 <= k <=
// numcomp; any other k stores nothing and reports nothing).
#include <array>
#include <string>

#include "core/fldinfo.h"
#include "core/libstate.h"
#include "core/refstate.h"

#include "eos/fugacity.h"
#include "eos/phiderv.h"

#include "transport/trnprp.h"

#include "call/pbcwork.h"

namespace veltrix {

namespace {

using CompArray = std::array<double, kMaxComp + 1>;

// Constants of the fluid data, 421..440 (nullptr: no constant at that code).
const PerSlot<double>* slotConstant(int c) {
    const FluidkArea& f = FLUIDK;
    const FldinfoArea& i = FLDINFO;
    switch (c) {
    case 421: return &f.tcrit;
    case 422: return &f.pcrit;
    case 423: return &f.dcrit;
    case 424: return &i.tctrue;
    case 425: return &i.dctrue;
    case 426: return &f.ttpn;
    case 427: return &f.ptpn;
    case 428: return &f.dtpn;
    case 429: return &f.tnbp;
    case 430: return &f.reos;
    case 431: return &f.wmas;
    case 432: return &f.accen;
    case 437: return &f.dipole;
    case 438: return &i.hcombust;
    case 439: return &i.gwp;
    case 440: return &i.odp;
    default: return nullptr;
    }
}

// Codes 433 to 436 lie inside slotConstant's range but come from the reference-state area, so
// pbcComponent asks here once slotConstant has returned nullptr.
const PerComp<double>* referenceValue(int c) {
    const RefstateArea& r = REFSTATE;
    switch (c) {
    case 433: return &r.tref;
    case 434: return &r.dref;
    case 435: return &r.hoff;
    case 436: return &r.soff;
    default: return nullptr;
    }
}

// Reads what trnParts() holds, so w.trnprp() has to run first. The default case serves 447,
// because the caller admits 441 to 447 only.
double transportPart(int c, int k) {
    const TrnpartsArea& t = trnParts();
    const std::size_t i = static_cast<std::size_t>(k);
    switch (c) {
    case 441: return t.eta0[i];
    case 442: return t.etab[i];
    case 443: return t.etar[i];
    case 444: return t.etac[i];
    case 445: return t.tcx0[i];
    case 446: return t.tcxr[i];
    default: return t.tcxc[i];
    }
}

// 449..451: element k of the fugacity routines, per code.
int fugacity(int c, int k, PbcWork& w, double* value) {
    // Zeroed, so an element the routine leaves unset reads as 0; the extra element lets k index
    // directly from 1.
    CompArray out{};
    int m = 0;
    if (c == 449)
        FUGTD(w.t, w.d, w.z, out.data(), m, *w.errmsg);
    else if (c == 450)
        FCOEFS(w.t, w.d, w.z, out.data(), m, *w.errmsg);
    else
        MUCOMP(w.t, w.d, w.z, out.data(), m, *w.errmsg);
    *value = out[static_cast<std::size_t>(k)];
    return m;
}

}  // namespace

int pbcComponent(int c, int k, PbcWork& w, double* value) {
    const int nc = MIXSEL.numcomp;
    // Has to stay ahead of the table reads below, which index with k unchecked.
    if (k < 1 || k > nc) return 0;
    const std::size_t i = static_cast<std::size_t>(k);
    if (const PerSlot<double>* v = slotConstant(c)) {
        *value = (*v)[i];
        return 0;
    }
    if (const PerComp<double>* v = referenceValue(c)) {
        *value = (*v)[i];
        return 0;
    }
    if (c >= 441 && c <= 447) {
        // Must precede transportPart. If an earlier code of this call already ran the evaluation,
        // m is 0 here, so its message is not joined twice.
        const int m = w.trnprp();
        *value = transportPart(c, k);
        return m;
    }
    if (c >= 449 && c <= 451) return fugacity(c, k, w, value);
    int m = 0;
    switch (c) {
    // PBCJOIN takes 999 as an error above 100, so it displaces a kept number of 100 or below.
    case 448: return 999;  // K: a name without a value
    case 452:
    case 453:
        // One PHIDERV call fills both arrays, so 452 and 453 share it at any k; only the code that
        // triggers it returns its message.
        if (!w.phiDone) {
            w.phiDone = true;
            PHIDERV(1, w.t, w.d, w.z, w.dadn.data(), w.dnadn.data(), m, *w.errmsg);
        }
        *value = c == 452 ? w.dadn[i] : w.dnadn[i];
        return m;
    case 455: *value = nc == 1 ? 1.0 : w.z[k]; break;
    case 456:
        if (nc == 1) {
            *value = 1;
        } else {
            // Mass fractions depend on the whole composition, so all are converted and element k
            // is taken. Nothing is stored in w: each 456 code converts again.
            CompArray xm{};
            double wm = 0;
            MOL2MAS(w.z, xm.data(), wm);
            *value = xm[i];
        }
        break;
    default: break;  // X (454): an accepted name without a value
    }
    return m;
}

}  // namespace veltrix
