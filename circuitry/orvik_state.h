// The optimiser's process-wide state: its parameters, the design arrays, the population and
// the random source. Every routine of the optimiser and of design construction reads these.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace orvik {

class HairpinHooks;

inline constexpr int kMaxTubes = 130;

// One tube of a circuitry design (field order as the design arrays hold them).
struct TUBE {
    int pred = -1;     // next tube toward the root; -1 for a root
    int sibling = -1;  // next tube with the same pred (or next root), ascending
    int nsucc = 0;
    int mark = 0;
    int succ = -1;  // lowest-numbered tube whose pred is this tube
};

using TubeArray = std::vector<TUBE>;

// The 15-bit linear congruential source (values 0..32767) that every random choice of the
// optimiser and of design construction draws from, so that one seed repeats a run.
// Tests may queue values that the next draws return before the sequence resumes.
class Random15 {
public:
    void seed(std::uint32_t s) {
        state_ = s;
        queued_.clear();
        pos_ = 0;
    }
    int next() {
        ++draws_;
        if (pos_ < queued_.size()) return queued_[pos_++];
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7fffu);
    }
    void queue(std::vector<int> values) {
        queued_ = std::move(values);
        pos_ = 0;
    }
    long draws() const { return draws_; }

private:
    std::uint32_t state_ = 1;
    std::vector<int> queued_;
    std::size_t pos_ = 0;
    long draws_ = 0;
};

struct ParamsArea {
    int NUMBEROFTUBES = 48;
    int NUMBEROFROWS = 3;
    int DUAL_MODE = 0;
    double DUAL_MODE_CONDENSER_W = 0.5;
    int POPULATIONSIZE = 50;
    int NUM_OPTRIES = 5;
    int NUMGENS = 200;
    int TRACE = 0;
    int P_PROBE = 2;
    int L_PROBE = 1;
    std::string DT1_FILE = "tubeset.dt1";
    std::string DT3_FILE = "tubeset.dt3";
    std::string INITPOPFILE = "SEEDS.TXT";
    int ORVIKPERSIST = 500;
    double MAX_DIST = 5;
    int MIN_INLETS = 1;
    int MAX_INLETS = 3;
    int MAX_FED = 2;
    int ENABLE_HAIRPIN_DESIGN = 0;
    int ENABLE_HAIRPIN_PATTERN_DESIGN = 0;
    int ENABLE_USER_DESIGNED_PATTERN = 0;
    std::string USER_DESIGN_PATTERN;
    int STORE_SIMULATOR_FILES = 0;
    int RANDOM_SEED = 0;
    int TORVO_EXIT_FRONT = 0;
    int PREDECESSOR_EXIT_ADJACENT = 1;
    int INLET_EXIT_ADJACENT = 1;
    int SINGLE_SIDED_MANIFOLD = 1;
    int TORVO_EXIT_ADJACENT = 0;
    int ENABLE_USER_DESIGNED_IN_OUT = 0;
    std::array<int, kMaxTubes> USER_DESIGNED_INLETS{};
    std::array<int, kMaxTubes> USER_DESIGNED_OUTLETS{};
    // Seconds a child (simulator, learner) may run before it is stopped; 0: worked out from
    // the first simulator run (evaluation.cpp).
    double CHILD_TIME_LIMIT = 0;

    // Set by read_parameters beside the keys.
    std::string program_folder;
    std::string evaporator_command, condenser_command, learner_command;
    std::string parameter_detail;  // what a nonzero validity code refers to, naming the key
    bool grid_refused = false;     // NUMBEROFTUBES or NUMBEROFROWS written but not a whole number
    int condenser_mode = 0;
    int loop_check = 1, one_split_per_path = 1, end_row_rule = 1;  // always on
    int full_tube_count = 48, full_row_count = 3;
    int construction_tube_count = 48;  // the bound design construction checks tube numbers with
    int hairpin_orientation = -1;
    int evaluation_count = 0;
    // User-designated lists as working copies, with their counts (Part of the user designation).
    std::array<int, kMaxTubes> work_inlets{}, work_outlets{};
    int user_inlet_count = 0, user_outlet_count = 0, current_inlet_count = 0, work_outlet_count = 0;
    // User pattern pairs: (first tube, second tube), -1 when unused, and the second tubes.
    std::vector<std::array<int, 2>> pattern_pairs;
    std::vector<int> pattern_second_tubes;
};

inline ParamsArea PARAMS;

// A line-oriented log that is closed and reopened for appending after each record, so that
// a child program started in between never finds it half written.
class TraceLog {
public:
    TraceLog() = default;
    TraceLog(const TraceLog&) = delete;
    TraceLog& operator=(const TraceLog&) = delete;
    TraceLog(TraceLog&& o) noexcept : f_(o.f_), path_(std::move(o.path_)), failure_(std::move(o.failure_)) {
        o.f_ = nullptr;
    }
    TraceLog& operator=(TraceLog&& o) noexcept {
        if (this != &o) {
            close();
            f_ = o.f_;
            path_ = std::move(o.path_);
            failure_ = std::move(o.failure_);
            o.f_ = nullptr;
        }
        return *this;
    }
    ~TraceLog() { close(); }
    bool open_new(const std::string& path);
    void close();
    bool is_open() const { return f_ != nullptr; }
    void write(const std::string& text);
    void cycle();  // close and reopen for appending
    const std::string& path() const { return path_; }
    // The first write, close or reopen that failed, as "Cannot write PATH: reason."; empty
    // while all went well. After a failure the log is closed and takes no more text.
    const std::string& failure() const { return failure_; }

private:
    void fail(int error);
    std::FILE* f_ = nullptr;
    std::string path_;
    std::string failure_;
};

struct Member {
    std::vector<std::uint8_t> packed;
    double fitness = 0;
    double capacity[2] = {0, 0};  // evaporator, condenser
    int root_count = 0;
    int leaf_count = 0;
};

struct OrvikArea {
    TubeArray current, work, saved, expanded;
    int current_roots = -1;  // root-list heads
    int work_roots = -1;
    int saved_roots = -1;
    int bits_per_tube = 0;
    int packed_length = 0;
    int tube_count_odd = 0;
    std::vector<Member> population;
    std::string operator_text;
    std::string member0_text;
    TraceLog trace;
    Random15 random;
    HairpinHooks* hairpin = nullptr;  // nullptr: the stand-in
    // Per pair of the expansion under way: 0 not fixed, 1 first -> second, 2 second -> first.
    std::vector<int> pair_direction;
};

inline OrvikArea ORVIK;

// floor((ln n + 0.005) / ln 2) + 1: the binary digits of n, so that n itself fits as the root value.
int bits_per_tube_for(int n);
// Sizes the design arrays and the packed length for n tubes (the main program's start-up).
void size_design_arrays(int n);

}  // namespace orvik
