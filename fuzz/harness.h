// Shared set-up of the fuzz targets: a working folder laid out as the simulator expects, the
// console silenced and its input at end of file (a pause returns at once), and one call of
// a reader on the fuzzed bytes written as its input file.
#pragma once

#include "areas/coildat.h"
#include "areas/ptable.h"
#include "areas/runctl.h"
#include "areas/runin.h"
#include "support/diagfile.h"
#include "support/stops.h"

#include <platform.h>
#include <recio.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fuzz {

namespace fs = std::filesystem;

inline const fs::path kData = KORVEX_DATA_DIR;

// Lays out the working folder once per process and makes it the current folder.
inline void workingFolder() {
    static bool done = false;
    if (done) return;
    done = true;
    std::string pattern = (fs::temp_directory_path() / "korvex-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    fs::current_path(pattern);
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(sub);
    for (const auto& f : fs::directory_iterator(kData / "fluids"))
        fs::copy_file(f.path(), fs::path("fluids") / f.path().filename(), fs::copy_options::overwrite_existing);
    static std::ostringstream sink;
    static std::istringstream none("");
    std::cout.rdbuf(sink.rdbuf());
    std::cerr.rdbuf(sink.rdbuf());
    std::cin.rdbuf(none.rdbuf());
}

inline void put(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
}

inline void putFile(const fs::path& file, const fs::path& from) {
    fs::copy_file(from, file, fs::copy_options::overwrite_existing);
}

// Runs a reader; the ways it may end on bad input are its stops and record errors. Anything
// else (a crash, a sanitizer report, another exception, a hang) is a finding.
inline void call(const std::function<void()>& reader) {
    std::cin.clear();
    try {
        reader();
    } catch (const frimo::Stop&) {
    } catch (const recio::RecordError&) {
    } catch (const platform::AmbiguousPath&) {
    }
    frimo::DIAGCLOSE();
}

}  // namespace fuzz
