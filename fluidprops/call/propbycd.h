// Property evaluation by number: one state (T, D, z) and a list of property numbers in, the
// values in internal units and one joined message out. The evaluator of the string-driven
// call's output list; the unit conversion is the caller's.
#pragma once

#include <string>

#include "veltrix.h"

namespace veltrix {

// The property numbers of the output list (codes[0 .. min(|n|, 200) - 1]). A code of
// magnitude above 5000 carries a component: k = (code + 5000) / 10000 (truncated), property
// |code - 10000 k|; only the per-component numbers 420..469 read k. values[i] is written only
// where code i has a value; other places keep what the caller put there. n > 0 evaluates the
// basic set first; with n <= 0 each code computes what it reads. unused is not read.
// z is 1-based (z[1..numcomp]). errcode: the joined message (first error wins, an error above
// 100 displaces one of 100 or below, a warning only while nothing is kept); errmsg its text,
// or as the routines left it when errcode is 0.
void PROPBYCD(int n, const int* codes, int unused, double t, double d, const double* z, double* values, int& errcode,
              std::string& errmsg);

// The component that a double names (FIJMIX reads a pair from the integer parts of T and D):
// its integer part when that lies in 1..n, else 0. NaN and values far beyond any int give 0.
int componentFromDouble(double v, int n);

// ONEPROP, the single-output evaluation at a given state, is public: see veltrix.h.

}  // namespace veltrix
