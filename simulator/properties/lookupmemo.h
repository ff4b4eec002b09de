// Table answers kept while their inputs and the table stay the same. A march asks for one
// state again within a few calls (a zone's converging passes, a pure fluid's transport at its
// saturation temperature). Only answers the table gave wholly are kept: a call that reached
// the library is redone, so the library sees every call it saw before.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "areas/ptable.h"

#include "support/compqual.h"
#include "support/samebits.h"

namespace frimo {

// Everything of the table a look-up reads besides its arrays' contents, and the count of
// writes to those arrays.
struct TableKey {
    unsigned long long writes = ~0ull;
    int ITABLE = 0, NPRES = 0, NENTH = 0, LOGSTEP = 0, IBUB = 0, IDEW = 0;
    double PLOWER = 0, PUPPER = 0, PSTEP = 0, HLOWER = 0, HSTEP = 0;
    // Bit for bit, without a branch per field: asked wherever an answer is given or kept.
    bool operator==(const TableKey& o) const {
        auto d = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) ^ std::bit_cast<std::uint64_t>(b); };
        const unsigned ints = static_cast<unsigned>((ITABLE ^ o.ITABLE) | (NPRES ^ o.NPRES) | (NENTH ^ o.NENTH) |
                                                    (LOGSTEP ^ o.LOGSTEP) | (IBUB ^ o.IBUB) | (IDEW ^ o.IDEW));
        return ((writes ^ o.writes) | d(PLOWER, o.PLOWER) | d(PUPPER, o.PUPPER) | d(PSTEP, o.PSTEP) |
                d(HLOWER, o.HLOWER) | d(HSTEP, o.HSTEP) | ints) == 0;
    }
};

inline TableKey currentTableKey() {
    const PtableArea& t = PTABLE;
    return {tableWrites(), t.ITABLE, t.NPRES,  t.NENTH, t.LOGSTEP, t.IBUB,
            t.IDEW,        t.PLOWER, t.PUPPER, t.PSTEP, t.HLOWER,  t.HSTEP};
}

using TableComp = std::array<double, kTabComp + 1>;

// The table a grid derived from it was built from: its write count and its counts.
struct GridStamp {
    unsigned long long writes = ~0ull;
    int NPRES = -1, NENTH = -1;
    bool current() const { return writes == tableWrites() && NPRES == PTABLE.NPRES && NENTH == PTABLE.NENTH; }
    void mark() {
        writes = tableWrites();
        NPRES = PTABLE.NPRES;
        NENTH = PTABLE.NENTH;
    }
};
// A grid of 2..kMaxEnth slots on 1..kMaxPres levels, which the derived per-level grids cover.
inline bool gridFits() {
    return PTABLE.NENTH >= 2 && PTABLE.NENTH <= kMaxEnth && PTABLE.NPRES >= 1 && PTABLE.NPRES <= kMaxPres;
}

struct LookupMemoArea {
    // HPINTB at (P, H) for a bulk of critical pressure pc; HL and HV only below pc.
    struct Hp {
        double P = 0, H = 0, pc = 0;
        double T = 0, Q = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        bool phases = false;
        TableComp X{}, Y{};
    };
    // TRNTB2 of a pure fluid at (T, P) for phases of critical pressures pcl and pcv.
    // TRNTB2 of a pure fluid at (T, P) in one library generation, whose stored critical point
    // both phases read.
    struct Tr {
        double T = 0, P = 0;
        unsigned long long gen = 0;
        double ETAL = 0, TCXL = 0, ETAV = 0, TCXV = 0;
    };
    // The latest answer of one table: on a hit the entry is matched, then the table compared;
    // a new answer takes the table's key as it stands, without comparing it first.
    template <class E> struct One {
        TableKey key;
        E e;
        bool used = false;
        template <class Match> const E* find(Match match) {
            if (!used || !match(e)) return nullptr;
            if (currentTableKey() == key) return &e;
            used = false;
            return nullptr;
        }
        void put(const E& v) {
            key = currentTableKey();
            e = v;
            used = true;
        }
    };
    // The answers of one table at N places (a power of two) picked by a hash of the inputs: one
    // place to look at; a newer answer takes the place of the one there. The table is compared
    // only where an entry would answer and where one is kept.
    template <class E, int N> struct Hashed {
        static_assert((N & (N - 1)) == 0);
        TableKey key;
        E e[N];
        bool used[N] = {};
        static unsigned place(double a, double b) {
            const std::uint64_t h = std::bit_cast<std::uint64_t>(a) ^ std::rotl(std::bit_cast<std::uint64_t>(b), 29);
            return static_cast<unsigned>((h * 0x9E3779B97F4A7C15ull) >> 40) & (N - 1);
        }
        template <class Match> const E* find(unsigned at, Match match) {
            if (!used[at] || !match(e[at])) return nullptr;
            if (currentTableKey() == key) return &e[at];
            for (bool& u : used) u = false;
            return nullptr;
        }
        E& slot(unsigned at) {
            if (!(currentTableKey() == key)) {
                key = currentTableKey();
                for (bool& u : used) u = false;
            }
            used[at] = true;
            return e[at];
        }
    };
    Hashed<Hp, 128> hp;
    One<Tr> tr;
    // Per level, the least grid quality from each slot j up to the last slot but one, a NaN
    // counting as below every quality: a search from the top for the last slot whose quality
    // is not above Q passes slot j and all above it exactly when least[l][j] > Q. And where to
    // start: the grid's qualities run nearly linear in the slot, slot 1 + (Q - first) * perSlot.
    struct QualityFloor {
        GridStamp stamp;
        bool ok = false;  // gridFits()
        std::array<std::array<double, kMaxEnth + 1>, kMaxPres + 1> least{};
        std::array<double, kMaxPres + 1> first{}, perSlot{};
    } qfloor;
    // Per level, the greatest grid temperature from slot 2 up to each slot k, a NaN counting as
    // above every temperature: a search up from slot 2 for the first slot whose temperature is
    // not below T passes slot k and all below it exactly when most[l][k] < T. The slot the
    // latest search at a level found is where the next one starts.
    struct TemperatureCeiling {
        GridStamp stamp;
        bool ok = false;  // gridFits()
        std::array<std::array<double, kMaxEnth + 1>, kMaxPres + 1> most{};
        std::array<int, kMaxPres + 1> start{};
    } tceiling;
    // Whether each phase has one composition at every slot 1..NENTH + 2 of every level (a pure
    // fluid's table), and those compositions with their closing slot 6. Between such slots a
    // look-up with finite weights gives them unchanged: x + f (x - x) is x for a finite x other
    // than -0.
    struct OneComposition {
        GridStamp stamp;
        bool one = false;
        TableComp XL{}, XV{};
    } onecomp;
};
// Slots 1..kTabComp; a block copy, as the two arrays never overlap.
inline void keepComp(const MoleFractions& from, TableComp& to) {
    std::memcpy(&to[1], &from[1], kTabComp * sizeof(double));
}
inline void giveComp(const TableComp& from, MoleFractions& to) {
    std::memcpy(&to[1], &from[1], kTabComp * sizeof(double));
}

}  // namespace frimo
