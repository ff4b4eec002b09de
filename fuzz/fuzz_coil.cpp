// The coil-file reader on arbitrary bytes.
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::workingFolder();
    fuzz::put("HX/FRIMO.DAT", data, size);
    // Both areas are global and outlive a call, so without this reset one input's values would
    // carry into the next.
    frimo::RUNCTL = frimo::RunctlArea{};
    frimo::COILDAT = frimo::CoildatArea{};
    fuzz::call([] { frimo::RDCOIL("HX\\FRIMO.DAT", 1); });
    return 0;
}
