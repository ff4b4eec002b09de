// Inverse ancillary solutions: the temperature at which an ancillary equation or a phase
// line takes a given value, found by the property root finder from a fixed start.
// Temperatures in K, pressures in kPa, densities in mol/L; compositions 1-based.
#pragma once

#include <string>
#include <string_view>

namespace veltrix {

// Saturation temperature from the vapour-pressure ancillary (P > 0) or, for P <= 0, from
// the liquid-line ancillary at |P|. |P| at Pc (within 1e-6 kPa) gives Tc at once; a stopped
// check leaves T = 0.8 Tc.
void TSATP(double p, const double* x, double& t, int& errcode, std::string& errmsg);
// Temperature of the saturated-liquid (D >= Dc) or saturated-vapour (D < Dc) density D.
void DSATINV(double d, const double* x, double& t, int& errcode, std::string& errmsg);
// Melting temperature at P; T = the lowest EOS temperature whenever the check reports.
void MELTP(double p, const double* x, double& t, int& errcode, std::string& errmsg);
// Sublimation temperature at P; T = the triple-point temperature after a check error of noAnswer.
void SUBLP(double p, const double* x, double& t, int& errcode, std::string& errmsg);
// Saturated-liquid temperature at which the ancillary-based energy (kind 5), enthalpy (8) or
// entropy (19) equals value; aux is the root finder's value output.
void TSATEHS(int kind, double value, const double* x, double& t, double& aux, int& errcode, std::string& errmsg);

// Input check of the routines above for component icomp (0: a mixture, only value <= 0 is
// checked). mode 1, 2 pressure on the vapour / liquid line, 3 melting, 4 sublimation
// pressure, 5 vapour, 6 liquid density. code: the component's model code of that line.
void ANCCHK(int icomp, double value, int mode, std::string_view code, std::string_view name, int& errcode,
            std::string& errmsg);
// Temperature check of the same family: 501, 121 above Tc, 143 for T <= 0.
void ANCTCHK(int icomp, double t, std::string_view code, std::string_view name, int& errcode, std::string& errmsg);

}  // namespace veltrix
