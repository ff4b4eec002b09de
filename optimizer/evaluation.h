// Evaluation of designs by the quiet simulators, the best list and the probing generation.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "orvik_state.h"

namespace orvik {

// A failure that ends the run (a simulator that cannot run, a file that cannot be written);
// the text names what failed and where.
class RunStop : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest capacity (kW) taken from a simulator: far above any coil of the optimiser's size,
// so that a value beyond it is a fault, not a design.
inline constexpr double kCapacityLimit = 1.0e6;

// A capacity file as read: present or not, and when its text is no capacity, why.
struct CapacityReading {
    double value = 0;
    bool present = false;
    std::string problem;
};

struct BestEntry {
    std::vector<std::uint8_t> packed;
    double fitness = 0;
    double capacity[2] = {0, 0};
};

// The state of one optimiser run that evaluation and the generations share: orvik_run() owns
// it and hands it to the routines that read or change it.
struct RunArea {
    int generation = 0;
    int best_member = -1;
    int best_generation = 0;
    double best_initial = 0;
    int propagated = 0;  // members 0 to propagated - 1 a learning generation keeps unchanged
    std::array<BestEntry, 10> best;
    TraceLog progress;
    // How the simulator runs ended, for the message of a run without a feasible design.
    int simulator_runs = 0, not_converged = 0, model_stopped = 0, bad_capacities = 0, timed_out = 0;
    double first_run_seconds = 0;              // wall time of the first simulator run that ended by itself
    std::map<std::string, int> hung_in_a_row;  // per simulator: its runs stopped since one ended
    int learner_runs = 0, learner_stopped = 0;
    bool learner_stops_said = false;
    // What names this run in the marker of its best designs: start time and process.
    std::string started;
    bool best_opc = false;  // this run copied the best designs' operating conditions
};

// Reads and deletes a capacity file. A text that is not a finite number from 0 to
// kCapacityLimit gives 0 and says why.
CapacityReading read_capacity_file(const std::filesystem::path& file);
double read_capacity(const std::filesystem::path& file);
// The expanded design of the current one as the coil file and the printouts need it: hairpin
// pairs expanded, user-designated ends imposed.
void build_expanded_design();
// The user pattern's re-expansion of the current design, packed back into the member.
void reexpand_by_pattern(Member& m);
// The time a child may run now, in seconds (CHILD_TIME_LIMIT, else from the first run).
double child_time_limit(const RunArea& run);
// Ends the run (RunStop) when the trace log or the progress file could not be written.
void check_logs(const RunArea& run);
// The coil file of the current design: head template, tube counts, circuitry, tail template.
std::string coil_file_text();
void write_coil_file(std::FILE* out);
bool write_coil_file(const std::string& name);
// The same, throwing RunStop with the path and the reason when the file cannot be written.
void write_coil_file_or_stop(const std::string& name);
// Makes "ORVIKR" when it is missing.
void make_results_folder();
// The marker of a complete set of best designs: "ORVIKR\bestset.txt" names the run and the
// files of its set. It is removed before any file of a set is written and written once the set
// is complete, so that a run stopped in between (killed, a full disk) leaves no marker, and
// files it does not list are not this run's.
inline constexpr const char* kBestSetMarker = "ORVIKR\\bestset.txt";
void unmark_best_set();
void mark_best_set(const RunArea& run);
// The operating conditions the best designs are copied with; nothing when there are none.
std::optional<std::filesystem::path> best_opc_source();
// Ends the run (RunStop) when a simulator the mode needs or its folder is missing, or the
// simulator cannot be run: checked at start, before the first design is written.
void require_simulators();
int store_simulator_file();
int copy_best_opc();
std::string design_line(double f, double e, double c);
void print_design(double f, double e, double c, TraceLog& log);
// Best-list entry 0 into the current design and, with its fitness and capacities, into the
// trace log, which is then closed and reopened so that it survives a stopped run.
void print_best_so_far(const RunArea& run);
// Appends the credits, the disclaimer and a rule to the text of a log file being written.
void print_banner(std::string& file);
void update_best(const std::vector<std::uint8_t>& d, double f, const double c[2], RunArea& run);
// The current design's coil file for each simulator of the mode, and its evaluation copy
// (the numbered history copy when STORE_SIMULATOR_FILES is on).
void write_evaluation_files();
// Writes the member's coil files, runs the simulators of the mode and sets its fitness.
// The progress line, when not empty, is written after the history copy, before the simulators run.
double evaluate_member(Member& m, const std::string& progress, RunArea& run);
double fitness_of(double evaporator, double condenser, Member& m);
void select_population(const RunArea& run);
double probing_generation(RunArea& run);
void write_best_files(const RunArea& run);
std::string improvement_text(double best_initial, double best);

}  // namespace orvik
