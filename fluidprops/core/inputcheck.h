// The entry check of the public routines: a state input that is not a finite number, a
// temperature not above zero or a negative density is refused with a code and a text naming
// it, and the routine's outputs are set to the not-set value instead of being left as they were.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "vxtypes.h"

#include "core/errcodes.h"
#include "core/libstate.h"
#include "core/units.h"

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
// refused too when its fractions sum to zero (312), that of a single component when its
// fraction is not 1, and a blend's with a fraction below 0 or above 1 or fractions not summing
// to 1 within 5e-5 (8, the range check's text; with a component selected alone only one
// fraction of exactly 1 beside others). Before any setup every call is refused (104).
bool refuseInputs(std::string_view routine, std::initializer_list<NamedInput> inputs, const double* z, int& errcode,
                  std::string& errmsg);
// For routines without an error output: the refusal is recorded in the error state only.
bool refuseInputs(std::string_view routine, std::initializer_list<NamedInput> inputs, const double* z);
// The same for the n values v[first..first+n-1] named name(i).
bool refuseValues(std::string_view routine, const char* name, const double* v, int first, int n, int& errcode,
                  std::string& errmsg);

// A (T, D) state a property routine without an error output cannot evaluate, or no fluid
// system to evaluate it with: its outputs are then 0, as those of DPDTEMP, so a caller never
// reads a stale number as the result.
inline bool unusableState(double t, double d) {
    return !(t > 0) || !(d >= 0) || !std::isfinite(t) || !std::isfinite(d) || MIXSEL.numcomp <= 0 || MIXSEL.ipure < 0;
}

// The same for a routine of temperature alone (the virial coefficients).
inline bool unusableTemperature(double t) {
    return !(t > 0) || !std::isfinite(t) || MIXSEL.numcomp <= 0 || MIXSEL.ipure < 0;
}

template <class... D> void setZero(D&... outs) { ((outs = 0), ...); }

// The outputs of a refused call.
template <class... D> void setNotSet(D&... outs) { ((outs = units::kNotSet), ...); }
// Phase compositions of a refused call: 0 for components 1..numcomp (either may be null).
void clearCompositions(double* x, double* y);

// A routine's own code for an unusable value, worded by what is wrong with it: "T = NaN" with
// the insert of 941 (not a number), "P = 0 kPa" with that of 942 (not above zero).
std::string namedValue(const char* name, double value, const char* unit);
inline int namedInsert(double value) { return std::isfinite(value) ? kErrTempNotAbove0 : kErrNotFinite; }

// Before any fluid system is loaded (or after a setup that failed) nothing can be computed:
// kErrNoFluidLoaded is recorded under the routine's name and true returned. refuseInputs
// makes this check first; the second form records into the error state only.
bool refuseWithoutSystem(std::string_view routine, int& errcode, std::string& errmsg);
bool refuseWithoutSystem(std::string_view routine);
// After SELPURE of a component the system does not hold, until the next selection or setup:
// kErrBadComponent naming that number (refuseInputs checks this too).
bool refuseBadSelection(std::string_view routine, int& errcode, std::string& errmsg);
bool refuseBadSelection(std::string_view routine);

// A blend's composition as the range check wants it (each fraction 0 to 1, their sum 1 within
// 5e-5), for a routine that runs no range check; else 8 with the check's text. A single
// component's composition is not looked at.
bool refuseBlendComposition(std::string_view routine, const double* z, int& errcode, std::string& errmsg);
bool recordCompositionRange(std::string_view routine, const double* z, double sum, int& errcode, std::string& errmsg);

// A component number 1..numcomp; else kErrBadComponent is recorded and true returned.
bool refuseComponent(std::string_view routine, int icomp, int& errcode, std::string& errmsg);

}  // namespace veltrix
