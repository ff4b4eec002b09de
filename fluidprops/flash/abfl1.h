// Single-phase state from any two of T, P, D, E, H and S, without asking whether the state
// is two-phase; the flash families call it once they have decided that it is not.
// Compositions are 1-based.
#pragma once

#include <string>
#include <string_view>

#include "veltrix.h"

#include "core/rootstep.h"
#include "core/statekey.h"

namespace veltrix {

// Energy-input switch: while on, the enthalpy-entropy flash and the saturation routines at
// given enthalpy read their enthalpy input as internal energy. Set only for the duration of
// the call that needs it (kept in abfl1.cpp).
bool energyInput();
void setEnergyInput(bool on);

// The property of one letter at the bounding point (tc, dc) of a composition, as the
// pressure-first start of ABFL1 asks for it.
struct BoundingValue {
    int letter = 0;
    double tc = 0, dc = 0, value = 0;
};

// Forgets ABFL1's last input pair, search records and bounding-point values (tests).
void resetAbfl1();

// E (letter 5), H (8) or S (19) at (T, D, z); 0 for any other letter and for T <= 0.
void EHSVAL(int letter, double t, double d, const double* z, double& value);

// code: the input pair in any order and case; a, b its values in that order. kph: 2 vapour
// side, 1 liquid side, other values none. kguess 0: no start values; 1: T and D hold start
// values; other: T holds one. dmin, dmax: density limits for temperature inputs (0, 0 none).
// errcode 601 (unusable pair, "SE"), 248 (no convergence), or those of TPRHO and DBFL1.
void ABFL1(std::string_view code, double a, double b, const double* z, int kph, int kguess, double dmin, double dmax,
           double& t, double& p, double& d, int& errcode, std::string& errmsg);

// Temperature at given density D and one of P, E, H, S (code "DP", "DE", "DH", "DS");
// P returned too. errcode 207 (D or P not positive), 208 (no convergence), 601.
void DBFL1(double d, double b, const double* z, std::string_view code, double& t, double& p, int& errcode,
           std::string& errmsg);

// Fixed-pair entries.
void HSSPFL(double h, double s, const double* z, double dmin, double dmax, double& t, double& d, int& errcode,
            std::string& errmsg);
void PDSPFL(double p, double d, const double* z, double& t, int& errcode, std::string& errmsg);
void PSSPFL(double p, double s, const double* z, int kph, double& t, double& d, int& errcode, std::string& errmsg);
void PESPFL(double p, double e, const double* z, int kph, double& t, double& d, int& errcode, std::string& errmsg);
void THSPFL(double t, double h, const double* z, double dmin, double dmax, double& d, int& errcode,
            std::string& errmsg);
void TSSPFL(double t, double s, const double* z, double dmin, double dmax, double& d, int& errcode,
            std::string& errmsg);
void TESPFL(double t, double e, const double* z, double dmin, double dmax, double& d, int& errcode,
            std::string& errmsg);
void DHSPFL(double d, double h, const double* z, double& t, int& errcode, std::string& errmsg);
void DSSPFL(double d, double s, const double* z, double& t, int& errcode, std::string& errmsg);
void DESPFL(double d, double e, const double* z, double& t, int& errcode, std::string& errmsg);

}  // namespace veltrix
