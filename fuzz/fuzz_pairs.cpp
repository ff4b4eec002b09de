// The library's pair-file reader alone: the pair records and the model definitions of the
// fuzzed bytes, read as the set-up reads them once the mixing model is known. The components'
// set-up (two fluid files and the fit of their saturation curves) is made once per process, so
// that an execution reads only the fuzzed file; every fault comes back as an error number.
#include <veltrix.h>

#include "core/bncpairs.h"
#include "core/libstate.h"

#include "fluidfile/bncread.h"

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::workingFolder();
        int ierr = 0;
        std::string herr;
        veltrix::SETUP(2, {"fluids\\R32.FLD", "fluids\\R125.FLD"}, "fluids\\HMX.BNC", "DEF", ierr, herr);
        return ierr <= 0;
    }();
    if (!ready) std::abort();
    fuzz::put("FUZZ.BNC", data, size);
    recio::InFile unit;
    if (!unit.open("FUZZ.BNC")) return 0;
    // The head the set-up reads before the sections: the model code and the file version.
    std::string line;
    double version = 0;
    try {
        if (!unit.readRecord(line) || !unit.tryReadList({version})) return 0;
    } catch (const recio::RecordError&) {
        return 0;
    }
    veltrix::BNCPAIRS.bncversion = version < 3 ? 2 : version;
    veltrix::MIXSEL.ihmxbnc = 0;
    veltrix::BNCPAIRS.ihmxmxm = 0;
    int ierr = 0;
    std::string herr;
    veltrix::RDBNC(unit, ierr, herr);
    if (ierr <= 0) veltrix::RDMIX(unit, ierr, herr);
    return 0;
}
