/*
 * Turns the evaluated population into training text for an external rule learner and runs that
 * program. prepare_learner_input joins the head file with the examples from learner_examples_text,
 * and run_learner feeds the joined file to the learner and leaves the rules in its output file.
 * learner_examples_text does more than write text: it moves the Pos members to the front of the
 * population, with the best design first, and puts their number in run.propagated. It also copies
 * the rules of the previous output, so it has to come before run_learner, which deletes that
 * output.
 */
#include "learner_input.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>

#include <platform.h>

#include <recio.h>

#include "design.h"
#include "evaluation.h"
#include "outfiles.h"

namespace fs = std::filesystem;

namespace orvik {

namespace {

bool condenser() { return PARAMS.condenser_mode != 0; }

// The row of one example: its end counts and one word per tube.
std::string example_row(int m, const char* cls) {
    // The tube words come from ORVIK.current and the counts from the member, so the caller must
    // have unpacked member m and counted its ends. In condenser mode the flow runs the other way:
    // a root is an outlet and a leaf an inlet, and the two counts swap places to keep inlets
    // first.
    const int n = PARAMS.NUMBEROFTUBES;
    const Member& mem = ORVIK.population[m];
    std::string s = condenser() ? std::to_string(mem.leaf_count) + " " + std::to_string(mem.root_count) + " "
                                : std::to_string(mem.root_count) + " " + std::to_string(mem.leaf_count) + " ";
    for (int t = 0; t < n; ++t) {
        const TUBE& x = ORVIK.current[t];
        // The root test comes first, so a tube with neither feeder nor successor is named as a
        // root.
        if (x.pred < 0)
            s += condenser() ? "outlet " : "inlet ";
        else if (x.nsucc == 0)
            s += condenser() ? "inlet " : "outlet ";
        else if (x.nsucc == 2)
            s += condenser() ? "merge " : "split ";
        else if (x.nsucc > 2)
            s += condenser() ? "multimerge " : "multisplit ";
        else
            s += "regular ";
        // A backslash and a line break follow every 20th word, at the same columns as in the
        // header that learner_examples_text writes.
        if (t % 20 == 19) s += "\\\n";
    }
    return s + cls + "\n";
}

// The line's text from its third character starts the Pos rules.
bool opens_pos_rules(const std::string& line) { return line.size() >= 2 && line.compare(2, 14, "Class is Pos i") == 0; }

void take_member(Member& to, const Member& from) { to = from; }

// Member m becomes best-list entry 0 (design, fitness, capacities and its end counts).
void member_from_best(int m, const RunArea& run) {
    // Leaves the best design unpacked in ORVIK.current as well, so example_row(0, ...) can follow
    // directly.
    Member& mem = ORVIK.population[m];
    const BestEntry& b = run.best[0];
    mem.packed = b.packed;
    mem.fitness = b.fitness;
    mem.capacity[0] = b.capacity[0];
    mem.capacity[1] = b.capacity[1];
    unpack_design(mem.packed);
    count_member_ends(m);
}

}  // namespace

std::string learner_head_text() {
    const int n = PARAMS.NUMBEROFTUBES;
    std::string s;
    s += "ParametersTable\n";
    s += "InterruleRel GenLevel InputToPrint PrintTrainTime InconsistencyResolve CriteriaTable RemoveFlexRules\n";
    s += "ic spec 0 no pos default no\n\n";
    s += "GeneralDomains\n";
    s += "AttributeType AttrDomainSize AttributeCost AttrDomName\n";
    // The sizes must agree with the value lists further down: 5 tube words, and 30 counts numbered
    // 0 to 29 that stand for 1 to 30.
    s += "nom 5 1.00 tube\n\n";
    s += "lin 30 1.00 count\n\n";
    s += "TableOfAttributes\n";
    s += "AttributeNo AttributeName\n";
    s += "1  no_inlets.count\n2  no_outlets.count\n";
    for (int i = 1; i <= n; ++i) s += std::to_string(i) + "  x" + std::to_string(i) + ".tube\n";
    s += "\n";
    s += "tube-ValueNames\nAttrValueNo  AttrValueName\n0  inlet\n1  outlet\n";
    // These words must be spelled as example_row writes them, or the examples would use values
    // that the head does not declare.
    s += condenser() ? "2  merge\n" : "2  split\n";
    s += "3  regular\n";
    s += condenser() ? "4  multimerge\n" : "4  multisplit\n";
    s += "\n";
    s += "count-ValueNames\nAttrValueNo  AttrValueName\n";
    for (int v = 0; v < 30; ++v) s += std::to_string(v) + (v < 10 ? "  " : " ") + std::to_string(v + 1) + "\n";
    s += "\n";
    return s;
}

void write_learner_head() { write_file_or_stop(platform::resolve_for_create(kLearnerHead), learner_head_text()); }

int write_learner_examples(std::FILE* file, RunArea& run) {
    std::string s;
    const int r = learner_examples_text(s, run);
    // A nonzero result means there is nothing to learn from, and the file is left untouched.
    if (r == 0) std::fwrite(s.data(), 1, s.size(), file);
    return r;
}

int learner_examples_text(std::string& s, RunArea& run) {
    auto& pop = ORVIK.population;
    const int size = static_cast<int>(pop.size());
    // The lowest fitness starts above any value, so that a population whose every fitness lies
    // above 1000 is still split into its top and bottom.
    double hi = 0, lo = std::numeric_limits<double>::infinity();
    // Members without positive fitness do not lower lo, yet they fall under it later and so become
    // Neg examples.
    bool any_zero = false, any_positive = false;
    for (const Member& m : pop) {
        if (m.fitness > 0) {
            any_positive = true;
            if (m.fitness > hi) hi = m.fitness;
            if (m.fitness < lo) lo = m.fitness;
        } else {
            any_zero = true;
        }
    }
    if (!any_positive) return 1;
    // The quarters are taken from the range of positive fitness, not from the number of members.
    // Fitness 10, 9, 9 and 2 gives d = 2, hi = 8 and lo = 4: three Pos, one Neg. Values between
    // the bounds give no example.
    const double d = (hi - lo) * 0.25;
    hi -= d;
    lo += d;
    // Equal fitness everywhere gives no contrast, so there is nothing to train on. If some members
    // have fitness 0, equal positive ones are still usable as Pos against those.
    if (hi == 0 || (!any_zero && d == 0)) return 1;

    const int n = PARAMS.NUMBEROFTUBES;
    s = "ExamplesToTrain\nno_inlets  no_outlets  ";
    for (int i = 1; i <= n; ++i) {
        s += 'x';
        s += std::to_string(i);
        s += "  ";
        if (i % 20 == 0) s += "\\\n";
    }
    s += "Class\n";
    // pc counts the Pos members gathered at the front. It never exceeds i, so a copy into pop[pc]
    // overwrites only a slot whose row is already written or the one in hand.
    int& pc = run.propagated;
    pc = 0;
    bool best_found = false;
    std::string pos_list, neg_list;
    for (int i = 0; i < size; ++i) {
        const double f = pop[i].fitness;
        if (f >= hi) {
            unpack_design(pop[i].packed);
            count_member_ends(i);
            s += example_row(i, "Pos");
            pos_list += pos_list.empty() ? "  " : ", ";
            pos_list += std::to_string(i + 1);
            // When the best design turns up behind other Pos members, the old first member moves
            // into slot i and the best takes slot 0. The copy below then carries the displaced
            // member to slot pc, so neither is lost. With pc at 0, that copy alone puts the best
            // in front.
            if (!best_found && !run.best[0].packed.empty() &&
                same_design(pop[i].packed.data(), run.best[0].packed.data())) {
                best_found = true;
                if (pc > 0) {
                    take_member(pop[i], pop[0]);
                    member_from_best(0, run);
                }
            }
            if (i > pc) take_member(pop[pc], pop[i]);
            ++pc;
        } else if (f <= lo) {
            unpack_design(pop[i].packed);
            count_member_ends(i);
            s += example_row(i, "Neg");
            neg_list += neg_list.empty() ? "  " : ", ";
            neg_list += std::to_string(i + 1);
        }
    }
    const bool best_added = !best_found && !run.best[0].packed.empty();
    if (best_added) {
        // The best design is not among the Pos members, so it is brought in at the front and the
        // old first member moves to the end of the gathered ones. If all members are Pos there is
        // no free slot, and the old first member is replaced.
        if (pc < size) {
            take_member(pop[pc], pop[0]);
            ++pc;
        }
        member_from_best(0, run);
        s += example_row(0, "Pos");
    }
    s += "\n";
    if (auto out = platform::resolve_existing(kLearnerOutput)) {
        std::ifstream in(*out, std::ios::binary);
        std::string line;
        bool found = false;
        // Looks for the Pos rules in the output of the learner's last run and appends them to the
        // new input, up to the first line shorter than 5 characters.
        while (recio::readTextLine(in, line)) {
            if (opens_pos_rules(line)) {
                found = true;
                break;
            }
        }
        if (found) {
            s += "Pos-LearnedRuleset\n";
            while (recio::readTextLine(in, line)) {
                if (line.size() < 5) break;
                s += line + "\n";
            }
        }
    }
    if (PARAMS.TRACE) {
        std::string t = "\nTraining data partition (fitness-based method, 25% vs. 25%)\n";
        t += "Positive cases:" + pos_list;
        if (best_added) t += std::string(pos_list.empty() ? "" : ", and") + " the previous best design";
        t += "\nNegative cases:" + neg_list + "\n\n";
        ORVIK.trace.write(t);
        ORVIK.trace.cycle();
    }
    return 0;
}

int prepare_learner_input(RunArea& run) {
    // The head first, then the examples, as one file: the learner never reads a cut input.
    std::string text;
    // Without a head file the examples are written alone. When there is nothing to learn from, the
    // function returns before writing and an earlier input file stays as it is.
    const auto head = platform::resolve_existing(kLearnerHead);
    if (head) {
        std::ifstream in(*head, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        if (!in || in.bad()) throw RunStop("Cannot read " + shown_path(*head) + ".");
        text = all.str();
    }
    std::string examples;
    const int r = learner_examples_text(examples, run);
    if (r != 0) return r;
    write_file_or_stop(platform::resolve_for_create(kLearnerInput), text + examples);
    return 0;
}

static std::string seconds_text(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

static std::string learner_name() {
    // If the program is not found, the path where it was expected is returned, so that the
    // messages can still say which file is meant.
    const auto prog = platform::resolve_existing("lum", PARAMS.program_folder);
    return (prog ? *prog : fs::path(PARAMS.program_folder) / "lum").lexically_normal().string();
}

void require_learner() {
    const auto prog = platform::resolve_existing("lum", PARAMS.program_folder);
    std::error_code ec;
    // Without its learner the run would quietly never learn.
    if (!prog || !fs::is_regular_file(*prog, ec))
        throw RunStop("The rule learner " + learner_name() + " was not found.");
    if (::access(prog->c_str(), X_OK) != 0)
        throw RunStop("The rule learner " + learner_name() + " could not be started: " + std::strerror(errno) + ".");
}

// As many stopped runs as the simulator may have at start before it ends the run; a learner
// that hangs costs only its generations' rules, so the run goes on.
constexpr int kLearnerStopsToSay = 3;
// The learner's exit status when its output could not be written.
constexpr int kLearnerOutputLost = 4;

void say_learner_stops(RunArea& run) {
    // Speaks once, and only if every run counted so far was stopped: a single run that ended by
    // itself makes the two counters differ.
    if (run.learner_stops_said || run.learner_runs == 0 || run.learner_stopped != run.learner_runs) return;
    run.learner_stops_said = true;
    const std::string text = "The rule learner " + learner_name() + " did not end within " +
                             seconds_text(child_time_limit(run)) + " s in any of its " +
                             (run.learner_runs >= kLearnerStopsToSay ? "first " : "") +
                             std::to_string(run.learner_runs) + " run" + (run.learner_runs == 1 ? "" : "s") +
                             "; it was stopped each time and the learning generations go on without rules."
                             " CHILD_TIME_LIMIT in orvik.par sets a longer limit.";
    std::cout << text << std::endl;
    ORVIK.trace.write("/* " + text + " */\n");
    ORVIK.trace.cycle();
}

void run_learner(RunArea& run) {
    // The old output goes first, so that rules of an earlier generation cannot be taken for the
    // result of this run if it yields none.
    platform::delete_file(kLearnerOutput);
    require_learner();
    const auto prog = platform::resolve_existing("lum", PARAMS.program_folder);
    const std::string name = learner_name();
    platform::ChildIo io;
    io.stdin_file = platform::resolve_for_create(kLearnerInput);
    io.stdout_file = platform::resolve_for_create(kLearnerOutput);
    const double limit = child_time_limit(run);
    const platform::ChildEnd end = platform::run_child_limited(*prog, {}, io, limit);
    using Kind = platform::ChildEnd::Kind;
    // A learner that cannot start or is killed by a signal ends the whole run, and neither case
    // reaches the run counter. A timeout is counted and costs only this generation's rules.
    if (end.kind == Kind::not_started)
        throw RunStop("The rule learner " + name + " could not be started" +
                      (end.file.empty() ? std::string() : ": " + shown_path(end.file)) +
                      (end.error ? ": " + std::string(std::strerror(end.error)) : std::string()) + ".");
    if (end.kind == Kind::signalled)
        throw RunStop("The rule learner " + name + " crashed: killed by signal " + std::to_string(end.status) + " (" +
                      strsignal(end.status) + ").");
    ++run.learner_runs;
    if (end.kind == Kind::timed_out) {
        // Its output may stop inside a rule set: none of it is read.
        platform::delete_file(kLearnerOutput);
        ORVIK.trace.write("/* the rule learner " + name + " did not end within " + seconds_text(limit) +
                          " s; it was stopped and this generation goes on without rules */\n");
        ORVIK.trace.cycle();
        // With 3 runs, all stopped, this prints the notice about the "first 3 runs". Later calls
        // return at once because learner_stops_said is set.
        if (++run.learner_stopped >= kLearnerStopsToSay) say_learner_stops(run);
        return;
    }
    const int status = end.status;
    // Rules that could not be written (a full disk) would be lost in every generation alike.
    if (status == kLearnerOutputLost)
        throw RunStop("The rule learner " + name + " could not write its rules to " +
                      shown_path(platform::resolve_for_create(kLearnerOutput)) + " (exit status " +
                      std::to_string(status) + ").");
    // A learner that rejects its input gives no rules: the generation goes on without them.
    if (status != 0 && PARAMS.TRACE) {
        ORVIK.trace.write("/* the rule learner ended with exit status " + std::to_string(status) + "; see " +
                          kLearnerOutput + " */\n");
        ORVIK.trace.cycle();
    }
}

}  // namespace orvik
