// The optimiser's parameter-file reader on arbitrary bytes as "orvik.par", with the mode file
// and a coil file for the user pattern beside it ("pattern.dat", the name the seeds give).
#include <orvik_state.h>
#include <params.h>

#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (fuzz::scratchFolder()) {
        fuzz::fs::create_directories("COILS");
        fuzz::putFile("COILS/frimo.opc", fuzz::kData / "examples" / "FRIMO.OPC");
        fuzz::putFile("pattern.dat", fuzz::kData / "examples" / "FRIMO.DAT");
    }
    fuzz::put("orvik.par", data, size);
    orvik::PARAMS = orvik::ParamsArea{};
    // A run ends at a nonzero code with its message; nothing else may end it.
    (void)orvik::parameter_message(orvik::read_parameters());
    return 0;
}
