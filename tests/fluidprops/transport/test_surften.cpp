// Surface tension: the pure-fluid equations of the bundled files against the reference
// tables, the critical temperature, the model checks and the parachor mixture.
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/libflags.h"

#include "eos/tdprops.h"

#include "saturation/saturation.h"

#include "transport/surften.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/transport/trn_fixture.h"

namespace veltrix::testing {
namespace {

// Calls the surface-tension routines for a chosen composition and keeps their status beside the
// result. Component arrays count from 1, so element 0 is left at 0. Every call overwrites code_
// and msg_, so a check on them has to stand before the next call.
class SurfaceTension : public TrnBlockTest {
protected:
    using Comp = std::array<double, kMaxComp + 1>;
    static Comp pure(int i) {
        Comp x{};
        x[static_cast<std::size_t>(i)] = 1;
        return x;
    }
    // Returns sigma alone; the densities and the composition y start at 0 and are dropped
    // afterwards. Because sigma also starts at 0, an expected result of 0 says little by itself,
    // and the tests check code_ with it.
    double surft(double t, const Comp& x) {
        double dl = 0, dv = 0;
        Comp y{};
        double sigma = 0;
        SURFT(t, dl, dv, x.data(), y.data(), sigma, code_, msg_);
        return sigma;
    }
    // Starts at -1, which is neither success nor one of the expected errors, so a first call that
    // left it untouched would fail the check.
    int code_ = -1;
    std::string msg_;
};

// (T, surface tension) rows of a saturation table.
std::vector<std::pair<double, double>> tableRows(const std::string& fluid) {
    // A file that cannot be opened gives an empty header and no rows. The caller therefore has to
    // refuse an empty result, or its loop over the rows would pass without comparing anything.
    std::ifstream in(std::string(KORVEX_REFERENCE_DIR) + "/" + fluid + "_sat.csv");
    std::string line;
    std::getline(in, line);
    std::vector<std::string> head;
    std::stringstream hs(line);
    for (std::string c; std::getline(hs, c, ',');) head.push_back(c);
    std::vector<std::pair<double, double>> rows;
    while (std::getline(in, line)) {
        std::stringstream ls(line);
        std::vector<std::string> v;
        for (std::string c; std::getline(ls, c, ',');) v.push_back(c);
        double t = 0, s = 0;
        // Columns are found by their header names, so their order in the table does not matter.
        // The second bound covers short rows: getline yields no cell after a trailing comma, so
        // "300," splits into one cell although the header has two.
        for (std::size_t k = 0; k < head.size() && k < v.size(); ++k) {
            if (head[k] == "T_K") t = std::stod(v[k]);
            if (head[k] == "surface_tension_N_per_m") s = std::stod(v[k]);
        }
        // The row is added even when neither column was found; a blank line inside the table would
        // come out as (0, 0).
        rows.emplace_back(t, s);
    }
    return rows;
}

// Isobutane, carbon dioxide and ammonia are left out: their correlations were published with
// another critical temperature than the fluid's, which the file's equation is reduced with.
TEST_F(SurfaceTension, PureFluidsMatchTheReferenceTables) {
    // The first name goes to the fluid loader and the second is the stem of the table's file name;
    // they differ in case and sometimes in wording, as with PROPANE and n-Propane.
    const std::pair<const char*, const char*> fluids[] = {
        {"R134A", "R134a"},     {"R32", "R32"},           {"R125", "R125"},
        {"R22", "R22"},         {"R143A", "R143a"},       {"R152A", "R152A"},
        {"R1234YF", "R1234yf"}, {"PROPANE", "n-Propane"}, {"NITROGEN", "Nitrogen"}};
    for (const auto& [file, table] : fluids) {
        SCOPED_TRACE(file);
        ASSERT_EQ(loadPureFluid(file), 0);
        const auto rows = tableRows(table);
        ASSERT_FALSE(rows.empty());
        for (const auto& [t, want] : rows) {
            // The tolerance is relative: a tabulated 0.01 allows a deviation of 1e-8, and a
            // tabulated 0 would demand exactly 0.
            EXPECT_NEAR(surft(t, pure(1)), want, 1e-6 * want) << t;
            EXPECT_EQ(code_, 0) << msg_;
            double d = 0, sigma = 0;
            // The second entry point must give the same value as SURFT. It writes the same code_
            // and msg_, which is why the status of SURFT is checked before this call.
            STNTD(t, d, pure(1).data(), sigma, code_, msg_);
            EXPECT_NEAR(sigma, want, 1e-6 * want) << t;
        }
    }
}

TEST_F(SurfaceTension, ZeroAtTheCriticalPointAndRefusedAbove) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    // The limit is read from the loaded fluid, so the two temperatures lie exactly on it and 1e-6
    // above it. The limit itself still belongs to the valid range.
    const double tc = FLUIDK.tcrit[1];
    EXPECT_EQ(surft(tc, pure(1)), 0);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(surft(tc + 1e-6, pure(1)), kNotComputed);
    EXPECT_EQ(code_, 121);
    EXPECT_NE(msg_.find("[STN error 121] Temperature input is greater than the critical"), std::string::npos) << msg_;
    EXPECT_NE(msg_.find("Tc = 374.21"), std::string::npos) << msg_;
}

TEST_F(SurfaceTension, ComponentWithoutAnEquation) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    double sigma = 0;
    const struct {
        const char* code;
        int err;
    } cases[] = {{"ZRF", 501}, {"ST2", 502}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Overwrites the code after loading, so the fluid's coefficients stay in place and the
        // model code alone causes the refusal.
        MODCODES.stn[1] = c.code;
        STNK(1, 0.3, sigma, code_, msg_);
        EXPECT_EQ(code_, c.err);
        EXPECT_EQ(sigma, kNotComputed);
        // The same failure has to pass up through SURFT unchanged: same number, and a message that
        // still begins with the name of the inner routine.
        EXPECT_EQ(surft(300, pure(1)), kNotComputed);
        EXPECT_EQ(code_, c.err);
        EXPECT_EQ(msg_.substr(0, 6), "[STNK ") << msg_;
    }
    // A block without terms gives 0 for the pure fluid.
    MODCODES.stn[1] = "ST1";
    // Takes effect on the right model only once the code is back at "ST1", because the loop above
    // leaves "ST2" behind.
    ANCCOEF.stn[1].n = 0;
    EXPECT_EQ(surft(300, pure(1)), 0);
    EXPECT_EQ(code_, 0);
}

