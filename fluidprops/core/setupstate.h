// State of the setup kept between calls: the reference-state code, the GERG-2008 switch and
// the files the loaded system was read from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace veltrix {

// A data file as it was read: where it was found, its size and a hash of its contents.
struct FileStamp {
    std::string path;
    bool readable = false;
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const FileStamp&) const = default;
};

struct SetupArea {
    std::string refcode = "   ";   // reference-state code of the setup, kept for the reference state
    int igerg08 = 0;                // 0 off, 1 on and waiting, 2 active, -1 off and waiting
    int lgerg08 = 0;                // GERG-2008 in force
    // The same-name shortcut keys on these too: the fluid files of every slot and the
    // binary-parameter file of the last completed setup, so an edited file is read again.
    std::vector<FileStamp> files;
    // The binary-parameter file whose contents are loaded (kept across setups).
    FileStamp bnc;
};
inline SetupArea SETUPAREA;

}  // namespace veltrix
