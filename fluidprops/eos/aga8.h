// The AGA8 detail characterization: switch words, working data and saved component values,
// and the routines that turn the model on and off.
#pragma once

#include <array>
#include <string>

#include "core/bncpairs.h"
#include "core/libstate.h"

namespace veltrix {

struct Aga8stateArea {
    int laga8 = 0;      // on while AGA8 is the mixture model
    int iaga8req = 0;   // 0 off, 1 requested, 2 active, -1 to be switched off
    int lsaved = 0;     // saved copies hold data
    int lrefresh = 0;   // composition-dependent parameters to be recomputed
};
inline Aga8stateArea AGA8STATE;

inline constexpr int kAgaCp0Terms = 5;  // ideal-gas terms the model writes per component

// The working data of the loaded mixture; positions are component positions 1..numcomp.
struct Aga8workArea {
    PerComp<int> index{};                       // AGA8 component index of each position
    PerComp<double> k25{}, e25{}, g{}, q{}, f{};  // K^2.5, E^2.5, G, Q, F
    // No member initializers on the pair tables: the area lives in static storage (zero
    // already), and its constructor then touches none of their pages.
    std::array<PairTab<double>, 19> bstar;      // B*_nij, n = 1..18, both orders
    PairTab<double> k5, u5, g5;                 // pair parts of K^5, U^5 and G, both orders
    PerComp<double> xlast{};                    // composition of the previous refresh
    std::array<double, 19> b{};                 // B_n of the composition, n = 1..18
    double k3 = 0;                              // cube of the mixture size parameter
    std::array<double, 59> cstar{};             // C*_n, n = 13..58
    double tlast = 0;                           // T of the previous ARAGA8 call
    std::array<double, 59> tpow{};              // T^-u_n at tlast
    double ar[4][4] = {};                       // alpha_ij of the last call
    std::string work;                           // message text of the refresh calls
};
inline Aga8workArea AGA8WORK;

// A component's values as they were before the model replaced them, kept with the name of
// the fluid file they belong to.
struct Aga8savedComp {
    std::string fluid;  // file name of the component (blank: no copy)
    double reos = 0, wmas = 0, tredcp0 = 0, credCp0 = 0;
    int kcp0mod = 0, ncp0poly = 0, ncp0exp = 0, ncp0cosh = 0, ncp0sinh = 0;
    double tref = 0, pref = 0, dref = 0, hoff = 0, soff = 0;
    std::array<double, kAgaCp0Terms + 1> a{}, t{}, theta{}, inner{}, outer{};
};

struct Aga8savedArea {
    std::string heos;   // mixing model before the switch-on
    double r = 0;
    PerComp<Aga8savedComp> comp{};
};
inline Aga8savedArea AGA8SAVED;

void SETAGA(int& errcode, std::string& errmsg);
void AGA8SW();

}  // namespace veltrix
