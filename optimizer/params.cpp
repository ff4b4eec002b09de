#include "params.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string_view>
#include <tuple>

#include <platform.h>

#include <recio.h>

#include "orvik_state.h"

namespace fs = std::filesystem;

namespace orvik {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// The first two blank-separated words of a line.
void split_key_value(const std::string& line, std::string& key, std::string& value) {
    key.clear();
    value.clear();
    std::size_t i = 0;
    auto word = [&](std::string& out) {
        while (i < line.size() && is_blank(line[i])) ++i;
        while (i < line.size() && !is_blank(line[i])) out += line[i++];
    };
    word(key);
    word(value);
}

int to_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);  // truncation toward zero
}

// Text after the line's first double quote: up to the next one, or to the line end.
bool quoted_text(const std::string& line, std::string& out) {
    const auto q = line.find('"');
    if (q == std::string::npos) return false;
    const auto e = line.find('"', q + 1);
    out = line.substr(q + 1, e == std::string::npos ? std::string::npos : e - q - 1);
    return true;
}

// Runs of digits from position `from` on, as numbers; at most `cap` of them are kept.
std::vector<int> digit_runs(std::string_view s, std::size_t from, std::size_t cap) {
    std::vector<int> out;
    std::size_t i = from;
    while (i < s.size()) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) {
            ++i;
            continue;
        }
        long long v = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            if (v < INT_MAX) v = v * 10 + (s[i] - '0');
            ++i;
        }
        if (out.size() < cap) out.push_back(static_cast<int>(std::min<long long>(v, INT_MAX)));
    }
    return out;
}

void read_tube_list(const std::string& line, std::array<int, kMaxTubes>& list) {
    const auto q = line.find('"');
    if (q == std::string::npos) return;  // not a list: the line is ignored
    list.fill(-1);
    const auto nums = digit_runs(line, q + 1, kMaxTubes);
    std::copy(nums.begin(), nums.end(), list.begin());
}

// Where each key was last set in the parameter file, as spelled there, for the messages.
struct KeyPlace {
    std::string spelled;
    int line = 0;
    std::string value;  // as written
};

struct ReadState {
    std::string file;  // the parameter file's name as found
    std::map<std::string, KeyPlace> places;
    std::string error;  // the first unreadable value
};

// A value the whole of which is a finite number.
bool number_of(const std::string& word, double& v) {
    if (word.empty()) return false;
    char* end = nullptr;
    // strtod also reads a hexadecimal number (0x10 as 16), which no one means in this file.
    if (word.find_first_of("xX") != std::string::npos) return false;
    v = std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0' && std::isfinite(v);
}

bool is_known_key(const std::string& key) {
    // clang-format off
    static const char* const keys[] = {
        "NUMBEROFTUBES", "NUMBEROFROWS", "DUAL_MODE", "DUAL_MODE_CONDENSER_W", "POPULATIONSIZE", "NUM-OPTRIES",
        "NUMGENS", "TRACE", "P_PROBE", "GA_PROBE", "L_PROBE", "SL_PROBE", "DT1_FILE", "DT3_FILE", "INITPOPFILE",
        "ORVIKPERSIST", "MAX_DIST", "MIN_INLETS", "MAX_INLETS", "MAX_FED", "ENABLE_HAIRPIN_DESIGN",
        "ENABLE_HAIRPIN_PATTERN_DESIGN", "ENABLE_USER_DESIGNED_PATTERN", "USER_DESIGN_PATTERN",
        "STORE_SIMULATOR_FILES", "RANDOM_SEED", "TORVO_EXIT_FRONT", "PREDECESSOR_EXIT_ADJACENT",
        "INLET_EXIT_ADJACENT", "SINGLE_SIDED_MANIFOLD", "TORVO_EXIT_ADJACENT", "ENABLE_USER_DESIGNED_IN_OUT",
        "USER_DESIGNED_INLETS", "USER_DESIGNED_OUTLETS", "CHILD_TIME_LIMIT"};
    // clang-format on
    for (const char* k : keys)
        if (key == k) return true;
    return false;
}

// The longest child time limit (seconds, 100 days): beyond a few centuries the clock the limit
// is kept on overflows, and so long a wait is no limit anyway.
constexpr double kLongestChildLimit = 8640000;

