// What a data folder must hold for the simulator and the table generator, and the message that
// says so when a program was started somewhere else.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace frimo {

// Entries of the data folder (folders end in "\") the simulator needs and that are not found
// under `base` (the working folder when empty). Names are matched in any case.
std::vector<std::string> missingDataEntries(const std::filesystem::path& base = {});

// The lines that list what a data folder holds and what is missing here; empty when nothing is.
std::vector<std::string> dataFolderHint(const std::filesystem::path& base = {});

}  // namespace frimo
