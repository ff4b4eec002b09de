// Fits the critical-line coefficients of the binary-parameter file: for every pair record of
// data/fluids/HMX.BNC it computes the mixture critical point with CRTPNT along the binary and
// fits the TC and VC lines in the form the critical-point estimate evaluates,
//   T = Tc_a x + Tc_b (1-x) + c0 x(1-x) + (c1 + c2 x + c3 x^2 + c4 x^3 + c5 x^4) x^2 (1-x)
//   V = x/Dc_a + (1-x)/Dc_b + d0 x(1-x) + (d1 + ... + d5 x^4) x^2 (1-x)        (V in l/mol)
// with x the mole fraction of the record's first fluid.
//
//   fitcrit [--data DIR] [--out FILE] [--step DX]
//
// prints, per pair, the header line (the record's two CAS numbers) and the TC and VC lines as
// they belong in the record, with the largest fit residuals in a "!" comment; --out writes the
// same text to FILE. Mark digits: 2 for a fitted line; 7 (with zero coefficients) when no
// continuous critical line joins the two pure critical points (the estimate then reports the
// pair as most likely Type III).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/libstate.h"

#include "density/crtpnt.h"

#include "setup/setup.h"

#ifndef KORVEX_DATA_DIR
#define KORVEX_DATA_DIR "data"
#endif

namespace fs = std::filesystem;
using namespace veltrix;

namespace {

constexpr int kTerms = 6;

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// CAS number (second line, before "!") of every fluid file in the folder -> file stem.
std::map<std::string, std::string> fluidsByCas(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().extension() != ".FLD") continue;
        std::ifstream f(e.path());
        std::string l1, l2;
        std::getline(f, l1);
        std::getline(f, l2);
        out[trim(l2.substr(0, l2.find('!')))] = e.path().stem().string();
    }
    return out;
}

// The header lines ("CAS/CAS") of the pair section, in file order.
std::vector<std::pair<std::string, std::string>> pairRecords(const fs::path& bnc) {
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream f(bnc);
    std::string line;
    bool inPairs = false;
    while (std::getline(f, line)) {
        if (line.rfind("#BNC", 0) == 0) inPairs = true;
        if (line.rfind("#MXM", 0) == 0) break;
        if (!inPairs || line.empty() || line[0] == '?' || line[0] == '!') continue;
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        std::string a = trim(line.substr(0, slash)), b = trim(line.substr(slash + 1));
        b = b.substr(0, b.find(' '));
        out.emplace_back(a, b);
    }
    return out;
}

// Least squares by Householder reflections: the coefficients of y ~ a c (m rows, kTerms
// columns, rows of a given as vectors).
std::array<double, kTerms> leastSquares(std::vector<std::array<double, kTerms>> a, std::vector<double> y) {
    const std::size_t m = a.size();
    for (int k = 0; k < kTerms; ++k) {
        double norm = 0;
        for (std::size_t i = k; i < m; ++i) norm += a[i][k] * a[i][k];
        norm = std::sqrt(norm);
        if (norm == 0) continue;
        const double alpha = a[k][k] > 0 ? -norm : norm;
        std::vector<double> v(m, 0);
        for (std::size_t i = k; i < m; ++i) v[i] = a[i][k];
        v[k] -= alpha;
        double vv = 0;
        for (std::size_t i = k; i < m; ++i) vv += v[i] * v[i];
        if (vv == 0) continue;
        for (int j = k; j < kTerms; ++j) {
            double s = 0;
            for (std::size_t i = k; i < m; ++i) s += v[i] * a[i][j];
            s = 2 * s / vv;
            for (std::size_t i = k; i < m; ++i) a[i][j] -= s * v[i];
        }
        double s = 0;
        for (std::size_t i = k; i < m; ++i) s += v[i] * y[i];
        s = 2 * s / vv;
        for (std::size_t i = k; i < m; ++i) y[i] -= s * v[i];
    }
    std::array<double, kTerms> c{};
    for (int k = kTerms - 1; k >= 0; --k) {
        double s = y[k];
        for (int j = k + 1; j < kTerms; ++j) s -= a[k][j] * c[j];
        c[k] = a[k][k] != 0 ? s / a[k][k] : 0;
    }
    return c;
}

std::array<double, kTerms> basis(double x) {
    const double h = 1 - x, g2h = x * x * h;
    return {x * h, g2h, g2h * x, g2h * x * x, g2h * x * x * x, g2h * x * x * x * x};
}

double excess(const std::array<double, kTerms>& c, double x) {
    const auto b = basis(x);
    double s = 0;
    for (int k = 0; k < kTerms; ++k) s += c[k] * b[k];
    return s;
}

struct Point {
    double x, t, p, d;
};

