// The last bubble and dew points at given temperature and at given pressure, so that a
// repeated saturation request is answered without iterating. Kinds: 1 bubble point at T,
// 2 dew point at T, 3 bubble point at P, 4 dew point at P. Compositions are 1-based.
#pragma once

#include <cstdint>

#include "core/libstate.h"
#include "core/satstate.h"

namespace veltrix {

// The area and its one routine share the name: SATCACHE.satvalid[k] reads the area,
// SATCACHE(mode, ...) runs the look-up or store.
struct SatcacheArea {
    std::array<int, 5> satkey{};    // key component at store time (0: a true mixture)
    std::array<int, 5> satvalid{};  // -1 holds a stored state; only bit 0 is tested
    std::array<double, 5> sattemp{}, satpres{}, satdliq{}, satdvap{};
    std::array<PerComp<double>, 5> satzfeed{}, satxliq{}, satyvap{};
    std::uint64_t gen = 0;  // generation the stored states belong to

    // mode 2 stores (Dl, Dv, x, y, z, T, P); any other mode looks up: a hit (hit = 1) returns
    // P (kinds 1, 2) or T (kinds 3, 4), q, D, Dl, Dv, x, y; a miss changes nothing but hit.
    // errcode is the caller's own code: a positive one invalidates the kind in either mode.
    void operator()(int mode, int key, int kind, double& t, double& p, double& d, double& dl, double& dv, double& q,
                    double* x, double* y, const double* z, int errcode, int& hit);
};
inline SatcacheArea SATCACHE;

// The state reset's share for the saturation routines: the four valid flags of SATCACHE and
// the re-entry words of SATSTATE.
void clearSatState();

}  // namespace veltrix
