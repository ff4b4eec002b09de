// The mixture critical points CRITP found lately, by exact composition, and the message buffer
// of its no-text form. Entries belong to one library generation (see libgen.h); every switch
// that changes a mixture's critical point starts a new one.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "vxtypes.h"

namespace veltrix {

struct CritmemoEntry {
    int nc = 0;
    std::array<double, kMaxComp + 1> z{};
    double tc = 0, pc = 0, dc = 0;
    int errcode = 0;
    bool worded = false;   // errmsg holds the text (made outside suppression)
    std::string errmsg;
    // The last-error words of ERRSTATE the call left, restored on a hit.
    int ierrnum = 0, ierrint = 0, nerrname = 0, nerrextra = 0;
    double errval1 = 0, errval2 = 0, errval3 = 0;
    std::string herrname, herrextra;
    std::uint64_t used = 0;  // LRU stamp; 0 marks a free entry
};

struct CritmemoArea {
    static constexpr int kEntries = 8;
    std::uint64_t gen = 0;
    std::uint64_t clock = 0;
    std::array<CritmemoEntry, kEntries> e{};
    long hits = 0, misses = 0;  // for tests and benchmarks
    std::string scratch;        // message buffer of the no-text CRITP
};
inline CritmemoArea CRITMEMO;

}  // namespace veltrix
