#include "tablelist.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include <recio.h>

#include "messages.h"
#include "textfile.h"

namespace korvex {

namespace fs = std::filesystem;

std::optional<double> ParseDNumber(std::string_view text) {
    std::size_t at = 0;
    const auto mantissa = readReal(text, at);
    if (!mantissa) return std::nullopt;
    // The mantissa ends at the exponent letter (the scanner does not take "D" as an exponent).
    if (at >= text.size() || (text[at] != 'D' && text[at] != 'd')) return std::nullopt;
    ++at;
    if (at >= text.size() || (text[at] != '+' && text[at] != '-')) return std::nullopt;
    const int sign = text[at] == '-' ? -1 : 1;
    ++at;
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
    const auto exponent = readLong(text, at);
    if (!exponent || *exponent > 400) return std::nullopt;
    return *mantissa * std::pow(10.0, static_cast<double>(sign * *exponent));
}

namespace {

std::vector<fs::path> evaporatorTables(const fs::path& dataDir) {
    std::vector<fs::path> out;
    auto folder = findPath("Table", dataDir);
    std::error_code ec;
    if (!folder || !fs::is_directory(*folder, ec)) return out;
    for (const auto& e : fs::directory_iterator(*folder, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext == ".ev" && e.is_regular_file(ec)) out.push_back(e.path());
    }
    // The search order of a folder listing is the file system's; a sorted one is repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

int PropertyTableList::CountTables(const fs::path& dataDir) {
    return static_cast<int>(evaporatorTables(dataDir).size());
}

void PropertyTableList::Reset() {
    m_names.clear();
    m_evapPoints.clear();
    m_evapLower.clear();
    m_evapUpper.clear();
    m_condPoints.clear();
    m_condLower.clear();
    m_condUpper.clear();
}

// The table's record 15 carries the upper and lower pressure limits and, at its end, the
// number of pressure levels, as the simulator's table reader takes them ("(5(D23.16,1X),I5)").
std::optional<PropertyTableList::Header> PropertyTableList::ReadHeader(const fs::path& file, std::string& error) {
    // Only the header is needed of a table of several megabytes.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::string> header;
    for (std::string l; header.size() < 15 && std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        header.push_back(l);
    }
    const std::vector<std::string>* lines = &header;
    Header h;
    const std::string where = file.filename().string() + ", line ";
    if (lines->empty()) {
        error = where + "1: no refrigerant name";
        return Header{};
    }
    h.name = (*lines)[0];
    while (!h.name.empty() && (h.name.back() == ' ' || h.name.back() == '\t')) h.name.pop_back();
    if (lines->size() < 15) {
        error = where + "15: missing";
        return Header{};
    }
    // Fixed columns: a tab stands for the blanks to the next 8-column stop.
    const std::string rec = recio::expandTabs((*lines)[14]);
    auto field = [&](std::size_t first) { return first < rec.size() ? rec.substr(first, 23) : std::string(); };
    auto upper = ParseDNumber(field(0));
    auto lower = ParseDNumber(field(24));
    if (!upper || !lower) {
        error = where + "15: pressure limits not readable in \"" + quotedLine(rec.substr(0, 47)) + "\"";
        return Header{};
    }
    h.upper = *upper;
    h.lower = *lower;
    try {
        static const recio::Format count("(T121,I5)");
        recio::parse(count, rec, {h.points}, file.filename().string(), 15);
    } catch (const recio::RecordError& e) {
        error = e.what();
        return Header{};
    }
    return h;
}

void PropertyTableList::Load(const fs::path& dataDir, Messages& messages, LoadProgress* progress) {
    Reset();
    for (const fs::path& ev : evaporatorTables(dataDir)) {
        std::string error;
        auto evap = ReadHeader(ev, error);
        if (!evap || !error.empty()) {
            if (!error.empty()) messages.show("Error reading settings data.\n" + error);
            return;
        }
        if (progress) progress->SetLabel(evap->name);
        m_names.push_back(evap->name);
        m_evapPoints.push_back(evap->points);
        m_evapLower.push_back(evap->lower);
        m_evapUpper.push_back(evap->upper);

        fs::path cd = ev;
        std::string s = cd.string();
        cd = s.substr(0, s.size() - 3) + ".cd";
        std::string cdError;
        auto found = findPath(cd.filename().string(), ev.parent_path());
        auto cond = found ? ReadHeader(*found, cdError) : std::nullopt;
        // A refrigerant without a readable condenser table keeps its place in every sequence.
        if (cond && cdError.empty()) {
            m_condPoints.push_back(cond->points);
            m_condLower.push_back(cond->lower);
            m_condUpper.push_back(cond->upper);
        } else {
            m_condPoints.push_back(0);
            m_condLower.push_back(0);
            m_condUpper.push_back(0);
            if (!cdError.empty()) {
                messages.show("Error reading settings data.\n" + cdError);
                return;
            }
        }
        if (progress) progress->StepIt();
    }
}

}  // namespace korvex
