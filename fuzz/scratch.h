// What every fuzz target starts from: a working folder of its own, made current once per
// process, with the console silenced and its input at end of file (a pause returns at once);
// and the fuzzed bytes written as an input file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fuzz {

namespace fs = std::filesystem;

inline const fs::path kData = KORVEX_DATA_DIR;

// True on the first call, which makes the folder; the caller then lays it out.
inline bool scratchFolder() {
    static bool done = false;
    if (done) return false;
    done = true;
    std::string pattern = (fs::temp_directory_path() / "korvex-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    fs::current_path(pattern);
    static std::ostringstream sink;
    static std::istringstream none("");
    std::cout.rdbuf(sink.rdbuf());
    std::cerr.rdbuf(sink.rdbuf());
    std::cin.rdbuf(none.rdbuf());
    return true;
}

inline void put(const fs::path& file, const std::uint8_t* data, std::size_t size) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

inline void putFile(const fs::path& file, const fs::path& from) {
    fs::copy_file(from, file, fs::copy_options::overwrite_existing);
}

}  // namespace fuzz
