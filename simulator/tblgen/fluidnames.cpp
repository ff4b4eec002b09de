/*
 * Lists the fluid files of a folder with the names in their headers, and resolves a typed name to
 * one of them. fluidStem compares a .PPF name with file names only; any other name is tried
 * against the stems and then, reduced by key(), against the header names. For these it reads the
 * folder anew through bundledFluids, whose order by stem decides when two files share a header
 * name.
 */
#include "tblgen/fluidnames.h"

#include <algorithm>
#include <cctype>

#include <recio.h>

namespace frimo {

namespace {

std::string key(std::string_view s) {
    std::string k;
    for (char c : s)
        if (c != ' ' && c != '-' && c != '\t') k += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return k;
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// For "R-290  ! short name" the result is R-290; the carriage return of a DOS line end is trimmed
// too.
std::string headerValue(const std::string& record) {
    std::string v = record.substr(0, record.find('!'));
    const auto b = v.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return v.substr(b, v.find_last_not_of(" \t\r") - b + 1);
}

}  // namespace

std::vector<BundledFluid> bundledFluids(const std::filesystem::path& folder) {
    std::vector<BundledFluid> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        if (!e.is_regular_file(ec) || upper(e.path().extension().string()) != ".FLD") continue;
        BundledFluid f{e.path().stem().string(), {}};
        recio::InFile in;
        if (in.open(e.path().string())) {
            std::string r;
            // Records 1, 3 and 5 of the header: short name, full name, synonym. A file that is no
            // text gives the names read before it; the set-up names its fault when it is chosen.
            try {
                for (int i = 1; i <= 5 && in.readRecord(r); ++i)
                    if (i % 2 == 1 && !headerValue(r).empty() &&
                        std::find(f.names.begin(), f.names.end(), headerValue(r)) == f.names.end())
                        f.names.push_back(headerValue(r));
            } catch (const recio::RecordError&) {
            }
        }
        // Listed even when it could not be opened or read: it can still be found by its stem.
        out.push_back(std::move(f));
    }
    std::sort(out.begin(), out.end(), [](const BundledFluid& a, const BundledFluid& b) { return a.stem < b.stem; });
    return out;
}

std::optional<std::string> fluidStem(const std::string& name, const std::filesystem::path& folder) {
    // A pseudo-pure fluid is named by its file, extension and all.
    if (upper(name).find(".PPF") != std::string::npos) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            if (upper(e.path().filename().string()) == upper(name)) return e.path().filename().string();
        return std::nullopt;
    }
    const std::vector<BundledFluid> all = bundledFluids(folder);
    // The whole list is searched by stem before any header name counts, so a file's own name wins
    // over another's synonym.
    for (const BundledFluid& f : all)
        if (upper(f.stem) == upper(name)) return f.stem;
    const std::string k = key(name);
    // A name of only blanks and hyphens would match a header name that reduces to nothing as well.
    if (k.empty()) return std::nullopt;
    for (const BundledFluid& f : all)
        for (const std::string& n : f.names)
            if (key(n) == k) return f.stem;
    return std::nullopt;
}

}  // namespace frimo
