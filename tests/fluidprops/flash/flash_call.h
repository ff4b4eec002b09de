// The outputs of one flash call, for the pure-fluid and the mixture flash tests.
#pragma once

#include <string>

#include "vxtypes.h"

namespace veltrix::testing {

struct Flash {
    double t = 0, p = 0, d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
    std::string text() const { return std::string(rtrim(msg)); }
};

}  // namespace veltrix::testing
