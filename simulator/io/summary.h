// The summary page of a completed run (results\SI.RES, results\BT.RES) and the coil's material
// quantities that close it.
#pragma once


#include <array>
#include <string>

#include <recio.h>

namespace frimo {

// Units of the summary pages: SI (iunits 1) or British (any other value), with their labels.
struct SummaryUnits {
    bool si = true;
    std::string massLabel = "[kg/h] ";
    std::string heatField = "F11.3,' [kW]'";  // layout of a heat-rate field
    std::string letter = "C";                 // temperature letter
    std::string pressLabel = "[kPa] ";
    std::string airLabel = "[m^3/min] ";
    std::string volLabel = "[m^3]; ";
    std::string massUnit = "[kg]";

    static SummaryUnits of(int iunits);
    double massFlow(double kgps) const;    // kg/h or lb/h
    double heat(double kw) const;          // kW or Btu/h
    double fanHeat(double watts) const;    // fan power in the heat-rate unit
    double temp(double kelvin) const;      // C or F
    double tempDiff(double kelvin) const;  // K or 1.8 K
    double press(double kpa) const;        // kPa or psia
    double airVolume(double m3min) const;  // m3/min or ft3/min
    double volume(double m3) const;
    double mass(double kg) const;
};

// Writes the summary of coil icoil in the units RUNCTL.IUNITS selects (1 SI, otherwise British).
// mref is the refrigerant mass flow of all slabs (kg/s). When the unit is the console, the page
// pauses after the flow-correction line for one line of console input.
void WRSUMM(recio::OutFile& unit, int icoil, double mref, bool isConsole = false);

// Volumes (m3) and masses (kg) of the fins and of the tubes with their return bends for all slabs,
// and the two material names (8 characters: "copper  ", "aluminum" or "custom  ").
void MATQTY(int icoil, double& vfin, double& mfin, double& vtube, double& mtube, std::string& finmat,
            std::string& tubemat);

// Results of a condenser run, read by the condenser page and result file; the evaporator model
// never fills it, so both show zeros unless a caller sets it (K, kPa, kW per slab, mass qualities).
struct CondresArea {
    double T1 = 0, T2 = 0, p1 = 0, p2 = 0, X1 = 0, X2 = 0;
    double TSATI = 0, TSUP = 0;  // saturated inlet temperature and inlet superheat
    double TSATO = 0, TSUB = 0;  // saturated outlet temperature and outlet subcooling
    double QREF = 0;             // refrigerant-side capacity of one slab
    double TAFAN = 0, AFCOR = 0;
    double MREF = 0;  // refrigerant mass flow of all slabs, kg/s
    int NROW = 0;
    std::array<double, 7> TROW{};  // air temperature entering (0) and behind each depth row
};
// The condenser results WRSUMC and the condenser page print.
CondresArea& condres();

// The condenser counterpart of WRSUMM, from CONDRES; no run of this program calls it. Values
// whose state lies at or above the critical pressure less 1 kPa print as "n/a".
void WRSUMC(int icoil, recio::OutFile& unit);

}  // namespace frimo
