#include "seeds.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <recio.h>

#include "messages.h"
#include "optparams.h"
#include "textfile.h"

namespace korvex {

namespace fs = std::filesystem;

std::string SeedMarker(const Orvik_ParamsDlg& p) {
    std::string m = "\r\n";
    const int perRow = p.m_nRows > 0 ? p.m_nTubes / p.m_nRows : 0;
    for (int row = 0; row < 5; ++row) {
        if (row) m += ",";
        m += std::to_string(row < p.m_nRows ? perRow : 0);
    }
    return m + "\r\n";
}

namespace {

std::string withoutBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

// A coil file from an old Mac editor ends its lines with a lone CR: read as CR LF, as every other
// reader of the front end takes it; the first Ctrl-Z ends the text.
std::string withLineFeeds(std::string_view text) {
    text = recio::beforeEndMark(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size(); ++k) {
        out += text[k];
        if (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n')) out += '\n';
    }
    return out;
}

// Where the line after the marker's line begins: a line whose text, without blanks and line
// ends, is the marker's counts (coil files come with CR LF or LF, with or without blanks after
// the commas), ended within the text and not at its very start (line 2 after an empty title).
std::optional<std::size_t> afterMarker(const std::string& text, const std::string& marker) {
    const std::string counts = withoutBlanks(marker);
    std::size_t pos = text.find('\n');
    while (pos != std::string::npos) {
        const std::size_t start = pos + 1;
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) return std::nullopt;
        const bool atStart = start <= 2 && withoutBlanks(std::string_view(text).substr(0, start)).empty();
        if (!atStart && withoutBlanks(std::string_view(text).substr(start, end - start)) == counts) return end + 1;
        pos = end;
    }
    return std::nullopt;
}

}  // namespace

bool SeedCoilMatches(const std::string& coilText, const std::string& marker) {
    return afterMarker(withLineFeeds(std::string_view(coilText).substr(0, 1024)), marker).has_value();
}

std::optional<std::string> ReadCoilFile(const fs::path& file, std::size_t limit) {
    if (limit == 0) return readBytes(file);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

std::vector<std::string> ListMatchingCoils(const fs::path& folder, const std::string& marker) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext != ".dat" || !e.is_regular_file(ec)) continue;
        // Only the head counts: a large data file is not read whole.
        auto text = ReadCoilFile(e.path(), 1024);
        if (text && SeedCoilMatches(*text, marker)) out.push_back(e.path().filename().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string SeedLine(const std::string& text, const std::string& marker, int tubes, bool& unconnected) {
    unconnected = false;
    const std::string coilText = withLineFeeds(text);
    auto after = afterMarker(coilText, marker);
    if (!after) return {};
    std::size_t start = *after, end = start;
    for (int k = 0; k < 13; ++k) {
        end = coilText.find('\n', end);
        if (end == std::string::npos) return {};
        end += 1;
    }
    // The block's values in slot order; only the coil's own tubes stand in the line, so a tube
    // that is not connected keeps its place (its 999) and later tubes do not shift.
    std::vector<std::string> tokens;
    std::string token;
    for (char c : coilText.substr(start, end - start)) {
        if (c == ',' || c == '\r' || c == '\n' || c == ' ' || c == '\t') {
            if (!token.empty()) tokens.push_back(token);
            token.clear();
        } else {
            token += c;
        }
    }
    if (!token.empty()) tokens.push_back(token);
    if (static_cast<int>(tokens.size()) > tubes) tokens.resize(static_cast<std::size_t>(std::max(tubes, 0)));
    std::string line;
    for (const std::string& t : tokens) {
        if (t == "999") unconnected = true;
        line += t + " ";
    }
    // Inlets: " 0 " becomes " I ", left to right without overlap; a 0 opening the line stays.
    std::string out;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line.compare(i, 3, " 0 ") == 0) {
            out += " I ";
            i += 3;
        } else {
            out += line[i++];
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '\t')) out.pop_back();
    return out + ":1";
}

void AddSeeds(std::vector<std::string>& seeds, const std::vector<std::string>& candidates, int population,
              Messages& messages) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    for (const std::string& c : candidates) {
        const std::string lc = lower(c);
        bool listed = std::any_of(seeds.begin(), seeds.end(),
                                  [&](const std::string& s) { return lower(s).rfind(lc, 0) == 0; });
        if (listed) continue;
        if (static_cast<int>(seeds.size()) >= population) {
            messages.show("Stopped adding due to the popluation size limit");
            return;
        }
        seeds.push_back(c);
    }
}

bool WriteSeedFile(const fs::path& folder, const std::vector<std::string>& seeds, const Orvik_ParamsDlg& params,
                   Messages& messages) {
    const std::string marker = SeedMarker(params);
    std::string out;
    for (const std::string& seed : seeds) {
        auto text = readBytes(seed);
        bool unconnected = false;
        std::string line = text ? SeedLine(*text, marker, params.m_nTubes, unconnected) : std::string();
        if (line.empty()) {
            messages.show("The seed coil " + seed + " no longer has the layout of this coil; it is left out.");
            continue;
        }
        if (unconnected) messages.show("The seed coil " + seed + " has tubes that are not connected.");
        out += line + "\r\n";
    }
    if (!writeBytes(pathForCreate("seeds.txt", folder), out)) {
        messages.show("Could Not Save seeds.txt File");
        return false;
    }
    return true;
}

}  // namespace korvex
