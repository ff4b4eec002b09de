// Fluid names as users know them (ASHRAE numbers, common names) mapped to the bundled files.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace frimo {

struct BundledFluid {
    std::string stem;                // file name without ".fld": what a table header names
    std::vector<std::string> names;  // short name, full name and synonym of the file's header
};

// Every fluid file of `folder` (any case of ".fld"), in name order.
std::vector<BundledFluid> bundledFluids(const std::filesystem::path& folder);

// The file stem for `name`: the file itself, else a header name matched in any case with
// blanks and hyphens ignored ("R290" finds "R-290", "r600a" finds "R-600a"). A pseudo-pure
// fluid file ("R410A.PPF") is found by its file name and returned with its extension.
std::optional<std::string> fluidStem(const std::string& name, const std::filesystem::path& folder);

}  // namespace frimo