// Water (or an alcohol) in a mixture needs a fitted binary pair, or the bounds ignored.
TEST_F(SurfaceTension, MixturesWithWaterNeedAPairParameter) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    MIXSEL.numcomp = 2;
    const Comp x = [] {
        Comp v{};
        v[1] = v[2] = 0.5;
        return v;
    }();
    const struct {
        int numcomp;
        bool alcohol;
        double k12;
        int ignore;
        bool refused;
    } cases[] = {{2, false, 0, 0, true},
                 {2, true, 0, 0, true},
                 {2, false, 0.1, 0, false},
                 {3, false, 0.1, 0, true},
                 {2, false, 0, 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.numcomp) + (c.alcohol ? " alcohol" : " water") + " k12 " + std::to_string(c.k12) +
                     " ignore " + std::to_string(c.ignore));
        MIXSEL.numcomp = c.numcomp;
        // The index names the component that is water or an alcohol, here the second, and 0 means
        // there is none. Setting both in each pass keeps the previous case from leaking into this
        // one.
        TRNPAIRS.iwater = c.alcohol ? 0 : 2;
        TRNPAIRS.ialcohol = c.alcohol ? 2 : 0;
        STNPAIRS.stnkij[1][2] = c.k12;
        LIBFLAGS.lignorebnd = c.ignore;
        double dl = 10, dv = 0.1, sigma = 0;
        Comp y = x;
        SURFT(250, dl, dv, x.data(), y.data(), sigma, code_, msg_);
        // Compares with 518 alone. No fluid was loaded for component 2, so an accepted case is not
        // required to end with code 0.
        EXPECT_EQ(code_ == 518, c.refused) << msg_;
        if (c.refused) {
            EXPECT_EQ(rtrim(msg_),
                      "[SURFT error 518] Surface tension calculations for mixtures with water or "
                      "alcohols are not currently supported.");
        }
    }
}

// A "mixture" of a fluid with itself: the parachor rule gives back the pure-fluid value.
TEST_F(SurfaceTension, ParachorMixtureOfOneFluidIsThatFluid) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    // Slot 2 holds the same fluid.
    FLDFILES.hfldname[2] = FLDFILES.hfldname[1];
    MODCODES.eos[2] = MODCODES.cp0[2] = "ZRF";
    MODCODES.stn[2] = "ZRF";
    int e = 0;
    std::string m;
    SETFLD(2, FLDFILES.hfldname, 0, e, m);
    ASSERT_EQ(e, 0) << m;
    MODFAMK(2, MODCODES.eos[2]);
    MIXSEL.numcomp = 2;
    MIXSEL.hmxstn = "PAR";
    const double t = 300;
    double p = 0, dl = 0, dv = 0;
    Comp xs{}, ys{};
    SATT(t, pure(1).data(), kphLiquid, p, dl, dv, xs.data(), ys.data(), e, m);
    ASSERT_EQ(e, 0) << m;
    // The reference value has to come from the one-component path; the count goes back to 2 before
    // STNCALC, which is handed the densities SATT found at the same temperature.
    MIXSEL.numcomp = 1;
    const double single = surft(t, pure(1));
    ASSERT_EQ(code_, 0) << msg_;
    MIXSEL.numcomp = 2;
    Comp x{};
    // The shares are unequal and add up to 1. With identical components the split must not matter,
    // so 0.3 and 0.7 have to give the single-fluid value.
    x[1] = 0.3;
    x[2] = 0.7;
    double sigma = 0;
    STNCALC(t, dl, dv, x.data(), x.data(), sigma, code_, msg_);
    ASSERT_EQ(code_, 0) << msg_;
    EXPECT_NEAR(sigma, single, 1e-9 * single);

    // Another model code than "PAR" is refused; so is a result below 1% of the average.
    MIXSEL.hmxstn = "XYZ";
    STNCALC(t, dl, dv, x.data(), x.data(), sigma, code_, msg_);
    EXPECT_EQ(code_, 502);
    MIXSEL.hmxstn = "PAR";
    // The vapour density is raised to 95% of the liquid's, leaving a gap of 5% of dl. The parachor
    // rule falls steeply as that gap closes, which pushes the result under the 1% limit.
    STNCALC(t, dl, 0.95 * dl, x.data(), x.data(), sigma, code_, msg_);
    EXPECT_EQ(code_, 151);
    EXPECT_EQ(sigma, kNotComputed);
}

}  // namespace
}  // namespace veltrix::testing
