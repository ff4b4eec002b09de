// A flash and its callers ask the property routines for the same few states again and again:
// the saturated liquid and vapour of a pressure (for its bounds, its phases' properties, the
// caller's enthalpies), the state a density solve has just found, its neighbour at the
// enhancement's reference temperature. The Helmholtz cache holds one state on either side of
// delta = 1 and the ideal part's one temperature, so states taken in turn evict each other;
// the parts of the last few states are kept here instead, each for its exact state.
#include "eos/statememo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/composition.h"
#include "core/libflags.h"
#include "core/libstate.h"
#include "core/refstate.h"
#include "core/statekey.h"

#include "eos/ardispatch.h"
#include "eos/idealgas.h"

namespace veltrix {

namespace {

// The ideal part's logarithm is taken at a floor below this density (tdprops.cpp).
constexpr double kDensityFloor = 1e-40;

// Every residual order any of the routines reads; one pass over the terms forms them all, each
// value bit for bit the one a set of fewer orders gives (as the ideal part's). The ideal part's
// orders are formed as asked: the heat capacities leave out its logarithm.
constexpr int kResidualIds[] = {ordId(0, 0), ordId(0, 1), ordId(1, 0), ordId(1, 1), ordId(0, 2), ordId(2, 0)};

// The reference state the ideal part's orders carry (its offsets, and the point of its
// logarithm), which SETREF works out within its generation.
struct Reference {
    PerComp<double> hoff{}, soff{}, tref{}, dref{};

    void take() {
        const RefstateArea& r = REFSTATE;
        for (int i = 1, n = count(); i <= n; ++i) {
            hoff[i] = r.hoff[i];
            soff[i] = r.soff[i];
            tref[i] = r.tref[i];
            dref[i] = r.dref[i];
        }
    }
    bool current() const {
        const RefstateArea& r = REFSTATE;
        for (int i = 1, n = count(); i <= n; ++i)
            if (!(hoff[i] == r.hoff[i] && soff[i] == r.soff[i] && tref[i] == r.tref[i] && dref[i] == r.dref[i]))
                return false;
        return true;
    }
    static int count() { return ncomp(); }
};

struct Kept {
    StateKey key;
    double t = 0, d = 0;
    unsigned ideal = 0;  // the ideal orders formed, under ref
    Reference ref;
    double rOut = 0;  // the gas constant forming left
    std::uint64_t used = 0;
    StateOrders parts;
};

// Eight states, the least recently used giving way: a pressure's flashes and the calls around
// them cycle through some six.
struct Memo {
    std::array<Kept, 8> entry{};
    std::uint64_t clock = 0;

    Kept* find(double t, double d, const double* x) {
        for (Kept& k : entry)
            if (k.t == t && k.d == d && k.key.holds(x)) {
                k.used = ++clock;
                return &k;
            }
        return nullptr;
    }
    Kept& place(const double* x) {
        Kept* oldest = &entry[0];
        for (Kept& k : entry)
            if (k.used < oldest->used) oldest = &k;
        // In place: holds() reads the composition's first numcomp fractions alone.
        StateKey& key = oldest->key;
        key.gen = LIBGEN.gen;
        key.r = FLUIDK.r;
        for (int i = 1, n = Reference::count(); i <= n; ++i) key.z[i] = x[i];
        oldest->used = ++clock;
        return *oldest;
    }
};

Memo memo;

// A single Helmholtz equation, or the multi-fluid model over Helmholtz equations alone: their
// parts depend on the state, the composition and the generation only.
bool served(const double* x) {
    const MixselArea& ms = MIXSEL;
    const int icomp = PURECMP(x);
    if (icomp != 0) return icomp > 0 && icomp <= kMaxSlot && ms.kfamk[icomp] == kFamFEQ;
    if (ms.kfammix != kFamHMX) return false;
    const int nc = ncomp();
    for (int i = 1; i <= nc; ++i)
        if (x[i] > 1e-12 && ms.kfamk[i] != kFamFEQ) return false;
    return true;
}

// The ideal orders in want that k lacks under the reference state in force.
void formIdeal(double t, double d, const double* x, unsigned want, Kept& k) {
    if (k.ideal != 0 && !k.ref.current()) k.ideal = 0;
    const unsigned need = want & ~k.ideal;
    if (need == 0) return;
    int ids[3], n = 0;
    for (int order = 0; order < 3; ++order)
        if (need & (1u << order)) ids[n++] = ordId(order, 0);
    A0DERVSET(OrderIds(ids, n), t, d, x, k.parts.a0);
    if (k.ideal == 0) k.ref.take();
    k.ideal |= need;
}

}  // namespace

const StateOrders* stateOrders(double t, double d, const double* x, unsigned ideal) {
    if (LIBFLAGS.lcache1 == 0 || !(t > 0) || !(t <= 1e15) || !(d >= kDensityFloor) || !std::isfinite(d) || !served(x))
        return nullptr;
    if (Kept* k = memo.find(t, d, x)) {
        if (ideal != 0) formIdeal(t, d, x, ideal, *k);
        FLUIDK.r = k->rOut;
        return &k->parts;
    }
    Kept& k = memo.place(x);
    k.t = t;
    k.d = d;
    k.ideal = 0;
    double tred = 0, dred = 0;
    REDPAR(x, tred, dred);
    if (ideal != 0) formIdeal(t, d, x, ideal, k);
    ARDERVSET(kResidualIds, tred / t, d / dred, x, k.parts.ar);
    k.rOut = FLUIDK.r;
    return &k.parts;
}

}  // namespace veltrix
