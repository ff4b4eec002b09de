// Case-insensitive resolution of paths written for a case-preserving, case-insensitive system.
#include <system_error>

#include "platform.h"

namespace platform {

namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    return true;
}

std::vector<std::string_view> components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        while (i < path.size() && is_separator(path[i])) ++i;
        std::size_t start = i;
        while (i < path.size() && !is_separator(path[i])) ++i;
        if (i > start) parts.push_back(path.substr(start, i - start));
    }
    return parts;
}

fs::path starting_folder(std::string_view path, const fs::path& base) {
    // A leading "\" is root-relative on the original system as well.
    if (!path.empty() && is_separator(path.front())) return "/";
    fs::path start = fs::absolute(base.empty() ? fs::current_path() : base).lexically_normal();
    // "/a/b/" would make parent_path() a no-op for the first "..".
    if (!start.has_filename() && start != start.root_path()) start = start.parent_path();
    return start;
}

// The entry of dir matching name case-insensitively; nothing when there is none.
std::optional<fs::path> find_entry(const fs::path& dir, std::string_view name, std::string_view whole) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        // Not a directory, or one we may not list: only the exact spelling can still be reached.
        fs::path exact = dir / name;
        if (fs::exists(fs::symlink_status(exact, ec))) return exact;
        return std::nullopt;
    }
    std::vector<fs::path> matches;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        fs::path entry = it->path();
        std::string entry_name = entry.filename().string();
        if (entry_name == name) return entry;
        if (iequal(entry_name, name)) matches.push_back(std::move(entry));
    }
    if (matches.empty()) return std::nullopt;
    if (matches.size() == 1) return matches.front();
    std::string message = "ambiguous path \"";
    message.append(whole).append("\": ");
    for (std::size_t i = 0; i < matches.size(); ++i) {
        if (i > 0) message += i + 1 == matches.size() ? " and " : ", ";
        message.append("\"").append(matches[i].string()).append("\"");
    }
    message += " differ only in case";
    throw AmbiguousPath(message);
}

// Walks path under base; missing components end the walk (nothing) unless keep_missing,
// in which case they are appended as spelled.
std::optional<fs::path> resolve(std::string_view path, const fs::path& base, bool keep_missing) {
    fs::path current = starting_folder(path, base);
    for (std::string_view part : components(path)) {
        if (part == ".") continue;
        if (part == "..") {
            current = current.parent_path();
            continue;
        }
        if (auto entry = find_entry(current, part, path))
            current = std::move(*entry);
        else if (keep_missing)
            current /= part;
        else
            return std::nullopt;
    }
    return current;
}

}  // namespace

std::optional<fs::path> resolve_existing(std::string_view path, const fs::path& base) {
    return resolve(path, base, false);
}

fs::path resolve_for_create(std::string_view path, const fs::path& base) { return *resolve(path, base, true); }

bool file_exists(std::string_view path) {
    auto found = resolve_existing(path);
    std::error_code ec;
    return found && fs::is_regular_file(*found, ec);
}

bool delete_file(std::string_view path) {
    auto found = resolve_existing(path);
    std::error_code ec;
    if (!found || fs::is_directory(*found, ec)) return false;
    return fs::remove(*found, ec);
}

}  // namespace platform
