// The library's whole set-up on a fuzzed file: the reference state and, for a blend, the
// matching of its component pairs with the pair file's records (the estimate of a missing
// pair included), which the fluid and pair targets leave out to read fast. The input's first
// line chooses what the rest is: "pairs CODE" a pair file for R32 and R125 from the data
// folder, "fluid CODE" a fluid file set up alone with the bundled pair file; CODE is the
// reference state handed to the set-up as written (DEF, ASH, IIR, NBP or anything else). The
// library reports every fault through its error number; nothing may escape it.
#include <string>
#include <string_view>

#include <veltrix.h>

#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::workingFolder();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t eol = input.find('\n');
    if (eol == std::string_view::npos) return 0;
    const std::string_view head = input.substr(0, eol);
    const std::string_view body = input.substr(eol + 1);
    const bool fluid = head.rfind("fluid", 0) == 0;
    const std::size_t space = head.find(' ');
    const std::string ref(space == std::string_view::npos ? std::string_view("DEF") : head.substr(space + 1));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(body.data());
    int ierr = 0;
    std::string herr;
    double x[20] = {};
    if (fluid) {
        fuzz::put("fluids/FUZZ.FLD", bytes, body.size());
        veltrix::SETUP(1, {"fluids\\FUZZ.FLD"}, "fluids\\HMX.BNC", ref, ierr, herr);
        x[0] = 1.0;
    } else {
        fuzz::put("fluids/FUZZ.BNC", bytes, body.size());
        veltrix::SETUP(2, {"fluids\\R32.FLD", "fluids\\R125.FLD"}, "fluids\\FUZZ.BNC", ref, ierr, herr);
        x[0] = x[1] = 0.5;
    }
    if (ierr <= 0) {
        // A set-up the library accepted must answer a property call without a fault.
        double tc = 0, pc = 0, dc = 0;
        veltrix::CRITP(x, tc, pc, dc, ierr, herr);
    }
    return 0;
}