void apply_line(const std::string& line, int lineno, ReadState& rs) {
    std::string key, word;
    split_key_value(line, key, word);
    if (key.empty()) return;
    ParamsArea& p = PARAMS;
    struct IntKey {
        const char* name;
        int* field;
        const char* canonical;
    };
    const IntKey ints[] = {
        {"NUMBEROFTUBES", &p.NUMBEROFTUBES, nullptr},
        {"NUMBEROFROWS", &p.NUMBEROFROWS, nullptr},
        {"DUAL_MODE", &p.DUAL_MODE, nullptr},
        {"POPULATIONSIZE", &p.POPULATIONSIZE, nullptr},
        {"NUM-OPTRIES", &p.NUM_OPTRIES, nullptr},
        {"NUMGENS", &p.NUMGENS, nullptr},
        {"TRACE", &p.TRACE, nullptr},
        {"P_PROBE", &p.P_PROBE, nullptr},
        {"GA_PROBE", &p.P_PROBE, "P_PROBE"},
        {"L_PROBE", &p.L_PROBE, nullptr},
        {"SL_PROBE", &p.L_PROBE, "L_PROBE"},
        {"ORVIKPERSIST", &p.ORVIKPERSIST, nullptr},
        {"MIN_INLETS", &p.MIN_INLETS, nullptr},
        {"MAX_INLETS", &p.MAX_INLETS, nullptr},
        {"MAX_FED", &p.MAX_FED, nullptr},
        {"ENABLE_HAIRPIN_DESIGN", &p.ENABLE_HAIRPIN_DESIGN, nullptr},
        {"ENABLE_HAIRPIN_PATTERN_DESIGN", &p.ENABLE_HAIRPIN_PATTERN_DESIGN, nullptr},
        {"ENABLE_USER_DESIGNED_PATTERN", &p.ENABLE_USER_DESIGNED_PATTERN, nullptr},
        {"STORE_SIMULATOR_FILES", &p.STORE_SIMULATOR_FILES, nullptr},
        {"RANDOM_SEED", &p.RANDOM_SEED, nullptr},
        {"TORVO_EXIT_FRONT", &p.TORVO_EXIT_FRONT, nullptr},
        {"PREDECESSOR_EXIT_ADJACENT", &p.PREDECESSOR_EXIT_ADJACENT, nullptr},
        {"INLET_EXIT_ADJACENT", &p.INLET_EXIT_ADJACENT, nullptr},
        {"SINGLE_SIDED_MANIFOLD", &p.SINGLE_SIDED_MANIFOLD, nullptr},
        {"TORVO_EXIT_ADJACENT", &p.TORVO_EXIT_ADJACENT, nullptr},
        {"ENABLE_USER_DESIGNED_IN_OUT", &p.ENABLE_USER_DESIGNED_IN_OUT, nullptr},
    };
    struct RealKey {
        const char* name;
        double* field;
    };
    const RealKey reals[] = {{"DUAL_MODE_CONDENSER_W", &p.DUAL_MODE_CONDENSER_W}, {"MAX_DIST", &p.MAX_DIST}};
    // A value that is not a number stops the run: read as 0 it would pass for a setting.
    auto refuse = [&](const std::string& why) {
        if (rs.error.empty()) rs.error = rs.file + ", line " + std::to_string(lineno) + ": " + why;
        return false;
    };
    auto numeric = [&](double& v) {
        if (number_of(word, v)) return true;
        return refuse(key + (word.empty() ? " has no value" : " " + word + " is not a number"));
    };
    // A count written with a fraction is no count: 36.5 tubes is a typing error, not 36.
    auto whole = [&](double& v) {
        if (!numeric(v)) return false;
        if (v != std::trunc(v)) return refuse(key + " " + word + " is not a whole number");
        return true;
    };
    auto place = [&](const char* canonical) { rs.places[canonical ? canonical : key] = {key, lineno, word}; };
    for (const auto& k : ints) {
        if (key != k.name) continue;
        double v = 0;
        // Beyond an int a seed would be cut to the largest one: distinct seeds would run alike.
        // (The counts have ranges of their own, which name the value as written.)
        if (whole(v)) {
            if (k.field != &p.RANDOM_SEED || (v >= INT_MIN && v <= INT_MAX))
                *k.field = to_int(v);
            else
                refuse(key + " " + word + " is outside " + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX));
        }
        place(k.canonical);
        return;
    }
    for (const auto& k : reals) {
        if (key != k.name) continue;
        double v = 0;
        if (numeric(v)) *k.field = v;
        place(nullptr);
        return;
    }
    struct TextKey {
        const char* name;
        std::string* field;
    };
    const TextKey texts[] = {{"DT1_FILE", &p.DT1_FILE}, {"DT3_FILE", &p.DT3_FILE}, {"INITPOPFILE", &p.INITPOPFILE}};
    for (const auto& k : texts) {
        if (key != k.name) continue;
        if (word.empty())
            refuse(key + " has no value");
        else
            *k.field = word;
        place(nullptr);
        return;
    }
    // Without its double quotes a name or list would be dropped unseen; the front end writes an
    // empty pattern as the key alone.
    auto unquoted = [&](const char* what) {
        if (line.find('"') != std::string::npos || word.empty()) return false;
        refuse(key + " " + word + ": the " + what + " goes between double quotes");
        return true;
    };
    if (key == "USER_DESIGN_PATTERN") {
        if (!unquoted("file name")) quoted_text(line, p.USER_DESIGN_PATTERN);
        return;
    }
    if (key == "USER_DESIGNED_INLETS" || key == "USER_DESIGNED_OUTLETS") {
        if (!unquoted("list of tubes"))
            read_tube_list(line, key == "USER_DESIGNED_INLETS" ? p.USER_DESIGNED_INLETS : p.USER_DESIGNED_OUTLETS);
        return;
    }
    if (key == "CHILD_TIME_LIMIT") {
        double v = 0;
        if (numeric(v) && !(v > 0 && v <= kLongestChildLimit))
            refuse(key + " " + word + ": a time limit is more than 0 and at most " +
                   std::to_string(static_cast<long>(kLongestChildLimit)) + " seconds");
        else if (v > 0)
            p.CHILD_TIME_LIMIT = v;
        place(nullptr);
        return;
    }
    // A key the optimiser does not know would be a setting silently lost.
    if (lineno == 1 && key.rfind("\xEF\xBB\xBF", 0) == 0) {
        refuse("the file starts with a byte-order mark; save it as plain text");
        return;
    }
    std::string upper = key;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const bool known_upper = upper != key && is_known_key(upper);
    refuse("unknown key " + key + (known_upper ? " (keys are written in capitals: " + upper + ")" : std::string()));
}

