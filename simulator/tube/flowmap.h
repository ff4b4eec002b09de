// Flow-pattern map of evaporation in a horizontal tube and the boiling coefficient built on it:
// the map sorts a state into stratified (ST), stratified-wavy (SW), intermittent (IT), annular
// (AN), mist (MI) or bubbly (BB) flow; the pattern gives the dry share of the perimeter, which
// sees a vapour coefficient while the wet share sees nucleate plus convective boiling.
// Units: kPa, kW/m2, kg/(m2 s); molar densities mol/L, viscosities micropascal s,
// conductivities W/(m K), Cp J/(mol K), molar enthalpies J/mol, surface tension N/m.
// The tube inner diameter is DICOPY (m); M and p_c are WMCOPY and PCCOPY of REFMIX.
#pragma once

#include <string>

#include "support/compqual.h"

namespace frimo {

// Outputs of the map at one state.
struct FlomapOut {
    double HLD = 0, PID = 0;                            // liquid height and interface length, per Di
    double ALD = 0, AVD = 0;                            // liquid and vapour cross-sections, per Di^2
    double GWAVY = 0, GMIST = 0, GSTRAT = 0, GBUB = 0;  // boundaries at x, kg/(m2 s)
    double XIA = 0;                                     // intermittent-to-annular quality
    double XMAX = 0;  // dry-out onset quality: where the wavy and mist boundaries meet
    double XMIN = 0;  // quality of the mist boundary's minimum
};

// The state the boiling coefficient is asked at: mass quality, pressure, mass flux, heat flux,
// phase molar enthalpies and densities, viscosities, conductivities, phase Cp and surface tension.
struct FbhtcIn {
    double X = 0, P = 0, G = 0, Q = 0;
    double HL = 0, HV = 0, DL = 0, DV = 0;
    double ETAL = 0, ETAV = 0, TCXL = 0, TCXV = 0, CPL = 0, CPV = 0;
    double SIGMA = 0;
};

// The coefficient H (kW/(m2 K)) with the map's pattern and boundaries.
struct FbhtcResult {
    std::string PATTERN;
    double GWAVY = 0, GMIST = 0, GSTRAT = 0, GBUB = 0, XMAX = 0, XMIN = 0;
    double H = 0;
};

// Outside 0 < X < 1 the map writes no pattern; PATTERN keeps what it held.
void FBHTC(const FbhtcIn& in, FbhtcResult& out);

// The map at quality X; PATTERN as out.PATTERN would be, kept outside 0 < X < 1.
void FLOMAP(const double& X, const double& G, const double& Q, const double& HL, const double& HV, const double& DL,
            const double& DV, const double& ETAL, const double& ETAV, const double& SIGMA, FlomapOut& out,
            std::string& PATTERN);

// Drift-flux void fraction; 0 at X <= 0, 1 at X >= 1.
double VOIDDF(const double& X, const double& G, const double& DL, const double& DV, const double& SIGMA);

// Wavy boundary at X with the dimensionless group We/Fr, the critical heat flux (kW/m2) and the
// exponents it sets.
void GWAVY(const double& X, const double& G, const double& Q, const double& HL, const double& HV, const double& DL,
           const double& DV, const double& SIGMA, double& WEFR, double& QCRIT, double& F1, double& F2, double& GWAV);

// Minimum of the mist boundary, searched from quality X0. A slope without a sign change on
// 0.001..0.999 takes the end with the lower boundary; a search that does not settle keeps its
// last estimate. Both are reported (console, diagnostics file), never silent.
void GMSTMIN(const double& X0, const double& G, const double& DL, const double& DV, const double& ETAL,
             const double& ETAV, const double& SIGMA, double& XMIN, double& GMIN);

// Single boundaries and the stratified geometry on their own.
void GSTRAT(const double& X, const double& G, const double& DL, const double& DV, const double& SIGMA,
            const double& ETAL, double& GSTR);
void GBUBBL(const double& X, const double& G, const double& DL, const double& DV, const double& SIGMA,
            const double& ETAL, double& GBUB);
void GMIST(const double& X, const double& G, const double& DL, const double& DV, const double& SIGMA,
           const double& XMIN, const double& GMIN, double& XI, double& WEFR, double& GMST);
double THSTRAT(const double& E);
void FMGEOM(const double& X, const double& G, const double& DL, const double& DV, const double& SIGMA, double& HLD,
            double& PID, double& ALD, double& AVD);
// The dry-out onset search of the map alone.
double XQMAX(const double& G, const double& Q, const double& HL, const double& HV, const double& DL, const double& DV,
             const double& SIGMA, const double& XMIN, const double& GMIN);
// 1 + t_0 + ... + t_N of the series t_i = t_(i-1) Z (i + 2.323)(i - 0.477) / ((i + 1)(i + 3.323)).
double HYPSER(const double& Z, const int& N);
// Void fraction of a separated-flow fit.
double VOIDBR(const double& X, const double& DL, const double& DV, const double& ETAL, const double& ETAV);

}  // namespace frimo
