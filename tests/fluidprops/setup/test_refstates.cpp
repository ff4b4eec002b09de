// Reference states of the bundled fluids through the whole setup: the saturated-liquid
// conventions hold at their points, saturated h and s match the reference tables, and a
// system that failed to load answers nothing that looks like a property.
#include <cmath>
#include <fstream>
#include <sstream>

#include "eos/idealgas.h"
#include "eos/tdprops.h"

#include "saturation/saturation.h"

#include "flash/tpflsh.h"

#include "setup/flags.h"

#include "fluidprops/eos/props/props_support.h"
#include "fluidprops/setup/setup_fixture.h"

namespace veltrix::testing {
void PrintTo(const BundledFluid& f, std::ostream* os) { *os << f.file; }
}  // namespace veltrix::testing

namespace veltrix {
namespace {

namespace fs = std::filesystem;
using testing::BundledFluid;
using testing::CsvTable;
using testing::kBnc;
using testing::referencePath;
using testing::SetupTest;

constexpr double kHTol = 1e-6;  // J/mol, at a reference point
constexpr double kSTol = 1e-9;  // J/(mol K)

struct Sat {
    double t = 0, p = 0, dl = 0, dv = 0;
    int code = -1;
    std::string msg;
};

class RefStates : public SetupTest {
protected:
    static Sat satT(double t, int kph = 1) {
        const auto z = pure(1);
        std::array<double, kMaxComp + 1> x{}, y{};
        Sat s;
        s.t = t;
        SATT(t, z.data(), kph, s.p, s.dl, s.dv, x.data(), y.data(), s.code, s.msg);
        return s;
    }
    static Sat satP(double p) {
        const auto z = pure(1);
        std::array<double, kMaxComp + 1> x{}, y{};
        Sat s;
        s.p = p;
        SATP(p, z.data(), kphLiquid, s.t, s.dl, s.dv, x.data(), y.data(), s.code, s.msg);
        return s;
    }
    static void hs(double t, double d, double& h, double& s) {
        const auto x = pure(1);
        HOFTD(t, d, x.data(), h);
        SOFTD(t, d, x.data(), s);
    }
    void setref(std::string_view code, double h0 = 0, double s0 = 0, double t0 = 0, double p0 = 0) {
        const auto x = pure(1);
        SETREF(code, 1, x.data(), h0, s0, t0, p0, code_, msg_);
    }