// Whole lines by the readers' text rule (a Ctrl-Z ends the file, tabs expand to 8-column
// stops); a last line without a line end counts like any other. A line longer than any record
// throws recio::LineTooLong: a file of NULs (a sparse file) would otherwise fill the memory.
bool next_line(std::istream& in, std::string& line) { return recio::readTextLine(in, line, recio::kLongestRecord); }

void detect_mode() {
    if (PARAMS.DUAL_MODE != 0) {
        PARAMS.condenser_mode = 1;
        return;
    }
    // The front end may leave the mode file only beside the coil file.
    auto path = platform::resolve_existing("COILS\\frimo.opc");
    if (!path) path = platform::resolve_existing("COILS\\HX\\FRIMO.opc");
    if (!path) return;
    std::ifstream f(*path, std::ios::binary);
    std::string line;
    try {
        if (!next_line(f, line)) return;
    } catch (const recio::LineTooLong&) {
        return;  // the simulator refuses the file, naming it
    }
    const char c0 = line.size() > 0 ? line[0] : '\n';
    const char c1 = line.size() > 1 ? line[1] : '\n';  // the line end counts as a character below '0'
    if (c0 >= '1' && c0 <= '9') {
        if (c1 >= '0' && c1 <= '9')
            PARAMS.condenser_mode = 1;
        else if (c1 < '0')
            PARAMS.condenser_mode = 0;
    }
}

