// Residual Helmholtz energy dispatch by model family, reducing values and the gas constant.
#include "eos/ardispatch.h"

#include <algorithm>

#include "vxtypes.h"

#include "core/composition.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"

#include "eos/aga8.h"
#include "eos/arfeq.h"
#include "eos/prmodel.h"

namespace veltrix {

namespace {

// The multi-fluid reducing values of the last mixture compositions REDPAR was asked for:
// every Helmholtz evaluation asks again, mostly for a few compositions in turn (a phase's, the
// other phase's, the bulk's). An entry stands for its exact fractions, the component count,
// the pure-component choice and the model switches, within one library generation (every
// setup, pair-parameter change, model switch and CLRSTATE starts a new one).
struct RedparEntry {
    std::array<double, kMaxComp + 1> x{};
    double tred = 0, dred = 0;
};
constexpr int kRedparEntries = 4;
struct RedparcacheArea {
    std::uint64_t gen = 0;                           // generation of the entries; 0: none
    int numcomp = 0, ipure = 0, fam = 0, laga8 = 0;  // what every entry was formed under
    int count = 0;                                   // entries in use: 0..count-1
    int last = 0;                                    // the entry found or made last, looked at first
    int next = 0;                                    // the entry the next composition takes
    std::array<RedparEntry, kRedparEntries> entry{};
    std::string herr;  // message buffer of RDXHMX, kept so that none is made per call
};
RedparcacheArea REDPARCACHE;

constexpr double kRGerg = 8.314472;  // GERG-2008 is tied to this constant
constexpr double kRAga8 = 8.31451;   // the AGA8 report's constant, with which its check values hold

bool gergOrAga8() { return SETUPAREA.lgerg08 != 0 || AGA8STATE.laga8 != 0; }
double modelGasConstant() { return AGA8STATE.laga8 != 0 ? kRAga8 : kRGerg; }

// The entry of x when REDPAR has formed the multi-fluid (or AGA8) reducing values of x in this
// generation, under today's component count, pure-component choice and model switches; else
// null. x is then a mixture composition (PURECMP gives 0 for it).
const RedparEntry* reducingEntry(const double* x) {
    RedparcacheArea& c = REDPARCACHE;
    const MixselArea& ms = MIXSEL;
    if (c.gen != LIBGEN.gen || c.numcomp != ms.numcomp || c.ipure != ms.ipure || c.fam != ms.kfammix ||
        c.laga8 != AGA8STATE.laga8)
        return nullptr;
    const int nc = ncomp();
    auto holds = [&](const RedparEntry& e) {
        int i = 1;
        while (i <= nc && e.x[i] == x[i]) ++i;
        return i > nc;
    };
    if (c.count == 0) return nullptr;
    if (holds(c.entry[c.last])) return &c.entry[c.last];
    for (int n = 0; n < c.count; ++n) {
        if (n != c.last && holds(c.entry[n])) {
            c.last = n;
            return &c.entry[n];
        }
    }
    return nullptr;
}

// The multi-fluid (or AGA8) reducing values of a mixture composition x, kept for later calls.
void mixtureReducing(const double* x, double& tred, double& dred) {
    RedparcacheArea& c = REDPARCACHE;
    const MixselArea& ms = MIXSEL;
    int ierr = 0;
    RDXHMX(0, 0, 0, x, tred, dred, ierr, c.herr);
    // An unknown mixing rule records its error on every call, as before: no entry.
    if (ierr != 0) return;
    if (c.gen != LIBGEN.gen || c.numcomp != ms.numcomp || c.ipure != ms.ipure || c.fam != ms.kfammix ||
        c.laga8 != AGA8STATE.laga8) {
        c.gen = LIBGEN.gen;
        c.numcomp = ms.numcomp;
        c.ipure = ms.ipure;
        c.fam = ms.kfammix;
        c.laga8 = AGA8STATE.laga8;
        c.count = 0;
        c.next = 0;
    }
    c.last = c.next;
    c.next = (c.next + 1) % kRedparEntries;
    if (c.count < kRedparEntries) ++c.count;
    RedparEntry& e = c.entry[c.last];
    const int nc = ncomp();  // as RDXHMX counts them
    for (int i = 1; i <= nc; ++i) e.x[i] = x[i];
    e.tred = tred;
    e.dred = dred;
}

}  // namespace

double ARCOMP(int icomp, int itau, int idel, double tau, double delta) {
    if (icomp < 0 || icomp > kMaxSlot) return kNoModel;
    switch (MIXSEL.kfamk[icomp]) {
    case kFamFEQ: return ARFEQ(icomp, itau, idel, tau, delta);
    case kFamPR:
    case kFamPR3: return ARPRK(icomp, itau, idel, tau, delta);
    case kFamECS: return ARECS(icomp, itau, idel, tau, delta);
    default: return kNoModel;
    }
}

double ARDERV(int itau, int idel, double tau, double delta, const double* x) {
    const int icomp = PURECMP(x);
    if (icomp != 0) return ARCOMP(icomp, itau, idel, tau, delta);
    const int fam = MIXSEL.kfammix;
    if (fam == kFamHMX) {
        if (!fixedGasConstant()) SETRGAS(x);
        return ARHMX(itau, idel, tau, delta, x, true);
    }
    if (AGA8STATE.laga8 != 0) return ARAGA8(itau, idel, tau, delta, x);
    if (fam == kFamPR3 || fam == kFamPR) return ARPRMX(itau, idel, tau, delta, x);
    return kNoModel;
}

bool residualModelFor(const double* x) {
    // The families ARCOMP serves.
    const auto served = [](int slot) {
        const int f = MIXSEL.kfamk[slot];
        return f == kFamFEQ || f == kFamPR || f == kFamPR3 || f == kFamECS;
    };
    const int icomp = PURECMP(x);
    if (icomp != 0) return icomp > 0 && icomp <= kMaxSlot && served(icomp);
    const int fam = MIXSEL.kfammix;
    if (fam == kFamHMX) {
        const int nc = ncomp();
        for (int i = 1; i <= nc; ++i)
            if (x[i] > 1e-12 && !served(i)) return false;  // the parts ARHMX adds up
        return true;
    }
    return AGA8STATE.laga8 != 0 || fam == kFamPR3 || fam == kFamPR;
}

void arcompEach(int icomp, OrderIds ids, double tau, double delta, double* out) {
    for (int id : ids) out[id] = ARCOMP(icomp, id % 4, id / 4, tau, delta);
}

void ARDERVSET(OrderIds ids, unsigned mask, double tau, double delta, const double* x, double* out, MixParts* parts) {
    if (parts != nullptr) parts->formed = false;
    const int icomp = PURECMP(x);
    if (icomp != 0) {
        ARCOMPSET(icomp, ids, mask, tau, delta, out);
        return;
    }
    if (MIXSEL.kfammix == kFamHMX) {
        // Components of other families keep their one-by-one order of calls.
        bool feq = true;
        const int nc = ncomp();
        for (int i = 1; feq && i <= nc; ++i) feq = !(x[i] > 1e-12) || MIXSEL.kfamk[i] == kFamFEQ;
        if (feq) {
            if (!fixedGasConstant()) SETRGAS(x);
            ARHMXSET(ids, tau, delta, x, out, true, parts);
            return;
        }
    }
    for (int id : ids) out[id] = ARDERV(id % 4, id / 4, tau, delta, x);
}

void SETRGAS(const double* x) {
    FluidkArea& fk = FLUIDK;
    const MixselArea& ms = MIXSEL;
    if (gergOrAga8()) {
        fk.r = modelGasConstant();
    } else if (fixedGasConstant()) {
        fk.r = kRDefault;
    } else if (ms.numcomp <= 1) {
        fk.r = fk.reos[1];
    } else if (ms.ipure > 0 && ms.ipure <= kMaxComp) {
        fk.r = fk.reos[ms.ipure];
    } else {
        double sum = 0;
        const int nc = ms.numcomp < kMaxComp ? ms.numcomp : kMaxComp;
        for (int i = 1; i <= nc; ++i) sum += x[i] * fk.reos[i];
        fk.r = sum < 1e-10 ? kRDefault : sum;
    }
}

void RMIXGAS(const double* x, double& rgas) {
    SETRGAS(x);
    rgas = FLUIDK.r;
}

void REDPAR(const double* x, double& tred, double& dred) {
    FluidkArea& fk = FLUIDK;
    // A mixture composition met before: no scan for a single component.
    const bool mixture = MIXSEL.numcomp >= 2 && MIXSEL.ipure < 1;
    const RedparEntry* e = mixture ? reducingEntry(x) : nullptr;
    const int icomp = e != nullptr ? 0 : PURECMP(x);
    if (e != nullptr) {
        tred = e->tred;
        dred = e->dred;
    } else if (icomp != 0) {
        tred = fk.tz[icomp];
        dred = fk.rhoz[icomp];
    } else {
        tred = 300;
        dred = 1;
        const int fam = MIXSEL.kfammix;
        if (fam == kFamHMX || AGA8STATE.laga8 != 0) {
            mixtureReducing(x, tred, dred);
        } else if (fam == kFamPR3 || fam == kFamPR) {
            REDPR(x, tred, dred);
        }
    }
    if (!(tred > 0)) tred = 300;
    if (!(dred > 0)) dred = 1;
    if (gergOrAga8()) {
        fk.r = modelGasConstant();
    } else if (fixedGasConstant()) {
        fk.r = kRDefault;
    } else if (icomp != 0) {
        fk.r = fk.reos[icomp];
    }
}

}  // namespace veltrix
