// The property routines' kept states, starts and memos: one area per kind, each with the keys
// it stands on, all in one PropertyMemos reached through propertyMemos(). None is ever cleared
// in a run: every entry is keyed on what would make it wrong (the library generation, the
// table's key and write count, the exact inputs), so it lives as long as the process; a test
// that wants a fresh start resets the kinds it reads. Library units (K, kPa, J/mol, mol/L or
// L/mol as each says).
#pragma once

#include <array>
#include <cmath>
#include <limits>

#include <veltrix.h>

#include "support/compqual.h"

#include "properties/lookupmemo.h"

namespace frimo {

// --- Library answers and starts (libwrap, directlib, isobarsplit), under the library generation.

// The latest answer of CRITW: the look-ups ask for the critical point of one bulk over and
// over. It stands while the composition passed to the library and the library's generation do.
struct CritwMemoArea {
    unsigned long long gen = 0;  // 0: empty (the library's generations start at 1)
    int n = 0;                   // REFMIX.NCOMP of the answer; z[1..n] its fractions
    std::array<double, kMaxComp + 1> z{};
    double tc = 0, pc = 0, vc = 0;
};

// The latest answer of TVPROP, under the same rule: every input (x[1..n], n = min(NCOMP, 5))
// and the library's generation.
struct TvpropMemoArea {
    unsigned long long gen = 0;  // 0: empty
    int mode = 0, n = 0;
    double T = 0, V = 0;
    std::array<double, kMaxComp + 1> x{};
    double h = 0, cv = 0, cp = 0, w = 0;
};

// The latest answers of PHSTAT for a mixture: the coil's segments ask for some states again
// (a quarter of them in a run from the library). An answer stands while every input (H, P,
// z[1..NCOMP] in the library's form) and the library's generation do; a failed flash handed
// to PHTBIS is not kept.
struct PhstatMemoArea {
    static constexpr int kKept = 16;
    struct Entry {
        unsigned long long gen = 0;  // 0: empty
        double H = 0, P = 0;
        MoleFractions z{};
        double T = 0, Q = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
        int code = 0;
        bool split = false;  // the split settled it (not the library's flash)
    };
    std::array<Entry, kKept> kept{};
    int next = 0;
};

// The latest root of each phase TPTRN (or vapourVolume) solved (index 1 liquid, 2 vapour), a start value:
// the next root of that phase near it starts there instead of from the library's estimate,
// and the root found is the library's to its tolerance; at its own state (T, P, composition,
// bit for bit) it is the root again (the superheated tube asks its volume, then its transport).
// Under the library generation, with the composition it was solved for (a phase's
// composition moves along the glide).
struct TptrnStartArea {
    struct Root {
        unsigned long long gen = 0;  // 0: none
        double T = 0, P = 0, D = 0;
        std::array<double, veltrix::kMaxComp + 1> z{};
        // dD/dT along the isobar, between a root and the state density of its composition and
        // pressure at another temperature (PropertyMemos::stateDensity); 0: none yet.
        double slope = 0;
    };
    std::array<Root, 3> root{};
};

// The phase densities of the blend state the split (PXQIN, PXQWFL, PHSTAT) or the saturation at
// a pressure (SATPW) handed out last, each polished to its phase's root at the state's T and P
// (the library's flashes, which do not polish them, keep none). The transport root of a phase
// asked at that very state (T, P, the phase's composition and the library generation, bit for
// bit) is that density: the two-phase friction asks at the split it has just taken, the
// dry-out zone's vapour at the dew point.
struct StateDensityArea {
    unsigned long long gen = 0;  // 0: none
    double T = 0, P = 0, dl = 0, dv = 0;
    std::array<double, veltrix::kMaxComp + 1> x{}, y{};  // TPTRN's form of X and Y
};

// A blend's latest two-phase states at a pressure and a molar (kind 1) or mass (kind 2)
// quality: a segment asks for some again (the dry-out quality at the outlet pressure on every
// pass). An answer stands while every input (P, the quality, Z[1..NCOMP], the components'
// molar masses for a mass quality) and the library generation do; only states the split or
// the library's quality flash settled are kept.
struct PxqMemoArea {
    static constexpr int kKept = 8;
    struct Entry {
        unsigned long long gen = 0;  // 0: empty
        int kind = 0;
        double P = 0, Q = 0;
        MoleFractions z{}, wm{};
        double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
        bool split = false;  // the split settled it (not the library's quality flash)
    };
    std::array<Entry, kKept> kept{};
    int next = 0;
};

struct SplitState {
    double P = 0, T = 0, q = 0, dl = 0, dv = 0, hl = 0, hv = 0;
    MoleFractions x{}, y{};
    // Where the state lies in its glide: its bulk enthalpy's and its temperature's fraction of
    // the way from the bubble to the dew end (NaN when the ends were not at hand).
    double uh = NAN, ut = NAN;
    // Its phases less the straight glide line between its own ends at ut (NaN densities when
    // not formed): that part varies slowly with P and ut, so it carries to other starts.
    MoleFractions gx{}, gy{};
    double gdl = NAN, gdv = NAN;
};

// Splits solved lately, only ever start values: under the library generation and the exact
// composition (z[1..NCOMP]) they were solved for; the oldest gives way.
struct SplitStartArea {
    static constexpr int kKept = 4;
    unsigned long long gen = 0;  // 0: none kept
    int n = 0;
    MoleFractions z{};
    std::array<SplitState, kKept> kept{};
    int count = 0, next = 0;
};

// The bulk's bubble (T, dl, h at the bubble end) and dew (T, dv, h) points at P, with the
// incipient phases (yb and dvb at the bubble end, xd and dld at the dew end).
struct SplitEnds {
    double tb = 0, dlb = 0, dvb = 0, hb = 0;
    double td = 0, dld = 0, dvd = 0, hd = 0;
    MoleFractions yb{}, xd{};
    int codeb = 0, coded = 0;  // the library's codes of the two points (0 or a warning)
};

// Saturation ends solved lately: the answer at their own pressure, start values of the
// library's saturation steps and estimates of the ends at a nearby pressure; under the
// library generation and the exact composition they were solved for; the oldest gives way.
struct SplitEndsArea {
    static constexpr int kKept = 8;
    unsigned long long gen = 0;  // 0: none kept
    int n = 0;
    MoleFractions z{};
    std::array<double, kKept> P{};
    std::array<SplitEnds, kKept> kept{};
    int count = 0, next = 0;
};

// --- Table look-ups (lookupsat, lookuphp); LookupMemoArea (lookupmemo.h) keeps their answers.

// Calls that reached PXQTB and look-ups answered by the library, for following the paths.
struct LookupCountArea {
    long PXQTB = 0;
    long LIBRARY = 0;
};

// ln(a / b) of the latest look-ups, keyed on the exact operands: the look-ups of a march mostly
// stay between one pair of levels, at the pressures of a segment's two ends. Per use (the
// pressure over its lower level; the upper level over the lower) the two latest operand pairs.
struct LookupLogArea {
    struct Entry {
        double a = std::numeric_limits<double>::quiet_NaN(), b = a, value = 0;
    };
    struct Pair {
        Entry e[2];
        int older = 0;
    };
    Pair atLevel, levelPair;
};

// Every kind, by the routines it serves.
struct PropertyMemos {
    CritwMemoArea critw;            // CRITW
    TvpropMemoArea tvprop;          // TVPROP
    PhstatMemoArea phstat;          // PHSTAT
    PxqMemoArea pxq;                // PXQIN, PXQWFL
    TptrnStartArea tptrnStart;      // TPTRN, TPETA, vapourVolume: density-root starts
    StateDensityArea stateDensity;  // the last handed-out split's phase densities
    SplitStartArea splitStart;      // IsobarSplit starts
    SplitEndsArea splitEnds;        // saturation ends of the isobar splits
    LookupMemoArea lookup;          // table answers and what the slot searches derive
    LookupLogArea lookupLog;        // ln ratios of the level interpolation
    LookupCountArea counts;         // calls that reached PXQTB or the library (not a memo)
};

// The one PropertyMemos of the process.
PropertyMemos& propertyMemos();

}  // namespace frimo
