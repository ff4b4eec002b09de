/*
 * Checks how fluid names as users type them resolve to file stems in the bundled fluids folder,
 * and which names the listing gives for one fluid.
 */
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tblgen/fluidnames.h"

namespace {

const std::filesystem::path kFluids = std::filesystem::path(KORVEX_DATA_DIR) / "fluids";

TEST(FluidNames, NamesUsersKnowFindTheBundledFile) {
    const struct {
        const char* name;
        std::optional<std::string> stem;
    } cases[] = {
        {"R290", "PROPANE"},       {"r600a", "ISOBUTAN"},      {"R717", "AMMONIA"},        {"R744", "CO2"},
        {"R-32", "R32"},           {"R134a", "R134A"},         {"propane", "PROPANE"},     {"HFC-125", "R125"},
        {"carbon dioxide", "CO2"}, {"r410a.ppf", "R410A.PPF"}, {"R999.PPF", std::nullopt}, {"R999", std::nullopt},
        {"", std::nullopt},        {"-", std::nullopt},
    };
    // A .PPF name keeps its extension in the answer, and a name without a match gives no stem at
    // all.
    for (const auto& c : cases) EXPECT_EQ(frimo::fluidStem(c.name, kFluids), c.stem) << c.name;
}

TEST(FluidNames, ListingHoldsEachNameOnce) {
    for (const frimo::BundledFluid& f : frimo::bundledFluids(kFluids)) {
        if (f.stem != "AMMONIA") continue;
        EXPECT_EQ(f.names, (std::vector<std::string>{"ammonia", "R-717"}));
        return;
    }
    // Reached only when no entry matched; without it an empty listing would pass.
    ADD_FAILURE() << "no AMMONIA.FLD";
}

}  // namespace
