// The operating-conditions reader, with its checks, on arbitrary bytes.
#include "areas/hxareas.h"

#include "run/runsim.h"

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::workingFolder();
    fuzz::put("HX/FRIMO.OPC", data, size);
    frimo::RUNCTL = frimo::RunctlArea{};
    frimo::runin() = frimo::RuninArea{};
    frimo::HXRES = frimo::HxresArea{};
    frimo::COILDAT = frimo::CoildatArea{};
    // No coil file is read here, so this entry is filled by hand; it must follow the reset above,
    // which would overwrite it.
    frimo::COILDAT.NSLAB[1] = 1;
    fuzz::call([] { frimo::RDOPC(); });
    return 0;
}
