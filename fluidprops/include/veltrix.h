// Veltrix, the fluid-property library: its public entry points.
// Units: K, kPa, mol/L, J/mol; compositions are mole fractions, 1-based (x[1..nc], x[0]
// unused). Every routine that can fail ends with errcode (0 success, > 0 error, < 0 warning)
// and errmsg, a text that opens with the routine's name and the number in square brackets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vxtypes.h"

namespace veltrix {

// Setup and switches.
// files[i-1] names the file of component i.
// nc = -1: version query (errcode 100000, errmsg "10.0"); nc = -2: number of loaded components.
void SETUP(int nc, const std::vector<std::string>& files, std::string_view bncfile,
           std::string_view refcode, int& errcode, std::string& errmsg);
// names: up to 10000 characters holding the file names, separated by any of ";*#|".
void SETUP0(int nc, std::string_view names, std::string_view bncfile, std::string_view refcode,
            int& errcode, std::string& errmsg);
// Stores a model request for the next SETUP; compcodes[i-1] is the code of component i.
void SETMOD(int nc, std::string_view kind, std::string_view mixcode,
            const std::vector<std::string>& compcodes, int& errcode, std::string& errmsg);

void SELPURE(int comp);

// Resets caches and saved states; level 2 and above also the switches.
void CLRSTATE(int level);
void FLAGS(std::string_view name, int value, int& result, int& errcode, std::string& errmsg);
void CMPINFO(int icomp, double& wmm, double& ttrp, double& tnbpt, double& tc, double& pc,
             double& dc, double& zc, double& acf, double& dip, double& rgas);
void MOL2MAS(const double* x, double* xmass, double& wmix);
void MAS2MOL(const double* xmass, double* x, double& wmix);
void ERRTEXT(int& errcode, std::string& errmsg);

// Properties at given temperature and density.
void PRESTD(double t, double d, const double* x, double& p);
void DPDRHO(double t, double d, const double* x, double& dpdd);

void DPDTEMP(double t, double d, const double* x, double& dpdt);
void PROPTD(double t, double d, const double* x, double& p, double& e, double& h, double& s,
            double& cv, double& cp, double& w, double& hjt);

void HOFTD(double t, double d, const double* x, double& h);
void SOFTD(double t, double d, const double* x, double& s);
void EOFTD(double t, double d, const double* x, double& e);
void HCAPTD(double t, double d, const double* x, double& cv, double& cp);

// Critical point, density and saturation.
// Critical temperature (K), pressure (kPa) and density (mol/L) of the composition.
void CRITP(const double* z, double& tc, double& pc, double& dc, int& errcode,
           std::string& errmsg);
// t (K), p (kPa), d (mol/L): a first estimate on entry (CRITP's values are taken when
// t <= 0 or t > 5000), the critical point on return, or the last iterate after a failure
// (error 151, or the code of a failed density/fugacity evaluation at the base point).
// A single component returns its stored critical constants.
void CRTPNT(const double* z, double& t, double& p, double& d, int& errcode, std::string& errmsg);
// kph 1 liquid, 2 vapour (where the side is open), -1/-2 that side forced; other values need
// a given density (kstart not 0) to choose the side. kstart 1: d holds a start value.
// errcode 0, 201 (no side), 202 (liquid failure), 203 (vapour failure) or a negative warning
// of the state check.
void TPRHO(double t, double p, const double* x, int kph, int kstart, double& d, int& errcode,
           std::string& errmsg);
// The form without a start value (kstart 0).
void TPRHO(double t, double p, const double* x, int kph, double& d, int& errcode,
           std::string& errmsg);
void SATT(double t, const double* z, int kph, double& p, double& dl, double& dv, double* x,
          double* y, int& errcode, std::string& errmsg);
void SATP(double p, const double* z, int kph, double& t, double& dl, double& dv, double* x,
          double* y, int& errcode, std::string& errmsg);
// kr (out): 1 D is the liquid density (D >= Db), 2 the vapour density; for a single
// component also 3 on the melting side (D above the triple-point liquid density) and 4 on
// the sublimation side (D below the triple-point vapour density). kph matters only for water
// and heavy water: 3 the melting side, -1 the upper temperature of the double-valued liquid
// densities. Outputs T, P, Dl (liquid), Dv (vapour), x (liquid), y (vapour). Within 0.001
// mol/L of the bounding density the bounding point is returned without iterating.
// errcode 2 (D <= 0, or beyond the triple-point densities without the line), 160 (no
// convergence), or a code of the saturation routines.
void SATD(double d, const double* z, int kph, int& kr, double& t, double& p, double& dl,
          double& dv, double* x, double* y, int& errcode, std::string& errmsg);
// The saturated states whose enthalpy (internal energy while the energy-input switch is on)
// equals h, at most two. kph 1 or 2 (or less): all roots, the liquid-side branch first;
// 3: on the melting line, 4: on the sublimation line (pure fluids; a mixture returns at once
// with nroot 0). Root i: phase ki (1 liquid, 2 vapour, or 3/4 as asked), Ti, Pi, Di.
// errcode 54 (below the triple-point liquid value), 55 (above the maximum), 56 (kph 4, above
// the triple-point vapour value), 181 (no convergence).
void SATH(double h, const double* z, int kph, int& nroot, int& k1, double& t1, double& p1,
          double& d1, int& k2, double& t2, double& p2, double& d2, int& errcode,
          std::string& errmsg);
// The same for internal energy; messages name SATE and "e =".
void SATE(double e, const double* z, int kph, int& nroot, int& k1, double& t1, double& p1,
          double& d1, int& k2, double& t2, double& p2, double& d2, int& errcode,
          std::string& errmsg);

// Flashes.
// Outputs: D bulk, Dl, Dv phase densities, x, y phase compositions, q molar vapour quality
// (0..1 two-phase; 999, 998, -998 single-phase flags), e, h, s, Cv, Cp, w. Returns at once,
// touching nothing, while FLSHNEST > 0. errcode 143, 213, 215, 224 or that of TPFL2.
void TPFLSH(double t, double p, const double* z, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& h, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);

// Two-phase split of z at (T, P). Dl, Dv, x, y, q are start values on entry and results on
// return. errcode 0 (or negative) success; 2 from the saturation core also counts as success;
// 213 (liquid composition pushed out of range), 226 (no split), or an inner code.
void TPFL2(double t, double p, const double* z, double& dl, double& dv, double* x, double* y,
           double& q, int& errcode, std::string& errmsg);
// Mode 1 and mode 3 entries.
void TDFLSH(double t, double d, const double* z, double& p, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& h, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);
void PDFLSH(double p, double d, const double* z, double& t, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& h, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);
void PHFLSH(double p, double h, const double* z, double& t, double& d, double& dl, double& dv,
            double* x, double* y, double& q, double& e, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);
void PSFLSH(double p, double s, const double* z, double& t, double& d, double& dl, double& dv,
            double* x, double* y, double& q, double& e, double& h, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);
void PEFLSH(double p, double e, const double* z, double& t, double& d, double& dl, double& dv,
            double* x, double* y, double& q, double& h, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);
void THFLSH(double t, double h, const double* z, int kph, double& p, double& d, double& dl,
            double& dv, double* x, double* y, double& q, double& e, double& s, double& cv,
            double& cp, double& w, int& errcode, std::string& errmsg);
void TSFLSH(double t, double s, const double* z, int kph, double& p, double& d, double& dl,
            double& dv, double* x, double* y, double& q, double& e, double& h, double& cv,
            double& cp, double& w, int& errcode, std::string& errmsg);
void TEFLSH(double t, double e, const double* z, int kph, double& p, double& d, double& dl,
            double& dv, double* x, double* y, double& q, double& h, double& s, double& cv,
            double& cp, double& w, int& errcode, std::string& errmsg);
void DHFLSH(double d, double h, const double* z, double& t, double& p, double& dl, double& dv,
            double* x, double* y, double& q, double& e, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);
void DSFLSH(double d, double s, const double* z, double& t, double& p, double& dl, double& dv,
            double* x, double* y, double& q, double& e, double& h, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);
void DEFLSH(double d, double e, const double* z, double& t, double& p, double& dl, double& dv,
            double* x, double* y, double& q, double& h, double& s, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);
// The public entry: turns the energy-input switch on for its duration, so its first input is
// always read as internal energy.
void HSFLSH(double h, double s, const double* z, double& t, double& p, double& d, double& dl,
            double& dv, double* x, double* y, double& q, double& e, double& cv, double& cp,
            double& w, int& errcode, std::string& errmsg);
void TQFLSH(double t, double q, const double* z, int qbasis, double& p, double& d, double& dl,
            double& dv, double* x, double* y, double& e, double& h, double& s, double& cv,
            double& cp, double& w, int& errcode, std::string& errmsg);
void PQFLSH(double p, double q, const double* z, int qbasis, double& t, double& d, double& dl,
            double& dv, double* x, double* y, double& e, double& h, double& s, double& cv,
            double& cp, double& w, int& errcode, std::string& errmsg);
void PHSPFL(double p, double h, const double* z, int kph, double& t, double& d, int& errcode,
            std::string& errmsg);

// Transport properties and surface tension.
void TRNPRP(double t, double d, const double* x, double& eta, double& tcx, int& errcode,
            std::string& errmsg);
// Surface tension (N/m) at T (K) from the liquid and vapour densities (mol/L) and phase
// compositions. For a mixture with dl or dv not above 1e-20 they (and y) are filled from the
// bubble point at T. sigma -9999990 on error.
void SURFT(double t, double& dl, double& dv, const double* x, double* y, double& sigma,
           int& errcode, std::string& errmsg);
// Surface tension of the liquid x at T; for a mixture d returns the saturated-liquid density.
void STNTD(double t, double& d, const double* x, double& sigma, int& errcode, std::string& errmsg);

// Static dielectric constant of component icomp at T (K) and D (mol/L), from its dielectric
// block; 1 at D below 1e-12 or T not above 0. eps -9999990 on failure (501 when the component
// has no dielectric model, no report otherwise).
void DEK(int icomp, double t, double d, double& eps, int& errcode, std::string& errmsg);
// Mixture value by the volume-fraction rule of the mixture dielectric model; -9999990 on any
// failure (no error output).
void DEKMIX(double t, double d, const double* x, double& eps);

// Units of the high-level interface. Unit systems 0..40 (0 DEFAULT = the internal units), unit
// kinds 1..40, unit codes 100..1000; the tables are filled by the first SETUP.
// Output texts are fixed-length fields of the length the caller passes (negative counts as 0).

// Fills the unit tables; a second call writes the same contents (USER and USER2 revert to
// MASS SI).
void UNITINI();
// mode 0 any list, 1 unit systems, 2 properties, 3 fluid-information keys. number is
// -9999970 when nothing matched (error 811; a blank text reports nothing).
void GETENUM(int mode, std::string_view text, int& number, int& errcode, std::string& errmsg);
// sys <= 0 converts from system |sys| into internal units, sys > 0 out of them. kind is a unit
// kind (0 or less counts as 1, 5 as 6) or a unit code of 100 or more. z gives the molar mass
// of mass-based units. Error 610 leaves the value unchanged.
double CNVUNIT(double value, int sys, int kind, const double* z, std::string& unit, int unitLen,
               int& errcode, std::string& errmsg);
// Converts an output out of internal units into system sys by its dimension code. textflag
// > 0 composes the unit text and the label (label holds the property name on entry; index > 0
// is appended in parentheses), < 0 the unit text only, 0 neither.
void CNVGAGE(int sys, int dimcode, int textflag, int index, const double* z, std::string& label,
             int labelLen, double value, double& converted, std::string& unit, int unitLen,
             int& errcode, std::string& errmsg);
// Converts value between two units written as text (kJ/(kg-K), psi_g, ft^3/lbm ...) of the
// quantity kind names (T, P, D, H, S, W, U/VIS, K/TCX, JT, L, A, V, M, F, E, Q, N/STN);
// wm is the molar mass (g/mol). On success errmsg holds the normalised to-unit text.
// Errors: 610 (unknown kind or unit: the value comes back unchanged), 611 (result beyond
// 1e+-50 or not finite: the result comes back).
double UNITCONV(double value, std::string_view kind, std::string_view from, std::string_view to,
                double wm, int& errcode, std::string& errmsg);

}  // namespace veltrix
