// The entry check of the public routines: a state input that is not a finite number, a
// temperature not above zero or a negative density is refused with a code and a text naming
// it, and the routine's outputs are set to the not-set value instead of being left as they were.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/errcodes.h"
#include "core/units.h"
#include "vxtypes.h"

namespace veltrix {

// What an input must be besides finite.
enum class InputRule { Finite, Temperature, Density, Positive };

struct NamedInput {
    const char* name;
    double value;
    InputRule rule = InputRule::Finite;
    // The routine's own number for a refused value (its text then says what is wrong), 0 for
    // the library's 941, 942 and 944.
    int own = 0;
    const char* unit = "";  // of a Positive input, for the text
};

// True when an input, or a mole fraction z[1..numcomp] (z may be null), is refused; the first
// refusal is recorded under the routine's name into errcode and errmsg. A composition is
// refused too when its fractions sum to zero (312), and that of a single component when its
// fraction is not 1 (8, the range check's text, which a mixture's flash gives for the same).
bool refuseInputs(std::string_view routine, std::initializer_list<NamedInput> inputs,
                  const double* z, int& errcode, std::string& errmsg);
// For routines without an error output: the refusal is recorded in the error state only.
bool refuseInputs(std::string_view routine, std::initializer_list<NamedInput> inputs,
                  const double* z);
// The same for the n values v[first..first+n-1] named name(i).
bool refuseValues(std::string_view routine, const char* name, const double* v, int first, int n,
                  int& errcode, std::string& errmsg);

// A (T, D) state a property routine without an error output cannot evaluate: its outputs are
// then 0, as those of DPDTEMP, so a caller never reads a stale number as the result.
inline bool unusableState(double t, double d) {
    return !(t > 0) || !(d >= 0) || !std::isfinite(t) || !std::isfinite(d);
}

template <class... D> void setZero(D&... outs) { ((outs = 0), ...); }

// The outputs of a refused call.
template <class... D> void setNotSet(D&... outs) { ((outs = units::kNotSet), ...); }
// Phase compositions of a refused call: 0 for components 1..numcomp (either may be null).
void clearCompositions(double* x, double* y);

// A routine's own code for an unusable value, worded by what is wrong with it: "T = NaN" with
// the insert of 941 (not a number), "P = 0 kPa" with that of 942 (not above zero).
std::string namedValue(const char* name, double value, const char* unit);
inline int namedInsert(double value) {
    return std::isfinite(value) ? kErrTempNotAbove0 : kErrNotFinite;
}

// A component number 1..numcomp; else kErrBadComponent is recorded and true returned.
bool refuseComponent(std::string_view routine, int icomp, int& errcode, std::string& errmsg);

}  // namespace veltrix
