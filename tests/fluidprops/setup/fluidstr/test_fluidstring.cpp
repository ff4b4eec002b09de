/*
 * Feeds fluid strings to READFLUIDSTRING, SETFLUIDS and SETUPSTR and checks the names, flags,
 * fractions, codes and messages that come back, then the global state a setup leaves. The parser
 * tests go through read(), whose results land in the fixture's members; the setup tests load
 * bundled files from the working folder. The library's shared areas link the calls: clear()
 * empties STRPATH and PREDEFMIX among others, but not MIXSEL or SETUPSTATUS, so the test of the
 * repeated string sets those two by hand. Composition arrays count from 1.
 */
#include <cmath>
#include <vector>

#include "core/errors.h"

#include "fluidprops/setup/fluidstr/fluidstr_fixture.h"

namespace veltrix {
namespace {

using testing::DataFolderTest;

class FluidStringTest : public DataFolderTest {
protected:
    // x_ goes in as well as out: a string without fractions can leave it as it was, and for a
    // mixture name already loaded its contents must agree with the file's composition (error 813).
    int read(const std::string& s) {
        READFLUIDSTRING(s, names_, mass_, mix_, new_, n_, x_, code_, msg_);
        return code_;
    }
    std::string names() const { return std::string(rtrim(names_)); }
    std::string names_;
    int mass_ = 0, mix_ = 0, new_ = 0, n_ = 0;
};

// Joins F1 to Fn with semicolons, so n = 3 gives F1;F2;F3. No fluid files of these names are
// needed, because the callers stop at the count or at the parsing.
std::string manyNames(int n) {
    std::string s;
    for (int i = 1; i <= n; ++i) {
        if (i > 1) s += ';';
        s += 'F';
        s += std::to_string(i);
    }
    return s;
}

TEST_F(FluidStringTest, Grammar) {
    struct Case {
        std::string text;
        // ncomp is 0 for a refused grammar and for a string that ends at the bar, while error 805
        // still reports its 2 components. mass is only a flag: 0.6;0.4 MASS comes back as 0.6;0.4,
        // not converted.
        int code, ncomp, mass, mixfile;
        // Empty: the names are not compared.
        std::string names;
        // Parts that sum to 100 are scaled, 50;50 to 0.5;0.5, whereas 0.3;0.3 comes back as
        // written with error 805.
        std::vector<double> x;  // empty: x untouched (stays at its marker 7)
    } cases[] = {
        {"R32;R125", 0, 2, 0, 0, "R32;R125", {}},
        {"R32;0.5;R125;0.5", 0, 2, 0, 0, "R32;R125", {0.5, 0.5}},
        {"R32;50;R125;50", 0, 2, 0, 0, "R32;R125", {0.5, 0.5}},
        {"R32;R125|0.6;0.4 MASS", 0, 2, 1, 0, "R32;R125", {0.6, 0.4}},
        {"R32;R125|0.7;0.3 mass", 0, 2, 1, 0, "R32;R125", {0.7, 0.3}},
        {"R32*R125~0.5*0.5", 0, 2, 0, 0, "R32*R125", {0.5, 0.5}},
        {"R32;R125|", 0, 0, 0, 0, "R32;R125", {}},
        {"R32;R125|0.6;abc", 906, 0, 0, 0, "R32;R125", {}},
        // Two numbers in one piece are not read as one.
        {"R32;R125|0.5,0.5", 906, 0, 0, 0, "R32;R125", {}},
        {"R32;0.5 0.5;R125;0.5", 906, 0, 0, 0, "", {}},
        {"R32;R125|0.3;0.3", 805, 2, 0, 0, "R32;R125", {0.3, 0.3}},
        {"R410A", 0, 1, 0, 1, "R410A.MIX", {}},
        {"R410", 0, 1, 0, 1, "R410.MIX", {}},
        {"r507a", 0, 1, 0, 1, "r507a.MIX", {}},
        {"R1234YF", 0, 1, 0, 0, "R1234YF", {}},
        {"R410A.MIX", 0, 1, 0, 1, "R410A.MIX", {}},
        {"fluids\\R32.FLD", 0, 1, 0, 0, "fluids\\R32.FLD", {}},
        // The 21st name is not dropped without a word.
        {manyNames(22), 109, 0, 0, 0, "", {}},
        {manyNames(22) + "|", 0, 0, 0, 0, manyNames(22), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Drops the string and mixture of the case before; otherwise the blank check after a
        // failure could meet an earlier success.
        clear();
        for (double& v : x_) v = 7;
        EXPECT_EQ(read(c.text), c.code) << msg();
        EXPECT_EQ(n_, c.ncomp);
        EXPECT_EQ(mass_, c.mass);
        EXPECT_EQ(mix_, c.mixfile);
        // A refused string counts as new too.
        EXPECT_EQ(new_, 1);
        if (!c.names.empty()) {
            EXPECT_EQ(names(), c.names);
        }
        if (c.x.empty()) {
            EXPECT_EQ(x_[1], 7);
        } else {
            for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_NEAR(x_[i + 1], c.x[i], 1e-15);
        }
        // A failed parse is never remembered as the system's string.
        if (c.code > 0) {
            EXPECT_TRUE(isblank(STRPATH.remembered));
        }
    }
}

TEST_F(FluidStringTest, Messages) {
    read("R32;R125|0.6;abc");
    EXPECT_EQ(msg(), "[READFLUIDSTRING error 906] Error in input string: R32;R125|0.6;abc");
    read("R32;R125;R134A|0.6;0.4");  // a fraction short
    EXPECT_EQ(msg(), "[READFLUIDSTRING error 906] Error in input string: R32;R125;R134A|0.6;0.4");
    read("R32;R125|0.3;0.3");
    // This error carries the library's prefix, not the routine's; only the first 31 characters are
    // compared.
    EXPECT_EQ(msg().substr(0, 31), "[Veltrix error 805] The composi");
    // Twenty names fit, so the message quotes just what is left over, F21.
    read(manyNames(21));
    EXPECT_EQ(msg(), "[READFLUIDSTRING error 109] Too many fluid names; additional text sent to routine: F21");
}

TEST_F(FluidStringTest, SameStringNeedsNoSetupUntilAModelChanges) {
    SETUPSTATUS.needsetup = 0;
    read("R32;R125");
    ASSERT_EQ(new_, 1);
    // No setup runs in this test, so the state of a loaded two-component system is put in by hand
    // before the string is repeated.
    MIXSEL.numcomp = 2;
    read("R32;R125");
    EXPECT_EQ(new_, -1);
    EXPECT_EQ(n_, 2);
    // A pending setup outweighs the remembered string: the same text must count as new again.
    SETUPSTATUS.needsetup = 1;
    read("R32;R125");
    EXPECT_EQ(new_, 1);
}

TEST_F(FluidStringTest, SetfluidsCounts) {
    int code = 0;
    SETFLUIDS("", code);
    EXPECT_EQ(code, 109);
    EXPECT_EQ(std::string(rtrim(ERRSTATE.herrname)).substr(0, 9), "SETFLUIDS");
    std::string m;
    // SETFLUIDS returns a code and no text. ERRTEXT builds the message from the error state that
    // call left behind, so it has to be asked before another call fails.
    ERRTEXT(code, m);
    EXPECT_EQ(std::string(rtrim(m)), "[SETFLUIDS error 109] Insufficient fluid names; n=0.");
    SETFLUIDS(manyNames(21), code);
    EXPECT_EQ(code, 109);
    ERRTEXT(code, m);
    EXPECT_EQ(std::string(rtrim(m)),
              "[SETFLUIDS error 109] Too many fluid names; additional text sent to routine: F21");
    SETFLUIDS("fluids\\R32.FLD;fluids\\R125.FLD", code);
    EXPECT_LE(code, 0);
    EXPECT_EQ(MIXSEL.numcomp, 2);
}

TEST_F(FluidStringTest, SetupstrMassFractionsAndTheShortcut) {
    SETUPSTR("fluids\\R32.FLD;fluids\\R125.FLD|0.5;0.5 MASS", 0, 0, z_, x_, code_, msg_);
    ASSERT_LE(code_, 0) << msg();
    ASSERT_EQ(MIXSEL.numcomp, 2);
    // Converting back to mass fractions checks z_ independently of the stored number. Equal masses
    // give the lighter R32 more moles: 0.6976 / 0.3024 = 2.307, the ratio of the two molar masses.
    double wm = 0, w[21] = {};
    MOL2MAS(z_, w, wm);
    EXPECT_NEAR(w[1], 0.5, 1e-14);
    EXPECT_NEAR(z_[1], 0.6976146993758624, 1e-12);
    EXPECT_NEAR(x_[1], z_[1], 0);  // basis 0: x comes back molar

    // The same string again: nothing is read (a file removed from the search would show it).
    const std::uint64_t before = FLDINFO.hname[1].size();
    // Loading component 1 again would write its name over this marker, so finding it afterwards
    // shows that the loaded system was kept.
    FLDINFO.hname[1] = fixlen("marker");
    SETUPSTR("fluids\\R32.FLD;fluids\\R125.FLD|0.5;0.5 MASS", 0, 0, z_, x_, code_, msg_);
    EXPECT_LE(code_, 0) << msg();
    EXPECT_EQ(rtrim(FLDINFO.hname[1]), "marker");
    (void)before;
}

// The string call sets up through SETUP: a fluid named twice is refused there, naming it.
TEST_F(FluidStringTest, FluidNamedTwiceIsRefused) {
    // The repeat stands next to the first R32 in one string and after another fluid in the other;
    // both messages must point to component 1.
    for (const char* s : {"R32;R32|0.5;0.5", "R32;R125;R32|0.4;0.3;0.3"}) {
        SCOPED_TRACE(s);
        SETUPSTR(s, 0, 0, z_, x_, code_, msg_);
        EXPECT_EQ(code_, 122) << msg();
        EXPECT_NE(msg().find("the fluid R32 is component 1 already"), std::string::npos) << msg();
        // A refusal leaves no partly loaded system behind.
        EXPECT_EQ(MIXSEL.numcomp, 0);
    }
    SETUPSTR("R32;R125|0.5;0.5", 0, 0, z_, x_, code_, msg_);
    EXPECT_LE(code_, 0) << msg();
}

TEST_F(FluidStringTest, BlendNameResolvesThroughItsMixtureFile) {
    SETUPSTR("R410A", 0, 0, z_, x_, code_, msg_);
    ASSERT_LE(code_, 0) << msg();
    EXPECT_EQ(MIXSEL.numcomp, 2);
    EXPECT_EQ(PREDEFMIX.count, 2);
    EXPECT_EQ(PREDEFMIX.name, "R410A");
    // The file's mole fraction equals what 0.5;0.5 MASS gives for R32 and R125 in the test above.
    EXPECT_NEAR(z_[1], 0.6976146993758624, 1e-15);
    // Index 0 holds the name of the mixture as a whole; the components start at 1.
    EXPECT_EQ(rtrim(FLDINFO.hname[0]), "R410A");

    // The mixture's own name with another composition is refused.
    x_[1] = 0.5;
    x_[2] = 0.5;
    // x_ is an input here: 0.5 is held against the file's 0.6976.
    READFLUIDSTRING("R410A", names_, mass_, mix_, new_, n_, x_, code_, msg_);
    EXPECT_EQ(code_, 813);

    // Its critical point comes from the file at its composition, and only there.
    double tc = 0, pc = 0, dc = 0;
    int e = 0;
    std::string m;
    CRITP(z_, tc, pc, dc, e, m);
    // A negative code comes with usable results; here it marks values taken from the mixture file,
    // hence the exact comparisons below.
    EXPECT_EQ(e, -319) << rtrim(m);
    EXPECT_EQ(tc, 344.494);
    EXPECT_EQ(pc, 4901.2);
    double other[21] = {0, 0.6, 0.4};
    CRITP(other, tc, pc, dc, e, m);
    EXPECT_NE(e, -319);
    EXPECT_NE(tc, 344.494);

    // A later setup by names forgets the predefined mixture.
    SETFLUIDS("fluids\\R32.FLD;fluids\\R134A.FLD", e);
    EXPECT_EQ(PREDEFMIX.count, 0);
}

// With the spline flag the blend's phase boundary is fitted for its composition, once.
TEST_F(FluidStringTest, BlendNameWithSplinesFitsThePhaseBoundary) {
    SETUPSTR("R410A", 0, 1, z_, x_, code_, msg_);
    ASSERT_LE(code_, 0) << msg();
    EXPECT_EQ(SPLNDATA.iavail, 1);
    EXPECT_GE(SPLNDATA.nnodes, 20);
    // zfit records the composition the splines belong to.
    EXPECT_NEAR(SPLNDATA.zfit[1], z_[1], 1e-15);
    const int nodes = SPLNDATA.nnodes;
    SETUPSTR("", 0, 1, z_, x_, code_, msg_);  // already fitted: nothing is traced again
    EXPECT_EQ(SPLNDATA.nnodes, nodes);
}

}  // namespace
}  // namespace veltrix
