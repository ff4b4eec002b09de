// The values a slot's transport part gave at the last few states, for the routine that keeps
// them (each in its own .cpp): a transport call and its callers ask for one state's parts
// several times over (a conductivity's enhancement asks for the viscosity just formed, the
// simulator for the same saturated pair again).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/statekey.h"

namespace veltrix {

// An entry stands for slot k at exactly (t, d) under the gas constant r in force before it was
// formed (the enhancement's equation-of-state calls read it), within the library generation;
// the least recently used gives way. Off with the previous-call caches.
template <class V, int N = 4> class SlotStates {
public:
    const V* find(int k, double t, double d) {
        if (LIBFLAGS.lcache2 == 0) return nullptr;
        for (Entry& e : entry_)
            if (e.t == t && e.d == d && e.k == k && e.gen == LIBGEN.gen && e.r == FLUIDK.r) {
                e.used = ++clock_;
                return &e.value;
            }
        return nullptr;
    }
    // The entry for a value formed at (k, t, d) under r, which the caller fills in place.
    V& place(int k, double t, double d, double r) {
        Entry* oldest = &entry_[0];
        for (Entry& e : entry_)
            if (e.used < oldest->used) oldest = &e;
        *oldest = Entry{LIBGEN.gen, k, t, d, r, ++clock_, V{}};
        return oldest->value;
    }

private:
    struct Entry {
        std::uint64_t gen = 0;
        int k = 0;
        double t = 0, d = 0, r = 0;
        std::uint64_t used = 0;
        V value{};
    };
    std::array<Entry, N> entry_{};
    std::uint64_t clock_ = 0;
};

// Watches a part's evaluation: whether it may stand for a later one, having recorded no
// error, set no code and left the hand-over values of the enhancement alone.
class EvalWatch {
public:
    explicit EvalWatch(const double& a, const double& b) : a_(a), b_(b), a0_(a), b0_(b) { watch_.begin(); }
    bool clean(int errcode) {
        ErrRecord rec;
        const bool quiet = watch_.end(rec) && !rec.set;
        return quiet && errcode == 0 && a_ == a0_ && b_ == b0_;
    }

private:
    RecordWatch watch_;
    const double &a_, &b_;
    double a0_, b0_;
};

}  // namespace veltrix
