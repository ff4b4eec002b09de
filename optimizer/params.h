// The optimiser's parameter file "orvik.par" read over the defaults, and the mode detection.
#pragma once

#include <filesystem>
#include <string>

namespace orvik {

// What read_parameters found. Each code from kTooManyTubes to kOutletsUnfit has a fixed console
// message (parameter_message); kParamsRefused is any other file or value the run cannot be made
// with (missing file, not a number, a count out of range), its message all in
// PARAMS.parameter_detail.
enum ParamsCode : int {
    kParamsOk = 0,
    kTooManyTubes = 1,        // more than kMaxTubes
    kOddTubesForHairpin = 2,  // an odd tube count with a hairpin design asked for
    kSingleRow = 3,           // one row: no design the designer supports
    kPatternUnreadable = 4,   // USER_DESIGN_PATTERN names no file that can be read
    kPatternNotHairpin = 5,   // the pattern's links are not hairpins of the grid
    kInletsUnfit = 6,         // a user's tube list shorter than MIN_INLETS, or no inlet in front
    kOutletsUnfit = 7,        // a condenser's user outlets neither in front nor in the last row
    kParamsRefused = 8,
};

// A ParamsCode; reads "orvik.par" of the current folder. For the codes after kParamsOk
// PARAMS.parameter_detail holds the detail, naming the key.
int read_parameters();
// Without its templates every coil file would lack its geometry and the simulator fail on it:
// the message naming the first template (DT1_FILE, DT3_FILE) that is not there, cannot be read
// or would make another coil file than it shows (its line count, a last line without a line
// end, a lone CR, a NUL byte, a line or a file too long), else empty.
std::string missing_template();
// Why an existing input file cannot be read (a folder, no rights), or empty when it can.
std::string unreadable_file(const std::filesystem::path& path);
// The console message of a ParamsCode; empty for kParamsOk or an unknown code.
std::string parameter_message(int code);

}  // namespace orvik
