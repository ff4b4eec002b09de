// The refrigerants whose property tables are installed in the data folder's "Table" folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

class Messages;

// A number written as mantissa, "D", a sign and an exponent ("5.0D-01"); nothing when the
// sign is neither "+" nor "-" or a part is missing.
std::optional<double> ParseDNumber(std::string_view text);

// The loading dialog's side of the list's loading: each table's name, then one step per table.
class LoadProgress {
public:
    virtual ~LoadProgress() = default;
    virtual void SetLabel(const std::string& name) { (void)name; }
    virtual void StepIt() {}
};

class PropertyTableList {
public:
    std::vector<std::string> m_names;
    std::vector<int> m_evapPoints;
    std::vector<double> m_evapLower, m_evapUpper;
    std::vector<int> m_condPoints;
    std::vector<double> m_condLower, m_condUpper;

    // Number of evaporator tables (".ev") in dataDir's "Table" folder.
    static int CountTables(const std::filesystem::path& dataDir);
    void Reset();
    // Fills the list from the tables, in the order of their sorted file names.
    // A malformed table shows "Error reading settings data." once and stops the loading.
    void Load(const std::filesystem::path& dataDir, Messages& messages, LoadProgress* progress = nullptr);

    struct Header {
        std::string name;
        double upper = 0, lower = 0;
        int points = 0;
    };
    // The parts of a table's header the list keeps; nothing when the file is missing; the
    // error text when it is malformed.
    static std::optional<Header> ReadHeader(const std::filesystem::path& file, std::string& error);
};

}  // namespace korvex
