// The key of a value that the library computes once for a composition and keeps: what the
// value depends on besides its own inputs. Compositions are 1-based.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "vxtypes.h"

#include "core/errors.h"
#include "core/libgen.h"
#include "core/libstate.h"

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
        const int n = ncomp();
        for (int i = 1; i <= n; ++i) k.z[i] = x[i];
        return k;
    }
    bool operator==(const StateKey&) const = default;
    // *this == current(x), without forming the key.
    bool holds(const double* x) const {
        if (gen != LIBGEN.gen || !(r == FLUIDK.r)) return false;
        const int n = ncomp();
        for (int i = 1; i <= n; ++i)
            if (!(z[i] == x[i])) return false;
        return true;
    }
};

// A few kept values of type V under their keys; the oldest entry gives way.
template <class V, int N = 4> struct KeptValues {
    std::array<StateKey, N> key{};
    std::array<V, N> value{};
    int next = 0;

    // same(v): the value's own inputs, which it keeps, match the call's.
    template <class Same> const V* find(const StateKey& k, Same same) const {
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

// The same with the least recently used entry giving way: a hit counts as a use.
template <class V, int N = 4> struct RecentValues {
    std::array<StateKey, N> key{};
    std::array<V, N> value{};
    std::array<std::uint64_t, N> used{};
    std::uint64_t clock = 0;

    template <class Same> const V* find(const StateKey& k, Same same) {
        for (int i = 0; i < N; ++i)
            if (key[i].gen != 0 && same(value[i]) && key[i] == k) {
                used[i] = ++clock;
                return &value[i];
            }
        return nullptr;
    }
    // The entry for a new value under k, which the caller fills in place.
    V& place(const StateKey& k) {
        int oldest = 0;
        for (int i = 1; i < N; ++i)
            if (used[i] < used[oldest]) oldest = i;
        key[oldest] = k;
        used[oldest] = ++clock;
        return value[oldest];
    }
};

// The error record that some work left at raised depth, where recording words no text:
// its last error sets every field of the record, so the record does not depend on what was
// there before and can be laid down again in place of the work.
struct ErrRecord {
    bool set = false;  // false: the work recorded nothing
    int num = 0, ins = 0, nname = 0, nextra = 0;
    double v1 = 0, v2 = 0, v3 = 0;
    std::string name, extra;

    void apply() const {
        if (!set) return;
        ErrStateArea& e = ERRSTATE;
        e.ierrnum = num;
        e.ierrint = ins;
        e.errval1 = v1;
        e.errval2 = v2;
        e.errval3 = v3;
        e.nerrname = nname;
        e.nerrextra = nextra;
        e.herrname = name;
        e.herrextra = extra;
        e.isavedout = 0;
    }
};

// Watches the error record over some work: begin() before it, end() after it; end()
// is true when the work's effect on the record is known (nothing, or rec) and leaves the
// record as the work alone would have.
class RecordWatch {
public:
    void begin() {
        ErrStateArea& e = ERRSTATE;
        num_ = e.ierrnum;
        ins_ = e.ierrint;
        out_ = e.isavedout;
        saved_ = e.ierrsaved;
        depth_ = e.ierrdepth;
        e.ierrnum = kNone;
        e.ierrint = kNone;
    }
    bool end(ErrRecord& rec) {
        ErrStateArea& e = ERRSTATE;
        rec.set = false;
        if (e.ierrnum == kNone && e.ierrint == kNone && e.isavedout == out_) {
            e.ierrnum = num_;
            e.ierrint = ins_;
            return true;
        }
        if (e.ierrint == kNone) {
            // Only a clearing or a hand-out ran: what it left depends on what was there.
            e.ierrint = ins_;
            if (e.ierrnum == kNone) e.ierrnum = num_;
            return false;
        }
        if (depth_ <= 0 || e.ierrdepth != depth_ || e.ierrsaved != saved_ || e.isavedout != 0) return false;
        rec.set = true;
        rec.num = e.ierrnum;
        rec.ins = e.ierrint;
        rec.v1 = e.errval1;
        rec.v2 = e.errval2;
        rec.v3 = e.errval3;
        rec.nname = e.nerrname;
        rec.nextra = e.nerrextra;
        rec.name = e.herrname;
        rec.extra = e.herrextra;
        return true;
    }

private:
    static constexpr int kNone = std::numeric_limits<int>::min();
    int num_ = 0, ins_ = 0, out_ = 0, saved_ = 0, depth_ = 0;
};

// A kept value with the record its work left is laid down only where that work would have
// recorded the same: at raised depth.
inline bool recordReplayable(const ErrRecord& rec) { return !rec.set || ERRSTATE.ierrdepth > 0; }

}  // namespace veltrix
