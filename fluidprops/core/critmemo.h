// The message buffer of CRITP's form without text, kept so that a caller asking on every
// table look-up pays no allocation for a text it never reads.
#pragma once

#include <string>

namespace veltrix {

struct CritmemoArea {
    std::string scratch;
};
inline CritmemoArea CRITMEMO;

}  // namespace veltrix
