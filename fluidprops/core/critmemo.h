// The message buffer of CRITP's no-text form, kept so that no text is allocated per call.
#pragma once

#include <string>

namespace veltrix {

struct CritmemoArea {
    std::string scratch;
};
inline CritmemoArea CRITMEMO;

}  // namespace veltrix
