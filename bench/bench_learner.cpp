// Rule learner benchmark: 10-fold cross-validated accuracy and learning time on ARFF data sets.
// Usage: bench_learner [--con] file.arff ...   (the data sets of Debian's weka package, e.g. iris,
// vote, soybean, diabetes). Numeric attributes are cut into five equal-frequency intervals of
// the training folds, or, with --con, handed to the learner as continuous attributes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bits.h"
#include "lum_run.h"
#include "state.h"

namespace {

// An attribute declared with a brace list keeps its labels in values, in declared order; a numeric
// one leaves values empty.
struct Attr {
    std::string name;
    bool numeric = false;
    std::vector<std::string> values;
};

// read_arff keeps only rows with one cell per attribute, so code below indexes a row by attribute
// number without checking.
struct Data {
    std::vector<Attr> attrs;  // the last one is the class
    std::vector<std::vector<std::string>> rows;
};

// Quotes count as blanks here, so a quoted ARFF label and the same label unquoted compare equal.
std::string trim(std::string s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\'' || c == '"'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    size_t k = 0;
    while (k < s.size() && blank(s[k])) ++k;
    return s.substr(k);
}

// Empty items are kept: "a,,b" gives three, and an empty string gives one. Quotes do not protect a
// separator.
std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(trim(cur));
    return out;
}

// A file that cannot be opened yields no lines and so an empty Data, which main reports as "no
// data".
Data read_arff(const std::string& path) {
    std::ifstream f(path);
    Data d;
    std::string line;
    bool data = false;
    while (std::getline(f, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '%') continue;
        // Keywords are matched on a lower-case copy, while names and values are cut from t and
        // keep their case.
        std::string low = t;
        std::transform(low.begin(), low.end(), low.begin(), ::tolower);
        if (!data && low.rfind("@attribute", 0) == 0) {
            std::string rest = trim(t.substr(10));
            Attr a;
            // The brace alone decides the kind; the type word of any other attribute is not looked
            // at. For "x {a,b}" the brace is at 2 and its partner at 6, so 6 - 2 - 1 = 3
            // characters, "a,b", go to split.
            size_t brace = rest.find('{');
            if (brace == std::string::npos) {
                std::istringstream in(rest);
                in >> a.name;
                a.numeric = true;
            } else {
                a.name = trim(rest.substr(0, brace));
                a.values = split(rest.substr(brace + 1, rest.find('}') - brace - 1), ',');
            }
            d.attrs.push_back(a);
        } else if (low.rfind("@data", 0) == 0) {
            data = true;
        } else if (data) {
            auto cells = split(t, ',');
            if (cells.size() == d.attrs.size()) d.rows.push_back(cells);
        }
    }
    return d;
}

// Zero-based position in the declared list, or -1 for a label that is not in it.
int index_of(const Attr& a, const std::string& v) {
    for (size_t k = 0; k < a.values.size(); ++k)
        if (a.values[k] == v) return static_cast<int>(k);
    return -1;
}

// Five equal-frequency cuts of a numeric attribute over the given rows.
std::vector<double> cuts_of(const Data& d, const std::vector<int>& rows, int a) {
    std::vector<double> v;
    for (int r : rows)
        if (d.rows[r][a] != "?") v.push_back(std::stod(d.rows[r][a]));
    std::sort(v.begin(), v.end());
    std::vector<double> c;
    for (int k = 1; k < 5 && !v.empty(); ++k) {
        // With 10 sorted values the cuts are those at positions 2, 4, 6 and 8. A cut equal to the
        // previous one is dropped, so cuts rise strictly and heavily repeated values give fewer
        // than five intervals; no known values give no cuts and a single interval.
        double x = v[v.size() * k / 5];
        if (c.empty() || x > c.back()) c.push_back(x);
    }
    return c;
}

// Counts the cuts not above x, so a value equal to a cut belongs to the interval above it: with
// cuts 2 and 5, 1 gives 0, 2 gives 1 and 7 gives 2. The result never exceeds cuts.size(), which
// matches the domain size run_fold declares.
int bin_of(const std::vector<double>& cuts, double x) {
    int k = 0;
    while (k < static_cast<int>(cuts.size()) && x >= cuts[k]) ++k;
    return k;
}

struct Fold {
    double seconds = 0;                                // the whole run
    double learning = 0;                               // as the learner reports it
    std::vector<std::pair<std::string, int>> methods;  // correct test events per testing method
};