int read_user_pattern() {
    ParamsArea& p = PARAMS;
    const int n = p.NUMBEROFTUBES;
    if (p.USER_DESIGN_PATTERN.empty() || p.USER_DESIGN_PATTERN == "none") {
        p.parameter_detail = "USER_DESIGN_PATTERN names no pattern file.";
        return kPatternUnreadable;
    }
    const auto path = platform::resolve_existing(p.USER_DESIGN_PATTERN);
    std::ifstream f;
    if (path) f.open(*path, std::ios::binary);
    if (!path || !f) {
        std::error_code ec;
        p.parameter_detail =
            "Cannot " + std::string(path ? "read " : "find ") +
            fs::absolute(path ? *path : platform::resolve_for_create(p.USER_DESIGN_PATTERN), ec).string() +
            " (USER_DESIGN_PATTERN).";
        return kPatternUnreadable;
    }
    const int npairs = n / 2 + n % 2;
    p.pattern_pairs.assign(npairs, {-1, -1});
    p.pattern_second_tubes.assign(npairs, -1);
    std::vector<int> pred(n, -1);
    std::string line;
    int lineno = 0;
    const auto next = [&] {
        ++lineno;
        return next_line(f, line);
    };
    try {
        for (int i = 0; i < 6 && next(); ++i) {
            if (i != 5) continue;
            // Line 6 holds the pattern coil's tubes per row: it must be this coil.
            int tubes = 0;
            for (int v : digit_runs(line, 0, 5)) tubes += v;
            if (tubes != n) {
                p.parameter_detail = "The pattern file " + path->string() + " is a coil of " + std::to_string(tubes) +
                                     " tubes (line 6: " + line + "), but NUMBEROFTUBES is " + std::to_string(n) + ".";
                return kParamsRefused;
            }
        }
        int filled = 0;
        for (int i = 0; i < 13 && next(); ++i) {
            for (int v : digit_runs(line, 0, kMaxTubes)) {
                if (filled >= n) break;
                pred[filled++] = v - 1;
            }
        }
    } catch (const recio::LineTooLong& e) {
        p.parameter_detail = "The pattern file " + path->string() + ", line " + std::to_string(lineno) + ": " +
                             e.what() + " (USER_DESIGN_PATTERN).";
        return kPatternUnreadable;
    }
    const int w = p.NUMBEROFROWS > 0 ? n / p.NUMBEROFROWS : 0;
    if (w <= 0) return kPatternNotHairpin;
    int count = 0;
    for (int e = 0; e < n; ++e) {
        const int q = pred[e];
        if (q < 0 || q >= n) continue;                   // a root or "no link"
        if (count >= npairs) return kPatternNotHairpin;  // more links than pairs: no hairpin design
        std::array<int, 2> pair = e > q ? std::array<int, 2>{q, e} : std::array<int, 2>{e, q};
        p.pattern_pairs[count] = pair;
        p.pattern_second_tubes[count] = pair[1];
        ++count;
    }
    int faults = 0;
    for (int i = 0; i < count; ++i) {
        const int f1 = p.pattern_pairs[i][0], g = p.pattern_pairs[i][1];
        const int dr = std::abs(f1 / w - g / w), dc = std::abs(f1 % w - g % w);
        if (dr > 1 || dc > 1 || f1 == g) {
            ++faults;
            continue;
        }
        if (dr == 1 && dc == 1) {
            const std::array<int, 2> cross{(f1 / w) * w + g % w, (g / w) * w + f1 % w};
            for (int j = 0; j < count; ++j)
                if (p.pattern_pairs[j] == cross) ++faults;
        }
    }
    return faults ? kPatternNotHairpin : kParamsOk;
}

// The key and its value as the file spells them, or the default's value, so marked.
std::string described(const ReadState& rs, const char* key, const std::string& value) {
    const auto it = rs.places.find(key);
    return it == rs.places.end() ? std::string(key) + " " + value + " (the default)"
                                 : it->second.spelled + " " + it->second.value;
}

std::string where(const ReadState& rs, const char* key) {
    const auto it = rs.places.find(key);
    return it == rs.places.end() ? rs.file + ": " : rs.file + ", line " + std::to_string(it->second.line) + ": ";
}

