// Reports of a heat-pump system (an indoor and an outdoor coil, a compressor, an expansion
// device and refrigerant lines) and the per-tube surface-code file. No evaporator run uses
// them; they read the coil model's shared areas like the other writers.
#pragma once

#include <array>
#include <string>

#include "areas/coildat.h"

namespace frimo {

inline constexpr const char* kIsurFile = "hx\\fileIsur.txt";

// Ten state points of the system cycle: pressure, temperature (degrees C), quality, enthalpy,
// entropy; index 1..10. Nothing in the simulator fills it.
struct StateptArea {
    std::array<double, 11> P{}, T{}, X{}, H{}, S{};
};
// The state points the system summary prints.
StateptArea& statept();

// What the system summary names: the system title (50 characters) and the six input files of
// the system (30 characters each; 1 compressor, 2 indoor coil, 3 outdoor coil, 4 expansion
// device, 5 refrigerant lines, 6 operating conditions). Their titles are TITLE 1..6 of COILDAT.
struct SysfileArea {
    std::string SYSTITLE;
    std::array<std::string, 7> FILENAME{};
};
// The names the system summary prints.
SysfileArea& sysfile();

// Reads the tube surface file into ISUR[ICOIL][tube] for tubes 1..NTOT. A missing file leaves
// the array as it was; a read error, an early end or a tube number outside 1..NTOT keeps the
// codes read so far. Each failure is a console message and a pause (interactive build).
void RDISUR(int ICOIL, PerCoil<PerTube<int>>& ISUR);

// The state-point report: SI "results\resSI.txt", British "results\resbt.txt", and a plainer SI
// form "results\result.txt". AMREF kg/s, PCOMP kW.
enum class StateForm { SI, British, Plain };
void WRSTATE(StateForm FORM, double AMREF, double PCOMP, int ICOIL);

// The system summary: IUNITS 1 "results\SI.txt", otherwise "results\BT.txt". It copies the
// state-point report and the two coil result files of the same units; a missing or short input
// file gives what there is of it.
void WRSYS(int IUNITS);

}  // namespace frimo
