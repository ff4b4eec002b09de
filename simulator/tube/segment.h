// What a two-phase or superheated part of a tube section receives and gives back (TWOPHT,
// SUPHT). The tube's constants and the offered share come with the segment area (SEGCOM).
// Units: kPa, K, kJ/kg (mass basis), kg/s, kW, kW/K; mass qualities.
#pragma once

namespace frimo {

struct SegmentIn {
    int ICOIL = 1, ITUBE = 0;
    double PIN = 0, HIN = 0, TIN = 0, XIN = 0;  // inlet state
    double AMREF = 0;                           // refrigerant flow
    double POUTE = 0;                           // outlet-pressure estimate, the pressure of the property calls
    double TOUTS = 0;                           // start value of the outlet temperature
    double HFACT = 0, DPFACT = 0;               // multipliers of the refrigerant coefficient and the friction drop
    double TAIR = 0, CPAIR = 0, AMAIR = 0;      // air at the tube: temperature, specific heat, flow
};

struct SegmentResult {
    double Q = 0;                                       // heat taken up by the refrigerant
    double POUT = 0, HOUT = 0, TOUT = 0, XOUT = 0;      // outlet state
    double FRUSED = 0;                                  // share of the tube length the part occupies
    double UA1 = 0, UA2 = 0, UA3 = 0, UA4 = 0, UA = 0;  // the series conductances of UACALC
    double DPF = 0;                                     // friction drop
    double AMUM = 0;                                    // mean vapour viscosity (Pa s), SUPHT alone
};

}  // namespace frimo
