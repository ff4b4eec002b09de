// Message buffers of the critical-point routines, kept so that no text is allocated per call:
// CRITP's no-text form and the linear estimate CRTHMX starts from (whose text it drops).
#pragma once

#include <string>

namespace veltrix {

struct CritmemoArea {
    std::string scratch;
    std::string average;
};
inline CritmemoArea CRITMEMO;

}  // namespace veltrix
