/*
 * Drives one optimisation from reading the parameters to the final logs. orvik_run takes the run
 * lock, resets the shared PARAMS and ORVIK areas, opens the logs and hands a RunArea to optimise,
 * which builds the first population and loops over the generations. Each generation probes or
 * learns, and ModeState carries the count of generations without improvement that decides which.
 * The listings unpack stored designs over the current design in ORVIK, so its earlier content is
 * lost. Failures met on the way end in exit status 1, whether returned or thrown as RunStop.
 */
#include "orvik_run.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <unistd.h>

#include <platform.h>

#include "design.h"
#include "evaluation.h"
#include "first_population.h"
#include "hairpin.h"
#include "hairpin_setup.h"
#include "learner_input.h"
#include "learning.h"
#include "outfiles.h"
#include "params.h"
#include "random.h"
#include "run_lock.h"

namespace fs = std::filesystem;

namespace orvik {

namespace {

// f must hold exactly one conversion, for a double; a result longer than 127 characters is cut.
std::string fmt(const char* f, double v) {
    char b[128];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string head_text(const std::string& when) {
    const ParamsArea& p = PARAMS;
    std::string s;
    print_banner(s);
    s += "/* Run on " + when + " */\n\n";
    s += "Parameters:\n";
    s += p.DUAL_MODE == 1 ? "Dual Evaporator/Condenser" : p.condenser_mode ? "Condenser" : "Evaporator";
    // A grid the file did not give whole, or one the run refuses (a single row is no design the
    // designer builds), would read as the size of a real run.
    constexpr int kFewestRows = 2;
    // The head is written before a refused parameter file is reported, so the values may be
    // unusable here. The row test must stand before the remainder, or 0 rows would divide by zero.
    // 36 tubes in 3 rows print as 12 x 3; 36 in 5 rows leave a remainder of 1 and print as
    // refused.
    const bool grid = !p.grid_refused && p.NUMBEROFTUBES >= 1 && p.NUMBEROFROWS >= kFewestRows &&
                      p.NUMBEROFTUBES <= kMaxTubes && p.NUMBEROFTUBES % p.NUMBEROFROWS == 0;
    if (grid)
        s += " Size: " + std::to_string(p.NUMBEROFTUBES / p.NUMBEROFROWS) + " x " + std::to_string(p.NUMBEROFROWS) +
             "\n";
    else
        s += " Size: refused\n";
    if (p.DUAL_MODE == 1) s += fmt("Condenser weight in dual mode: %f \n", p.DUAL_MODE_CONDENSER_W);
    s += "Population Size: " + std::to_string(p.POPULATIONSIZE) +
         "      Number of Generations: " + std::to_string(p.NUMGENS) + "\n";
    s += "DM Operator Probe: " + std::to_string(p.NUM_OPTRIES) +
         "      Design Probe: " + std::to_string(p.ORVIKPERSIST) + "\n";
    s += "Mode Probe Sizes --   Probing Probe: " + std::to_string(p.P_PROBE) +
         "   Learning Probe: " + std::to_string(p.L_PROBE) + "\n";
    s += "TRACE: " + std::to_string(p.TRACE) + "\n";
    s += "RANDOM SEED: " + std::to_string(p.RANDOM_SEED) + "\n\n";
    return s;
}

std::string best_listing(const RunArea& run) {
    std::string s;
    for (const auto& e : run.best) {
        // Written as a negated comparison so that a NaN fitness is skipped along with 0 and
        // negative ones.
        if (!(e.fitness > 0) || e.packed.empty()) continue;
        unpack_design(e.packed);
        s += design_line(e.fitness, e.capacity[0], e.capacity[1]);
    }
    return s;
}

// The circuitry block's values of the current design; a hairpin design is expanded over the
// full tube count first.
std::string circuitry_listing() {
    const bool hp = PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN != 0;
    if (hp) {
        // Tubes and roots belong together, so both go into the work copy, and clear_expanded runs
        // before the expansion so that no link of the design listed before remains.
        copy_tubes(ORVIK.work, ORVIK.current);
        ORVIK.work_roots = ORVIK.current_roots;
        clear_expanded();
        if (!PARAMS.ENABLE_USER_DESIGNED_PATTERN) expand_work_copy();
    }
    const TubeArray& d = hp ? ORVIK.expanded : ORVIK.current;
    // Capped by the size of the expanded array, since the loop below indexes it up to n.
    const int n = hp ? std::min<int>(PARAMS.full_tube_count, static_cast<int>(d.size())) : PARAMS.NUMBEROFTUBES;
    std::string s;
    // The block has kMaxTubes entries whatever the coil's size, ten to a line. Predecessors count
    // from 0 in memory and from 1 in the text: a pred of 4 prints as 5, and -1 prints as 0.
    // Positions beyond the coil print 999.
    for (int i = 0; i < kMaxTubes; ++i) {
        s += i < n ? std::to_string(d[i].pred + 1) : std::string("999");
        s += i % 10 == 9 ? "\n" : ",";
    }
    return s;
}

// The mode state of the generation loop: probing or learning, and the counts that switch it.
struct ModeState {
    // The mean the next generation has to beat. It can fall, because improvement_test also
    // replaces it when only the best design improved.
    double prev_mean = 0;
    double best_so_far = 0;
    bool learning = false;
    // Generations in a row without improvement, held against P_PROBE while probing and L_PROBE
    // while learning.
    int counter = 0;
};

// A higher mean or a new best design is enough to restart the count. With prev_mean 10 and
// best_so_far 15, a generation of mean 9 whose best is 16 resets the counter and leaves 9 and 16
// as the new marks, so a mean of 9.5 then counts as progress. Without a best member the best
// counts as 0.
void improvement_test(ModeState& s, double m, const RunArea& run) {
    const double bm = run.best_member >= 0 ? ORVIK.population[run.best_member].fitness : 0;
    if (s.prev_mean < m || s.best_so_far < bm) {
        s.counter = 0;
        s.prev_mean = m;
        if (bm > s.best_so_far) s.best_so_far = bm;
    } else {
        ++s.counter;
    }
}

void generation_line(int g) { ORVIK.trace.write("\nGeneration " + std::to_string(g) + ":\n"); }

void switch_back(ModeState& s, RunArea& run) {
    ORVIK.trace.write("\n                 /* SWITCHING TO PROBING MODE */\n\n");
    // The generation that gives up learning still does its work by probing. Its mean becomes the
    // new mark untested, as a learning mean is no measure for the probing mode.
    s.prev_mean = probing_generation(run);
    s.counter = 0;
    s.learning = false;
}

// One generation of the loop: probing, a switch attempt, learning, or a switch back.
void run_generation(int g, ModeState& s, RunArea& run) {
    if (!s.learning) {
        // Generation 1 probes even when P_PROBE is 0. With P_PROBE 3 and no improvement at all,
        // generations 1 to 3 raise the counter to 3 and generation 4 tries to learn.
        if (s.counter < PARAMS.P_PROBE || g == 1) {
            improvement_test(s, probing_generation(run), run);
            return;
        }
        ORVIK.trace.write("\n                  /* SWITCHING TO LEARNING MODE */\n\n");
        const int no_spread = prepare_learner_input(run);
        generation_line(g);
        // Without spread in the learner's input this generation probes instead. The mode stays
        // probing and the counter is reset only by an improvement, so otherwise the next
        // generation tries the switch again.
        if (no_spread) {
            improvement_test(s, probing_generation(run), run);
            return;
        }
        const double m = learning_generation(g, run);
        // A mean of 0 or less means that learning gave nothing to go on with. A positive one is
        // taken as the mark without a test, since it opens a new mode.
        if (m > 0) {
            s.learning = true;
            s.prev_mean = m;
            s.counter = 0;
        } else {
            switch_back(s, run);
        }
        return;
    }
    // Three cases fall through to switch_back: the counter has reached L_PROBE, the input has no
    // spread (m stays 0), or learning returned no positive mean. With L_PROBE 0 learning therefore
    // lasts for the single generation that switched to it.
    if (s.counter < PARAMS.L_PROBE) {
        double m = 0;
        if (prepare_learner_input(run) == 0) {
            generation_line(g);
            m = learning_generation(g, run);
        }
        if (m > 0) {
            improvement_test(s, m, run);
            return;
        }
    }
    switch_back(s, run);
}

// How the simulator runs of the first population ended, for the message of a run without a
// feasible design.
std::string runs_summary(const RunArea& r) {
    std::string s = std::to_string(r.simulator_runs) + " simulator run" + (r.simulator_runs == 1 ? "" : "s");
    std::string parts;
    auto part = [&](int k, const char* what) {
        if (k == 0) return;
        parts += (parts.empty() ? "" : ", ") + std::to_string(k) + " " + what;
    };
    part(r.not_converged, "not converged");
    part(r.model_stopped, "stopped by the model");
    part(r.bad_capacities,
         PARAMS.TRACE ? "without a usable capacity (see orviktrace.log)" : "without a usable capacity");
    part(r.timed_out, "stopped after their time limit");
    // What the four failure counts leave over. Of 10 runs, 3 not converged and 2 timed out leave 5
    // with capacity 0. The wording fits because optimise asks for this summary only when the
    // fitness sum is 0.
    const int zero = r.simulator_runs - r.not_converged - r.model_stopped - r.bad_capacities - r.timed_out;
    part(zero, "with capacity 0");
    return parts.empty() ? s : s + ": " + parts;
}

// Ends the run on a failure: the message on the console and in the trace log, exit status 1.
int stop_run(const std::string& message, RunArea& run) {
    std::cout << message << std::endl;
    ORVIK.trace.write("\n" + message + "\n");
    ORVIK.trace.close();
    run.progress.close();
    return 1;
}

// The run from the hairpin set-up to the final logs.
int optimise(RunArea& run) {
    ORVIK.expanded.assign(PARAMS.full_tube_count, TUBE{});
    if (hairpin_and_user_setup() != 0) {
        ORVIK.trace.close();
        run.progress.close();
        return 1;
    }
    size_design_arrays(PARAMS.NUMBEROFTUBES);
    ORVIK.tube_count_odd = PARAMS.NUMBEROFTUBES % 2;
    install_hairpin_checks();
    // The first switch to learning can come at generation P_PROBE + 1 (generation 1 always probes).
    require_simulators();
    // Asked for before any simulation, so that a missing learner does not surface hours later.
    // With P_PROBE 5 it is needed from 6 generations up, with P_PROBE 0 from 2.
    if (PARAMS.NUMGENS >= std::max(2, PARAMS.P_PROBE + 1)) require_learner();
    write_learner_head();
    ORVIK.population.assign(PARAMS.POPULATIONSIZE, Member{});
    for (auto& m : ORVIK.population) m.packed.assign(ORVIK.packed_length, 0);
    ORVIK.trace.write("\nInitial population:\n\n");
    run.best_member = -1;
    run.generation = 0;
    // The sum doubles as a status: -1 when no design could be built, another negative value for a
    // stop that gets no message here, 0 when nothing is feasible, otherwise the total fitness.
    const double sum = first_population(run);
    if (sum == -1) {
        const ParamsArea& p = PARAMS;
        return stop_run("No design could be created with MIN_INLETS " + std::to_string(p.MIN_INLETS) + ", MAX_INLETS " +
                            std::to_string(p.MAX_INLETS) + " and MAX_FED " + std::to_string(p.MAX_FED) + " on " +
                            std::to_string(p.NUMBEROFTUBES) + " tubes in " + std::to_string(p.NUMBEROFROWS) + " rows.",
                        run);
    }
    if (sum < 0) {
        ORVIK.trace.close();
        return 1;
    }
    double prev_mean = sum / PARAMS.POPULATIONSIZE;
    double best_so_far = run.best[0].fitness;
    if (sum == 0) {
        ORVIK.trace.write("\n No Feasible individuals in starting population. Terminating program. \n\n");
        std::cout << "No feasible design in the first population: " << runs_summary(run) << "." << std::endl;
        ORVIK.trace.close();
        run.progress.close();
        return 1;
    }
    unmark_best_set();
    copy_best_opc();
    run.best_opc = best_opc_source().has_value();
    mark_best_set(run);
    ModeState mode{prev_mean, best_so_far};
    for (int g = 1; g <= PARAMS.NUMGENS; ++g) {
        run.generation = g;
        run_generation(g, mode, run);
        // The last generation is left out because the final listing follows it: with NUMGENS 100
        // the list appears after generation 50 only.
        if (PARAMS.TRACE && g % 50 == 0 && g < PARAMS.NUMGENS) {
            ORVIK.trace.write("\nBest performers so far:\n" + best_listing(run));
            ORVIK.trace.cycle();
        }
        // A successful switch to learning and switch_back both bypass improvement_test, so the
        // mark is brought up to date here for each generation.
        mode.best_so_far = run.best[0].fitness;
        write_best_files(run);
        check_logs(run);
    }
    if (PARAMS.ENABLE_USER_DESIGNED_IN_OUT || PARAMS.ENABLE_USER_DESIGNED_PATTERN) write_best_files(run);
    say_learner_stops(run);
    const std::string improvement = improvement_text(run.best_initial, run.best[0].fitness);
    ORVIK.trace.write("\nBest performers:\n");
    run.progress.close();
    const std::string listing = best_listing(run);
    check_logs(run);
    std::string log;
    print_banner(log);
    write_file_or_stop(platform::resolve_for_create("orvik.log"), log + listing);
    if (PARAMS.TRACE) {
        ORVIK.trace.write(listing);
        ORVIK.trace.write("\nBest initial capacity: " + fmt("%g", run.best_initial) + "\n");
        ORVIK.trace.write("\nBest capacity found: " + fmt("%g", run.best[0].fitness) + "\n");
        ORVIK.trace.write("\nImprovement: " + improvement + "%\n\n");
        // The same filter as in best_listing, so the circuitry blocks follow the order of the
        // lines listed above.
        for (const auto& e : run.best) {
            if (!(e.fitness > 0) || e.packed.empty()) continue;
            unpack_design(e.packed);
            ORVIK.trace.write("\n");
            ORVIK.trace.write(circuitry_listing());
            ORVIK.trace.cycle();
        }
        ORVIK.trace.close();
    }
    check_logs(run);
    return 0;
}

}  // namespace

std::string find_data_folder() {
    // The current folder must hold orvik.par to be chosen; the documents folder is only checked
    // for existence.
    if (platform::resolve_existing("orvik.par")) return fs::current_path().string();
    const fs::path docs = platform::documents_folder();
    if (docs.empty()) return {};
    if (auto p = platform::resolve_existing("Quentara\\Korvex\\Orvik", docs)) return p->string();
    return {};
}

int orvik_run(const std::string& program_folder) {
    // The run's own state lives as long as the run; the shared areas start from the program's
    // start-up state, whatever an earlier run left.
    RunArea run;
    // Before anything of the folder is touched: another run's files are not ours.
    const RunLock lock;
    // The lock object lives until orvik_run returns, so it covers the whole of optimise.
    if (!lock.refused().empty()) {
        std::error_code ec;
        std::cout << "Cannot run in " << fs::current_path(ec).string() << ": " << lock.refused() << "." << std::endl;
        return 1;
    }
    // read_parameters carries the dual mode, its weight and the user-design settings over from the
    // area it finds, so without this reset a second run in the same process would inherit them.
    PARAMS = ParamsArea{};
    ORVIK.trace.close();
    ORVIK.hairpin = nullptr;
    platform::delete_file("orviklum.out");
    // The code is only reported further down, once the logs are open, so that a refusal reaches
    // the trace too.
    const int code = read_parameters();
    if (!program_folder.empty()) {
        // Must follow read_parameters, which resets the area and fills in its own folder.
        PARAMS.program_folder = program_folder;
        if (PARAMS.program_folder.back() != '/') PARAMS.program_folder += '/';
    }
    seed_random();
    run.progress.open_new(platform::resolve_for_create("progress.txt").string());
    std::cout << "Orvik is running. Optimization may take long time depending on parameters used." << std::endl;
    char when[64];
    const std::time_t now = std::time(nullptr);
    std::strftime(when, sizeof when, "%m/%d/%y %H:%M", std::localtime(&now));
    // The time is exact only to the minute; the process number tells apart runs started within the
    // same one.
    run.started = std::string(when) + " (process " + std::to_string(::getpid()) + ")";
    if (PARAMS.TRACE) {
        const fs::path trace = platform::resolve_for_create("orviktrace.log");
        // The front end reads the best capacity from the trace: a run without it would be lost.
        if (!ORVIK.trace.open_new(trace.string())) {
            // Saved first, as the path calls in the message may change errno.
            const int e = errno;
            return stop_run("Cannot write " + fs::absolute(trace).string() + ": " + std::strerror(e) + ".", run);
        }
        ORVIK.trace.write(head_text(when));
        ORVIK.trace.cycle();
    }
    std::string msg = code != kParamsOk ? parameter_message(code) : missing_template();
    if (msg.empty()) msg = seed_coil_mismatch();
    // For kParamsRefused the message already is the detail, which would otherwise appear twice.
    if (code != kParamsOk && code != kParamsRefused && !PARAMS.parameter_detail.empty())
        msg += "\n" + PARAMS.parameter_detail;
    if (!msg.empty()) {
        // The designer's own refusals keep their prompt as it was always spelt.
        const bool designer = code == kOddTubesForHairpin || code == kSingleRow || code == kPatternUnreadable ||
                              code == kPatternNotHairpin;
        std::cout << msg << "\n\n"
                  << (designer ? "Press ENTER to clcose the program..." : "Press ENTER to close the program...")
                  << std::endl;
        ORVIK.trace.write(std::string(69, '=') + "\n\n" + msg + "\n");
        ORVIK.trace.close();
        run.progress.close();
        // Only an operator at a terminal is asked; a parent with no input must not hang.
        if (isatty(0)) std::cin.get();
        return 1;
    }
    try {
        return optimise(run);
    } catch (const RunStop& e) {
        return stop_run(e.what(), run);
    }
}

}  // namespace orvik
