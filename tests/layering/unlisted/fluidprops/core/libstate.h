// Seeded faults: a memo exported beside a shared area, and a static data member; constants,
// functions and plain members pass.
#pragma once

namespace veltrix {

struct MixselArea {
    int numcomp = 0;
};
inline MixselArea MIXSEL;

struct KeptArea {
    static inline int calls = 0;
    double t = 0;
};
inline KeptArea KEPTMEMO;

inline constexpr int kSlots = 41;
inline const char* const kName = "SETUP";
inline int ncomp() { return MIXSEL.numcomp; }
inline KeptArea& kept() {
    static KeptArea k;
    return k;
}

}  // namespace veltrix
