// Viscosity and thermal conductivity of the bundled fluids against the independent reference
// tables (saturated liquid and vapour, single-phase states), at the tables' (T, D).
//
// Where a fluid file carries the same published correlation as the table, the coded forms
// must reproduce it: viscosity and conductivity to 1e-6. Two known departures of the
// crossover enhancement are allowed for: it is reduced with the fluid's critical density
// where the table's oracle uses the equation's reducing density (they differ for R-134a, by
// 0.8 %: 2 % of the enhancement), and below dchi = 0.01 at densities above 1.5 Dc it keeps
// a small floor where the oracle has none (the whole enhancement there). The ammonia form
// is held to 2 % of its enhancement.
// Where the file's model is corresponding states and the table's is the same corresponding-
// states model (same reference fluid and shape corrections), the tables' oracle evaluates the
// method on another basis in two respects (demonstrated by tests/fluidprops/transport/ecs_hand):
// - at gas-like states (Z > 0.3, below the reference's critical density and 1.1 times its
//   critical pressure) it solves equal Z and residual Helmholtz energy by Newton, where that
//   pair degenerates to one equation (B(T) rho = B0(T0) rho0) and the "solution" wanders (R-143a
//   saturated vapour at 197.7 K maps to T0 = 604 K), instead of keeping the critical-ratio defaults; R-143a vapour
//   viscosity differs by up to 4 %, conductivity by up to 0.8 %;
// - for, whose oracle viscosity is another correlation, its dilute gas takes
//   Lennard-Jones parameters estimated from the critical point (0.0809 Vc^(1/3) nm, Tc/1.2593),
//   not those of the ECS block: 5.5 % and 8.3 % in the dilute-gas viscosity, which enters the
//   dilute-gas conductivity and the enhancement.
// Where both sides solve the conformal state by Newton (densities above the fluid's critical
// one) and use the same dilute gas (R-143a), they agree to the oracle's solver tolerance; the
// rest is held to the few percent such models are quoted at (see kEcsCases). Files whose model
// differs from the table's correlation are not compared.
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

using Row = std::map<std::string, std::string>;

std::vector<Row> readTable(const std::string& name) {
    std::ifstream in(std::string(KORVEX_REFERENCE_DIR) + "/" + name);
    std::vector<Row> rows;
    std::string line;
    if (!std::getline(in, line)) return rows;
    std::vector<std::string> head;
    std::stringstream hs(line);
    for (std::string c; std::getline(hs, c, ',');) head.push_back(c);
    while (std::getline(in, line)) {
        std::stringstream ls(line);
        Row r;
        std::size_t i = 0;
        for (std::string c; std::getline(ls, c, ',') && i < head.size(); ++i) r[head[i]] = c;
        rows.push_back(r);
    }
    return rows;
}

double value(const Row& r, const std::string& key) {
    const auto it = r.find(key);
    return (it == r.end() || it->second.empty()) ? NAN : std::stod(it->second);
}

// One state of a table with its reference viscosity and conductivity.
struct Point {
    std::string where;
    double t, d, eta, tcx;
};

std::vector<Point> points(const std::string& fluid) {
    std::vector<Point> p;
    for (const Row& r : readTable(fluid + "_sat.csv")) {
        const double t = value(r, "T_K");
        p.push_back({"sat liquid", t, value(r, "Dl_mol_per_L"), value(r, "viscl_uPa_s"), value(r, "condl_W_per_m_K")});
        p.push_back({"sat vapour", t, value(r, "Dv_mol_per_L"), value(r, "viscv_uPa_s"), value(r, "condv_W_per_m_K")});
    }
    for (const Row& r : readTable(fluid + "_single.csv"))
        p.push_back(
            {"single", value(r, "T_K"), value(r, "D_mol_per_L"), value(r, "visc_uPa_s"), value(r, "cond_W_per_m_K")});
    return p;
}

struct Result {
    double eta, tcx, enh;
    int code;
};

Result evaluate(double t, double d) {
    PureX z;
    Result r{};
    std::string em;
    TRNPRP(t, d, z.x, r.eta, r.tcx, r.code, em);
    r.enh = trnParts().tcxc[1];
    return r;
}

struct SameCase {
    const char* file;
    const char* table;
    double share;  // allowed conductivity difference, as a fraction of the enhancement
};

// Files whose viscosity and conductivity are the tables' own correlations.
const SameCase kSameCases[] = {{"R134A", "R134a", 0.02},     {"R125", "R125", 0},          {"PROPANE", "n-Propane", 0},
                               {"ISOBUTAN", "IsoButane", 0}, {"AMMONIA", "Ammonia", 0.02}, {"NITROGEN", "Nitrogen", 0}};

class SameCorrelation : public TrnTest, public ::testing::WithParamInterface<SameCase> {};

TEST_P(SameCorrelation, ReproducesTheTable) {
    const SameCase c = GetParam();
    loadWithReference(c.file);
    const double dc = FLUIDK.dcrit[1];
    for (const Point& p : points(c.table)) {
        const Result r = evaluate(p.t, p.d);
        SCOPED_TRACE(std::string(c.file) + " " + p.where + " T=" + std::to_string(p.t) + " D=" + std::to_string(p.d));
        EXPECT_EQ(r.code, 0);
        EXPECT_NEAR(r.eta / p.eta, 1, 1e-6);
        const double share = p.d > 1.5 * dc ? 1.0 : c.share;
        EXPECT_LE(std::fabs(r.tcx - p.tcx), 1e-6 * p.tcx + share * r.enh)
            << "tcx " << r.tcx << " table " << p.tcx << " enhancement " << r.enh;
    }
}

INSTANTIATE_TEST_SUITE_P(Fluids, SameCorrelation, ::testing::ValuesIn(kSameCases),
                         [](const auto& info) { return std::string(info.param.file); });

struct EcsCase {
    const char* file;
    const char* table;
    bool eta, tcx;    // properties whose table correlation is this corresponding-states model
    double tol;       // relative
    double denseTol;  // relative, above the fluid's critical density
};

// Corresponding-states models shared with the tables (the same reference fluid and shape
// corrections): R-143a (viscosity and conductivity), R-22 and R-32 (conductivity).
const EcsCase kEcsCases[] = {{"R143A", "R143a", true, true, 0.05, 1e-6},
                             {"R22", "R22", false, true, 0.10, 0.10},
                             {"R32", "R32", false, true, 0.15, 0.15}};

class SameEcsModel : public TrnTest, public ::testing::WithParamInterface<EcsCase> {};

TEST_P(SameEcsModel, AgreesWithinAFewPercent) {
    const EcsCase c = GetParam();
    loadWithReference(c.file);
    const double dc = FLUIDK.dcrit[1];
    for (const Point& p : points(c.table)) {
        const Result r = evaluate(p.t, p.d);
        SCOPED_TRACE(std::string(c.file) + " " + p.where + " T=" + std::to_string(p.t) + " D=" + std::to_string(p.d));
        EXPECT_LE(r.code, 0);
        const double tol = p.d >= dc ? c.denseTol : c.tol;
        if (c.eta && !std::isnan(p.eta)) {
            EXPECT_NEAR(r.eta / p.eta, 1, tol);
        }
        if (c.tcx && !std::isnan(p.tcx)) {
            EXPECT_NEAR(r.tcx / p.tcx, 1, tol);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fluids, SameEcsModel, ::testing::ValuesIn(kEcsCases),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace veltrix::testing
