// Rule learner benchmark: 10-fold cross-validated accuracy and learning time on ARFF data sets.
// Usage: bench_learner [--con] file.arff ...   (the data sets of Debian's weka package, e.g. iris,
// vote, soybean, diabetes). Numeric attributes are cut into five equal-frequency intervals of
// the training folds, or, with --con, handed to the learner as continuous attributes.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bits.h"
#include "run.h"
#include "state.h"

namespace {

struct Attr {
  std::string name;
  bool numeric = false;
  std::vector<std::string> values;
};

struct Data {
  std::vector<Attr> attrs;  // the last one is the class
  std::vector<std::vector<std::string>> rows;
};

std::string trim(std::string s) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\'' || c == '"'; };
  while (!s.empty() && blank(s.back())) s.pop_back();
  size_t k = 0;
  while (k < s.size() && blank(s[k])) ++k;
  return s.substr(k);
}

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

Data read_arff(const std::string& path) {
  std::ifstream f(path);
  Data d;
  std::string line;
  bool data = false;
  while (std::getline(f, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == '%') continue;
    std::string low = t;
    std::transform(low.begin(), low.end(), low.begin(), ::tolower);
    if (!data && low.rfind("@attribute", 0) == 0) {
      std::string rest = trim(t.substr(10));
      Attr a;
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
    double x = v[v.size() * k / 5];
    if (c.empty() || x > c.back()) c.push_back(x);
  }
  return c;
}

int bin_of(const std::vector<double>& cuts, double x) {
  int k = 0;
  while (k < static_cast<int>(cuts.size()) && x >= cuts[k]) ++k;
  return k;
}

struct Fold {
  double accuracy = 0;
  double seconds = 0;
};

Fold run_fold(const Data& d, const std::vector<int>& train, const std::vector<int>& test, bool con) {
  const int A = static_cast<int>(d.attrs.size()) - 1;
  std::vector<std::vector<double>> cuts(A);
  // LUM_PARAMS="Column value ..." adds parameters to the learner's ParametersTable.
  std::string cols, vals;
  if (const char* p = std::getenv("LUM_PARAMS")) {
    std::istringstream ps(p);
    std::string c, v;
    while (ps >> c >> v) {
      cols += " " + c;
      vals += " " + v;
    }
  }
  std::string in = "ParametersTable\nExperiment InputToPrint PrintTrainTime RemoveFlexRules" + cols +
                   "\n1 0 no no" + vals + "\n\n";
  in += "TableOfAttributes\nAttributeNo AttributeName AttributeType AttrDomainSize\n";
  for (int a = 0; a < A; ++a) {
    const Attr& at = d.attrs[a];
    int size;
    const char* type = "nom";
    if (at.numeric && !con) {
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
  lum::reset_state();
  auto t0 = std::chrono::steady_clock::now();
  int status = lum::run_learner(in, nullptr);
  auto t1 = std::chrono::steady_clock::now();
  Fold f;
  f.seconds = std::chrono::duration<double>(t1 - t0).count();
  if (status != 0) {
    std::fprintf(stderr, "learner status %d\n%s\n", status, lum::st().out.substr(0, 2000).c_str());
    return f;
  }
  // Classify each test example: strict match first (ties by the heavier rule), else the rule
  // with the largest share of satisfied conditions.
  lum::State& s = lum::st();
  int correct = 0;
  for (int r : test) {
    lum::Bits v;
    lum::b_fill(v);
    for (int a = 0; a < A; ++a) {
      std::string c = cell(r, a);
      if (c == "?") continue;
      int val;
      if (d.attrs[a].numeric && con) {
        val = 0;
        double x = std::stod(c);
        for (const lum::ValueEntry* e = s.attrs[a].dom->values; e; e = e->next)
          if (e->num < x) ++val;
        val = std::min(val, lum::attrsize(a) - 1);
      } else {
        val = std::stoi(c);
      }
      lum::a_clear(v, a);
      lum::a_setvalue(v, a, val);
    }
    std::string best;
    double bestscore = -1;
    int bestt = -1;
    for (lum::Concept* k = s.concepts; k; k = k->next)
      for (lum::Node* rule = k->lrhead; rule; rule = rule->next) {
        int conds = 0, met = 0;
        for (int a = 0; a < A; ++a) {
          if (lum::a_all(rule->v, a)) continue;
          ++conds;
          if (lum::a_all(v, a) || lum::a_subset(v, rule->v, a)) ++met;  // unknown: no evidence against
        }
        double score = conds ? double(met) / conds : 1.0;
        if (score > bestscore || (score == bestscore && rule->t > bestt)) {
          bestscore = score;
          bestt = rule->t;
          best = k->name;
        }
      }
    if (best == "c" + std::to_string(index_of(d.attrs[A], d.rows[r][A]))) ++correct;
  }
  f.accuracy = test.empty() ? 0 : double(correct) / test.size();
  return f;
}

}  // namespace

int main(int argc, char** argv) {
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
    std::mt19937 rng(12345);
    std::shuffle(order.begin(), order.end(), rng);
    double acc = 0, secs = 0;
    size_t tested = 0;
    for (int fold = 0; fold < 10; ++fold) {
      std::vector<int> train, test;
      for (size_t k = 0; k < order.size(); ++k) (k % 10 == static_cast<size_t>(fold) ? test : train).push_back(order[k]);
      Fold f = run_fold(d, train, test, con);
      acc += f.accuracy * test.size();
      tested += test.size();
      secs += f.seconds;
    }
    std::printf("%-40s %5zu examples  10-fold accuracy %6.2f %%  learning %8.3f s per cross-validation\n",
                path.c_str(), d.rows.size(), 100.0 * acc / tested, secs);
  }
  return 0;
}
