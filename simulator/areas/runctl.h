// Run control of the simulator: flags, counters and switches every routine reads.
#pragma once


namespace frimo {

struct RunctlArea {
    int IRUN = 0;    // run type 1..8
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
