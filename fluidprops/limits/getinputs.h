// Parsing of the two-letter input pairs of the flashes, and the stability check of a computed
// single-phase state.
#pragma once

#include <string>
#include <string_view>

#include "eos/ardispatch.h"

namespace veltrix {

// Letter numbers of the input properties (position of the letter in the alphabet).
inline constexpr int kInD = 4, kInE = 5, kInH = 8, kInP = 16, kInQ = 17, kInS = 19, kInT = 20;

// hin: the code as passed (case-insensitive; a zero byte ends it). hab: the canonical code;
// h1, h2 its letters (1 character each); i1, i2 their numbers (0 outside "TPDEHSQ").
// a, b: the values of hin's letters; a2, b2 those of h1, h2. t, d, p: the given temperature,
// density and pressure (300, 0, 0 when the pair does not give them). Error 601 for an
// unusable pair.
void GETINPUTS(std::string_view hin, std::string& hab, std::string& h1, std::string& h2, int& i1, int& i2, double a,
               double b, double& a2, double& b2, double& t, double& d, double& p, int& errcode, std::string& errmsg);

// Decides whether a single-phase root at (t, d, z) is really two-phase or unstable.
// kflag 0 normal tests, 1 adds the ancillary-density comparison (700), >= 700 reports only
// that test. kopt is not read. est: diagnostic value. errcode 0 accepted, 700..708 not a
// valid single-phase state, -705/-710/-711 remarks.
void CHECKSTATE(int kflag, int kopt, double t, double d, const double* z, double& est, int& errcode,
                std::string& errmsg);
// The Helmholtz orders (ids itau + 4 idel) a mixture's tests read.
inline constexpr int kCheckMixIds[] = {ordId(0, 1), ordId(0, 2), ordId(1, 1), ordId(1, 2),
                                       ordId(2, 0), ordId(1, 0), ordId(2, 1)};
// CHECKSTATE with a mixture's orders already formed: held, where given for a mixture z, holds
// kCheckMixIds as ARDERVSET gave them at (t, d, z) through the multi-fluid set of
// Helmholtz-equation components (the set that leaves SETRGAS's gas constant); the answer, and
// the gas constant left, are CHECKSTATE's. A pure z ignores held.
void CHECKSTATE(int kflag, int kopt, double t, double d, const double* z, const double* held, double& est, int& errcode,
                std::string& errmsg);

}  // namespace veltrix