std::string real_text(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

constexpr int kMostDesigns = 100000;

// The settings a run cannot be made with, checked in the order a reader needs them: the grid
// first, then the counts. kTooManyTubes to kSingleRow keep their own messages; kParamsRefused
// carries its text.
int check_values(const ReadState& rs) {
    ParamsArea& p = PARAMS;
    const int n = p.NUMBEROFTUBES, r = p.NUMBEROFROWS;
    auto said = [&](const char* key, int v) { return described(rs, key, std::to_string(v)); };
    auto fail = [&](const char* key, const std::string& text) {
        p.parameter_detail = where(rs, key) + text;
        return kParamsRefused;
    };
    if (n < 1) return fail("NUMBEROFTUBES", said("NUMBEROFTUBES", n) + ": a coil has at least 1 tube.");
    if (r < 1) return fail("NUMBEROFROWS", said("NUMBEROFROWS", r) + ": a coil has at least 1 row.");
    if (n > kMaxTubes) {
        p.parameter_detail = where(rs, "NUMBEROFTUBES") + said("NUMBEROFTUBES", n);
        return kTooManyTubes;
    }
    if (n % r != 0)
        return fail("NUMBEROFTUBES", said("NUMBEROFTUBES", n) + " is not a multiple of " + said("NUMBEROFROWS", r) +
                                         ": every row of the coil holds the same number of tubes.");
    if (n % 2 != 0 && (p.ENABLE_HAIRPIN_PATTERN_DESIGN == 1 || p.ENABLE_HAIRPIN_DESIGN == 1) &&
        p.ENABLE_USER_DESIGNED_PATTERN != 1) {
        p.parameter_detail = where(rs, "NUMBEROFTUBES") + said("NUMBEROFTUBES", n);
        return kOddTubesForHairpin;
    }
    if (r == 1) {
        p.parameter_detail = where(rs, "NUMBEROFROWS") + said("NUMBEROFROWS", r);
        return kSingleRow;
    }
    const int w = n / r;
    struct AtLeast {
        const char* key;
        int value;
        int least;
        const char* why;
    };
    const AtLeast counts[] = {
        {"POPULATIONSIZE", p.POPULATIONSIZE, 1, "a population holds at least 1 design."},
        {"NUMGENS", p.NUMGENS, 0, "the number of generations cannot be negative."},
        {"NUM-OPTRIES", p.NUM_OPTRIES, 1, "an operator is tried at least once."},
        {"ORVIKPERSIST", p.ORVIKPERSIST, 1, "at least 1 operator is drawn per design."},
        {"P_PROBE", p.P_PROBE, 0, "a count of generations cannot be negative."},
        {"L_PROBE", p.L_PROBE, 0, "a count of generations cannot be negative."},
        {"MIN_INLETS", p.MIN_INLETS, 1, "a design has at least 1 circuit."},
        {"MAX_FED", p.MAX_FED, 1, "a tube feeds at least 1 tube."},
    };
    for (const auto& c : counts)
        if (c.value < c.least) return fail(c.key, said(c.key, c.value) + ": " + c.why);
    if (p.MIN_INLETS > w)
        return fail("MIN_INLETS", said("MIN_INLETS", p.MIN_INLETS) + ": more circuits than the " + std::to_string(w) +
                                      " tubes of a row.");
    if (p.MAX_INLETS < p.MIN_INLETS)
        return fail("MAX_INLETS",
                    said("MAX_INLETS", p.MAX_INLETS) + " is below " + said("MIN_INLETS", p.MIN_INLETS) + ".");
    if (p.MAX_INLETS > n)
        return fail("MAX_INLETS", said("MAX_INLETS", p.MAX_INLETS) + ": more circuits than the coil's " +
                                      std::to_string(n) + " tubes.");
    if (p.MAX_FED > n - 1 && n > 1)
        return fail("MAX_FED",
                    said("MAX_FED", p.MAX_FED) + ": more than the coil's other " + std::to_string(n - 1) + " tubes.");
    // Every design is one simulator run: a population beyond this would not end, or not fit in memory.
    if (p.POPULATIONSIZE > kMostDesigns)
        return fail("POPULATIONSIZE", said("POPULATIONSIZE", p.POPULATIONSIZE) + ": more than " +
                                          std::to_string(kMostDesigns) + " designs per generation.");
    if (!(p.MAX_DIST > 0))
        return fail("MAX_DIST",
                    described(rs, "MAX_DIST", real_text(p.MAX_DIST)) + ": a link must be allowed some length.");
    if (p.DUAL_MODE == 1 && !(p.DUAL_MODE_CONDENSER_W >= 0 && p.DUAL_MODE_CONDENSER_W <= 1))
        return fail("DUAL_MODE_CONDENSER_W",
                    described(rs, "DUAL_MODE_CONDENSER_W", real_text(p.DUAL_MODE_CONDENSER_W)) +
                        ": the condenser's weight lies between 0 and 1.");
    return kParamsOk;
}

int list_count(const std::array<int, kMaxTubes>& list) {
    int k = 0;
    while (k < kMaxTubes && list[k] != -1) ++k;
    return k;
}

}  // namespace

