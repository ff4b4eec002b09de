// A fluid-file block written to a temporary file and opened for the block readers, positioned
// where the fluid-file reader leaves it (after the model-code line).
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "recio.h"

namespace veltrix::testing {

class BlockFile {
public:
    explicit BlockFile(const std::string& text) {
        std::string pattern = (std::filesystem::temp_directory_path() / "veltrix-block-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
        const std::filesystem::path file = dir_ / "block.fld";
        std::ofstream(file) << text;
        if (!unit.open(file.string())) throw std::runtime_error("cannot open " + file.string());
    }
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;
    ~BlockFile() {
        unit.close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // The record after the block, to show where the reader stopped ("<eof>" at end of file).
    std::string nextLine() {
        std::string rec;
        return unit.readRecord(rec) ? rec : "<eof>";
    }

    recio::InFile unit;

private:
    std::filesystem::path dir_;
};

}  // namespace veltrix::testing
