// Compiled equation-language programs of the fluid slots (EQNPROG) and the memory cells the
// evaluations share (EQNCELLS). Written by the compiler while a fluid file is read, read by
// the evaluator; see fluidfile/rpncompile.h and transport/rpneqn.h.
#pragma once

#include <array>

#include "core/libstate.h"

namespace veltrix {

inline constexpr int kEqnSections = 15;    // sections 1..15 of a slot
inline constexpr int kEqnCommands = 250;   // commands per section
inline constexpr int kEqnCoefLines = 299;  // coefficient lines per slot
inline constexpr int kEqnColumns = 12;     // columns of a coefficient line
inline constexpr int kEqnCells = 100;      // memory cells V0..V99 and C0..C99

// Command codes (the compiler's numbering; ranges of numbered forms add the number).
namespace eqn {
inline constexpr int kSum = 1, kSumEx = 2, kSumDel = 3, kSumTau = 4, kSumDThrd = 5, kSumTThrd = 6, kSumTauDel = 7,
                     kSumLogD = 8, kSumLogT = 9, kSumLogL = 10, kCmplx = 51;
inline constexpr int kPopIf = 620, kExitIf = 630, kJumpIf = 640;  // + condition 1..6
inline constexpr int kPushV = 1100, kPushC = 1200, kStoreV = 1300, kStoreC = 1400, kLabel = 1500, kJmp = 1600,
                     kNumber = 2000;
// A numbered form whose number lies outside its range; the evaluator refuses it.
inline constexpr int kBadIndex = 1999;
}  // namespace eqn

struct EqnSection {
    int ncmd = 0;       // commands 1..ncmd
    int firstcoef = 0;  // first coefficient line of the section
    std::array<int, kEqnCommands + 1> code{};
    std::array<int, kEqnCommands + 1> ncoef{};  // lines each command consumes
};

struct EqnSlot {
    std::array<EqnSection, kEqnSections + 1> sec{};                         // sections 1..15
    std::array<std::array<double, kEqnColumns>, kEqnCoefLines + 1> coef{};  // lines 1..299
    std::array<int, kEqnCoefLines + 1> kexp{};                              // integer exponent of each line
};

struct EqnprogArea {
    PerSlot<EqnSlot> s{};
    // Slots written since they were last emptied; every writer of s[k] sets written[k]. An
    // unmarked slot is all zero, so emptying it would only touch megabytes of untouched pages.
    PerSlot<bool> written{};
    int ncoefused = 0;  // coefficient lines used so far by the fluid file being read
    int letaeqn = 0;    // -1: a compiled program uses "ETA" (the viscosity is passed in)
};
inline EqnprogArea EQNPROG;

// Empties every written slot's programs (slot < 0) or one slot's, in place (the area is
// large), and with slot < 0 also the line counter and the viscosity marker.
void clearEqnProg(int slot = -1);

}  // namespace veltrix
