// The library's fluid-file reader: a set-up of one fluid whose file is the fuzzed bytes. The
// library reports every fault through its error number; nothing may escape it. The set-up
// takes no reference state ("NAN"): a reference point on the saturation line would first fit
// the fluid's saturation curves, which is no part of reading and would cost most of the time.
#include <veltrix.h>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::workingFolder();
    fuzz::put("fluids/FUZZ.FLD", data, size);
    int ierr = 0;
    std::string herr;
    veltrix::SETUP(1, {"fluids\\FUZZ.FLD"}, "", "NAN", ierr, herr);
    if (ierr == 0) {
        // A file the library accepted must answer a property call without a fault.
        double x[20] = {1.0};
        double tc = 0, pc = 0, dc = 0;
        veltrix::CRITP(x, tc, pc, dc, ierr, herr);
    }
    return 0;
}
