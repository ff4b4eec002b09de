#include "tblgen/tablefile.h"

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <system_error>
#include <unistd.h>

#include <platform.h>

#include "support/simfiles.h"

namespace frimo {

namespace {

namespace fs = std::filesystem;

// The partial file an interrupt or a termination signal removes: the handler may only unlink a
// name it already holds.
char pendingPart[4096];

extern "C" void dropPartAndEnd(int sig) {
    if (pendingPart[0] != '\0') ::unlink(pendingPart);
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void watchSignals(const std::string& part) {
    if (part.size() >= sizeof pendingPart) return;
    std::memcpy(pendingPart, part.c_str(), part.size() + 1);
    for (int s : kEndingSignals) std::signal(s, dropPartAndEnd);
}

void unwatchSignals() {
    for (int s : kEndingSignals) std::signal(s, SIG_DFL);
    pendingPart[0] = '\0';
}

// The partial table's name beside the table: the table's own name and ".part", or, when that
// would be longer than a folder entry can be, the name cut short and marked by a hash of the
// whole, so that it fits, stays the same for the same table (a killed run's partial file is
// found again) and differs between tables whose long names start alike.
std::string partName(const fs::path& table) {
    constexpr std::string_view kSuffix = ".part";
    constexpr std::size_t kLongestEntry = NAME_MAX;
    const std::string name = table.filename().string();
    if (name.size() + kSuffix.size() <= kLongestEntry) return table.string() + std::string(kSuffix);
    char mark[20];
    std::snprintf(mark, sizeof mark, "~%016zx", std::hash<std::string>{}(name));
    std::size_t keep = kLongestEntry - kSuffix.size() - std::strlen(mark);
    // Not in the middle of a UTF-8 character: the name stays readable in a listing.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return (table.parent_path() / (name.substr(0, keep) + mark + std::string(kSuffix))).string();
}

}  // namespace

TableBeside::TableBeside(const std::string& path) {
    fs::path given(path);
    std::error_code ec;
    if (given.has_parent_path())
        if (const auto dir = platform::resolve_existing(given.parent_path().string())) given = *dir / given.filename();
    if (fs::is_symlink(given, ec)) {
        const fs::path to = fs::weakly_canonical(given, ec);
        if (!ec) given = to;
    }
    target_ = given.string();
    if (fs::exists(given, ec) && !fs::is_regular_file(given, ec)) {
        if (fs::is_directory(given, ec)) ioError("cannot create " + target_ + ": " + std::strerror(EISDIR));
        openForReplace(file, target_);  // a device or a pipe: nothing there to keep
        return;
    }
    // A partial table of an earlier run that was killed is no one's result.
    temp_ = partName(given);
    deleteAnyCase(temp_);
    watchSignals(temp_);
    try {
        openForWrite(file, temp_);
    } catch (...) {
        unwatchSignals();
        temp_.clear();  // not ours: what stands there (a folder) stays
        throw;
    }
}

TableBeside::~TableBeside() { drop(); }

void TableBeside::drop() {
    file.abandon();
    if (temp_.empty()) return;
    std::error_code ec;
    fs::remove(temp_, ec);
    temp_.clear();
    unwatchSignals();
}

void TableBeside::keep() {
    try {
        file.close();
    } catch (...) {
        drop();
        throw;
    }
    if (temp_.empty()) return;
    std::error_code ec;
    fs::rename(temp_, target_, ec);
    if (ec) {
        drop();
        ioError("cannot rename " + temp_ + " to " + target_ + ": " + ec.message());
    }
    temp_.clear();
    unwatchSignals();
    deleteAnyCase(target_, true);
}

}  // namespace frimo