int read_parameters() {
    ParamsArea& p = PARAMS;
    // Start-up values that the defaults below leave as they were.
    const int dual = p.DUAL_MODE, user_pattern = p.ENABLE_USER_DESIGNED_PATTERN;
    const int user_io = p.ENABLE_USER_DESIGNED_IN_OUT;
    const double dual_w = p.DUAL_MODE_CONDENSER_W;
    const std::string pattern = p.USER_DESIGN_PATTERN;
    p = ParamsArea{};
    p.DUAL_MODE = dual;
    p.ENABLE_USER_DESIGNED_PATTERN = user_pattern;
    p.ENABLE_USER_DESIGNED_IN_OUT = user_io;
    p.DUAL_MODE_CONDENSER_W = dual_w;
    p.USER_DESIGN_PATTERN = pattern;
    p.USER_DESIGNED_INLETS.fill(-1);
    p.USER_DESIGNED_OUTLETS.fill(-1);
    p.work_inlets.fill(-1);
    p.work_outlets.fill(-1);

    std::string folder = platform::program_folder().string();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    p.program_folder = folder;
    p.evaporator_command = "\"" + folder + "COILS\\FRIMO\\IFRIMO\" -vanilla";
    p.condenser_command = "\"" + folder + "COILS\\TORVO\\ITORVO\" -vanilla";
    p.learner_command = "\"" + folder + "lum\" < orviklum.in > orviklum.out";

    const auto par = platform::resolve_existing("orvik.par");
    if (par) {
        if (const std::string why = unreadable_file(*par); !why.empty()) {
            std::error_code ec;
            p.parameter_detail = "Cannot read " + fs::absolute(*par, ec).string() + ": " + why + ".";
            return kParamsRefused;
        }
    }
    std::ifstream f;
    if (par) f.open(*par, std::ios::binary);
    if (!par || !f) {
        // The defaults describe no coil of the user's: a run from them would be meaningless.
        std::error_code ec;
        p.parameter_detail = "Cannot find orvik.par in " + fs::current_path(ec).string() + "!";
        return kParamsRefused;
    }
    ReadState rs;
    rs.file = par->filename().string();
    std::string line;
    bool any = false;
    int lineno = 1;
    try {
        for (; next_line(f, line); ++lineno) {
            apply_line(line, lineno, rs);
            any = any || line.find_first_not_of(" \t\f\v") != std::string::npos;
        }
    } catch (const recio::LineTooLong& e) {
        if (rs.error.empty()) rs.error = rs.file + ", line " + std::to_string(lineno) + ": " + e.what();
    }
    if (!any && rs.error.empty()) {
        // An empty file is a lost file, not a choice of every default.
        std::error_code ec;
        p.parameter_detail = "orvik.par (" + fs::absolute(*par, ec).string() + ") holds no parameter.";
        return kParamsRefused;
    }

    detect_mode();
    for (const char* key : {"NUMBEROFTUBES", "NUMBEROFROWS"}) {
        const auto it = rs.places.find(key);
        double v = 0;
        if (it != rs.places.end() && !(number_of(it->second.value, v) && v == std::trunc(v))) p.grid_refused = true;
    }

    if (!rs.error.empty()) {
        p.parameter_detail = rs.error;
        return kParamsRefused;
    }
    if (const int code = check_values(rs)) return code;

    if (p.ENABLE_HAIRPIN_PATTERN_DESIGN) p.ENABLE_HAIRPIN_DESIGN = 0;
    if (p.ENABLE_USER_DESIGNED_PATTERN) p.ENABLE_HAIRPIN_DESIGN = p.ENABLE_HAIRPIN_PATTERN_DESIGN = 0;
    p.full_tube_count = p.NUMBEROFTUBES;
    p.full_row_count = p.NUMBEROFROWS;
    p.construction_tube_count = p.NUMBEROFTUBES;

    if (p.ENABLE_USER_DESIGNED_PATTERN) {
        if (const int code = read_user_pattern()) return code;
    }

    if (!p.ENABLE_USER_DESIGNED_IN_OUT) return kParamsOk;
    const int ni = list_count(p.USER_DESIGNED_INLETS), no = list_count(p.USER_DESIGNED_OUTLETS);
    for (const auto& [key, list, count] : {std::tuple{"USER_DESIGNED_INLETS", &p.USER_DESIGNED_INLETS, ni},
                                           std::tuple{"USER_DESIGNED_OUTLETS", &p.USER_DESIGNED_OUTLETS, no}})
        for (int k = 0; k < count; ++k)
            if ((*list)[k] >= p.NUMBEROFTUBES) {
                p.parameter_detail = std::string(key) + ": tube " + std::to_string((*list)[k]) +
                                     " is not a tube of the coil (0 to " + std::to_string(p.NUMBEROFTUBES - 1) + ").";
                return kParamsRefused;
            }
    // kInletsUnfit and kOutletsUnfit keep their fixed messages; the detail says which list fails
    // and how.
    auto too_few = [&](const char* key, int count) {
        p.parameter_detail = std::string(key) + " lists " + std::to_string(count) + " tube" + (count == 1 ? "" : "s") +
                             ", fewer than " + described(rs, "MIN_INLETS", std::to_string(p.MIN_INLETS)) + ".";
        return kInletsUnfit;
    };
    if (ni < p.MIN_INLETS) return too_few("USER_DESIGNED_INLETS", ni);
    p.MAX_INLETS = std::min(p.MAX_INLETS, ni);
    if (no < p.MIN_INLETS) return too_few("USER_DESIGNED_OUTLETS", no);
    p.MAX_INLETS = std::min(p.MAX_INLETS, no);
    const int w = p.NUMBEROFROWS > 0 ? p.NUMBEROFTUBES / p.NUMBEROFROWS : 0;
    auto row = [&](int t) { return w > 0 ? t / w : -1; };
    bool front = false;
    for (int k = 0; k < ni; ++k)
        front = front || row(p.USER_DESIGNED_INLETS[k]) == 0 || row(p.USER_DESIGNED_INLETS[k]) == 1;
    if (!front) {
        p.parameter_detail = "USER_DESIGNED_INLETS: no tube in the first two rows (tubes 0 to " +
                             std::to_string(std::min(2 * w, p.NUMBEROFTUBES) - 1) + ").";
        return kInletsUnfit;
    }
    if (p.condenser_mode) {
        bool ok = false;
        for (int k = 0; k < no; ++k) {
            const int r = row(p.USER_DESIGNED_OUTLETS[k]);
            ok = ok || r == 0 || r == 1 || r == p.NUMBEROFROWS - 1;
        }
        if (!ok) {
            p.parameter_detail = "USER_DESIGNED_OUTLETS: no tube in the first two rows or the last row.";
            return kOutletsUnfit;
        }
    }
    p.work_inlets = p.USER_DESIGNED_INLETS;
    p.work_outlets = p.USER_DESIGNED_OUTLETS;
    p.user_inlet_count = ni;
    p.user_outlet_count = no;
    p.current_inlet_count = ni;
    p.work_outlet_count = no;
    p.MAX_INLETS = std::min(p.MAX_INLETS, ni);
    return kParamsOk;
}

