// The library's pair-file reader: a set-up of a binary mixture whose pair file is the fuzzed bytes.
#include "harness.h"

#include <veltrix.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::workingFolder();
    fuzz::put("fluids/FUZZ.BNC", data, size);
    int ierr = 0;
    std::string herr;
    veltrix::SETUP(2, {"fluids\\R32.FLD", "fluids\\R125.FLD"}, "fluids\\FUZZ.BNC", "DEF", ierr, herr);
    if (ierr == 0) {
        double x[20] = {0.5, 0.5};
        double tc = 0, pc = 0, dc = 0;
        veltrix::CRITP(x, tc, pc, dc, ierr, herr);
    }
    return 0;
}
