// The run's input file names, the working values the drivers receive (kept by the run routine,
// runin() of runsim.h) and the debug traces (traceFiles()).
#pragma once

#include <array>

#include <recio.h>

namespace frimo {

inline constexpr const char* kCoilFile = "HX\\FRIMO.DAT";
inline constexpr const char* kOpcFile = "hx\\FRIMO.OPC";
inline constexpr const char* kSimswFile = "hx\\evset.txt";
inline constexpr const char* kDebugSwitchFile = "diag\\manage.txt";
inline constexpr const char* kTraceFiles[3] = {"diag\\diag82.txt", "diag\\place.txt", "diag\\iter.txt"};

// Working values of one run as the drivers receive them.
struct RuninArea {
    std::array<double, 10> VALUE{};  // value records 2..9 of the operating-conditions file, as read
    double TAI = 0;                  // air inlet temperature, K
    double RHAI = 0;                 // air inlet relative humidity, 0..1
    double TREF5 = 0;                // record 5 in K where it is a refrigerant temperature (3, 4, 6, 7, 8)
    double TREF7 = 0;                // record 7 in K for run type 7 (evaporator saturation temperature)
    double XMCOIL = 0, XMSLAB = 0;   // refrigerant mass flow of the coil and of one slab, kg/s
    double CAPAC = 0;                // capacity result of the driver
};

// Debug traces, open for the run drivers, the flow balancing and the coil model while the
// debug switch is 1.
struct TracefilesArea {
    recio::OutFile unit82, unit95, unit100;
};

// The traces, kept in runin.cpp: the run routine opens and closes them.
TracefilesArea& traceFiles();

}  // namespace frimo