namespace {

// The coil file's lines a template stands for.
struct TemplateShape {
    const char* key;
    const std::string* name;
    const char* what;
    int first, last;
};

// What in a template's text would make a coil file other than the one it shows (empty when
// nothing): the simulator would name its coil file, a file the user never typed. A template is
// copied line by line up to its last line end, so every line needs one, each line one of the
// coil file's, and a lone CR (a classic Mac line end) would make one coil-file line of many.
std::string template_fault(const std::string& whole, const TemplateShape& t) {
    const std::string_view text = recio::beforeEndMark(whole);
    const int want = t.last - t.first + 1;
    int line = 1;
    std::size_t start = 0;  // of the line
    for (std::size_t i = 0; i < text.size(); ++i) {
        // What the simulator refuses in a record of the coil file (a NUL, a record too long)
        // is named here, in the file the user typed.
        if (text[i] == '\0') return ", line " + std::to_string(line) + ": a NUL byte (this is not a text file).";
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return ", line " + std::to_string(line) +
                   ": a lone CR ends it (a classic Mac line end); save the file with LF or CR LF line ends.";
        if (text[i] == '\n') {
            if (i - start > recio::kLongestRecord)
                return ", line " + std::to_string(line) + ": longer than " + std::to_string(recio::kLongestRecord) +
                       " characters.";
            ++line;
            start = i + 1;
        }
    }
    const int ended = line - 1;
    if (!text.empty() && text.back() != '\n')
        return ", line " + std::to_string(line) +
               ": the last line has no line end, so it would not be copied into the coil file; end it with one.";
    if (ended != want)
        return (ended == 0 ? std::string(" is empty")
                           : " holds " + std::to_string(ended) + " line" + (ended == 1 ? "" : "s")) +
               ", where a " + t.what + " holds the coil file's lines " + std::to_string(t.first) + " to " +
               std::to_string(t.last) + " (" + std::to_string(want) + " lines).";
    return {};
}

}  // namespace

