// Working areas the coil model shares with the segment models, the flow split, the run
// drivers and the writers. They live for the whole run; nothing clears them between
// coil-model calls unless the writer does so. Indices are 1-based (slot 0 unused) except the
// row index, which runs from 0 (the coil face) to 5.
#pragma once

#include <array>

#include "areas/coildat.h"

namespace frimo {

template <class T> using PerRow0 = std::array<T, kMaxRows + 1>;  // rows 0..5
template <class T> using PerEnd = std::array<T, 3>;              // 1 tube inlet, 2 tube outlet

// Operating point and results of the last coil-model call (kPa, K, kW).
struct HxresArea {
    double T1 = 0, p1 = 0, X1 = 0;  // refrigerant inlet; X mass quality
    double T2 = 0, p2 = 0, X2 = 0;  // refrigerant outlet
    double WAO = 0;                 // humidity ratio behind the last row
    double QTOT = 0;
    double SPARE9 = 0;                       // a word the model leaves alone
    PerRow0<std::array<double, 3>> TROWH{};  // [row][1 next-sweep air temperature, 2 mean leaving]
    double QFAN = 0, QLAT = 0, QSENS = 0;
    double TAI = 0, TAFAN = 0;
    double AFCOR = 0;  // air-flow correction factor of the last sweep
    double Tsup = 0;   // outlet superheat
    double PAIR = 0;
    int NROW = 0;
};
inline HxresArea HXRES;

// Tube constants of the current coil and the state of the tube part being marched.
// Conductances are per unit of the surface they act on (kW/(m2 K)).
struct SegcomArea {
    double AIN = 0, AWALL = 0, ABARE = 0, AOUT = 0;  // m2 per tube
    double DTUBE = 0, LTUBE = 0;                     // m
    int ISUR = 0;
    double HCONT = 0, KWALL = 0, HFIN = 0, HLAYR = 0, HAIRE = 0;
    double HTUBIN = 0, HSECIN = 0;  // kJ/kg
    double FRPART = 0;              // share of the tube length in the current part
    int ITCUR = 0;
};
inline SegcomArea SEGCOM;

// Copy of the tube inner diameter for the flow-pattern boiling routines, m.
inline double DICOPY = 0;

// Geometry of a tube with a twisted-tape insert (inner surface 3).
struct IsurgmArea {
    double GA = 0, GB = 0;  // twist ratio, tape thickness
    double GPERIM = 0, GAREA = 0, GRAT = 0;
    double GF1 = 0, GF2 = 0;
    double SPARE8 = 0;  // a word the model leaves alone
    double GF3 = 0, GF4 = 0, GF5 = 0, GF6 = 0;
};
inline IsurgmArea ISURGM;

// Per-tube and per-row results. Shapes are [coil][end][tube] for the state arrays.
struct TuberesArea {
    std::array<PerTube<double>, 6> RTUB{};          // [1..5 resistance kind][tube], K/kW
    PerCoil<PerEnd<PerTube<double>>> TAT{}, WAT{};  // air entering/leaving each tube
    PerTube<double> HAIRT{}, HREFT{};
    PerEnd<PerTube<double>> HT{};           // refrigerant enthalpy at tube ends, kJ/kg
    std::array<PerRow0<double>, 3> WROW{};  // [1 next sweep, 2 row mean][row]
    PerTube<double> MAIRT{};                // kg/s
    PerTube<double> QSENT{}, QLATT{}, QTOTT{}, QREFT{};
    PerTube<double> IMBT{};  // percent
    double SUMLAT = 0, SUMSEN = 0, SUMTOT = 0;
    PerCoil<PerEnd<PerTube<double>>> TRT{}, PRT{}, HRT{}, XRT{}, VLT{}, VVT{};
    PerCoil<PerTube<double>> F2PH{};  // two-phase share of each tube's length
};
inline TuberesArea TUBERES;

// Refrigerant distributor of run type 7.
struct DistdatArea {
    double DLEN = 0;           // distributor tube length, m
    double DDIA = 0;           // distributor tube inner diameter, m
    PerTube<double> DPDIST{};  // drop of the distributor tube feeding an inlet tube, kPa
};
inline DistdatArea DISTDAT;

}  // namespace frimo