// Critical points along the binary, traced from each pure end towards the other with the last
// point as the estimate; a point the trace cannot reach is left out.
std::vector<Point> trace(double dx) {
    std::vector<Point> pts;
    const int n = static_cast<int>(std::lround(1 / dx));
    double t = 0, p = 0, d = 0;
    std::array<double, kMaxComp + 1> z{};
    std::string msg;
    for (int k = n - 1; k >= 1; --k) {
        z[1] = k * dx;
        z[2] = 1 - z[1];
        int code = 0;
        if (pts.empty()) {
            // Start at the first fluid's own critical point.
            std::array<double, kMaxComp + 1> pure{};
            pure[1] = 1;
            CRTPNT(pure.data(), t, p, d, code, msg);
        }
        double tt = t, pp = p, dd = d;
        CRTPNT(z.data(), tt, pp, dd, code, msg);
        if (code > 0) {
            tt = pp = dd = 0;  // once more from the estimate of the critical-point routine
            CRTPNT(z.data(), tt, pp, dd, code, msg);
        }
        if (std::getenv("FITCRIT_VERBOSE"))
            std::fprintf(stderr, "  x=%.3f code=%d T=%.6f P=%.3f D=%.5f\n", z[1], code, tt, pp, dd);
        if (code > 0) continue;
        t = tt;
        p = pp;
        d = dd;
        pts.push_back({z[1], t, p, d});
    }
    return pts;
}

std::string fmt(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

std::string coefLine(const char* kind, int mark, const std::array<double, kTerms>& c) {
    char head[8];
    std::snprintf(head, sizeof head, "%s%d ", kind, mark);
    std::string s = head;
    for (double v : c) {
        s += ' ';
        s += fmt(v);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    fs::path data = KORVEX_DATA_DIR;
    std::string outFile;
    double dx = 0.02;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string k = argv[i];
        if (k == "--data")
            data = argv[i + 1];
        else if (k == "--out")
            outFile = argv[i + 1];
        else if (k == "--step")
            dx = std::atof(argv[i + 1]);
        else {
            std::fprintf(stderr, "usage: fitcrit [--data DIR] [--out FILE] [--step DX]\n");
            return 2;
        }
    }
    if (!(dx > 0 && dx <= 0.1)) dx = 0.02;
    const fs::path bnc = data / "fluids" / "HMX.BNC";
    const auto fluids = fluidsByCas(data / "fluids");
    const auto records = pairRecords(bnc);
    if (records.empty()) {
        std::fprintf(stderr, "fitcrit: no pair records in %s\n", bnc.string().c_str());
        return 1;
    }
    if (!outFile.empty()) outFile = fs::absolute(outFile).string();
    fs::current_path(data);

    std::ostringstream out;
    out << "! Critical-line coefficients of the pair records of fluids/HMX.BNC, fitted to the\n"
           "! critical points of the mixture model (tools/fitcrit). Per pair: the record's header\n"
           "! line, then its TC and VC lines (mark 2: fitted; mark 7: no continuous critical line),\n"
           "! which belong among the record's data lines, after its model line. Lines beginning\n"
           "! with \"!\" are notes and stay out of the record (a \"!\" line ends a record).\n";
    int failures = 0;
    for (const auto& [casA, casB] : records) {
        const auto fa = fluids.find(casA), fb = fluids.find(casB);
        out << "\n" << casA << "/" << casB << "\n";
        if (fa == fluids.end() || fb == fluids.end()) {
            out << "! no bundled fluid file for this pair\n";
            ++failures;
            continue;
        }
        int code = 0;
        std::string msg;
        SETUP(2, {"fluids\\" + fa->second + ".FLD", "fluids\\" + fb->second + ".FLD"}, "fluids\\HMX.BNC", "DEF", code,
              msg);
        if (code > 0) {
            out << "! setup failed: " << trim(msg) << "\n";
            ++failures;
            continue;
        }
        const FluidkArea& fk = FLUIDK;
        const double ta = fk.tcrit[1], tb = fk.tcrit[2];
        const double va = 1 / fk.dcrit[1], vb = 1 / fk.dcrit[2];
        const std::vector<Point> pts = trace(dx);
        const int expected = static_cast<int>(std::lround(1 / dx)) - 1;
        std::array<double, kTerms> ct{}, cv{};
        int mark = 7;
        double rt = 0, rv = 0;
        if (static_cast<int>(pts.size()) == expected) {
            std::vector<std::array<double, kTerms>> a;
            std::vector<double> yt, yv;
            for (const Point& q : pts) {
                a.push_back(basis(q.x));
                yt.push_back(q.t - (ta * q.x + tb * (1 - q.x)));
                yv.push_back(1 / q.d - (va * q.x + vb * (1 - q.x)));
            }
            ct = leastSquares(a, yt);
            cv = leastSquares(a, yv);
            for (const Point& q : pts) {
                rt = std::max(rt, std::fabs(ta * q.x + tb * (1 - q.x) + excess(ct, q.x) - q.t));
                const double v = va * q.x + vb * (1 - q.x) + excess(cv, q.x);
                rv = std::max(rv, std::fabs(v * q.d - 1));
            }
            mark = 2;
        }
        out << "! " << fa->second << "/" << fb->second << ": " << pts.size() << " of " << expected
            << " critical points";
        if (mark == 2) out << "; largest residual " << fmt(rt) << " K, " << fmt(rv) << " relative in volume";
        out << "\n" << coefLine("TC", mark, ct) << "\n" << coefLine("VC", mark, cv) << "\n";
        std::fprintf(stderr, "%s/%s: %zu of %d points\n", fa->second.c_str(), fb->second.c_str(), pts.size(), expected);
    }
    std::fputs(out.str().c_str(), stdout);
    if (!outFile.empty()) {
        std::ofstream f(outFile);
        f << out.str();
    }
    return failures == 0 ? 0 : 1;
}
