#include "support/datafolder.h"

#include <platform.h>

namespace frimo {

namespace {

struct Entry {
    const char* path;
    const char* what;  // empty: a file already described with its folder
};

// Folders first: a missing folder says more than every file missing inside it.
constexpr Entry kEntries[] = {
    {"HX\\", "coil (FRIMO.DAT), operating conditions (FRIMO.OPC), simulation control (evset.txt)"},
    {"Table\\", "property-table selector (Table.evp), table switch (usetable.txt)"},
    {"Diag\\", "diagnostics (diag.res)"},
    {"Results\\", "summary and result files (SI.RES, BT.RES, FRIMO.RES)"},
    {"fluids\\", "fluid files (*.FLD) and mixing parameters (HMX.BNC)"},
    {"HX\\FRIMO.DAT", ""},
    {"HX\\FRIMO.OPC", ""},
    {"Table\\Table.evp", ""},
};

bool found(std::string_view path, const std::filesystem::path& base) {
    try {
        return platform::resolve_existing(path, base).has_value();
    } catch (const platform::AmbiguousPath&) {
        return true;  // there, only spelled twice; the reader reports that itself
    }
}

}  // namespace

std::vector<std::string> missingDataEntries(const std::filesystem::path& base) {
    std::vector<std::string> missing;
    for (const Entry& e : kEntries) {
        std::string_view p = e.path;
        const bool folder = p.back() == '\\';
        const std::string_view look = folder ? p.substr(0, p.size() - 1) : p;
        if (!folder) {
            // Inside a missing folder the file is covered by the folder's entry.
            const std::string_view dir = p.substr(0, p.find('\\'));
            if (!found(dir, base)) continue;
        }
        if (!found(look, base)) missing.emplace_back(p);
    }
    return missing;
}

std::vector<std::string> dataFolderHint(const std::filesystem::path& base) {
    const std::vector<std::string> missing = missingDataEntries(base);
    if (missing.empty()) return {};
    std::vector<std::string> lines{" The simulator runs in its data folder, which holds:"};
    for (const Entry& e : kEntries) {
        if (*e.what == 0) continue;
        std::string name = e.path;
        name.resize(11, ' ');
        lines.push_back("   " + name + e.what);
    }
    std::error_code ec;
    const std::filesystem::path here = base.empty() ? std::filesystem::current_path(ec) : base;
    std::string list;
    for (const std::string& m : missing) list += " " + m;
    lines.push_back(" Not found in " + here.string() + ":" + list);
    return lines;
}

}  // namespace frimo
