// The cache of the previous string-driven call: the state its flash found, keyed by what the
// flash was given. One entry for the process; a store overwrites it. Here in core/ so that
// the library reset can spoil the key (kVxNoUnits) without reaching up to the call layer.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/vxcall.h"

namespace veltrix {

inline constexpr int kVxNoUnits = -98765;  // no unit system: the next look-up misses

struct VxcacheArea {
    // Key.
    int iUnits = kVxNoUnits, iMass = 0, iFlag = 0, flashOpt = 0;
    double in1 = 0, in2 = 0;          // converted inputs, internal units
    std::string hin;                  // upper-cased input string (255 characters)
    std::array<double, kVxMaxComp + 1> z{};  // internal composition, z[1..20]
    std::uint64_t gen = 0;            // library generation the entry was stored in
    // State.
    double t = 0, p = 0, d = 0, dl = 0, dv = 0, q = 0;
    std::array<double, kVxMaxComp + 1> x{}, y{}, x3{};
    int errcode = 0;
    std::string errmsg;               // 255 characters
};
inline VxcacheArea VXCACHE;

}  // namespace veltrix
