// Properties at (T, D) of every bundled fluid against the independent reference tables.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/libstate.h"

#include "fluidprops/eos/props/props_support.h"

namespace veltrix::testing {
namespace {

class ReferenceTables : public LibTest, public ::testing::WithParamInterface<BundledFluid> {};

TEST_P(ReferenceTables, SinglePhaseStatesAgree) {
    const BundledFluid fl = GetParam();
    ASSERT_LE(loadPureFluid(fl.file), 0);
    const CsvTable ref(referencePath(std::string(fl.table) + "_single.csv"));
    const CsvTable consts(referencePath("fluids.csv"));
    ASSERT_GT(ref.size(), 0u);
    const std::size_t ci = consts.find("fluid", fl.table);
    ASSERT_NE(ci, std::string::npos);
    const double rref = consts.num(ci, "R_J_per_mol_K");
    const double tc = consts.num(ci, "Tc_K"), pc = consts.num(ci, "pc_kPa");
    PureX c;

    // h and s are compared as differences from the first state: the tables use another
    // reference state.
    double h0 = 0, s0 = 0, h0ref = 0, s0ref = 0, hspan = 0, sspan = 0;
    for (std::size_t i = 0; i < ref.size(); ++i) {
        hspan = std::fmax(hspan, std::fabs(ref.num(i, "h_J_per_mol")));
        sspan = std::fmax(sspan, std::fabs(ref.num(i, "s_J_per_mol_K")));
    }
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const double t = ref.num(i, "T_K"), d = ref.num(i, "D_mol_per_L");
        SCOPED_TRACE(std::string(fl.file) + " T=" + std::to_string(t) + " D=" + std::to_string(d));
        double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
        PROPTD(t, d, c.x, p, e, h, s, cv, cp, w, hjt);
        // The library may evaluate the equation with the standard gas constant instead of the
        // one the table used: P, h, s, cv and cp then scale with R, w with its square root.
        const double sr = FLUIDK.r / rref, sw = std::sqrt(sr);

        // The table's density is settled to 3e-12 of D dP/dD around its pressure.
        double dpdd = 0;
        DPDRHO(t, d, c.x, dpdd);
        const double pref = sr * ref.num(i, "P_kPa");
        EXPECT_NEAR(p, pref, 1e-8 * pref + 3e-12 * d * dpdd);
        double pstd = 0;
        PRESTD(t, d, c.x, pstd);
        EXPECT_NEAR(pstd, p, 1e-13 * p);

        // Near the critical point cp and w are extremely sensitive to the state.
        const bool nearCrit = std::fabs(t / tc - 1) < 0.02 && std::fabs(pref / pc - 1) < 0.1;
        const double tolCpW = nearCrit ? 1e-6 : 1e-8;
        EXPECT_NEAR(cv, sr * ref.num(i, "cv_J_per_mol_K"), 1e-8 * cv);
        EXPECT_NEAR(cp, sr * ref.num(i, "cp_J_per_mol_K"), tolCpW * cp);
        EXPECT_NEAR(w, sw * ref.num(i, "w_m_per_s"), tolCpW * w);

        double hh = 0, ss = 0;
        HOFTD(t, d, c.x, hh);
        SOFTD(t, d, c.x, ss);
        EXPECT_NEAR(hh, h, 1e-12 * std::fabs(h) + 1e-9);
        EXPECT_NEAR(ss, s, 1e-12 * std::fabs(s) + 1e-12);
        if (i == 0) {
            h0 = hh;
            s0 = ss;
            h0ref = sr * ref.num(i, "h_J_per_mol");
            s0ref = sr * ref.num(i, "s_J_per_mol_K");
        } else {
            EXPECT_NEAR(hh - h0, sr * ref.num(i, "h_J_per_mol") - h0ref, 2e-8 * hspan);
            EXPECT_NEAR(ss - s0, sr * ref.num(i, "s_J_per_mol_K") - s0ref, 2e-8 * sspan);
        }
    }
}

// Two saturated phases of one fluid at the same temperature share the density-dependent part
// of the chemical potential.
TEST_P(ReferenceTables, SaturatedPhasesShareChemicalPotentialTerm) {
    const BundledFluid fl = GetParam();
    ASSERT_LE(loadPureFluid(fl.file), 0);
    const CsvTable sat(referencePath(std::string(fl.table) + "_sat.csv"));
    ASSERT_GT(sat.size(), 0u);
    PureX c;
    for (std::size_t i = 0; i < sat.size(); ++i) {
        const double t = sat.num(i, "T_K");
        SCOPED_TRACE(std::string(fl.file) + " T=" + std::to_string(t));
        double arl = 0, mul = 0, arv = 0, muv = 0;
        RESAMU(t, sat.num(i, "Dl_mol_per_L"), c.x, arl, mul);
        RESAMU(t, sat.num(i, "Dv_mol_per_L"), c.x, arv, muv);
        const double rt = FLUIDK.r * t;
        EXPECT_NEAR(mul, muv, 1e-10 * rt);
        EXPECT_GT(std::fabs(arl - arv), 1e-3 * rt);  // the phases themselves differ

        // The Gibbs energies agree too; the ideal-gas part cancels in the difference.
        double al = 0, gl = 0, av = 0, gv = 0;
        HELMGIB(t, sat.num(i, "Dl_mol_per_L"), c.x, al, gl);
        HELMGIB(t, sat.num(i, "Dv_mol_per_L"), c.x, av, gv);
        EXPECT_NEAR(gl, gv, 1e-10 * rt + 1e-12 * std::fabs(gl));
    }
}

INSTANTIATE_TEST_SUITE_P(Bundled, ReferenceTables, ::testing::ValuesIn(kBundled),
                         [](const auto& info) { return std::string(info.param.file); });

}  // namespace
}  // namespace veltrix::testing
