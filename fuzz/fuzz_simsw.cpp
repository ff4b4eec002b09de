// The simulation-control reader on arbitrary bytes.
#include "run/runsim.h"

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::workingFolder();
    fuzz::put("HX/evset.txt", data, size);
    // Both areas persist between calls in one process; the reset keeps values from an earlier
    // input out of this one.
    frimo::RUNCTL = frimo::RunctlArea{};
    frimo::SIMSW = frimo::SimswArea{};
    fuzz::call([] { frimo::RDSIMSW(); });
    return 0;
}