// Writes the fold as the learner's text tables, runs the learner in this process and picks the
// figures out of its printed output.
Fold run_fold(const Data& d, const std::vector<int>& train, const std::vector<int>& test, bool con) {
    const int A = static_cast<int>(d.attrs.size()) - 1;
    std::vector<std::vector<double>> cuts(A);
    // LUM_PARAMS="Column value ..." adds parameters to the learner's ParametersTable.
    std::string cols, vals;
    if (const char* p = std::getenv("LUM_PARAMS")) {
        std::istringstream ps(p);
        std::string c, v;
        // Names and values are appended in step so that the header and value rows stay aligned; a
        // last name without a value is dropped.
        while (ps >> c >> v) {
            cols += " " + c;
            vals += " " + v;
        }
    }
    // LUM_TEST: the testing methods (default e FlexMatch, f Weighted FlexMatch, m Rform).
    const char* methods = std::getenv("LUM_TEST") ? std::getenv("LUM_TEST") : "efm";
    std::string in = "ParametersTable\nExperiment InputToPrint PrintTrainTime RemoveFlexRules TestingInstructions" +
                     cols + "\n1 0 yes no " + methods + vals + "\n\n";
    in += "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n";
    for (int a = 0; a < A; ++a) {
        const Attr& at = d.attrs[a];
        int size;
        const char* type = "nom";
        if (at.numeric && !con) {
            // Only training rows set the cuts, so test values cannot influence the intervals.
            cuts[a] = cuts_of(d, train, a);
            size = static_cast<int>(cuts[a].size()) + 1;
            type = "lin";
        } else if (at.numeric) {
            size = 2;
            type = "con";
        } else {
            size = static_cast<int>(at.values.size());
        }
        in += std::to_string(a + 1) + " a" + std::to_string(a) + " " + type + " " + std::to_string(size) + "\n";
    }
    // Reads the cuts filled by the loop above, so it must not be called earlier. Unknown values
    // pass through as "?".
    auto cell = [&](int r, int a) -> std::string {
        const std::string& v = d.rows[r][a];
        if (v == "?") return "?";
        if (d.attrs[a].numeric) return con ? v : std::to_string(bin_of(cuts[a], std::stod(v)));
        return std::to_string(index_of(d.attrs[a], v));
    };
    in += "\nExamplesToTrain\n";
    for (int a = 0; a < A; ++a) in += "a" + std::to_string(a) + " ";
    in += "Class\n";
    for (int r : train) {
        for (int a = 0; a < A; ++a) in += cell(r, a) + " ";
        in += "c" + std::to_string(index_of(d.attrs[A], d.rows[r][A])) + "\n";
    }
    in += "\nExamplesToTest\n";
    for (int a = 0; a < A; ++a) in += "a" + std::to_string(a) + " ";
    in += "Class\n";
    for (int r : test) {
        for (int a = 0; a < A; ++a) in += cell(r, a) + " ";
        in += "c" + std::to_string(index_of(d.attrs[A], d.rows[r][A])) + "\n";
    }
    // The learner works on shared state, so it is reset before each fold, outside the timed span.
    lum::reset_state();
    auto t0 = std::chrono::steady_clock::now();
    int status = lum::run_learner(in, nullptr);
    auto t1 = std::chrono::steady_clock::now();
    Fold f;
    f.seconds = std::chrono::duration<double>(t1 - t0).count();
    // This is a reference into the learner's state, so the parsing has to finish before the next
    // fold resets it.
    const std::string& out = lum::st().out;
    if (status != 0) {
        std::fprintf(stderr, "learner status %d\n%s\n", status, out.substr(0, 2000).c_str());
        return f;
    }
    // The learner's own timing line of the learning, and one summary per testing method.
    size_t p = out.find("/* This learning used:\n     System time:");
    // The searched text is 40 characters long; 41 also steps over the character after the colon,
    // and strtod skips further blanks.
    if (p != std::string::npos) f.learning = std::strtod(out.c_str() + p + 41, nullptr);
    for (p = out.find("Testing Summary ("); p != std::string::npos; p = out.find("Testing Summary (", p + 1)) {
        // 17 is the length of "Testing Summary (", so the name is what stands between the
        // parentheses.
        std::string name = out.substr(p + 17, out.find(')', p) - p - 17);
        size_t q = out.find(" # Events Correct:", p);
        if (q == std::string::npos) break;
        int correct = 0, wrong = 0;
        std::sscanf(out.c_str() + q, " # Events Correct: %d  # Events Incorrect:%d", &correct, &wrong);
        f.methods.push_back({name, correct});
    }
    return f;
}
}  // namespace

int main(int argc, char** argv) {
    // The switch acts on the files that follow it on the command line, not on earlier ones.
    bool con = false;
    for (int i = 1; i < argc; ++i) {
        std::string path = argv[i];
        if (path == "--con") {
            con = true;
            continue;
        }
        Data d = read_arff(path);
        if (d.rows.empty()) {
            std::fprintf(stderr, "%s: no data\n", path.c_str());
            continue;
        }
        std::vector<int> order(d.rows.size());
        for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
        // Seeding anew for each file makes its folds independent of the other files and the same
        // with or without --con.
        std::mt19937 rng(12345);
        std::shuffle(order.begin(), order.end(), rng);
        double secs = 0, learning = 0;
        std::vector<std::pair<std::string, int>> correct;
        // Row k of the shuffled order is tested in fold k % 10 and trained on in the other nine,
        // so each row is tested once. With 25 rows, folds 0 to 4 test three rows and the rest two.
        for (int fold = 0; fold < 10; ++fold) {
            std::vector<int> train, test;
            for (size_t k = 0; k < order.size(); ++k)
                (k % 10 == static_cast<size_t>(fold) ? test : train).push_back(order[k]);
            Fold f = run_fold(d, train, test, con);
            secs += f.seconds;
            learning += f.learning;
            // Methods are matched across folds by position, which relies on the learner listing
            // them in the same order each time.
            for (size_t m = 0; m < f.methods.size(); ++m) {
                if (correct.size() <= m) correct.push_back({f.methods[m].first, 0});
                correct[m].second += f.methods[m].second;
            }
        }
        // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
        std::string name = path.substr(path.find_last_of('/') + 1);
        std::printf("%-14s %4zu examples  learning %7.3f s, whole runs %7.3f s per 10-fold cross-validation\n",
                    name.c_str(), d.rows.size(), learning, secs);
        // The counts are pooled over the folds before dividing: 143 correct of 150 rows prints
        // 95.33.
        for (auto& [m, c] : correct) std::printf("    %-20s accuracy %6.2f %%\n", m.c_str(), 100.0 * c / d.rows.size());
    }
    return 0;
}
