// Veltrix, the fluid-property library: its public entry points.
// Units: K, kPa, mol/L, J/mol; compositions are mole fractions, 1-based (x[1..nc], x[0]
// unused). Every routine that can fail ends with errcode (0 success, > 0 error, < 0 warning)
// and errmsg, a text that opens with the routine's name and the number in square brackets.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vxphase.h"
#include "vxtypes.h"

namespace veltrix {

// Setup and switches.
// files[i-1] names the file of component i.
// nc = -1: version query (errcode 100000, errmsg "10.0"); nc = -2: number of loaded components.
void SETUP(int nc, const std::vector<std::string>& files, std::string_view bncfile, std::string_view refcode,
           int& errcode, std::string& errmsg);
// names: up to 10000 characters holding the file names, separated by any of ";*#|".
void SETUP0(int nc, std::string_view names, std::string_view bncfile, std::string_view refcode, int& errcode,
            std::string& errmsg);
// Stores a model request for the next SETUP; compcodes[i-1] is the code of component i.
void SETMOD(int nc, std::string_view kind, std::string_view mixcode, const std::vector<std::string>& compcodes,
            int& errcode, std::string& errmsg);

// Component comp of the loaded blend treated alone; 0 the whole blend again. A number the system
// does not hold (below 0, above the count loaded) records error 943 and every call after it is
// refused with 943 until the next SELPURE or setup.
void SELPURE(int comp);

// Fluid strings and predefined mixtures.
// Names separated by any of ";*#|", set up with "HMX.BNC" and the default reference state.
void SETFLUIDS(std::string_view fluidstr, int& errcode);
// Reads a predefined-mixture file (".MIX", searched also in "mixtures") and sets it up.
// bncfile may be put into the components' directory; files and x (x[1..count]) as read, x
// normalised when its sum is off 1 (error 805); -102 when the file's flag is set.
void SETMIX(std::string_view mixname, std::string& bncfile, std::string_view refcode, int& count,
            std::vector<std::string>& files, double* x, int& errcode, std::string& errmsg);
// SETMIX with "HMX.BNC" (".mix" appended to a name without ".MIX"), then the mixture
// reference state when the MIXTURE REFERENCE switch is on.
void SETMIXTURE(std::string_view mixname, double* x, int& errcode);
// Parses "name;name|x1;x2", "name;x1;name;x2", a single name or a mixture file name; "MASS"
// marks mass fractions. names: 10000 characters; newflag -1 when nothing needs a new setup.
void READFLUIDSTRING(std::string_view fluidstr, std::string& names, int& massflag, int& mixfileflag, int& newflag,
                     int& ncomp, double* x, int& errcode, std::string& errmsg);
// Parses and sets up a fluid string; basis of x 0 molar, 1 mass; z the mole fractions (a single
// fluid: z[1] = x[1] = 1).
void SETUPSTR(std::string_view fluidstr, int basis, int splineflag, double* z, double* x, int& errcode,
              std::string& errmsg);

// One pair's mixing rule by hand (code "RST": every pair back to its file or estimated values);
// params[0..5]. Errors 902, 903, 904, 301 (a code of no mixing rule, such as "ZZZ").
void SETKTV(int comp1, int comp2, std::string_view paircode, const double* params, std::string_view bncfile,
            int& errcode, std::string& errmsg);
// The rule of a pair, its parameters (params[0..5], in the file's order of the pair), names,
// source, reference and model texts. Error 301 is recorded in the error state only.
void GETKTV(int comp1, int comp2, std::string& paircode, double* params, std::string& bncfile,
            std::array<std::string, 6>& paramnames, std::string& reftext, std::string& modeltext);
// A model definition of the binary-parameter file; 301 (error state only) leaves the outputs.
void GETFIJ(std::string_view modelcode, double* params, std::array<std::string, 6>& paramnames, std::string& modeltext);
// order 1 when the file lists the pair as (comp1, comp2) or comp1 = comp2, else 0.
void PAIRORDER(int comp1, int comp2, std::string& hash1, std::string& hash2, int& order, int& errcode,
               std::string& errmsg);

// Resets caches and saved states; level 2 and above also the switches.
void CLRSTATE(int level);
// The generation of the library's state, raised by every setup, reset, switch and parameter
// change: a caller's memo of library answers keys on it.
unsigned long long libraryGeneration();
void FLAGS(std::string_view name, int value, int& result, int& errcode, std::string& errmsg);
void CMPINFO(int icomp, double& wmm, double& ttrp, double& tnbpt, double& tc, double& pc, double& dc, double& zc,
             double& acf, double& dip, double& rgas);
void MOL2MAS(const double* x, double* xmass, double& wmix);
void MAS2MOL(const double* xmass, double* x, double& wmix);
void ERRTEXT(int& errcode, std::string& errmsg);

// Properties at given temperature and density.
void PRESTD(double t, double d, const double* x, double& p);
void DPDRHO(double t, double d, const double* x, double& dpdd);

void DPDTEMP(double t, double d, const double* x, double& dpdt);
void PROPTD(double t, double d, const double* x, double& p, double& e, double& h, double& s, double& cv, double& cp,
            double& w, double& hjt);

void HOFTD(double t, double d, const double* x, double& h);
void SOFTD(double t, double d, const double* x, double& s);
void EOFTD(double t, double d, const double* x, double& e);
void HCAPTD(double t, double d, const double* x, double& cv, double& cp);

// Derived properties at given temperature (and density).
// Supercompressibility factor sqrt(Zbase / Z) against the base state 288.7056 K, 101.55977
// kPa (the base state alone when P or D is not positive); 0 when no base density is found.
void SUPCMP(double t, double d, double p, const double* x, double& fpv);
// Thermodynamic curvature scalar; -9999990 below 1e-8 mol/L or at T <= 0.
void RIEMCRV(double t, double d, const double* x, double& rc);
// dB/dT (L/(mol K)) of the second virial coefficient.
void DBDTEMP(double t, const double* x, double& dbdt);
// Virial coefficients B (L/mol), C (L/mol)^2, D (L/mol)^3 and E (always 0): summed from the
// terms of a pure Helmholtz fluid, else evaluated at small fixed densities.
void VIRBCD(double t, const double* x, double& b, double& c, double& d, double& e);
// As VIRBCD with the first and second temperature derivatives of B, C and D (those of D only
// for a pure Helmholtz fluid, else 0) and the acoustic coefficients BA and CA.
void VIRSET(double t, const double* x, double& b, double& c, double& d, double& e, double& dbdt, double& d2bdt2,
            double& dcdt, double& d2cdt2, double& dddt, double& d2ddt2, double& ba, double& ca);
// Single values at fixed small densities.
void VIRCNUM(double t, const double* x, double& c);
void VIRDNUM(double t, const double* x, double& d);
void VIRDCT(double t, const double* x, double& dcdt);
void VIRD2CT(double t, const double* x, double& d2cdt2);
void VIRD2BT(double t, const double* x, double& d2bdt2);
void VIRACB(double t, const double* x, double& ba);
void VIRACC(double t, const double* x, double& ca);
// Temperature (in: start value, out: result, 300 on failure with error 151) at density d on
// the ideal curve (Z = 1), the Boyle curve, the Joule-Thomson and the Joule inversion curve.
void IDCRV(double d, const double* x, double& t, int& errcode, std::string& errmsg);
void BLCRV(double d, const double* x, double& t, int& errcode, std::string& errmsg);
void JTCRV(double d, const double* x, double& t, int& errcode, std::string& errmsg);
void JICRV(double d, const double* x, double& t, int& errcode, std::string& errmsg);
// Gross and net heating values (J/mol) at T from each component's heat of combustion at
// 298.15 K and formula; d is not used. errcode 662 (a component without heating value), or
// 664/665 of the formula.
void HEAT(double t, double d, const double* x, double& hg, double& hn, int& errcode, std::string& errmsg);
// Heat of formation (J/mol) of hydrocarbons (C, H, S); -9999990 with error 662 otherwise.
void HEATFRM(double t, double d, const double* x, double& hf, int& errcode, std::string& errmsg);
// Element counts of a chemical formula (component i's own when formula is blank; error 943,
// the counts -9999990, for a component not loaded, 0 included).
void SPECIES(int i, std::string_view formula, double& nc, double& nh, double& no, double& nn, double& ns, double& nhe,
             double& nar, double& ncl, double& nf, int& errcode, std::string& errmsg);
// Enthalpy difference h(T1) - h(T2) (J/mol) of species k: 0 liquid water, 1 water vapour,
// 2 oxygen, 3 carbon dioxide, 4 nitrogen, 5 sulfur dioxide; T2 < 0 the absolute value at T1.
double SPECIESH(int k, double t1, double t2);

// Critical point, density and saturation.
// Critical temperature (K), pressure (kPa) and density (mol/L) of the composition.
void CRITP(const double* z, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg);
// The same for a caller that reads only the code: no text is worded unless the WRITE ERRORS
// echo is on, which then shows it as the form above does.
void CRITP(const double* z, double& tc, double& pc, double& dc, int& errcode);
// t (K), p (kPa), d (mol/L): a first estimate on entry (CRITP's values are taken when
// t <= 0 or t > 5000), the critical point on return, or the last iterate after a failure
// (error 151, or the code of a failed density/fugacity evaluation at the base point).
// A single component returns its stored critical constants.
void CRTPNT(const double* z, double& t, double& p, double& d, int& errcode, std::string& errmsg);
// Traces the whole phase boundary of the mixture z and fits the splines that the saturation
// routines, CRITP, MAXT and MAXP then use; a pure fluid, or the composition already fitted,
// returns at once. errcode 312 (sum of z below 1e-5), 355 (the trace failed), 805.
void SATSPLN(const double* z, int& errcode, std::string& errmsg);
// kph kphLiquid, kphVapour (where the side is open), negated that side forced; other values need
// a given density (kstart not 0) to choose the side. kstart 1: d holds a start value.
// errcode 0, 201 (no side), 202 (liquid failure), 203 (vapour failure), 4 (a negative
// pressure without a liquid root asked for) or a negative warning of the state check. P = 0
// gives D = 0 with errcode 0.
void TPRHO(double t, double p, const double* x, int kph, int kstart, double& d, int& errcode, std::string& errmsg);
// The form without a start value (kstart 0).
void TPRHO(double t, double p, const double* x, int kph, double& d, int& errcode, std::string& errmsg);
// A single fluid with a Helmholtz equation is answered, from its triple point to 0.999 Tc, by
// its saturation line fitted on the first saturation call for the loaded fluid (a few ms,
// mostly its setup's reference state; a clear or a setup that loads the same data again keeps
// it), within some 1e-11 of the iteration's own states.
void SATT(double t, const double* z, int kph, double& p, double& dl, double& dv, double* x, double* y, int& errcode,
          std::string& errmsg);
void SATP(double p, const double* z, int kph, double& t, double& dl, double& dv, double* x, double* y, int& errcode,
          std::string& errmsg);
// kr (out): 1 D is the liquid density (D >= Db), 2 the vapour density; for a single
// component also 3 on the melting side (D above the triple-point liquid density) and 4 on
// the sublimation side (D below the triple-point vapour density). kph matters only for water
// and heavy water: 3 the melting side, -1 the upper temperature of the double-valued liquid
// densities. Outputs T, P, Dl (liquid), Dv (vapour), x (liquid), y (vapour). Within 0.001
// mol/L of the bounding density the bounding point is returned without iterating.
// errcode 2 (D <= 0, or beyond the triple-point densities without the line), 160 (no
// convergence), or a code of the saturation routines.
void SATD(double d, const double* z, int kph, int& kr, double& t, double& p, double& dl, double& dv, double* x,
          double* y, int& errcode, std::string& errmsg);
// The saturated states whose enthalpy (internal energy while the energy-input switch is on)
// equals h, at most two. kph 1 or 2 (or less): all roots, the liquid-side branch first;
// 3: on the melting line, 4: on the sublimation line (pure fluids; a mixture returns at once
// with nroot 0). Root i: phase ki (1 liquid, 2 vapour, or 3/4 as asked), Ti, Pi, Di.
// errcode 54 (below the triple-point liquid value), 55 (above the maximum), 56 (kph 4, above
// the triple-point vapour value), 181 (no convergence).
void SATH(double h, const double* z, int kph, int& nroot, int& k1, double& t1, double& p1, double& d1, int& k2,
          double& t2, double& p2, double& d2, int& errcode, std::string& errmsg);
// Saturation-line properties. HVAPZTN: kind 2 at the given pressure (the liquid at the bubble
// and the vapour at the dew temperature), any other kind at the given temperature; hvap =
// H(vapour) - H(liquid), hzero = H(ideal gas) - H(liquid). errcode 151 when a saturation call
// fails; errcode is not cleared on entry.
void HVAPZTN(double t, double p, const double* z, int kind, double& hvap, double& hzero, int& errcode,
             std::string& errmsg);
// Component k alone at T: kph kphLiquid or kphVapour, the side; P and D of that saturated
// state, csat the heat capacity along the saturation line, dpdts dP/dT of the line.
// errcode 151 (no saturated state, or at the critical point: P = D = 0).
void CSATK(int k, double t, int kph, double& p, double& d, double& csat, int& errcode, std::string& errmsg);
void DPTSATK(int k, double t, int kph, double& p, double& d, double& csat, double& dpdts, int& errcode,
             std::string& errmsg);
// Isochoric heat capacity of component k two-phase at T and overall density D (D <= 0 takes
// the saturated-liquid density and returns it). errcode 151.
void CV2PK(int k, double t, double& d, double& cv2p, double& csat, int& errcode, std::string& errmsg);
// Critical point of the equation of state itself (inflection of zero slope); no error is
// recorded, a failed search leaves the last values (P unset).
void CRTEOS(const double* z, double& d, double& p, double& t, int& errcode, std::string& errmsg);
// Density of the inflection of the isotherm T, searched from d (at most 30 steps).
double DINFLEX(const double* z, double t, double& d);
// The same for internal energy; messages name SATE and "e =".
void SATE(double e, const double* z, int kph, int& nroot, int& k1, double& t1, double& p1, double& d1, int& k2,
          double& t2, double& p2, double& d2, int& errcode, std::string& errmsg);

// Flashes.
// Outputs: D bulk, Dl, Dv phase densities, x, y phase compositions, q molar vapour quality
// (0..1 two-phase; 999, 998, -998 single-phase flags), e, h, s, Cv, Cp, w. Returns at once,
// touching nothing, while FLSHNEST > 0. errcode 143, 213, 215, 224 or that of TPFL2.
void TPFLSH(double t, double p, const double* z, double& d, double& dl, double& dv, double* x, double* y, double& q,
            double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);

// Two-phase split of z at (T, P). Dl, Dv, x, y, q are start values on entry and results on
// return. errcode 0 (or negative) success; 2 from the saturation core also counts as success;
// 213 (liquid composition pushed out of range), 226 (no split), or an inner code.
void TPFL2(double t, double p, const double* z, double& dl, double& dv, double* x, double* y, double& q, int& errcode,
           std::string& errmsg);
// Two-phase split of z at P and a given vapour quality qv, molar (kq 1) or mass (kq 2), T an
// unknown: the saturation core's joint Newton steps from the caller's start values (T, Dl, Dv,
// x, y of a split near the answer), settled to the core's own tolerance; q is the molar
// quality. errcode 0 (or a negative warning) success; 226 where it gives up (another kind or
// fluid, an unusable start, steps that do not settle there: the outputs are then as on entry,
// and the caller's own search answers).
void PQSPLIT(double p, const double* z, int kq, double qv, double& t, double& dl, double& dv, double* x, double* y,
             double& q, int& errcode, std::string& errmsg);
// With hl and hv: where the split is found, also each phase's molar enthalpy there, bit for bit
// HOFTD's at (T, Dl, x) and (T, Dv, y), from the orders the split's own checks formed where it
// has them.
void PQSPLIT(double p, const double* z, int kq, double qv, double& t, double& dl, double& dv, double* x, double* y,
             double& q, double& hl, double& hv, int& errcode, std::string& errmsg);
// The same at a given bulk molar enthalpy h (J/mol), T and q both unknowns: the start's quality
// is that of its phases' tie-line through z (q on entry where the phases hardly differ); the
// enthalpy's row is scaled by hspan (> 0, as the dew end's enthalpy less the bubble end's).
// Same outputs, codes and starts left as on entry where it gives up.
void PHSPLIT(double p, const double* z, double h, double hspan, double& t, double& dl, double& dv, double* x, double* y,
             double& q, int& errcode, std::string& errmsg);
void PHSPLIT(double p, const double* z, double h, double hspan, double& t, double& dl, double& dv, double* x, double* y,
             double& q, double& hl, double& hv, int& errcode, std::string& errmsg);
// Mode 1 and mode 3 entries.
void TDFLSH(double t, double d, const double* z, double& p, double& dl, double& dv, double* x, double* y, double& q,
            double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);
void PDFLSH(double p, double d, const double* z, double& t, double& dl, double& dv, double* x, double* y, double& q,
            double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);
void PHFLSH(double p, double h, const double* z, double& t, double& d, double& dl, double& dv, double* x, double* y,
            double& q, double& e, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);
void PSFLSH(double p, double s, const double* z, double& t, double& d, double& dl, double& dv, double* x, double* y,
            double& q, double& e, double& h, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);
void PEFLSH(double p, double e, const double* z, double& t, double& d, double& dl, double& dv, double* x, double* y,
            double& q, double& h, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);
void THFLSH(double t, double h, const double* z, int kph, double& p, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& s, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg);
void TSFLSH(double t, double s, const double* z, int kph, double& p, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& h, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg);
void TEFLSH(double t, double e, const double* z, int kph, double& p, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& h, double& s, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg);
void DHFLSH(double d, double h, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
            double& q, double& e, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);
void DSFLSH(double d, double s, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
            double& q, double& e, double& h, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);
void DEFLSH(double d, double e, const double* z, double& t, double& p, double& dl, double& dv, double* x, double* y,
            double& q, double& h, double& s, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);
// State at given enthalpy h (J/mol) and entropy s: single-phase or two-phase; errcode 260 when
// the two-phase search fails. Outputs as for PHFLSH, e the internal energy.
void HSFLSH(double h, double s, const double* z, double& t, double& p, double& d, double& dl, double& dv, double* x,
            double* y, double& q, double& e, double& cv, double& cp, double& w, int& errcode, std::string& errmsg);
void TQFLSH(double t, double q, const double* z, int qbasis, double& p, double& d, double& dl, double& dv, double* x,
            double* y, double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg);
void PQFLSH(double p, double q, const double* z, int qbasis, double& t, double& d, double& dl, double& dv, double* x,
            double* y, double& e, double& h, double& s, double& cv, double& cp, double& w, int& errcode,
            std::string& errmsg);
void PHSPFL(double p, double h, const double* z, int kph, double& t, double& d, int& errcode, std::string& errmsg);
// Flash for any pair of "TPDEHSQ" (hab in any order and case; a, b the values of its letters).
// iflag = 100 A + 10 B + C: A root selector; B 1 liquid, 2 vapour single-phase root, 3 two-phase
// only, other any state; C 1 or 2 mass basis (g/L, J/kg, mass quality). With TQ and PQ a
// quality of -99 gives the state on the melting line, -98 on the sublimation line.
// SQ: the saturated state of entropy a, b numbering it (0 the first, 1 the second, 2 the third).
// errcode 601 (unusable pair, or SQ with another b), or the code of the routine that serves the
// pair.
void ABFLSH(std::string_view hab, double a, double b, const double* z, int iflag, double& t, double& p, double& d,
            double& dl, double& dv, double* x, double* y, double& q, double& e, double& h, double& s, double& cv,
            double& cp, double& w, int& errcode, std::string& errmsg);

// Critical (choked) flow through a nozzle from the stagnation state (T0, P0) and approach
// velocity u0 (m/s): critical flow factor cs and the throat's T, D, P and speed of sound.
// errcode 151, 944 (P0 not above zero), or a flash's code.
void CSTAR(double t0, double p0, double u0, const double* x, double& cs, double& ts, double& ds, double& ps, double& ws,
           int& errcode, std::string& errmsg);
// Mass flux (kg/(m2 s)) per throat area from the measured upstream T0, P0, the diameter ratio
// beta and the thermometer's recovery factor rf; with the critical flow factor, stagnation
// T and P, upstream Mach number and velocity, throat T and P. errcode 151.
void MASSFLUX(double t0, double p0, const double* x, double beta, double rf, double& g, double& cs, double& tt,
              double& pt, double& ma, double& v, double& tthr, double& pthr, int& errcode, std::string& errmsg);
// Excess volume, energy, enthalpy, entropy, Helmholtz and Gibbs energy of the mixture at
// (T, P); kph 0 full flash, kphLiquid, kphVapour. d: a negative input marks |d| as the start
// density of the density search; out, the mixture density. errcode 944 for P not above zero;
// a single component's excess is 0.
void EXCPROP(double t, double p, const double* x, int kph, double& d, double& ve, double& ee, double& he, double& se,
             double& ae, double& ge, int& errcode, std::string& errmsg);
// Every saturated state (at most three) whose entropy is s; see SATH for kph 1, 3, 4. Root i:
// phase ki (1 liquid, 2 vapour, 3 melting, 4 sublimation side), Ti, Pi, Di. errcode 66, 67,
// 68 (s out of range), 192 (no root or one did not converge).
void SATS(double s, const double* z, int kph, int& nroot, int& k1, double& t1, double& p1, double& d1, int& k2,
          double& t2, double& p2, double& d2, int& k3, double& t3, double& p3, double& d3, int& errcode,
          std::string& errmsg);
// Finds (once per fluid system) the extremes of the saturated-vapour entropy.
void SATSEXTR(const double* z, int& errcode, std::string& errmsg);
// Maximum of the saturated-vapour enthalpy (mode 0) or energy (mode 1) with its T and vapour
// density; hmax 0, T 300, D 0 when none is found.
void SATHEXTR(const double* z, int mode, double& hmax, double& t, double& d, int& errcode, std::string& errmsg);

// Transport properties and surface tension.
void TRNPRP(double t, double d, const double* x, double& eta, double& tcx, int& errcode, std::string& errmsg);
// The viscosity of TRNPRP alone, for a caller that reads no conductivity: the same value,
// without the conductivity's work; the code and message those of the viscosity's checks and
// models (the conductivity's range and errors are not looked at).
void TRNETA(double t, double d, const double* x, double& eta, int& errcode, std::string& errmsg);
// Surface tension (N/m) at T (K) from the liquid and vapour densities (mol/L) and phase
// compositions. For a mixture with dl or dv not above 1e-20 they (and y) are filled from the
// bubble point at T. sigma -9999990 on error.
void SURFT(double t, double& dl, double& dv, const double* x, double* y, double& sigma, int& errcode,
           std::string& errmsg);
// Surface tension of the liquid x at T; for a mixture d returns the saturated-liquid density.
void STNTD(double t, double& d, const double* x, double& sigma, int& errcode, std::string& errmsg);

// Static dielectric constant of component icomp at T (K) and D (mol/L), from its dielectric
// block; 1 at D below 1e-12 or T not above 0. eps -9999990 on failure (501 when the component
// has no dielectric model, no report otherwise).
void DEK(int icomp, double t, double d, double& eps, int& errcode, std::string& errmsg);
// Mixture value by the volume-fraction rule of the mixture dielectric model; -9999990 on any
// failure (no error output).
void DEKMIX(double t, double d, const double* x, double& eps);

// One output of the string-driven call's list evaluated at a given state: list as for the
// string-driven call's outputs (its first name counts), iUnits the unit system of the result,
// and, above 1, also of T and D; z mole fractions (1-based). c the value (-9999990 when none);
// errmsg in errmsgLen characters.
void ONEPROP(std::string_view list, int iUnits, double t, double d, const double* z, double& c, int& errcode,
             std::string& errmsg, int errmsgLen = 255);

// The string-driven call: a fluid string (blank keeps the loaded fluid), an input pair with
// an optional third character or a special input, an output list or a special command, a unit
// system; iMass 1 for mass-based compositions and quality. z, x, y, x3 are 1-based (z[1..20]);
// Output[0..199] the outputs in the order of hOut; hUnits the unit text of the first output
// and iUnit its dimension code. hUnits and errmsg come back cut or blank-padded to
// hUnitsLen and errmsgLen characters (negative counts as 0). errcode: the first error of the
// call's steps, else the first warning.
void Veltrix(std::string_view hFld, std::string_view hIn, std::string_view hOut, int iUnits, int iMass, int iFlag,
             double a, double b, double* z, double* Output, std::string& hUnits, int& iUnit, double* x, double* y,
             double* x3, double& q, int& errcode, std::string& errmsg, int hUnitsLen = 255, int errmsgLen = 255);
// The loaded fluid, one output c; on success errmsg holds the unit text of c.
void VXSINGLE(std::string_view hIn, std::string_view hOut, int iUnits, int iMass, double a, double b, double* z,
              double& c, double& q, int& errcode, std::string& errmsg, int errmsgLen = 255);
// Molar basis; on success errmsg holds the unit text of Output[0].
void VXSHORT(std::string_view hFld, std::string_view hIn, std::string_view hOut, int iUnits, int iFlag, double a,
             double b, double* z, double* Output, double& q, int& errcode, std::string& errmsg, int errmsgLen = 255);
// The folder the fluid-file search tries before bare names (blank: none), as the PATH command
// of the string call; the first pathLen characters count, cut at a NUL.
void SETHPATH(std::string_view path, int pathLen = 255);
// The phase text of a quality or phase code q ("Two-phase", "Subcooled liquid" ...), in
// textLen characters.
void PHASETXT(double q, std::string& text, int textLen = 255);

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
double CNVUNIT(double value, int sys, int kind, const double* z, std::string& unit, int unitLen, int& errcode,
               std::string& errmsg);
// Converts an output out of internal units into system sys by its dimension code. textflag
// > 0 composes the unit text and the label (label holds the property name on entry; index > 0
// is appended in parentheses), < 0 the unit text only, 0 neither.
void CNVGAGE(int sys, int dimcode, int textflag, int index, const double* z, std::string& label, int labelLen,
             double value, double& converted, std::string& unit, int unitLen, int& errcode, std::string& errmsg);
// Converts value between two units written as text (kJ/(kg-K), psi_g, ft^3/lbm ...) of the
// quantity kind names (T, P, D, H, S, W, U/VIS, K/TCX, JT, L, A, V, M, F, E, Q, N/STN);
// wm is the molar mass (g/mol). On success errmsg holds the normalised to-unit text.
// Errors: 610 (unknown kind or unit: the value comes back unchanged), 611 (result beyond
// 1e+-50 or not finite: the result comes back).
double UNITCONV(double value, std::string_view kind, std::string_view from, std::string_view to, double wm,
                int& errcode, std::string& errmsg);

// Library variables by name, in internal units. iset 1 writes the variable named hvar (any
// case; cut at a blank or NUL after its first character), any other value reads it: texts
// through hval (255 characters; heos 3), integers and switches through ival (a switch reads
// 1 or 0), reals through dval, arrays through darr (darr[0] the first value; room for the
// variable's length, at most 56). icomp: the slot (1..20; hdir 1..41), the first slot of a
// pair or the column of a matrix; jcomp: the other slot of a pair. A get clears hval, ival
// and dval first. Every set not refused with 113, and every get of lcache1, lcache2 or
// lerrswt, ends with CLRSTATE(0). errcode 113 (an index out of range, a count that would take
// an array row beyond its room, darr too short; nothing stored, no reset), 601 (unknown name).
void PASSCMN(std::string_view hvar, int iset, int icomp, int jcomp, std::string& hval, int& ival, double& dval,
             std::span<double> darr, int& errcode, std::string& errmsg);

// A mixture's bubble (kph 1) or dew (kph 2) point at p by the saturation core's Newton steps
// from the caller's start values (t, dl, dv, x, y: a point solved at a nearby pressure): the
// same point as SATP's to the core's tolerance, found in fewer steps. Any other kind or fluid,
// an unusable start, or steps that do not settle there: SATP's own solve from scratch. The
// answer depends on the start only within that tolerance, never on earlier calls.
void SATPSTART(double p, const double* z, int kph, double& t, double& dl, double& dv, double* x, double* y,
               int& errcode, std::string& errmsg);
// With h: where it answers (errcode 0 or negative), also the molar enthalpy of the point's phase
// of the feed's composition (the bubble point's liquid, the dew point's vapour), bit for bit
// HOFTD's at (T, Dl, z) or (T, Dv, z).
void SATPSTART(double p, const double* z, int kph, double& t, double& dl, double& dv, double* x, double* y, double& h,
               int& errcode, std::string& errmsg);

}  // namespace veltrix
