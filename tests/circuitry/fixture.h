// Shared set-up of the circuitry and optimiser tests: a fresh state, designs written as pred
// lists, and a scratch folder made current for the file-reading parts.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include <design.h>
#include <orvik_state.h>

namespace orvik_test {

using namespace orvik;

inline void fresh_state(int n = 48, int rows = 3) {
    PARAMS = ParamsArea{};
    PARAMS.NUMBEROFTUBES = n;
    PARAMS.NUMBEROFROWS = rows;
    PARAMS.USER_DESIGNED_INLETS.fill(-1);
    PARAMS.USER_DESIGNED_OUTLETS.fill(-1);
    PARAMS.work_inlets.fill(-1);
    PARAMS.work_outlets.fill(-1);
    ORVIK.trace.close();
    ORVIK = OrvikArea{};
    size_design_arrays(n);
    ORVIK.population.assign(4, Member{});
    for (auto& m : ORVIK.population) m.packed.assign(ORVIK.packed_length, 0);
    ORVIK.random.seed(1);
}

// The current design from a pred list (-1 for a root), with succ, sibling and nsucc rebuilt.
inline void set_design(const std::vector<int>& preds) {
    for (std::size_t t = 0; t < preds.size(); ++t) ORVIK.current[t].pred = preds[t];
    std::vector<std::uint8_t> buf;
    pack_design(buf);
    unpack_design(buf);
}

inline std::vector<int> preds() {
    std::vector<int> p;
    for (int t = 0; t < PARAMS.NUMBEROFTUBES; ++t) p.push_back(ORVIK.current[t].pred);
    return p;
}

// Chains of tubes, each listed from its root: {{0, 1, 2}, {5, 4}} links 1 after 0 and so on.
inline std::vector<int> chains(int n, const std::vector<std::vector<int>>& cs) {
    std::vector<int> p(n, -1);
    for (const auto& c : cs)
        for (std::size_t k = 1; k < c.size(); ++k) p[c[k]] = c[k - 1];
    return p;
}

// Coil head and tail templates of the shape a run checks at start: the coil file's lines 1 to 5
// and 20 to 29 (what the stand-in simulators read of them is only the circuitry between).
inline const std::string kCoilHead = "Example coil head\n1,2,3\n4\n1,1\n1\n";
inline const std::string kCoilTail = "1\n0\n0\n1\n0\nrefrigerant HTC\nrefrigerant dp\nair HTC\nair flow\nfan power 0\n";

class ScratchFolder {
public:
    ScratchFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() / ("orvik_" + std::string(info->test_suite_name()) + "_" +
                                                         info->name() + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~ScratchFolder() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const {
        std::ifstream f(dir_ / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_, old_;
};

}  // namespace orvik_test
