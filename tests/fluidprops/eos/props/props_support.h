// Support for the property-function tests: the reference tables and numerical derivatives
// along the paths of constant T, D or P.
#pragma once

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vxtypes.h"

#include "eos/pressure.h"
#include "eos/tdderivs.h"
#include "eos/tdprops.h"

#include "fluidprops/fluid_loader.h"

namespace veltrix::testing {

// A bundled fluid file and the name of its reference tables.
struct BundledFluid {
    const char* file;
    const char* table;
};
inline constexpr BundledFluid kBundled[] = {
    {"R134A", "R134a"},        {"R32", "R32"},           {"R125", "R125"},       {"R22", "R22"},
    {"R143A", "R143a"},        {"R152A", "R152A"},       {"R1234YF", "R1234yf"}, {"PROPANE", "n-Propane"},
    {"ISOBUTAN", "IsoButane"}, {"CO2", "CarbonDioxide"}, {"AMMONIA", "Ammonia"}, {"NITROGEN", "Nitrogen"}};

// A comma-separated table with one header line; empty fields read as NaN.
class CsvTable {
public:
    explicit CsvTable(const std::string& path) {
        std::ifstream in(path);
        std::string line;
        if (!std::getline(in, line)) return;
        header_ = split(line);
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            rows_.push_back(split(line));
        }
    }
    std::size_t size() const { return rows_.size(); }
    double num(std::size_t row, const std::string& col) const {
        const std::string& f = rows_.at(row).at(column(col));
        return f.empty() ? std::nan("") : std::stod(f);
    }
    const std::string& text(std::size_t row, const std::string& col) const { return rows_.at(row).at(column(col)); }
    // Row of the table whose text column key equals value (npos when none).
    std::size_t find(const std::string& key, const std::string& value) const {
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (text(i, key) == value) return i;
        return std::string::npos;
    }

private:
    static std::vector<std::string> split(const std::string& line) {
        std::vector<std::string> out;
        std::stringstream ss(line);
        std::string f;
        while (std::getline(ss, f, ',')) out.push_back(f);
        if (!line.empty() && line.back() == ',') out.emplace_back();
        return out;
    }
    std::size_t column(const std::string& name) const {
        for (std::size_t i = 0; i < header_.size(); ++i)
            if (header_[i] == name) return i;
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
};

inline std::string referencePath(const std::string& name) { return std::string(KORVEX_REFERENCE_DIR) + "/" + name; }

// Pure-component composition (1-based).
struct PureX {
    double x[kMaxComp + 1] = {0, 1};
};

// Numerical derivatives of a function of (T, D) along a path on which one of T, D, P is held
// and one of them is the parameter. States on the constant-P paths are solved for with Newton
// steps on PRESTD to the last bit.
enum class Path { TatD, DatT, TatP, DatP, PatT, PatD };

class PathDiff {
public:
    PathDiff(const double* x, double t0, double d0) : x_(x), t0_(t0), d0_(d0) {
        PRESTD(t0, d0, x, p0_);
        double pw = 0, dpdd = 0, dpdt = 0, dddp = 0, dddt = 0, dtdp = 0, dtdd = 0;
        DIFPDT1(t0, d0, x, pw, dpdd, dpdt, dddp, dddt, dtdp, dtdd);
        // A liquid's pressure may be tiny next to the change a density step makes.
        pscale_ = std::fmax(std::fabs(p0_), d0 * dpdd);
    }
    double p0() const { return p0_; }

    // State at parameter value base + h along the path.
    void state(Path path, double h, double& t, double& d) const {
        t = t0_;
        d = d0_;
        switch (path) {
        case Path::TatD: t = t0_ + h; break;
        case Path::DatT: d = d0_ + h; break;
        case Path::TatP:
            t = t0_ + h;
            d = solveD(t, p0_);
            break;
        case Path::DatP:
            d = d0_ + h;
            t = solveT(d, p0_);
            break;
        case Path::PatT: d = solveD(t0_, p0_ + h); break;
        case Path::PatD: t = solveT(d0_, p0_ + h); break;
        }
    }
    // Step of the parameter: a fixed fraction of its scale at the base state.
    double step(Path path, double rel) const {
        switch (path) {
        case Path::TatD:
        case Path::TatP: return rel * t0_;
        case Path::DatT:
        case Path::DatP: return rel * d0_;
        default: return rel * pscale_;
        }
    }
    // Derivative of f(T, D) along the path: five-point central differences at steps h and
    // h/2, extrapolated (their leading error goes as h^4). Near the critical point the paths
    // of constant P bend sharply, and plain differences would need steps lost in rounding.
    template <class F> double derivative(Path path, F f, double rel) const {
        auto central = [&](double h) {
            auto at = [&](double k) {
                double t = 0, d = 0;
                state(path, k * h, t, d);
                return f(t, d);
            };
            return (8 * (at(1) - at(-1)) - (at(2) - at(-2))) / (12 * h);
        };
        const double h = step(path, rel);
        return (16 * central(h / 2) - central(h)) / 15;
    }

private:
    double solveD(double t, double p) const {
        double d = d0_;
        for (int i = 0; i < 60; ++i) {
            double pc = 0, pw = 0, dpdd = 0, dpdt = 0, dddp = 0, dddt = 0, dtdp = 0, dtdd = 0;
            DIFPDT1(t, d, x_, pw, dpdd, dpdt, dddp, dddt, dtdp, dtdd);
            PRESTD(t, d, x_, pc);
            const double step = (pc - p) / dpdd;
            d -= step;
            if (std::fabs(step) < 1e-16 * d && i > 2) break;
        }
        return d;
    }
    double solveT(double d, double p) const {
        double t = t0_;
        for (int i = 0; i < 60; ++i) {
            double pc = 0, pw = 0, dpdd = 0, dpdt = 0, dddp = 0, dddt = 0, dtdp = 0, dtdd = 0;
            DIFPDT1(t, d, x_, pw, dpdd, dpdt, dddp, dddt, dtdp, dtdd);
            PRESTD(t, d, x_, pc);
            const double step = (pc - p) / dpdt;
            t -= step;
            if (std::fabs(step) < 1e-16 * t && i > 2) break;
        }
        return t;
    }
    const double* x_;
    double t0_, d0_, p0_ = 0, pscale_ = 0;
};

}  // namespace veltrix::testing