std::string missing_template() {
    const ParamsArea& p = PARAMS;
    for (const TemplateShape& t : {TemplateShape{"DT1_FILE", &p.DT1_FILE, "coil head", 1, 5},
                                   TemplateShape{"DT3_FILE", &p.DT3_FILE, "coil tail", 20, 29}}) {
        std::error_code ec;
        const auto path = platform::resolve_existing(*t.name);
        if (!path)
            return "Cannot find the " + std::string(t.what) + " template " +
                   fs::absolute(platform::resolve_for_create(*t.name), ec).string() + " (" + t.key + ").";
        const std::string shown = fs::absolute(*path, ec).string();
        if (const std::string why = unreadable_file(*path); !why.empty())
            return "Cannot read the " + std::string(t.what) + " template " + shown + " (" + t.key + "): " + why + ".";
        // Read no further than its lines can reach (each a coil-file record and its line end): a
        // damaged template (a sparse file of NULs) is not read into memory whole.
        const int lines = t.last - t.first + 1;
        const std::size_t longest = static_cast<std::size_t>(lines) * (recio::kLongestRecord + 2);
        std::ifstream in(*path, std::ios::binary);
        std::string whole(longest + 1, '\0');
        in.read(whole.data(), static_cast<std::streamsize>(whole.size()));
        if (in.bad()) return "Cannot read the " + std::string(t.what) + " template " + shown + " (" + t.key + ").";
        whole.resize(static_cast<std::size_t>(in.gcount()));
        if (whole.size() > longest)
            return "The " + std::string(t.what) + " template " + shown + " (" + t.key + ") holds more than " +
                   std::to_string(longest) + " characters, where a " + t.what + " holds the coil file's lines " +
                   std::to_string(t.first) + " to " + std::to_string(t.last) + " (" + std::to_string(lines) +
                   " lines).";
        if (const std::string fault = template_fault(whole, t); !fault.empty())
            return "The " + std::string(t.what) + " template " + shown + " (" + t.key + ")" + fault;
    }
    return {};
}

std::string unreadable_file(const fs::path& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return "it is a folder, not a file";
    if (!fs::is_regular_file(path, ec)) return "it is not a plain file";
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::strerror(errno ? errno : EACCES);
    char c;
    in.get(c);
    if (in.bad()) return "it cannot be read";
    return {};
}

std::string parameter_message(int code) {
    switch (code) {
    case kTooManyTubes: return "The size of Exchanger should be less than or equal to 130!";
    case kOddTubesForHairpin: return "The number of total Tubes should be even when choose hairpin design!";
    case kSingleRow: return "The designer does not support this design!";
    case kPatternUnreadable: return "The file of user designed pattern is wrong!";
    case kPatternNotHairpin: return "The specified pattern is not a hairpin design!";
    // The fixed text names the condenser; an evaporator run is not told about a condenser.
    case kInletsUnfit:
        return PARAMS.condenser_mode ? "For condenser, the user specified inlets are not satisfied design constrains!"
                                     : "The user specified inlets are not satisfied design constrains!";
    case kOutletsUnfit: return "The user specified outlets are not satisfied design constrains!";
    case kParamsRefused: return PARAMS.parameter_detail;
    default: return {};
    }
}

}  // namespace orvik
