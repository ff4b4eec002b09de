#include "core/inputcheck.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/libstate.h"

namespace veltrix {

namespace {

int components() { return std::clamp(MIXSEL.numcomp, 0, kMaxComp); }

// The text of a value that is not a number, as a user reads it.
std::string shown(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "+inf" : "-inf";
}

bool refuse(std::string_view routine, std::initializer_list<NamedInput> inputs, const double* z,
            int& errcode, std::string& errmsg) {
    for (const NamedInput& in : inputs) {
        if (!std::isfinite(in.value)) {
            RECERR(kErrNotFinite, 0, routine, std::string(in.name) + " = " + shown(in.value), 0, 0,
                   0, errcode, errmsg);
            return true;
        }
        if (in.rule == InputRule::Temperature && !(in.value > 0)) {
            RECERR(kErrTempNotAbove0, 0, routine, in.name, in.value, 0, 0, errcode, errmsg);
            return true;
        }
        if (in.rule == InputRule::Density && in.value < 0) {
            RECERR(kErrDensityBelow0, 1, routine, "", in.value, 0, 0, errcode, errmsg);
            return true;
        }
    }
    if (z != nullptr) return refuseValues(routine, "x", z, 1, components(), errcode, errmsg);
    return false;
}

}  // namespace

bool refuseInputs(std::string_view routine, std::initializer_list<NamedInput> inputs,
                  const double* z, int& errcode, std::string& errmsg) {
    return refuse(routine, inputs, z, errcode, errmsg);
}

bool refuseInputs(std::string_view routine, std::initializer_list<NamedInput> inputs,
                  const double* z) {
    int code = 0;
    std::string msg;
    return refuse(routine, inputs, z, code, msg);
}

bool refuseValues(std::string_view routine, const char* name, const double* v, int first, int n,
                  int& errcode, std::string& errmsg) {
    for (int i = first; i < first + n; ++i) {
        if (std::isfinite(v[i])) continue;
        RECERR(kErrNotFinite, 0, routine,
               std::string(name) + "(" + std::to_string(i) + ") = " + shown(v[i]), 0, 0, 0,
               errcode, errmsg);
        return true;
    }
    return false;
}

void clearCompositions(double* x, double* y) {
    for (double* c : {x, y})
        if (c != nullptr) std::fill(c + 1, c + 1 + components(), 0.0);
}

bool refuseComponent(std::string_view routine, int icomp, int& errcode, std::string& errmsg) {
    if (icomp >= 1 && icomp <= components()) return false;
    RECERR(kErrBadComponent, icomp, routine, "", 0, 0, 0, errcode, errmsg);
    return true;
}

}  // namespace veltrix
