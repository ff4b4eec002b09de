/*
 * Turns the current design into a coil file, runs one or two simulators on it and uses the
 * capacities they write to rank designs and drive a generation of the search. evaluate_member()
 * writes the files, runs the condenser and then the evaporator simulator and combines their
 * results; update_best() keeps the ten best, and select_population() draws the next members in
 * proportion to fitness. Most routines work on the design in ORVIK.current, so a packed design
 * must be unpacked before it is printed, written or evaluated. A failure that would hit any design
 * throws RunStop, while one that belongs to a single design gives capacity 0. Best-design files
 * are written between removing the marker of the old set and writing the new one.
 */
#include "evaluation.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <unistd.h>

#include <platform.h>

#include <recio.h>

#include "design.h"
#include "hairpin.h"
#include "operators.h"
#include "outfiles.h"
#include "random.h"
#include "user_ends.h"

namespace fs = std::filesystem;

namespace orvik {

namespace {

std::string fmt_seconds(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// The whole content of a file; false when it cannot be opened or read (a folder, no rights).
bool read_whole_file(const fs::path& path, std::string& text) {
    std::error_code ec;
    // On Linux a folder can be opened as an input stream and fails only when read, so it is turned
    // away first. On failure text keeps its old content.
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) return false;
    text = s.str();
    return true;
}

// condenser_mode picks the simulator and DUAL_MODE 1 adds the evaporator to a condenser run, so
// both run only with condenser_mode nonzero and DUAL_MODE 1.
bool evaporator_runs() { return PARAMS.condenser_mode == 0 || PARAMS.DUAL_MODE == 1; }
bool condenser_runs() { return PARAMS.condenser_mode != 0; }

fs::path create_path(const std::string& name) { return platform::resolve_for_create(name); }

// A template's lines; a final line without a line end is dropped unless it is the only one.
// The templates were checked at start; one that cannot be read now ends the run.
std::string template_text(const std::string& name, const char* key, bool keep_lone_line) {
    const auto path = platform::resolve_existing(name);
    if (!path) throw RunStop("Cannot find " + shown_path(platform::resolve_for_create(name)) + " (" + key + ").");
    std::string text;
    if (!read_whole_file(*path, text)) throw RunStop("Cannot read " + shown_path(*path) + " (" + key + ").");
    // A Ctrl-Z ends the template's text: the lines put after it would be lost to the simulator.
    text.resize(recio::beforeEndMark(text).size());
    // A byte-order mark an editor put before the first line is no part of it: in the tail it
    // would stand before the coil file's record 20.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    // "a\nb" gives "a\n"; a lone "b" is kept only with keep_lone_line and otherwise gives an empty
    // text.
    std::size_t end = text.rfind('\n');
    if (end == std::string::npos) return keep_lone_line ? text : std::string();
    text.resize(end + 1);
    return text;
}

std::string error_text(int e) { return std::strerror(e); }

// The least time a child gets, and the multiple of the first run's time it gets beyond that.
// The first run itself, whose length nothing tells yet, gets the first-run limit. A simulator
// none of whose first runs ends by itself would hang on every design: it ends the run.
constexpr int kHungRunsToStop = 3;
constexpr int kHungRunsInARowToStop = 5;
constexpr double kLeastChildSeconds = 60;
constexpr double kFirstRunSeconds = 60;
constexpr double kChildTimeMultiple = 20;

// Runs one quiet simulator in its folder and reads its capacity; the old capacity file goes first
// so that a child that fails to run can never hand over an earlier design's capacity. A
// simulator that cannot run, fails on its input or crashes would fail every design alike, so it
// ends the run; the endings that belong to one design (not converged, the model stopped) make
// that design infeasible. Only our own simulator's exit statuses are read as such; of the
// condenser program only its capacity file counts.
struct Simulator {
    fs::path dir, program;
    std::string name;
};

// Resolves and checks a simulator without starting it, so that the check at start and each later
// run fail with the same messages. The folder must exist, and the program must be a regular file
// that this process may execute.
Simulator find_simulator(const std::string& folder, const std::string& program) {
    const auto dir = platform::resolve_existing(folder);
    if (!dir)
        throw RunStop("The simulator's folder " + shown_path(platform::resolve_for_create(folder)) + " was not found.");
    const auto prog = platform::resolve_existing(program, PARAMS.program_folder);
    const std::string name = prog ? shown_path(*prog)
                                  : shown_path(platform::resolve_for_create(program, PARAMS.program_folder));
    std::error_code ec;
    if (!prog || !fs::is_regular_file(*prog, ec)) throw RunStop("The simulator " + name + " was not found.");
    if (::access(prog->c_str(), X_OK) != 0)
        throw RunStop("The simulator " + name + " could not be started (run in " + shown_path(*dir) +
                      "): " + error_text(errno) + ".");
    return {*dir, *prog, name};
}

constexpr const char* kEvaporatorFolder = "COILS\\FRIMO";
constexpr const char* kEvaporatorProgram = "COILS\\FRIMO\\ifrimo";
constexpr const char* kCondenserFolder = "COILS\\TORVO";
constexpr const char* kCondenserProgram = "COILS\\TORVO\\itorvo";

double run_simulator(const std::string& folder, const std::string& program, bool own_statuses, RunArea& run) {
    // The old capacity goes before find_simulator(), which may throw; that is why the folder is
    // looked up separately here.
    if (const auto d = platform::resolve_existing(folder)) platform::delete_file(d->string() + "/capa.txt");
    const Simulator sim = find_simulator(folder, program);
    const fs::path* dir = &sim.dir;
    const fs::path* prog = &sim.program;
    const std::string& name = sim.name;
    platform::ChildIo io;
    io.working_dir = *dir;
    // Taken before the run is timed, so the limit can only rest on an earlier run.
    const double limit = child_time_limit(run);
    const auto started = std::chrono::steady_clock::now();
    const platform::ChildEnd end = platform::run_child_limited(*prog, {"-vanilla"}, io, limit);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ++run.simulator_runs;
    const std::string in = " (run in " + shown_path(*dir) + ")";
    using Kind = platform::ChildEnd::Kind;
    if (end.kind == Kind::not_started)
        throw RunStop("The simulator " + name + " could not be started" + in +
                      (end.error ? ": " + error_text(end.error) : std::string()) + ".");
    if (end.kind == Kind::signalled)
        throw RunStop("The simulator " + name + " crashed: killed by signal " + std::to_string(end.status) + " (" +
                      strsignal(end.status) + ")" + in + ".");
    if (end.kind == Kind::timed_out) {
        // A half-written capacity must not count for this design.
        platform::delete_file(dir->string() + "/capa.txt");
        ++run.timed_out;
        ORVIK.trace.write("/* " + name + " did not end within " + fmt_seconds(limit) + " s" + in +
                          "; it was stopped and the design counts as infeasible */\n");
        // Counted per simulator name, because in dual mode the two take turns and a good run of
        // one must not clear the other's count.
        const int in_a_row = ++run.hung_in_a_row[name];
        // first_run_seconds stays 0 until some run ends by itself, so this stops the run at the
        // third timeout only when no run has ended yet.
        if (run.first_run_seconds <= 0 && run.timed_out >= kHungRunsToStop)
            throw RunStop("The simulator " + name + " did not end within " + fmt_seconds(limit) +
                          " s in any of its first " + std::to_string(kHungRunsToStop) + " runs" + in +
                          "; CHILD_TIME_LIMIT in orvik.par sets a longer limit.");
        // One that ran before and now hangs on design after design would wait out its limit on
        // every design of every generation.
        if (in_a_row >= kHungRunsInARowToStop)
            throw RunStop("The simulator " + name + " did not end within " + fmt_seconds(limit) + " s in " +
                          std::to_string(in_a_row) + " runs in a row" + in +
                          "; CHILD_TIME_LIMIT in orvik.par sets a longer limit.");
        return 0;
    }
    // A run that ended by itself breaks the row, whatever its exit status is.
    run.hung_in_a_row[name] = 0;
    // The floor keeps a very short run from being stored as 0, which would read as no run having
    // ended yet.
    if (run.first_run_seconds <= 0) run.first_run_seconds = std::max(took, 1e-3);
    int status = end.status;
    // With own_statuses false an exit status says nothing about the design, so it is cleared and
    // only the capacity file decides. Failed starts, signals and timeouts were already handled
    // above and count for both simulators.
    if (!own_statuses && status != 0) status = 0;
    if (status == 1)
        throw RunStop("The simulator " + name + " failed with exit status 1, an input error" + in +
                      "; its own message above names the file.");
    if (status != 0 && status != 2 && status != 3)
        throw RunStop("The simulator " + name + " failed with exit status " + std::to_string(status) + in + ".");
    // Read before the statuses 2 and 3 are looked at, since reading also deletes the file: a
    // design that ends with either leaves no capacity behind.
    const CapacityReading c = read_capacity_file(*dir / "capa.txt");
    if (status == 2) {  // not converged: the simulator writes 0
        ++run.not_converged;
        return 0;
    }
    if (status == 3) {
        ++run.model_stopped;
        ORVIK.trace.write("/* " + name +
                          " could not simulate this design (exit status 3); it counts as infeasible */\n");
        return 0;
    }
    // After status 0 a missing file means the simulator does not do its job and ends the run; a
    // file with unusable text costs only this design.
    if (!c.present)
        throw RunStop("The simulator " + name + " ended without writing its capacity file " +
                      shown_path(*dir / "capa.txt") + ".");
    if (!c.problem.empty()) {
        ++run.bad_capacities;
        ORVIK.trace.write("/* " + shown_path(*dir / "capa.txt") + " " + c.problem +
                          "; the design counts as infeasible */\n");
        return 0;
    }
    return c.value;
}

// A copy that is whole or stops the run.
void copy_or_stop(const fs::path& from, const fs::path& to) {
    std::string text;
    if (!read_whole_file(from, text)) throw RunStop("Cannot read " + shown_path(from) + ".");
    write_file_or_stop(to, text);
}

}  // namespace

// Only the first line counts, cut to 49 characters and trimmed of blanks and line ends. A missing
// file leaves present false with no problem text, so callers must test both.
CapacityReading read_capacity_file(const fs::path& file) {
    CapacityReading r;
    std::ifstream in(file, std::ios::binary);
    if (!in) return r;
    r.present = true;
    std::string line;
    recio::readTextLine(in, line);
    // Closed and deleted before the text is judged, so a bad capacity cannot be read again for the
    // next design.
    in.close();
    std::error_code ec;
    fs::remove(file, ec);
    if (line.size() > 49) line.resize(49);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    const std::size_t first = line.find_first_not_of(" \t");
    const std::string text = first == std::string::npos ? std::string() : line.substr(first);
    if (text.empty()) {
        r.problem = "is empty";
        return r;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // The number must use up the whole text: "12.5" is taken, "12.5 kW" is not. strtod also
    // accepts "inf" and "nan", hence the finite test that follows.
    if (end == text.c_str() || *end != '\0') {
        r.problem = "holds \"" + text + "\", not a number";
    } else if (!std::isfinite(v)) {
        r.problem = "holds \"" + text + "\", not a finite capacity";
    } else if (v < 0) {
        r.problem = "holds a negative capacity, " + text;
    } else if (v > kCapacityLimit) {
        r.problem = "holds " + text + " kW, beyond any coil's capacity";
    } else {
        r.value = v;
    }
    return r;
}

// A missing file, an unusable text and a true zero all give 0 here; read_capacity_file() tells
// them apart.
double read_capacity(const fs::path& file) { return read_capacity_file(file).value; }

// Works from a copy in ORVIK.work and leaves its result in ORVIK.expanded, so the current design
// stays as it was while both of those areas are overwritten.
void build_expanded_design() {
    const ParamsArea& p = PARAMS;
    const bool hp = p.ENABLE_HAIRPIN_PATTERN_DESIGN != 0, ud = p.ENABLE_USER_DESIGNED_IN_OUT != 0;
    copy_tubes(ORVIK.work, ORVIK.current);
    ORVIK.work_roots = ORVIK.current_roots;
    clear_expanded();
    // The inlets are imposed before the hairpin expansion, which works from the work copy; the
    // outlets follow at the end, once the successor lists have been rebuilt.
    if (hp && ud) impose_user_inlets();
    if (hp && !p.ENABLE_USER_DESIGNED_PATTERN) {
        expand_work_copy();
    } else if (ud) {
        // Reached with user ends when there are no hairpins, or when the user pattern is on as
        // well. Nothing is expanded then, so the work copy is taken over tube by tube.
        impose_user_inlets();
        for (int t = 0; t < p.NUMBEROFTUBES && t < static_cast<int>(ORVIK.expanded.size()); ++t)
            ORVIK.expanded[t] = ORVIK.work[t];
    }
    if (hp && ud) {
        rebuild_successor_lists();
        impose_user_outlets();
    }
}

std::string coil_file_text() {
    const ParamsArea& p = PARAMS;
    // The user pattern alone does not count as expanded: the expanded design is still built for
    // it, but the file takes its tubes and counts from the current design.
    const bool expanded = p.ENABLE_HAIRPIN_PATTERN_DESIGN || p.ENABLE_USER_DESIGNED_IN_OUT;
    if (expanded || p.ENABLE_USER_DESIGNED_PATTERN) build_expanded_design();
    std::string s = template_text(PARAMS.DT1_FILE, "DT1_FILE", true);
    const int n = expanded ? p.full_tube_count : p.NUMBEROFTUBES;
    const int r = expanded ? p.full_row_count : p.NUMBEROFROWS;
    const TubeArray& d = expanded ? ORVIK.expanded : ORVIK.current;
    // The file has five row slots, and those past the last row hold 0: 60 tubes in 3 rows give
    // "20,20,20,0,0".
    for (int i = 0; i < 5; ++i) {
        s += i < r ? std::to_string(r > 0 ? n / r : 0) : std::string("0");
        s += i < 4 ? "," : "\n";
    }
    // The list always has kMaxTubes entries, ten to a line. Each is the predecessor counted from
    // 1, so a circuit start (-1) becomes 0 and tube index 4 becomes 5; slots past the design hold
    // 999.
    for (int m = 0; m < kMaxTubes; ++m) {
        s += m < n && m < static_cast<int>(d.size()) ? std::to_string(d[m].pred + 1) : std::string("999");
        s += (m % 10 == 9) ? "\n" : ",";
    }
    s += template_text(PARAMS.DT3_FILE, "DT3_FILE", false);
    return s;
}

void write_coil_file(std::FILE* out) {
    const std::string s = coil_file_text();
    std::fwrite(s.data(), 1, s.size(), out);
}

bool write_coil_file(const std::string& name) {
    // False also covers a template that cannot be read, because coil_file_text() throws the same
    // RunStop; the reason is lost here.
    try {
        write_file_or_stop(create_path(name), coil_file_text());
        return true;
    } catch (const RunStop&) {
        return false;
    }
}

void write_coil_file_or_stop(const std::string& name) { write_file_or_stop(create_path(name), coil_file_text()); }

double child_time_limit(const RunArea& run) {
    if (PARAMS.CHILD_TIME_LIMIT > 0) return PARAMS.CHILD_TIME_LIMIT;
    if (run.first_run_seconds <= 0) return kFirstRunSeconds;
    // A first run of 10 s gives later ones 200 s; one of 2 s would give 40 s and is raised to 60
    // s.
    return std::max(kLeastChildSeconds, kChildTimeMultiple * run.first_run_seconds);
}

void check_logs(const RunArea& run) {
    for (const TraceLog* log : std::initializer_list<const TraceLog*>{&ORVIK.trace, &run.progress})
        if (!log->failure().empty()) throw RunStop(log->failure());
}

int store_simulator_file() {
    // Counted even when storing is off, so that a history file's number is the number of its
    // evaluation. The result is 0 only when storing is off; a missing source file also gives 1.
    ++PARAMS.evaluation_count;
    if (PARAMS.STORE_SIMULATOR_FILES == 0) return 0;
    const std::string src = evaporator_runs() ? "COILS\\FRIMO\\HX\\frimo.dat" : "COILS\\TORVO\\HX\\frimo.dat";
    const auto from = platform::resolve_existing(src);
    if (!from) return 1;
    copy_or_stop(*from, create_path("COILS\\HX\\HIST\\frimo" + std::to_string(PARAMS.evaluation_count) + ".dat"));
    return 1;
}

std::optional<fs::path> best_opc_source() {
    auto from = platform::resolve_existing("COILS\\Frimo.opc");
    // The second path is tried only when the first does not exist.
    if (!from) from = platform::resolve_existing("COILS\\HX\\FRIMO.opc");
    return from;
}

void require_simulators() {
    if (condenser_runs()) find_simulator(kCondenserFolder, kCondenserProgram);
    if (evaporator_runs()) find_simulator(kEvaporatorFolder, kEvaporatorProgram);
}

void unmark_best_set() {
    // A mark that stays would vouch for a set being rewritten.
    const auto mark = platform::resolve_existing(kBestSetMarker);
    if (!mark) return;
    std::error_code ec;
    // fs::remove() also returns false when the file has vanished in the meantime, so only a marker
    // that is still there ends the run.
    if (!fs::remove(*mark, ec) && fs::exists(*mark))
        throw RunStop("Cannot remove " + shown_path(*mark) + (ec ? ": " + ec.message() : std::string()) + ".");
}

void mark_best_set(const RunArea& run) {
    make_results_folder();
    std::string s = "Orvik run of " + run.started + ": the complete set of its best designs ";
    s += run.generation == 0
             ? std::string("after the first population")
             : "after generation " + std::to_string(run.generation) + " of " + std::to_string(PARAMS.NUMGENS);
    s += "\n";
    // Uses the same test of an entry as write_best_files(), so the marker does not name a slot
    // whose file was deleted. After the first population, at generation 0, it names no .dat file.
    for (int k = 1; k <= 10; ++k)
        if (run.best[k - 1].fitness > 0 && !run.best[k - 1].packed.empty() && run.generation > 0)
            s += "best" + std::to_string(k) + ".dat\n";
    if (run.best_opc)
        for (int k = 1; k <= 10; ++k) s += "best" + std::to_string(k) + ".opc\n";
    write_file_or_stop(create_path(kBestSetMarker), s);
}

// One source is copied to ten names, however many best designs there are. A missing source is no
// failure and also gives 1; an unreadable one ends the run.
int copy_best_opc() {
    const auto from = best_opc_source();
    if (!from) return 1;
    make_results_folder();
    for (int k = 1; k <= 10; ++k) copy_or_stop(*from, create_path("ORVIKR\\best" + std::to_string(k) + ".opc"));
    return 1;
}

void make_results_folder() {
    if (platform::resolve_existing("ORVIKR")) return;
    std::error_code ec;
    const fs::path dir = create_path("ORVIKR");
    fs::create_directories(dir, ec);
    if (ec) throw RunStop("Cannot make the results folder " + shown_path(dir) + ": " + ec.message() + ".");
}

static std::string fmt_g(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Writes each tube's predecessor counted from 1, and "I" or "O" for a circuit start: predecessors
// -1, 0, 1 outside condenser mode begin the line with "I 1 2". In hairpin mode it rebuilds the
// expanded design first, overwriting the work and expanded areas.
std::string design_line(double f, double e, double c) {
    std::string s;
    const char* root = PARAMS.condenser_mode ? "O" : "I";
    const bool hp = PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN != 0;
    if (hp) build_expanded_design();
    const TubeArray& d = hp ? ORVIK.expanded : ORVIK.current;
    const int n = hp ? std::min<int>(PARAMS.full_tube_count, static_cast<int>(d.size())) : PARAMS.NUMBEROFTUBES;
    for (int t = 0; t < n; ++t) {
        if (t) s += ' ';
        s += d[t].pred < 0 ? std::string(root) : std::to_string(d[t].pred + 1);
    }
    if (PARAMS.DUAL_MODE == 1)
        s += ":  Capacity=" + fmt_g(f) + " (" + fmt_g(e) + ", " + fmt_g(c) + ") \n\n";
    else
        s += ":  Capacity=" + fmt_g(f) + "\n\n";
    return s;
}

void print_design(double f, double e, double c, TraceLog& log) { log.write(design_line(f, e, c)); }

void print_best_so_far(const RunArea& run) {
    if (run.best[0].packed.empty()) return;
    // This replaces the current design, so a caller that still needs its own must unpack it again
    // afterwards.
    unpack_design(run.best[0].packed);
    print_design(run.best[0].fitness, run.best[0].capacity[0], run.best[0].capacity[1], ORVIK.trace);
    ORVIK.trace.cycle();
}

void print_banner(std::string& file) {
    std::string& s = file;
    s += "Orvik - circuitry optimiser for finned-tube coils\n";
    s += "Part of the Korvex coil design package\n";
    s += "Evolutionary search with design-modifying operators\n";
    s += "and learned design rules\n";
    s += "Developed by the Korvex team\n\n";
    s += "DISCLAIMER\n";
    s += "This software is provided as is, without warranty of any kind,\n";
    s += "express or implied, including but not limited to the warranties\n";
    s += "of merchantability and fitness for a particular purpose.\n";
    s += "In no event shall the authors be liable for any claim, damages\n";
    s += "or other liability arising from the use of this software.\n";
    s += "Results must be checked by a qualified engineer before\n";
    s += "they are used to size equipment.\n\n";
    s += std::string(69, '=') + "\n";
}

// Keeps the list in falling order of fitness. With 9, 7, 5 and a new 7, the strict test passes
// over 9 and the equal 7 and stops at the 5, which moves down one place. Entries start at 0, so a
// design with fitness 0 does not get in.
void update_best(const std::vector<std::uint8_t>& d, double f, const double c[2], RunArea& run) {
    auto& best = run.best;
    for (int k = 0; k < 10; ++k) {
        if (!(best[k].fitness < f)) continue;
        if (k == 0) run.best_generation = run.generation;
        // Entries above k are at least as fit as the new design, so a copy evaluated earlier with
        // the same fitness is found among them and the list stays as it is.
        for (int j = 0; j < k; ++j)
            if (!best[j].packed.empty() && same_design(best[j].packed.data(), d.data())) return;
        // Runs from the bottom up so that each entry is copied before it is overwritten; the tenth
        // drops out.
        for (int i = 9; i > k; --i) {
            best[i].fitness = best[i - 1].fitness;
            best[i].capacity[0] = best[i - 1].capacity[0];
            best[i].capacity[1] = best[i - 1].capacity[1];
            if (best[i - 1].fitness > 0) best[i].packed = best[i - 1].packed;
        }
        best[k].packed = d;
        best[k].fitness = f;
        best[k].capacity[0] = c[0];
        best[k].capacity[1] = c[1];
        return;
    }
}

// In dual mode the fitness is a weighted mean: a condenser weight of 0.4 with e = 10 and c = 12
// gives 4.8 + 6 = 10.8. Only this mode stores the two capacities in the member.
double fitness_of(double e, double c, Member& m) {
    if (PARAMS.DUAL_MODE == 1) {
        m.capacity[0] = e;
        m.capacity[1] = c;
        return PARAMS.DUAL_MODE_CONDENSER_W * c + (1 - PARAMS.DUAL_MODE_CONDENSER_W) * e;
    }
    return PARAMS.condenser_mode ? c : e;
}

void write_evaluation_files() {
    // A coil file that could not be written would leave the previous design's file to be run.
    if (condenser_runs()) write_coil_file_or_stop("COILS\\TORVO\\HX\\frimo.dat");
    if (evaporator_runs()) write_coil_file_or_stop("COILS\\FRIMO\\HX\\frimo.dat");
    // Must follow the writing, since the history copy is made from the coil file just written.
    store_simulator_file();
}

// Evaluates the design in ORVIK.current, not m.packed, so the caller must have unpacked the member
// first.
double evaluate_member(Member& m, const std::string& progress, RunArea& run) {
    write_evaluation_files();
    if (!progress.empty()) {
        run.progress.write(progress);
        run.progress.cycle();
    }
    // A log that could not be written ends the run here, before time is spent on the simulators.
    check_logs(run);
    // A simulator the mode leaves out keeps capacity 0.
    double e = 0, c = 0;
    if (condenser_runs()) c = run_simulator(kCondenserFolder, kCondenserProgram, false, run);
    if (evaporator_runs()) e = run_simulator(kEvaporatorFolder, kEvaporatorProgram, true, run);
    m.fitness = fitness_of(e, c, m);
    return m.fitness;
}

void reexpand_by_pattern(Member& m) {
    copy_tubes(ORVIK.work, ORVIK.current);
    ORVIK.work_roots = ORVIK.current_roots;
    clear_expanded();
    drop_pattern_gaps();
    // Each circuit is expanded from its start, a tube without a predecessor, into the cleared
    // expanded area, which then replaces the current design.
    for (int a = 0; a < PARAMS.NUMBEROFTUBES; ++a)
        if (ORVIK.work[a].pred == -1) expand_pairs_pattern(a, 0);
    for (int t = 0; t < PARAMS.NUMBEROFTUBES; ++t) ORVIK.current[t] = ORVIK.expanded[t];
    pack_design(m.packed);
    // Unpacking what was just packed makes the current design the one the member holds, and that
    // is what gets evaluated next.
    unpack_design(m.packed);
}

// Draws members with a chance proportional to fitness. Fitnesses 1, 1, 2 give thresholds 8191,
// 16383 and 32767; a draw of 10000 passes the first and takes the second member.
void select_population(const RunArea& run) {
    auto& pop = ORVIK.population;
    const int n = static_cast<int>(pop.size());
    ORVIK.trace.write("Selected designs  \n");
    double total = 0;
    for (const auto& m : pop) total += m.fitness;
    std::vector<int> threshold(n, 32767);
    double s = 0;
    for (int i = 0; i + 1 < n; ++i) {
        // With a total of 0 the thresholds before the last stay 0, so a draw above 0 takes the
        // last member, and the division by zero is avoided.
        if (total > 0) s += pop[i].fitness / total * 32767;
        threshold[i] = static_cast<int>(s);
    }
    // The choices are gathered before any member is overwritten, because the same member may be
    // drawn several times.
    std::vector<std::vector<std::uint8_t>> chosen(n);
    // Slot 0 gets the best design found so far without a draw, so selection cannot lose it.
    chosen[0] = run.best[0].packed;
    std::string t = std::to_string(run.best_member + 1);
    for (int i = 1; i < n; ++i) {
        const int r = ORVIK.random.next();
        int j = 0;
        while (j < n - 1 && threshold[j] < r) ++j;
        chosen[i] = pop[j].packed;
        t += ", " + std::to_string(j + 1);
    }
    ORVIK.trace.write(t + "\n");
    ORVIK.trace.cycle();
    for (int i = 0; i < n; ++i) {
        pop[i].packed = chosen[i];
        unpack_design(pop[i].packed);
        count_member_ends(i);
    }
}

// One generation: selection, operators on every member, then evaluation. Returns the mean fitness
// and leaves the index of the generation's best member in run.best_member.
double probing_generation(RunArea& run) {
    auto& pop = ORVIK.population;
    select_population(run);
    ORVIK.trace.write("\nDesign modifying operators applied to the selected designs:\n");
    for (int m = 0; m < static_cast<int>(pop.size()); ++m) modify_member(m, pop[m].packed.data());
    const int g = run.generation;
    ORVIK.trace.write("\nGeneration " + std::to_string(g) + ":\n\n");
    ORVIK.trace.write("Best so far (from Generation " + std::to_string(run.best_generation) + "):\n");
    print_best_so_far(run);
    ORVIK.trace.write("Design " + std::to_string(g) + ".1, obtained from applying " + ORVIK.member0_text +
                      " to the best so far:\n");
    double sum = 0;
    // Reset before the loop because it is the index each member is compared with;
    // select_population() has already used the old value.
    run.best_member = 0;
    for (int m = 0; m < static_cast<int>(pop.size()); ++m) {
        unpack_design(pop[m].packed);
        if (PARAMS.ENABLE_USER_DESIGNED_PATTERN) reexpand_by_pattern(pop[m]);
        if ((PARAMS.ENABLE_USER_DESIGNED_IN_OUT && !meets_user_ends()) ||
            (PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN && !cross_row_ends_ok())) {
            // A member that breaks the user-designated or hairpin ends is not simulated, listed or
            // printed; its 0 still lowers the mean, which divides by the whole population.
            pop[m].fitness = 0;
            pop[m].capacity[0] = pop[m].capacity[1] = 0;
            continue;
        }
        evaluate_member(pop[m], "Generation " + std::to_string(g) + ", Member " + std::to_string(m + 1) + "\n", run);
        // evaluation may not change the current design, but the packed copy is the member's truth
        sum += pop[m].fitness;
        if (pop[run.best_member].fitness < pop[m].fitness) run.best_member = m;
        // Takes m.packed, not the current design, so the list holds exactly what the member holds.
        update_best(pop[m].packed, pop[m].fitness, pop[m].capacity, run);
        if (m == 1)
            ORVIK.trace.write("Designs obtained by applying DM operators to other members of the population:\n\n");
        if (m > 0) ORVIK.trace.write("Design " + std::to_string(g) + "." + std::to_string(m + 1) + ":\n");
        print_design(pop[m].fitness, pop[m].capacity[0], pop[m].capacity[1], ORVIK.trace);
        ORVIK.trace.cycle();
    }
    return pop.empty() ? 0 : sum / static_cast<double>(pop.size());
}

void write_best_files(const RunArea& run) {
    make_results_folder();
    unmark_best_set();
    for (int k = 1; k <= 10; ++k) {
        const std::string name = "ORVIKR\\best" + std::to_string(k) + ".dat";
        const auto& e = run.best[k - 1];
        if (e.fitness > 0 && !e.packed.empty()) {
            unpack_design(e.packed);
            write_coil_file_or_stop(name);
        } else {
            // A slot without a design loses its file, so that one from an earlier set does not
            // stay beside the new ones.
            platform::delete_file(name);
        }
    }
    // Comes last: a RunStop from any write above leaves the set unmarked.
    mark_best_set(run);
}

std::string improvement_text(double b, double f) {
    if (b == 0) return "-";
    char buf[512];
    // Adding 0.05 and then cutting after one decimal rounds a gain to tenths: from 8 to 9.006 is
    // 12.575 %, printed as 12.625000 and cut to "12.6".
    std::snprintf(buf, sizeof buf, "%f", (f - b) * 100 / b + 0.05);
    std::string s = buf;
    const auto dot = s.find('.');
    if (dot != std::string::npos && dot + 2 <= s.size()) s.resize(dot + 2);
    return s;
}

}  // namespace orvik
