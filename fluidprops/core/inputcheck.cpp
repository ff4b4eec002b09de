#include "core/inputcheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/clocale.h"
#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/libstate.h"
#include "core/msgtable.h"

namespace veltrix {

namespace {

bool sumNearOne(double sum) { return sum >= 0.99995 && sum <= 1.00005; }

// A blend's fractions as the range check wants them: each 0 to 1 and their sum 1. Fractions
// that sum to 0.5, a negative one, or part of the blend given to a component not loaded make
// no mixture the model can answer for. With one component selected alone (SELPURE) only a
// fraction of exactly 1 beside others is refused: the selection decides the fluid then.
bool blendFractionsUsable(const double* z, int n, double sum) {
    if (MIXSEL.ipure >= 1) return sumNearOne(sum) || pureComponentScan(z) == 0;
    if (!sumNearOne(sum)) return false;
    for (int i = 1; i <= n; ++i)
        if (!(z[i] >= -1e-10 && z[i] <= 1.0000000001)) return false;
    return true;
}

// The text of a value that is not a number, as a user reads it.
std::string shown(double v) {
    if (std::isnan(v)) return "NaN";
    return v > 0 ? "+inf" : "-inf";
}

// The fractions of a composition that no routine can use; the range check's composition
// text (the first five fractions) for a single component's.
bool refuseComposition(std::string_view routine, const double* z, int& errcode, std::string& errmsg) {
    const int n = ncomp();
    double sum = 0;
    for (int i = 1; i <= n; ++i) sum += z[i];
    if (n > 0 && std::fabs(sum) < 1e-10) {
        RECERR(kErrSumZero, 0, routine, "", 0, 0, 0, errcode, errmsg);
        return true;
    }
    const bool single = n == 1 && !(z[1] >= 0.99995 && z[1] <= 1.00005);
    if (single || (n > 1 && !blendFractionsUsable(z, n, sum)))
        return recordCompositionRange(routine, z, sum, errcode, errmsg);
    return false;
}

}  // namespace

// The range check's composition text, with the first five fractions.
bool recordCompositionRange(std::string_view routine, const double* z, double sum, int& errcode, std::string& errmsg) {
    const int n = ncomp();
    {
        std::string fields;
        for (int i = 1; i <= std::min(n, 5); ++i) {
            char field[32];
            snprintfC(field, sizeof field, "%13.10f", z[i]);
            fields += field;
        }
        RECERR(kErrCompRange, 888, routine,
               std::string("One or more inputs are out of range; Compositions out of range, xsum = ") + fmtnum(sum) +
                   " mol frac, x(i) = " + fields,
               0, 0, 0, errcode, errmsg);
    }
    return true;
}

bool refuseBlendComposition(std::string_view routine, const double* z, int& errcode, std::string& errmsg) {
    const int n = ncomp();
    if (n < 2 || PURECMP(z) != 0) return false;
    double sum = 0;
    bool inRange = true;
    for (int i = 1; i <= n; ++i) {
        inRange = inRange && z[i] >= -1e-10 && z[i] <= 1.0000000001;
        sum += z[i];
    }
    if (inRange && sumNearOne(sum)) return false;
    return recordCompositionRange(routine, z, sum, errcode, errmsg);
}

namespace {

// Every call of every flash comes through here, its inner calls included: the usual answer,
// nothing to refuse, in one pass without a branch into the wording.
inline bool usable(std::initializer_list<NamedInput> inputs, const double* z) {
    // No system or a refused selection (ipure -1); the count is read once, unclamped within
    // its range.
    const int n = MIXSEL.numcomp;
    if (n <= 0 || n > kMaxComp || MIXSEL.ipure < 0) return false;
    for (const NamedInput& in : inputs) {
        const double v = in.value;
        if (!std::isfinite(v)) return false;
        if ((in.rule == InputRule::Temperature || in.rule == InputRule::Positive) && !(v > 0)) return false;
        if (in.rule == InputRule::Density && v < 0) return false;
    }
    if (z == nullptr) return true;
    double sum = 0;
    for (int i = 1; i <= n; ++i) sum += z[i];
    // A NaN or an infinity among the fractions makes the sum one too.
    if (!std::isfinite(sum) || std::fabs(sum) < 1e-10) return false;
    if (n == 1) return z[1] >= 0.99995 && z[1] <= 1.00005;
    return blendFractionsUsable(z, n, sum);
}

bool refuse(std::string_view routine, std::initializer_list<NamedInput> inputs, const double* z, int& errcode,
            std::string& errmsg) {
    if (refuseWithoutSystem(routine, errcode, errmsg) || refuseBadSelection(routine, errcode, errmsg)) return true;
    for (const NamedInput& in : inputs) {
        if (!std::isfinite(in.value)) {
            const std::string named = std::string(in.name) + " = " + shown(in.value);
            RECERR(in.own != 0 ? in.own : kErrNotFinite, in.own != 0 ? kErrNotFinite : 0, routine, named, 0, 0, 0,
                   errcode, errmsg);
            return true;
        }
        if (in.rule == InputRule::Temperature && !(in.value > 0)) {
            if (in.own != 0)
                RECERR(in.own, kErrTempNotAbove0, routine, namedValue(in.name, in.value, "K"), 0, 0, 0, errcode,
                       errmsg);
            else
                RECERR(kErrTempNotAbove0, 0, routine, in.name, in.value, 0, 0, errcode, errmsg);
            return true;
        }
        if (in.rule == InputRule::Positive && !(in.value > 0)) {
            RECERR(in.own != 0 ? in.own : kErrNotAbove0, kErrTempNotAbove0, routine,
                   namedValue(in.name, in.value, in.unit), 0, 0, 0, errcode, errmsg);
            return true;
        }
        if (in.rule == InputRule::Density && in.value < 0) {
            RECERR(kErrDensityRange, 1, routine, "", in.value, 0, 0, errcode, errmsg);
            return true;
        }
    }
    if (z == nullptr) return false;
    return refuseValues(routine, "x", z, 1, ncomp(), errcode, errmsg) || refuseComposition(routine, z, errcode, errmsg);
}

}  // namespace

bool refuseInputs(std::string_view routine, std::initializer_list<NamedInput> inputs, const double* z, int& errcode,
                  std::string& errmsg) {
    return !usable(inputs, z) && refuse(routine, inputs, z, errcode, errmsg);
}

bool refuseInputs(std::string_view routine, std::initializer_list<NamedInput> inputs, const double* z) {
    if (usable(inputs, z)) return false;
    int code = 0;
    std::string msg;
    return refuse(routine, inputs, z, code, msg);
}

bool refuseValues(std::string_view routine, const char* name, const double* v, int first, int n, int& errcode,
                  std::string& errmsg) {
    for (int i = first; i < first + n; ++i) {
        if (std::isfinite(v[i])) continue;
        RECERR(kErrNotFinite, 0, routine, std::string(name) + "(" + std::to_string(i) + ") = " + shown(v[i]), 0, 0, 0,
               errcode, errmsg);
        return true;
    }
    return false;
}

std::string namedValue(const char* name, double value, const char* unit) {
    if (!std::isfinite(value)) return std::string(name) + " = " + shown(value);
    std::string text = std::string(name) + " = " + fmtnum(value);
    if (*unit != 0) text += std::string(" ") + unit;
    return text;
}

void clearCompositions(double* x, double* y) {
    for (double* c : {x, y})
        if (c != nullptr) std::fill(c + 1, c + 1 + ncomp(), 0.0);
}

bool refuseWithoutSystem(std::string_view routine, int& errcode, std::string& errmsg) {
    if (MIXSEL.numcomp > 0) return false;
    RECERR(kErrNoFluidLoaded, 0, routine, "", 0, 0, 0, errcode, errmsg);
    return true;
}

bool refuseBadSelection(std::string_view routine, int& errcode, std::string& errmsg) {
    if (MIXSEL.ipure >= 0) return false;
    RECERR(kErrBadComponent, MIXSEL.ipurebad, routine, "", 0, 0, 0, errcode, errmsg);
    return true;
}

bool refuseBadSelection(std::string_view routine) {
    int code = 0;
    std::string msg;
    return refuseBadSelection(routine, code, msg);
}

bool refuseWithoutSystem(std::string_view routine) {
    if (MIXSEL.numcomp > 0) return false;
    int code = 0;
    std::string msg;
    return refuseWithoutSystem(routine, code, msg);
}

bool refuseComponent(std::string_view routine, int icomp, int& errcode, std::string& errmsg) {
    if (refuseWithoutSystem(routine, errcode, errmsg)) return true;
    if (icomp >= 1 && icomp <= ncomp()) return false;
    RECERR(kErrBadComponent, icomp, routine, "", 0, 0, 0, errcode, errmsg);
    return true;
}

}  // namespace veltrix
