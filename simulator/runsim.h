// The main run routine: reads the run's input files into the shared areas, writes the
// placeholder summary and result files and hands the run to the driver of its run type.
#pragma once

#include <recio.h>

#include <array>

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
inline RuninArea RUNIN;

// Debug traces, open for the run drivers, the flow balancing and the coil model while the
// debug switch is 1.
struct TracefilesArea {
    recio::OutFile unit82, unit95, unit100;
};
inline TracefilesArea TRACEFILES;

// A refrigerant temperature of the operating-conditions file in K: the offset is 273.15 as a
// single-precision value, so it differs from an air temperature read as the same number.
double refrigerantKelvin(double celsius);

void RUNSIM();

// The steps of RUNSIM, in the order it takes them.
// Operating-conditions file: IRUN, the values, HXRES.PAIR/p1/T1, RUNIN. Needs the coil read.
void RDOPC();
// Simulation-control file into SIMSW, with its defaults when the file or a record is missing.
void RDSIMSW();
// Diagnostic switch file into IDEBUG; opens the three trace files when it is 1.
void RDDEBUG();
// The placeholder summary files and result file.
void WRPLACE();
// Closes the files a run leaves open (traces, diagnostics).
void CLOSERUN();

}  // namespace frimo
