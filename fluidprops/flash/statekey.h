// The key of a value that a flash computes once for a composition and keeps: what the value
// depends on besides its own inputs. Compositions are 1-based.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/libgen.h"
#include "core/libstate.h"
#include "vxtypes.h"

namespace veltrix {

// The library generation (fluids, models, switches, reference state), the composition and
// the gas constant in force. Exact equality: a NaN never matches.
struct StateKey {
    std::uint64_t gen = 0;  // 0: no value kept
    PerComp<double> z{};
    double r = 0;

    static StateKey current(const double* x) {
        StateKey k;
        k.gen = LIBGEN.gen;
        k.r = FLUIDK.r;
        const int n = std::clamp(MIXSEL.numcomp, 0, kMaxComp);
        for (int i = 1; i <= n; ++i) k.z[i] = x[i];
        return k;
    }
    bool operator==(const StateKey&) const = default;
};

// A few kept values of type V under their keys; the oldest entry gives way.
template <class V, int N = 4>
struct KeptValues {
    std::array<StateKey, N> key{};
    std::array<V, N> value{};
    int next = 0;

    // same(v): the value's own inputs, which it keeps, match the call's.
    template <class Same>
    const V* find(const StateKey& k, Same same) const {
        for (int i = 0; i < N; ++i)
            if (key[i].gen != 0 && same(value[i]) && key[i] == k) return &value[i];
        return nullptr;
    }
    void keep(const StateKey& k, const V& v) {
        key[next] = k;
        value[next] = v;
        next = (next + 1) % N;
    }
};

}  // namespace veltrix
