// Seed designs for the optimiser's first population: which coil files fit the current coil and
// the seed file built from their circuitry blocks.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

class Messages;
struct Orvik_ParamsDlg;

// CR LF, the five tubes-per-row counts of a uniform layout, CR LF.
std::string SeedMarker(const Orvik_ParamsDlg& params);
// The coil text (its first 1024 bytes count) has the marker after its first character.
bool SeedCoilMatches(const std::string& coilText, const std::string& marker);
// The file's first limit bytes (all of it when limit is 0 or beyond its length); nothing when it
// cannot be read.
std::optional<std::string> ReadCoilFile(const std::filesystem::path& file, std::size_t limit);
// The coil files in folder whose layout matches, file names only, sorted.
std::vector<std::string> ListMatchingCoils(const std::filesystem::path& folder, const std::string& marker);

// One seed line from a coil file's text; empty when the marker or the thirteen circuitry lines
// are missing. unconnected receives whether a tube of the coil is not connected.
std::string SeedLine(const std::string& coilText, const std::string& marker, int tubes, bool& unconnected);

// Appends candidates not yet listed (compared without regard to case) until the population is
// reached; then the limit message, once.
void AddSeeds(std::vector<std::string>& seeds, const std::vector<std::string>& candidates, int population,
              Messages& messages);

// "seeds.txt" in folder from the chosen coil files, in order; false when it cannot be created.
bool WriteSeedFile(const std::filesystem::path& folder, const std::vector<std::string>& seeds,
                   const Orvik_ParamsDlg& params, Messages& messages);

}  // namespace korvex
