// Files the optimiser writes whole (coil files, best designs, the log, the learner's input):
// written completely or not at all, and a failure ends the run naming the file and the reason.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace orvik {

// Writes text as the whole content of path, or throws RunStop naming the path and the
// system's reason. An ordinary file is written to a temporary beside it and renamed over it,
// so that a cut file never stands where a reader takes it for a result; a device, a link or
// another non-ordinary file is not ours to replace and is written in place.
void write_file_or_stop(const std::filesystem::path& path, std::string_view text);

// The path as a message shows it: absolute, normalised.
std::string shown_path(const std::filesystem::path& p);

}  // namespace orvik
