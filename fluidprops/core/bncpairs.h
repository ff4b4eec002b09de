// Binary mixture parameters: the contents of the binary-parameter file (loaded once per run)
// and the mixing rules of every pair of the loaded mixture.
// The pair-records load mark is MIXSEL.ihmxbnc; "RESET HMX" clears both marks and nbncrec.
// The Peng-Robinson pair parameters live in CUBICK (fprkij, kij), the transport ones in
// TRNPAIRS.kij[1..9], the surface-tension ones in STNPAIRS.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <string>

#include "vxtypes.h"

#include "core/lazyarray.h"
#include "core/libstate.h"

namespace veltrix {

inline constexpr int kMaxBncRec = 1500;  // pair records of the file
inline constexpr int kMaxMxm = 40;       // model definitions
inline constexpr int kTermRows = 20, kTermCols = 12;
inline constexpr int kMaxPairs = kMaxComp * (kMaxComp - 1) / 2;  // 190

using TermTable = std::array<std::array<double, kTermCols + 1>, kTermRows + 1>;  // [row][col], 1-based
using Six = std::array<double, 7>;                                               // 1..6
template <class T> using PairTab = std::array<std::array<T, kMaxComp + 1>, kMaxComp + 1>;

// One pair record of the file.
struct BncRecord {
    int f1 = 0, f2 = 0;                  // identification numbers of the two fluids, as written
    std::string href;                    // reference text (255)
    std::string hmodel;                  // model code of the last model line (255)
    int m1 = 0, m2 = 0, m3 = 0, m4 = 0;  // rule numbers of the model line and of the "GG" line
    int igergvar = 0;                    // character code of the "GG" line's column 3; 0 none
    Six par{}, gpar{};                   // model-line and "GG" parameters
    Six tc{}, vc{};                      // critical-line coefficients
    int itcmark = 0, ivcmark = 0;        // column 3 of the "TC"/"VC" line minus '0'
    Six pr{};                            // Peng-Robinson parameter (only [1] read)
    Six st{};                            // surface-tension parameters
    std::array<double, 10> trn{};        // transport parameters 1..9
};

// One model (departure-function) definition of the file.
struct MxmModel {
    std::string hcode;                  // 3 characters
    std::string htext;                  // code + description (255)
    std::array<std::string, 7> hpname;  // parameter names (8 characters), 1..6
    Six pdef{};                         // default parameters
    int n1 = 0, k1 = 0, kflag = 0, n2 = 0, k2 = 0, n3 = 0, k3 = 0;
    TermTable term{};
};

struct BncpairsArea {
    // --- file part ---
    int ihmxmxm = 0;                           // model definitions loaded
    int nbncrec = 0;                           // pair records stored
    double bncversion = 0;                     // file version (below 3 stored as 2)
    std::string hbncloaded;                    // name of the file the contents came from (255); another name reloads
    LazyArray<BncRecord, kMaxBncRec + 1> rec;  // 1..nbncrec
    int nmxm = 0;
    LazyArray<MxmModel, kMaxMxm + 1> mxm;  // 1..nmxm
    int ixr0 = 0, ilj6 = 0;                // indices of the "XR0" and "LJ6" definitions; 0 absent

    // --- per pair (i, j), i < j unless noted ---
    // The number tables have no member initializers: the area lives in static storage (zero
    // already) and resetBncpairs value-initializes it, so constructing it touches none of them.
    PairTab<int> imatch;          // match kind 0..8
    PairTab<int> iorder;          // 1: the file lists the pair as (j, i); all 20 x 20 entries
    PairTab<int> irule;           // rule number: 0/2 none, 3 "TR", 1000 "LJ", 3000 "KW"/GG, 4000 "XR", 5000 "B"
    PairTab<int> idepr;           // departure rule number
    PairTab<std::string> hmodel;  // model code (255), default "i=j"
    PairTab<int> idepmod;         // index of the model definition; 0 none
    PairTab<Six> p, r;            // P1..P6 for (i, j); R1..R6 for the other order
    PairTab<int> n1, n2, n3;      // term counts of the departure model
    // The departure model's term table. Every writer of term[i][j] goes through termFor(i, j),
    // which sets termset[i][j]: the defaults clear only the tables so marked.
    PairTab<TermTable> term;
    PairTab<bool> termset;
    PairTab<std::array<double, 12>> tcl, vcl;  // critical-line coefficients, 1..11 (6 used)
    PairTab<int> itcmark, ivcmark;
    PairTab<Six> stpar;                      // surface-tension parameters, (i, j) and (j, i) alike
    PairTab<std::array<double, 10>> trnpar;  // transport parameters 1..9, (i, j) and (j, i)

    // --- per pair number p = 0..190 ---
    std::array<std::string, kMaxPairs + 1> hpairref{}, hpairsrc{};

    // --- derived pair constants (PAIRCONST), i <= j ---
    PairTab<double> st, sv, kt, kv;
    PairTab<double> p1sq, p3sq, r1sq, r3sq;
    PairTab<int> islot;            // departure slot, i < j; 0 none
    PairTab<int> lmax;             // highest delta power the departure evaluation tabulates
    int nslot = 0;                 // departure slots in use
    std::uint64_t termwrites = 0;  // raised by termFor: forms kept of a term table compare it

    // --- special-component words (cleared by every setup) ---
    int ispecial = 0, iwatercomp = 0, ico2comp = 0, ialcocomp = 0, lairmix = 0;
};
inline BncpairsArea BNCPAIRS;

// The area is too large for a temporary on the stack: reset it where it lives.
inline void resetBncpairs() {
    BNCPAIRS.~BncpairsArea();
    new (&BNCPAIRS) BncpairsArea();
}

// The term table of the pair (i, j) for writing (marked, so that the next defaults clear it).
inline TermTable& termFor(int i, int j) {
    BNCPAIRS.termset[i][j] = true;
    ++BNCPAIRS.termwrites;
    return BNCPAIRS.term[i][j];
}

// Pair number of (i, j), i < j, in a system of n components: (1,2), (1,3), ..., (n-1,n).
constexpr int pairNumber(int i, int j, int n) { return (i - 1) * n - i * (i - 1) / 2 + (j - i); }

}  // namespace veltrix
