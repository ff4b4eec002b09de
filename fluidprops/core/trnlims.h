// Validity limits of each slot's transport models, written by the transport block readers and
// read by the range checks.
#pragma once

#include "core/libstate.h"

namespace veltrix {

struct ModelLimits {
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;  // K, K, mol/L, kPa
};
struct TrnlimsArea {
    PerSlot<ModelLimits> eta, tcx, ecs;  // viscosity, conductivity, corresponding-states transport
};
inline TrnlimsArea TRNLIMS;

}  // namespace veltrix
