// Run control of the simulator: flags, counters and switches every routine reads.
#pragma once


namespace frimo {

// Run types (IRUN, record 1 of HX/FRIMO.OPC), named by what the run holds fixed besides the air
// inlet state (docs/run-types.md). Plain ints: the file, the result files and the front end's own
// table speak the number.
inline constexpr int kRunExitPressureSuperheat = 1;  // exit pressure and superheat
inline constexpr int kRunExitPressureQuality = 2;    // exit pressure and quality
inline constexpr int kRunExitSatSuperheat = 3;       // exit saturation temperature and superheat
inline constexpr int kRunExitSatQuality = 4;         // exit saturation temperature and quality
inline constexpr int kRunInletPressureFlow = 5;      // inlet pressure and mass flow: one pass
inline constexpr int kRunInletSatFlow = 6;           // inlet saturation temperature and mass flow
inline constexpr int kRunDistributor = 7;            // condenser state through a sized distributor
inline constexpr int kRunExitSatLeastSuperheat = 8;  // exit saturation temperature, least outlet superheat
inline constexpr int kFirstRunType = kRunExitPressureSuperheat, kLastRunType = kRunExitSatLeastSuperheat;

struct RunctlArea {
    int IRUN = 0;    // run type kFirstRunType..kLastRunType
    int IQUIET = 0;  // 0 interactive build, 1 quiet build
    int IDIAG = 1;   // messages go to the diagnostics file
    int IDEBUG = 0;  // debug traces
    int NCALL = 0;   // coil-model passes so far
    int IUNITS = 1;  // summary units: 1 SI, 0 British
    char TUNIT = 'C';
    int ICOIL = 1;
    int NOCONV = 0;    // 1 when the driver that finished last did not meet its targets
    int NCAPA = 0;     // capacity-file writes of this run
    double QCAPA = 0;  // the value written last (kW)
};
inline RunctlArea RUNCTL;

struct SimswArea {
    int IFINC[3] = {0, 0, 0};  // per coil (index 1, 2)
    int IAFADJ[3] = {0, 0, 0};
    int IHTC = 1;
    int NSECT[3] = {0, 1, 1};
    int ISW4 = 0;
};
inline SimswArea SIMSW;

}  // namespace frimo
