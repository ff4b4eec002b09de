// The optimiser's parameter file "orvik.par" read over the defaults, and the mode detection.
#pragma once

#include <filesystem>
#include <string>

namespace orvik {

// Validity code 0 (the run may go on) to 8; reads "orvik.par" of the current folder. Code 8 is
// a file or value the run cannot be made with (missing file, not a number, a count out of range);
// PARAMS.parameter_detail then holds its message, and for codes 1 to 8 names the key.
int read_parameters();
// Without its templates every coil file would lack its geometry and the simulator fail on it:
// the message naming the first template (DT1_FILE, DT3_FILE) that is not there, else empty.
std::string missing_template();
// Why an existing input file cannot be read (a folder, no rights), or empty when it can.
std::string unreadable_file(const std::filesystem::path& path);
// The console message of a nonzero validity code; empty for 0 or an unknown code.
std::string parameter_message(int code);

}  // namespace orvik
