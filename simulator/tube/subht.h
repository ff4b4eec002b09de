// Heat taken up by single-phase refrigerant in a part of one tube, by the effectiveness-NTU
// method against the air that crosses that part. Units: m, kg/s, kPa, K, kJ/kg, kW, kW/K.
#pragma once

#include "areas/hxareas.h"

namespace frimo {

// What the part receives besides the tube's constants (the segment area).
struct SubhtIn {
    int ICOIL = 1, ITUBE = 0;
    double FRAC = 0;                       // share of the tube length in the part
    double M = 0, X = 0;                   // refrigerant flow, mass quality
    double P = 0, T = 0;                   // state of the property calls
    double HIN = 0, TIN = 0;               // inlet
    double HLAYR = 0;                      // conductance of the row's condensate layer
    double TAIR = 0, CPAIR = 0, MAIR = 0;  // air crossing the part: temperature, specific heat, flow
};

struct SubhtResult {
    double UAP = 0;                                     // conductance of the part
    double MU = 0;                                      // refrigerant viscosity, Pa s
    double HOUT = 0, Q = 0;                             // outlet enthalpy, heat taken up
    double UA1 = 0, UA2 = 0, UA3 = 0, UA4 = 0, UA = 0;  // series conductances of the whole tube
};

// X below 1e-5 takes liquid properties, otherwise vapour. HLAYR 0 or less counts as no layer;
// a part without air flow exchanges no heat. Writes HREFT of the tube.
void SUBHT(const SubhtIn& in, const SegcomArea& seg, SubhtResult& out);

}  // namespace frimo
