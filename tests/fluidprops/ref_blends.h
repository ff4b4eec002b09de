// The blends of the reference tables, made of the bundled fluid files, and the one gas
// constant the tables take for a whole mixture.
#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "vxtypes.h"

#include "fluidprops/eos/props/props_support.h"

namespace veltrix::testing {

// The reference tables multiply the whole mixture by this one constant (CODATA 2018).
inline constexpr double kRefGasConstant = 8.31446261815324;

struct Blend {
    std::vector<std::string> files;  // in data/fluids, without extension
    std::array<double, kMaxComp + 1> z{};
};

// The blend of that name in the tables' compositions, in their order of the components.
inline Blend blendOf(const std::string& name) {
    static const std::map<std::string, std::string> fileOf = {
        {"R32", "R32"}, {"R125", "R125"}, {"R134a", "R134A"}, {"R143a", "R143A"}};
    const CsvTable comp(referencePath("compositions.csv"));
    Blend b;
    for (std::size_t i = 0; i < comp.size(); ++i) {
        if (comp.text(i, "mixture") != name) continue;
        b.files.push_back(fileOf.at(comp.text(i, "component")));
        b.z[b.files.size()] = comp.num(i, "mole_fraction");
    }
    return b;
}

}  // namespace veltrix::testing
