// The rule learner on arbitrary bytes as its standard input: the whole program (reading,
// learning, testing, printing) in process. It may end on bad input only with its own exit (a
// syntax error's status); a crash, sanitizer report, other exception or hang is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include <lum_run.h>
#include <state.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lum::reset_state();
    lum::run_learner(std::string(reinterpret_cast<const char*>(data), size), nullptr);
    return 0;
}