    // The saturated liquid of a convention ("IIR", "ASH", "NBP") carries its targets.
    void expectConvention(const std::string& code, double molarMass) {
        SCOPED_TRACE("convention " + code);
        Sat s;
        double ht = 0, st = 0;
        if (code == "NBP") {
            s = satP(101.325);
        } else if (code == "IIR") {
            s = satT(273.15);
            ht = 200 * molarMass;
            st = molarMass;
        } else {
            ASSERT_EQ(code, "ASH");
            s = satT(233.15);
        }
        ASSERT_LT(s.code, 100) << s.msg;
        EXPECT_NEAR(REFSTATE.tref[1], s.t, 1e-9);
        double h = 0, sv = 0;
        hs(s.t, s.dl, h, sv);
        EXPECT_NEAR(h, ht, kHTol);
        EXPECT_NEAR(sv, st, kSTol);
    }
};

// The default reference-state code written in a bundled file's header (line 14).
std::string fileDefault(const std::string& fluid) {
    std::ifstream in(fs::path(KORVEX_DATA_DIR) / "fluids" / (fluid + ".FLD"));
    std::string line;
    for (int n = 1; n <= 14 && std::getline(in, line); ++n) {
    }
    std::istringstream words(line);
    std::string code;
    words >> code;
    return code;
}

const CsvTable& constants() {
    static const CsvTable t(referencePath("fluids.csv"));
    return t;
}

class EveryFluid : public RefStates, public ::testing::WithParamInterface<BundledFluid> {
protected:
    std::size_t row() const {
        const std::size_t r = constants().find("fluid", GetParam().table);
        EXPECT_NE(r, std::string::npos) << GetParam().table;
        return r;
    }
    double col(const std::string& name) const { return constants().num(row(), name); }
};

// "DEF" takes the file's own convention, and so does a code the library does not know.
TEST_P(EveryFluid, DefaultReferenceState) {
    const std::string fluid = GetParam().file;
    const std::string def = fileDefault(fluid);
    ASSERT_EQ(def.size(), 3u) << fluid;
    for (auto [code, expected] : {std::pair{"DEF", 0}, {"XYZ", -29}}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(setup({fluid}, code), expected) << msg();
        EXPECT_EQ(MIXSEL.numcomp, 1);
        EXPECT_EQ(SETUPSTATUS.setupstat, -1);
        EXPECT_EQ(REFSTATE.hrefcode[1], def);
        EXPECT_EQ(LASTSETUP.refcode, code);
        expectConvention(def, col("M_g_per_mol"));
    }
}

// Each saturated-liquid convention holds at its point; one whose point the fluid has no
// liquid at falls back to the file's default with the warning that says why.
TEST_P(EveryFluid, SaturatedLiquidConventions) {
    const std::string fluid = GetParam().file;
    const double tc = col("Tc_K"), m = col("M_g_per_mol");
    ASSERT_EQ(setup({fluid}, "NA"), 0) << msg();
    const double tmin = FLUIDK.tmeos[1], tnbp = FLUIDK.tnbp[1];
    struct Conv {
        const char* code;
        double t;     // reference temperature, K (0: the boiling point)
        int warning;  // when the point is out of the fluid's reach
    };
    for (const Conv& c : {Conv{"ASH", 233.15, 25}, Conv{"IIR", 273.15, 23}, Conv{"NBP", 0, 26}}) {
        SCOPED_TRACE(c.code);
        // Every bundled equation starts below 233.15 K; the boiling point may lie under it
        // (a file without liquid at 101.325 kPa puts its triple point there).
        const bool reachable = c.t == 0 ? tmin <= tnbp : c.t + 1 <= tc;
        resetSetupAreas();  // the whole load, not the shortcut
        EXPECT_EQ(setup({fluid}, c.code), reachable ? 0 : c.warning) << msg();
        EXPECT_EQ(MIXSEL.numcomp, 1);
        const std::string used = reachable ? c.code : fileDefault(fluid);
        EXPECT_EQ(REFSTATE.hrefcode[1], used);
        expectConvention(used, m);
    }
}

// Saturated h and s against the tables, on the tables' own convention and gas constant.
TEST_P(EveryFluid, SaturationMatchesReferenceTable) {
    const std::string fluid = GetParam().file;
    const std::string conv = constants().text(row(), "reference_state");
    const std::string code = conv == "ASHRAE" ? "ASH" : conv;
    ASSERT_EQ(setup({fluid}, "NA"), 0) << msg();
    int setting = 0;
    std::string m;
    FLAGS("GAS CONSTANT", 2, setting, code_, m);
    ASSERT_EQ(code_, 0) << m;
    ASSERT_EQ(FLUIDK.reos[1], col("R_J_per_mol_K"));
    setref(code);
    ASSERT_EQ(code_, 0) << msg();
    EXPECT_EQ(REFSTATE.hrefcode[1], code);
    EXPECT_NEAR(REFSTATE.tref[1], col("ref_T_K"), 1e-9);
    EXPECT_NEAR(REFSTATE.dref[1], col("ref_Dl_mol_per_L"), 1e-9 * col("ref_Dl_mol_per_L"));

    const CsvTable ref(referencePath(std::string(GetParam().table) + "_sat.csv"));
    ASSERT_GT(ref.size(), 0u);
    for (std::size_t i = 0; i < ref.size(); ++i) {
        const double t = ref.num(i, "T_K");
        SCOPED_TRACE("T = " + std::to_string(t));
        for (auto [kph, ph] : {std::pair{1, "l"}, {2, "v"}}) {
            const Sat s = satT(t, kph);
            ASSERT_EQ(s.code, 0) << s.msg;
            double h = 0, sv = 0;
            hs(t, kph == kphLiquid ? s.dl : s.dv, h, sv);
            EXPECT_NEAR(h, ref.num(i, std::string("h") + ph + "_J_per_mol"), 1e-3) << ph;
            EXPECT_NEAR(sv, ref.num(i, std::string("s") + ph + "_J_per_mol_K"), 1e-6) << ph;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fluids, EveryFluid, ::testing::ValuesIn(testing::kBundled),
                         [](const ::testing::TestParamInfo<BundledFluid>& info) {
                             return std::string(info.param.file);
                         });

// The caller's point: P0 from -1.99 to 0 means the saturated liquid, below it the vapour, a
// pressure the state the flash finds there; a point without a temperature is taken at 300 K.
TEST_F(RefStates, CallersPoint) {
    ASSERT_EQ(setup({"R134A"}, "ASH"), 0) << msg();
    struct Case {
        double t0, p0;
        int kph;   // the saturated liquid or vapour; 0: the flash at (T, P0)
        double t;  // the temperature used
    };
    for (const Case& c : {Case{250, -1, kphLiquid, 250}, Case{250, -0.5, kphLiquid, 250},
                          Case{250, -1.99, kphLiquid, 250}, Case{250, -2, kphVapour, 250}, Case{0, -1, kphLiquid, 300},
                          Case{-5, -3, kphVapour, 300}, Case{300, 100, 0, 300}, Case{300, 5000, 0, 300}}) {
        SCOPED_TRACE("T0 = " + std::to_string(c.t0) + ", P0 = " + std::to_string(c.p0));
        setref("OTH", 1500.0, 7.5, c.t0, c.p0);
        ASSERT_EQ(code_, 0) << msg();
        EXPECT_EQ(REFSTATE.hrefcode[1], "OTH");
        EXPECT_EQ(REFSTATE.tref[1], c.t);
        double d = 0;
        if (c.kph == 0) {
            const auto z = pure(1);
            std::array<double, kMaxComp + 1> x{}, y{};
            double dl = 0, dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
            int ec = 0;
            std::string em;
            TPFLSH(c.t, c.p0, z.data(), d, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, ec, em);
            ASSERT_EQ(ec, 0) << em;
        } else {
            const Sat s = satT(c.t, c.kph);
            ASSERT_EQ(s.code, 0) << s.msg;
            d = c.kph == kphLiquid ? s.dl : s.dv;
        }
        EXPECT_NEAR(REFSTATE.dref[1], d, 1e-12 * d);
        double h = 0, sv = 0;
        hs(c.t, d, h, sv);
        EXPECT_NEAR(h, 1500.0, kHTol);
        EXPECT_NEAR(sv, 7.5, kSTol);
    }
    EXPECT_EQ(LASTSETUP.refcode, "OTH");
}

// A saturation point above the critical temperature cannot be found: error 119 with the
// saturation routine's message, the last code forgotten, finite properties.
TEST_F(RefStates, CallersPointWithoutSaturation) {
    ASSERT_EQ(setup({"R134A"}, "ASH"), 0) << msg();
    setref("OTH", 1500.0, 7.5, 400.0, -1);
    EXPECT_EQ(code_, 119);
    EXPECT_EQ(msg().rfind("[SETREF error 119] Convergence failure in calculating reference state for "
                          "component 1: [SATT error 121]",
                          0),
              0u)
        << msg();
    EXPECT_EQ(REFSTATE.refstat, 119);
    EXPECT_EQ(REFSTATE.dref[1], 0.001);
    EXPECT_TRUE(isblank(LASTSETUP.refcode));
    double h = 0, s = 0;
    hs(300, 5, h, s);
    EXPECT_TRUE(std::isfinite(h) && std::isfinite(s));
    // The next call sets the reference again instead of taking the failed one as done.
    setref("ASH");
    EXPECT_EQ(code_, 0) << msg();
    expectConvention("ASH", FLUIDK.wmas[1]);
}

// Equations whose range does not reach a convention's point use the file's default.
TEST_F(RefStates, RangeForcesDefault) {
    struct Case {
        const char* fluid;
        const char* code;
        double tmin;  // lower limit put in after loading (0: the file's own)
        int warning;
        const char* text;
    };
    const Case cases[] = {
        {"NITROGEN", "IIR", 0, 23,
         "[SETUP warning 23] Critical temperature for component 1 is less than IIR reference "
         "temperature: Tcrit = 126.192 K, Tref = 273.15 K; will use default: NBP"},
        {"NITROGEN", "ASH", 0, 25,
         "[SETUP warning 25] Critical temperature for component 1 is less than ASHRAE reference "
         "temperature: Tcrit = 126.192 K, Tref = 233.15 K; will use default: NBP"},
        {"AMMONIA", "ASH", 240, 24,
         "[SETUP warning 24] Minimum temperature for component 1 is greater than ASHRAE reference "
         "temperature: Tmin = 240.000 K, Tref = 233.15 K; will use default: IIR"},
        {"R134A", "NBP", 250, 26,
         "[SETUP warning 26] Minimum temperature for component 1 is greater than boiling point "
         "temperature: Tmin = 250.000 K, Tnbp = 247.076 K; will use default: IIR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fluid) + " " + c.code);
        if (c.tmin == 0) {
            EXPECT_EQ(setup({c.fluid}, c.code), c.warning);
        } else {
            ASSERT_EQ(setup({c.fluid}, "NA"), 0) << msg();
            FLUIDK.tmeos[1] = c.tmin;
            setref(c.code);
            EXPECT_EQ(code_, c.warning);
        }
        EXPECT_EQ(msg(), c.text);
        EXPECT_EQ(REFSTATE.refstat, c.warning);
        EXPECT_EQ(LASTSETUP.refcode, c.code);  // a warning keeps the call's code
        const std::string def = fileDefault(c.fluid);
        EXPECT_EQ(REFSTATE.hrefcode[1], def);
        expectConvention(def, FLUIDK.wmas[1]);
    }
}

// An unchanged system on "ASH" is not read again; another code only moves the reference.
TEST_F(RefStates, ShortcutKeepsAshrae) {
    useScratch();
    copyWithDefault("R134A", {"IIR"});
    ASSERT_EQ(setup({"R134A"}, "ASH"), 0) << msg();
    const double hoff = REFSTATE.hoff[1], soff = REFSTATE.soff[1];
    fs::remove(fs::path("fluids") / "R134A.FLD");

    EXPECT_EQ(setup({"R134A"}, "ASH"), 0) << msg();
    EXPECT_EQ(MIXSEL.numcomp, 1);
    EXPECT_EQ(SETUPSTATUS.setupstat, -1);
    EXPECT_EQ(REFSTATE.hoff[1], hoff);
    EXPECT_EQ(REFSTATE.soff[1], soff);
    expectConvention("ASH", FLUIDK.wmas[1]);

    EXPECT_EQ(setup({"R134A"}, "IIR"), 0) << msg();
    EXPECT_EQ(LASTSETUP.refcode, "IIR");
    expectConvention("IIR", FLUIDK.wmas[1]);
    // A reference moved by the caller is put back by the next setup.
    setref("NBP");
    ASSERT_EQ(code_, 0) << msg();
    EXPECT_EQ(setup({"R134A"}, "ash"), 0) << msg();
    EXPECT_EQ(LASTSETUP.refcode, "ASH");
    EXPECT_NEAR(REFSTATE.hoff[1], hoff, 1e-9 * std::fabs(hoff));
    expectConvention("ASH", FLUIDK.wmas[1]);
}

// After a setup that failed to load, with a system loaded before it, no call answers with
// numbers that could pass for properties.
TEST_F(RefStates, FailedSetupAnswersNoProperties) {
    const std::vector<std::vector<std::string>> failing = {{"fluids\\NOSUCH.FLD"},
                                                           {"fluids\\R32.FLD", "fluids\\NOSUCH.FLD"}};
    for (const auto& files : failing) {
        SCOPED_TRACE(files.back() + " as component " + std::to_string(files.size()));
        ASSERT_EQ(setup({"R134A"}, "ASH"), 0) << msg();
        SETUP(static_cast<int>(files.size()), files, kBnc, "ASH", code_, msg_);
        EXPECT_EQ(code_, 101) << msg();
        expectEmpty();

        const auto z = pure(1);
        double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
        PROPTD(250, 10, z.data(), p, e, h, s, cv, cp, w, hjt);
        for (double v : {p, e, h, cv, cp}) EXPECT_EQ(v, 0);  // no system: the failure value
        // Nor does the ideal-gas part of a slot that was read before the failing one.
        for (auto [itau, idel] : {std::pair{0, 0}, {1, 0}, {2, 0}})
            EXPECT_EQ(A0DERV(itau, idel, 250, 10, z.data()), 0) << itau << idel;

        std::array<double, kMaxComp + 1> x{}, y{};
        double dl = 0, dv = 0, t = 0, q = 0;
        int ec = 0;
        std::string em;
        SATT(250, z.data(), kphLiquid, p, dl, dv, x.data(), y.data(), ec, em);
        EXPECT_GE(ec, 100) << em;
        SATP(100, z.data(), kphLiquid, t, dl, dv, x.data(), y.data(), ec, em);
        EXPECT_GE(ec, 100) << em;
        TPFLSH(250, 100, z.data(), p, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, ec, em);
        EXPECT_GE(ec, 100) << em;
    }
}

}  // namespace
}  // namespace veltrix
