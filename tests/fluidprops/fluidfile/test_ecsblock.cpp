/*
 * Writes small text blocks to a file, has RDECS read them into the shared component areas, and
 * checks both the stored values and the shape factors that ECSTHETA and ECSPHI compute from them.
 * A block must be read before the shape factors are evaluated, since those take their coefficients
 * and critical constants from the slot that RDECS filled. They also need the critical point of the
 * reference fluid, which the fixture puts in its own slot. Expected values are worked out by hand
 * from the same numbers as the text.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "core/fldinfo.h"

#include "fluidfile/ecsblock.h"

#include "fluidprops/block_file.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

namespace fs = std::filesystem;

constexpr int kComp = 1, kRef = 21;

// Line order is the format: values are found by position, and the text after each one is only a
// remark. The head stops before the term groups so that each test can append its own.
const std::string kHead =
    " 100.0      !lower temperature limit [K]\n"
    " 500.0      !upper temperature limit [K]\n"
    " 50000.0    !upper pressure limit [kPa]\n"
    " 15.0       !maximum density [mol/L]\n"
    "   CPP      !pointer to Cp0 model\n"
    "   reffluid.fld\n"
    "  BWR       !pointer to reference fluid model\n"
    " 0.32       !acentric factor of the reference fluid\n"
    " 0.26       !critical compressibility of the reference fluid\n"
    " 0.30       !acentric factor of the fluid\n"
    " 375.0      !Tc [K]\n"
    " 4000.0     !pc [kPa]\n"
    " 4.5        !rhoc [mol/L]\n";

// Each group is a count followed by that many coefficient and exponent pairs. In the temperature
// groups the two zero-exponent rows are special: the first is a constant and the second multiplies
// ln(T/Tc), both weighted by the difference in acentric factors. The 1.5 row is a plain power.
const std::string kGroups =
    " 3          !theta temperature terms\n"
    " 0.1   0.\n"
    " -0.2  0.\n"
    " 0.05  1.5\n"
    " 1          !theta density terms\n"
    " 0.01  1.7\n"
    " 2          !phi temperature terms\n"
    " 0.3   0.\n"
    " -0.4  0.\n"
    " 2          !phi density terms\n"
    " 0.02  1.\n"
    " -0.005 2.\n";

class EcsBlock : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        // The error text quotes this name, so Faults depends on it.
        FLDINFO.hname[kComp] = fixlen("ECSFLUID");
        MIXSEL.numcomp = 1;
        // ECSTHETA is scaled by Tc/374.2 and ECSPHI by 5.0/rhoc, so these must be set before
        // either is called.
        FLUIDK.tcrit[kRef] = 374.2;
        FLUIDK.dcrit[kRef] = 5.0;
    }
    void TearDown() override {
        FLDINFO.hname[kComp].clear();
        block.reset();
        LibTest::TearDown();
    }
    // The fixture owns the block, so its unit stays available after the call; a second call
    // replaces it. Results land in the members below.
    void rdecs(const std::string& text) {
        block = std::make_unique<testing::BlockFile>(text);
        RDECS(block->unit, kComp, reffile, refmodel, code, msg);
    }
    std::unique_ptr<testing::BlockFile> block;
    std::string reffile, refmodel, msg;
    // Starting at -1 means a reader that never sets the code cannot pass for success.
    int code = -1;
    const EcscoefArea& c = ECSCOEF;
};

TEST_F(EcsBlock, ReadsBlock) {
    // Cleared first so that the check on fk.r below proves RDECS wrote it.
    FLUIDK.r = 0;
    rdecs(kHead + kGroups);
    ASSERT_EQ(code, 0) << msg;
    EXPECT_TRUE(isblank(msg));
    const FluidkArea& fk = FLUIDK;
    EXPECT_EQ(fk.reos[kComp], kRDefault);
    EXPECT_EQ(fk.r, kRDefault);
    EXPECT_EQ(fk.tmeos[kComp], 100.0);
    EXPECT_EQ(fk.txeos[kComp], 500.0);
    EXPECT_EQ(fk.pxeos[kComp], 50000.0);
    EXPECT_EQ(fk.dxeos[kComp], 15.0);
    // The block has no triple-point density; the maximum density from its fourth line serves for
    // both.
    EXPECT_EQ(fk.dtpn[kComp], 15.0);
    EXPECT_EQ(MODCODES.cp0[kComp], "CPP");
    // The name comes back at the full text length, hence the trim before comparing.
    EXPECT_EQ(reffile.size(), kTextLen);
    EXPECT_EQ(rtrim(reffile), "reffluid.fld");
    EXPECT_EQ(refmodel, "BWR");
    EXPECT_EQ(c.accenref[kComp], 0.32);
    EXPECT_EQ(c.zcref[kComp], 0.26);
    EXPECT_EQ(c.accenecs[kComp], 0.30);
    EXPECT_EQ(fk.tcrit[kComp], 375.0);
    EXPECT_EQ(fk.pcrit[kComp], 4000.0);
    EXPECT_EQ(fk.dcrit[kComp], 4.5);
    // The critical point doubles as the reducing point, and vz is the reciprocal of rhoz.
    EXPECT_EQ(fk.tz[kComp], 375.0);
    EXPECT_EQ(fk.rhoz[kComp], 4.5);
    EXPECT_DOUBLE_EQ(fk.vz[kComp], 1 / 4.5);
    EXPECT_EQ(c.nthetat[kComp], 3);
    EXPECT_EQ(c.nthetad[kComp], 1);
    EXPECT_EQ(c.nphit[kComp], 2);
    EXPECT_EQ(c.nphid[kComp], 2);
    // Terms are numbered from 1, so index 3 is the row "0.05 1.5".
    EXPECT_EQ(c.athetat[kComp][3], 0.05);
    EXPECT_EQ(c.tthetat[kComp][3], 1.5);
    EXPECT_EQ(c.athetad[kComp][1], 0.01);
    EXPECT_EQ(c.aphit[kComp][2], -0.4);
    EXPECT_EQ(c.aphid[kComp][2], -0.005);
    EXPECT_EQ(c.tphid[kComp][2], 2.0);

    // A later block with empty groups leaves none of the earlier terms behind.
    rdecs(kHead + " 0\n 0\n 0\n 0\n");
    ASSERT_EQ(code, 0) << msg;
    EXPECT_EQ(c.nthetat[kComp], 0);
    EXPECT_EQ(c.athetat[kComp][1], 0.0);
    EXPECT_EQ(c.athetat[kComp][3], 0.0);
    EXPECT_EQ(c.aphid[kComp][2], 0.0);
}

TEST_F(EcsBlock, ShapeFactorValuesAndDerivatives) {
    rdecs(kHead + kGroups);
    ASSERT_EQ(code, 0) << msg;
    // Reduced temperature is 0.8, reduced density about 1.333 and the acentric difference w is
    // -0.02.
    const double t = 300, d = 6, tr = t / 375.0, dr = d / 4.5, w = 0.30 - 0.32;
    double v[6];
    ECSTHETA(kComp, t, d, v[0], v[1], v[2], v[3], v[4], v[5]);
    // This comes to about 1.0492, and the ratio 375.0/374.2 raises it to about 1.0514.
    const double theta = 1 + w * (0.1 - 0.2 * std::log(tr)) + 0.05 * std::pow(tr, 1.5) + 0.01 * std::pow(dr, 1.7);
    EXPECT_NEAR(v[0], theta * 375.0 / 374.2, 1e-14);
    // Temperature and density enter theta in separate terms, with none that depends on both, and
    // the sixth output is expected to be exactly zero.
    EXPECT_EQ(v[5], 0.0);
    double h[6];
    ECSPHI(kComp, t, d, h[0], h[1], h[2], h[3], h[4], h[5]);
    // The fluid's own critical compressibility, about 0.285, is derived from Tc, pc and rhoc; the
    // block gives only the reference fluid's.
    const double zc = 4000.0 / (kRDefault * 375.0 * 4.5);
    const double phi = (1 + w * (0.3 - 0.4 * std::log(tr))) * 0.26 / zc + 0.02 * dr - 0.005 * dr * dr;
    EXPECT_NEAR(h[0], phi * 5.0 / 4.5, 1e-14);
    EXPECT_EQ(h[5], 0.0);

    // Derivatives against central differences of the value and of the first derivatives.
    using Fn = void (*)(int, double, double, double&, double&, double&, double&, double&, double&);
    for (Fn fn : {Fn(&ECSTHETA), Fn(&ECSPHI)}) {
        double a[6], p[6], m[6];
        fn(kComp, t, d, a[0], a[1], a[2], a[3], a[4], a[5]);
        const double ht = 1e-3, hd = 1e-4;
        fn(kComp, t + ht, d, p[0], p[1], p[2], p[3], p[4], p[5]);
        fn(kComp, t - ht, d, m[0], m[1], m[2], m[3], m[4], m[5]);
        EXPECT_NEAR(a[1], (p[0] - m[0]) / (2 * ht), 1e-9);
        // Second derivatives are checked by differencing the first-derivative output once;
        // differencing the value twice would lose too many digits for a 1e-9 tolerance.
        EXPECT_NEAR(a[2], (p[1] - m[1]) / (2 * ht), 1e-9);
        fn(kComp, t, d + hd, p[0], p[1], p[2], p[3], p[4], p[5]);
        fn(kComp, t, d - hd, m[0], m[1], m[2], m[3], m[4], m[5]);
        EXPECT_NEAR(a[3], (p[0] - m[0]) / (2 * hd), 1e-9);
        EXPECT_NEAR(a[4], (p[3] - m[3]) / (2 * hd), 1e-9);
        // Nonzero second derivatives keep the comparisons above from passing on outputs that are
        // all zero.
        EXPECT_NE(a[2], 0.0);
        EXPECT_NE(a[4], 0.0);
    }
}

TEST_F(EcsBlock, ShapeFactorEdgeCases) {
    std::string head = kHead;
    head.replace(head.find(" 0.30 "), 6, " 0.32 ");  // w = 0
    // With w = 0 the coefficients 0.7 and 0.9 drop out and the density groups are empty, so theta
    // reduces to 1 and phi to zcref/zc.
    rdecs(head + " 2\n 0.7 0.\n 0.9 0.\n 0\n 2\n 0.7 0.\n 0.9 0.\n 0\n");
    ASSERT_EQ(code, 0) << msg;
    // Filled with 9 so that an output left unwritten shows up in the zero checks.
    double f[6] = {9, 9, 9, 9, 9, 9}, h[6] = {9, 9, 9, 9, 9, 9};
    ECSTHETA(kComp, 250, 0, f[0], f[1], f[2], f[3], f[4], f[5]);
    ECSPHI(kComp, 250, 0, h[0], h[1], h[2], h[3], h[4], h[5]);
    const double zc = 4000.0 / (kRDefault * 375.0 * 4.5);
    EXPECT_DOUBLE_EQ(f[0], 375.0 / 374.2);
    EXPECT_DOUBLE_EQ(h[0], 0.26 / zc * 5.0 / 4.5);
    for (int k = 1; k < 6; ++k) {
        EXPECT_EQ(f[k], 0.0) << k;
        EXPECT_EQ(h[k], 0.0) << k;
    }
    // A temperature of zero or below, or a negative density, gives zero in all six outputs.
    // Density exactly zero is still valid, as the calls above show.
    for (auto [t, d] : {std::pair{0.0, 1.0}, {-5.0, 1.0}, {250.0, -1e-9}}) {
        double g[6] = {9, 9, 9, 9, 9, 9};
        ECSTHETA(kComp, t, d, g[0], g[1], g[2], g[3], g[4], g[5]);
        for (double x : g) EXPECT_EQ(x, 0.0) << t << " " << d;
        ECSPHI(kComp, t, d, g[0], g[1], g[2], g[3], g[4], g[5]);
        for (double x : g) EXPECT_EQ(x, 0.0) << t << " " << d;
    }
}

TEST_F(EcsBlock, Faults) {
    const std::string head = kHead;
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"five terms in a group", head + " 5\n"},
        {"negative count", head + " -1\n 0\n 0\n 0\n"},
        {"unreadable count", head + " two\n"},
        {"end of file at a count", head + " 0\n 0\n"},
        {"end of file in the terms", head + " 3\n 0.1 0.\n"},
        {"end of file at a text line", head.substr(0, head.find("   reffluid"))},
        {"malformed number", " 100.0\n 5OO.0\n"},
    };
    // The slot is not reset between cases, so what one case stored is still there when the next is
    // read.
    for (const Case& x : cases) {
        rdecs(x.text);
        EXPECT_EQ(code, 102) << x.what;
        EXPECT_TRUE(rtrim(msg).starts_with(
            "[SETUP error 102] Error in file or premature end of file for component 1: ECSFLUID; "))
            << x.what << ": " << msg;
        // The text must also say where reading stopped, which is what a user needs to repair a
        // fluid file.
        EXPECT_NE(msg.find("block.fld, line "), std::string::npos) << msg;
        // A rejected count such as 5 must not stay in the slot, where code looping over the group
        // would take it as the number of stored terms.
        EXPECT_LE(c.nthetat[kComp], kMaxEcsTerms) << x.what;
    }
}

TEST_F(EcsBlock, ClosedUnitReadsAndWritesNothing) {
    // A default-constructed unit has no file open. RDECS must report code 0 and leave the values
    // seeded below as they were.
    recio::InFile closed;
    reffile = "keep";
    FLUIDK.reos[kComp] = 1.0;
    ECSCOEF.nthetat[kComp] = 2;
    RDECS(closed, kComp, reffile, refmodel, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(reffile, "keep");
    EXPECT_EQ(FLUIDK.reos[kComp], 1.0);
    EXPECT_EQ(ECSCOEF.nthetat[kComp], 2);
}

}  // namespace
}  // namespace veltrix
