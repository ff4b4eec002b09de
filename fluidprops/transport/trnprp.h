// Transport properties of the current fluid system: viscosity (µPa·s) and thermal
// conductivity (W/(m K)) at temperature (K), molar density (mol/L) and composition x
// (1-based). The pure-fluid models leave the terms of their sums with trnParts(). With the
// Helmholtz cache's neighbouring-state rule on (the default), which evaluations came before can
// still move a viscosity or conductivity in its last digits (below 1e-12 relative).
#pragma once

#include <array>
#include <string>

#include "veltrix.h"

#include "core/libstate.h"

namespace veltrix {

// Terms of the last evaluation of each component (1..20): kept for inspection only.
struct TrnpartsArea {
    PerComp<double> eta0{}, etab{}, etar{}, etac{};  // dilute, initial-density, residual, critical
    PerComp<double> tcx0{}, tcxr{}, tcxc{};          // dilute, background, critical
};
// The terms as the pure-fluid models last left them (kept in trnprp.cpp).
TrnpartsArea& trnParts();

// Pure-fluid transport switches: true when the fluid's own model of the property is used,
// false when corresponding states supply it. TRNCHK recomputes both before every calculation.
struct TrnswitchArea {
    bool leta = false, ltcx = false;
};
// The switches as TRNCHK last set them (kept in trnprp.cpp), and forgotten (tests).
const TrnswitchArea& trnSwitches();
void resetTrnSwitches();

// Binary transport parameters of the loaded components and the positions of special
// components, filled by the mixture setup. Tables 1..9, element (i, j): 1, 2 scale the
// Lennard-Jones size and energy of a pair, 3, 4 viscosity, 5 dilute-gas conductivity,
// 6, 7 conductivity, 8, 9 the composition correction of the ordered pair.
// Every writer of kij sets kijset: the mixing-rule defaults clear kij only when it is set.
struct TrnpairsArea {
    std::array<std::array<std::array<double, kMaxComp + 1>, kMaxComp + 1>, 10> kij{};
    bool kijset = false;
    int iwater = 0, ialcohol = 0;
    int mixversion = 0;  // mixture-model version of the binary-parameter file
};
inline TrnpairsArea TRNPAIRS;

// mode 0 before the calculation (availability, mixture parameters, range gate and the
// switches), mode 1 after it (merging the step errors and the range results). k is the
// pure-component index (0 for a mixture).
void TRNCHK(int mode, int k, double t, double d, const double* x, double& eta, double& tcx, int& errcode, int& ierreta,
            int& ierrtcx, int& ierrecs, std::string& errmsg, std::string& herreta, std::string& herrtcx,
            std::string& herrecs);

// Central differences of both properties in density (step 1e-5 mol/L, from max(D, 1e-5)) and
// temperature (step 0.001 K). a4, a5 are accepted and ignored; z1, z2 are set to 0.
void TRNDERIV(double t, double d, const double* x, double a4, int a5, double& detadd, double& detadt, double& d2etadd2,
              double& d2etadt2, double& z1, double& dtcxdd, double& dtcxdt, double& d2tcxdd2, double& d2tcxdt2,
              double& z2);

}  // namespace veltrix
