/*
 * Feeds text blocks to two readers and checks what they leave in the shared component areas.
 * SETFEQ reads Helmholtz-equation blocks, whose terms are stored nearly as written, while RDBWR32
 * reads 32 pressure coefficients and converts them to terms of the same table. The converted table
 * is tested by computing pressure from it and comparing with the original pressure equation
 * evaluated directly. Both readers are also given damaged blocks, where the error code, the
 * message and the term count left behind matter. Slots persist between reads, so the table-driven
 * tests reset the library before each case.
 */
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <tuple>

#include <gtest/gtest.h>

#include "core/fldinfo.h"
#include "core/libflags.h"

#include "fluidfile/feqblock.h"

#include "fluidprops/block_file.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

namespace fs = std::filesystem;

// For slot 3 SETFEQ leaves the system-wide FLUIDK.r alone; GasConstantRule uses slot 1 for the
// cases that set it.
constexpr int kSlot = 3;

// Lines 1-14 of a Helmholtz-equation block, comments included as fluid files carry them.
std::string helmholtzHead(const std::string& r) {
    // Only the gas constant varies. The text ends just before the count line so that tests can
    // append counts and rows, and the fault cases cut it at the "CPP" line, so that text must stay
    // findable.
    return " 150.0              !lower temperature limit [K]\n"
           " 500.0              !upper temperature limit [K]\n"
           " 60000.0            !upper pressure limit [kPa]\n"
           " 20.0               !maximum density [mol/L]\n"
           "  CPP               !pointer to Cp0 model\n"
           " 44.01              !molar mass [g/mol]\n"
           " 160.0              !triple-point temperature [K]\n"
           " 1.25               !pressure at triple point [kPa]\n"
           " 19.5               !density at triple point [mol/L]\n"
           " 250.0              !normal boiling point [K]\n"
           " 0.21               !acentric factor\n"
           " 380.0  4500.0  5.2 !Tc [K], pc [kPa], rhoc [mol/L]\n"
           " 381.0  5.1         !reducing parameters [K, mol/L]\n"
           " " +
           r + "          !gas constant [J/mol-K]\n";
}

// Both rows hold 12 values and fall under the same count, so nothing in the count line separates
// the kinds; the reader has to tell them apart from the row itself.
const std::string kCritRows =
    " 0.7 1.0 2. 2. 2. -1.0 -1.2 1.1 0.9   0. 0. 0.\n"     // Gaussian
    " -0.3 0. 1. 2. 2. 0.85 0.3 0.7 10.0 275. 0.3 3.5\n";  // non-analytic

class FeqBlock : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        FLDINFO.hname[kSlot] = fixlen("TESTFLUID");
        MIXSEL.numcomp = 1;
    }
    void TearDown() override {
        FLDINFO.hname[kSlot].clear();
        block.reset();
        LibTest::TearDown();
    }
    // The BlockFile is kept in a member because the readers work on its unit; opening another text
    // replaces it.
    void open(const std::string& text) { block = std::make_unique<testing::BlockFile>(text); }
    void setfeq(const std::string& text, int slot = kSlot) {
        open(text);
        SETFEQ(block->unit, slot, code, msg);
    }
    void rdbwr32(const std::string& text) {
        open(text);
        RDBWR32(block->unit, kSlot, code, msg);
    }
    const FeqcoefArea& q = FEQCOEF;
    std::unique_ptr<testing::BlockFile> block;
    int code = -1;
    std::string msg;
};

// The documented text, then the file and line the reader stopped at.
const std::string k102 = "[SETUP error 102] Error in file or premature end of file for component 3: TESTFLUID; ";

TEST_F(FeqBlock, ReadsConstantsCountsAndTerms) {
    // The count line pairs a number of rows with a row length: 2 rows of 5 values, then 2 rows of
    // 12, then none. The second row is separated by commas, which must read the same as blanks.
    setfeq(helmholtzHead("8.3144598") +
           " 2  5   2 12  0   0 0   !counts\n"
           " 0.5  0.25  1.  0.  5.  !l = 0: no exponential, g kept as written\n"
           " -0.1, 1.5, 3, 1, 1.0\n" +
           kCritRows);
    ASSERT_EQ(code, 0) << msg;
    EXPECT_TRUE(isblank(msg));
    const FluidkArea& fk = FLUIDK;
    EXPECT_EQ(fk.tmeos[kSlot], 150.0);
    EXPECT_EQ(fk.txeos[kSlot], 500.0);
    EXPECT_EQ(fk.pxeos[kSlot], 60000.0);
    EXPECT_EQ(fk.dxeos[kSlot], 20.0);
    EXPECT_EQ(MODCODES.cp0[kSlot], "CPP");
    EXPECT_EQ(fk.wmas[kSlot], 44.01);
    EXPECT_EQ(fk.ttpn[kSlot], 160.0);
    EXPECT_EQ(fk.ptpn[kSlot], 1.25);
    EXPECT_EQ(fk.dtpn[kSlot], 19.5);
    EXPECT_EQ(fk.tnbp[kSlot], 250.0);
    EXPECT_EQ(fk.accen[kSlot], 0.21);
    EXPECT_EQ(fk.tcrit[kSlot], 380.0);
    EXPECT_EQ(fk.pcrit[kSlot], 4500.0);
    EXPECT_EQ(fk.dcrit[kSlot], 5.2);
    EXPECT_EQ(fk.tz[kSlot], 381.0);
    EXPECT_EQ(fk.rhoz[kSlot], 5.1);
    EXPECT_DOUBLE_EQ(fk.vz[kSlot], 1 / 5.1);

    // The total is the sum of the three row counts, 2 + 2 + 0.
    EXPECT_EQ(q.ntermf[kSlot], 4);
    EXPECT_EQ(q.npowf[kSlot], 2);
    EXPECT_EQ(q.ncrt[kSlot], 2);
    EXPECT_EQ(q.nnonanf[kSlot], 1);
    EXPECT_EQ(q.ngaussf[kSlot], 1);
    EXPECT_EQ(q.nrgaussf[kSlot], 0);
    // The largest l in the table: the power rows have 0 and 1, the 12-value rows have 2.
    EXPECT_EQ(q.maxlfeq[kSlot], 2);
    EXPECT_FALSE(q.lgenfeq[kSlot]);

    EXPECT_EQ(q.afeq[kSlot][1], 0.5);
    EXPECT_EQ(q.dlifeq[kSlot][1], 0.0);
    EXPECT_EQ(q.gfeq[kSlot][1], 5.0);
    EXPECT_EQ(q.ilfeq[kSlot][1], 0);
    EXPECT_EQ(q.tifeq[kSlot][2], 1.5);
    EXPECT_EQ(q.difeq[kSlot][2], 3.0);
    EXPECT_EQ(q.ilfeq[kSlot][2], 1);
    // Gaussian row: alpha, beta, gamma, epsilon; g is 0 for every 12-value row.
    EXPECT_EQ(q.gfeq[kSlot][3], 0.0);
    EXPECT_EQ(q.tlifeq[kSlot][3], 2.0);
    EXPECT_EQ(q.alphafeq[kSlot][3], -1.0);
    EXPECT_EQ(q.betafeq[kSlot][3], -1.2);
    EXPECT_EQ(q.gammafeq[kSlot][3], 1.1);
    EXPECT_EQ(q.deltafeq[kSlot][3], 0.9);
    // Non-analytic row: b, beta, A, C, D, B, a.
    EXPECT_EQ(q.afeq[kSlot][4], -0.3);
    EXPECT_EQ(q.alphafeq[kSlot][4], 0.85);
    EXPECT_EQ(q.x1feq[kSlot][4], 275.0);
    EXPECT_EQ(q.x2feq[kSlot][4], 0.3);
    EXPECT_EQ(q.x3feq[kSlot][4], 3.5);
}

TEST_F(FeqBlock, GasConstantRule) {
    // The file's constant is kept for types 16 and 102 when it is far enough from the standard
    // value, and otherwise replaced by kRDefault. So 8.314472 survives with type 16 but not with
    // type 2, and 8.3145 with type 5 is replaced although it lies further off.
    struct Case {
        const char* r;
        int ifluidid, slot;
        double reos;
        bool keeps;  // lrfile set, lrall cleared
        double sysR;
    } cases[] = {
        {"8.314472", 2, kSlot, kRDefault, false, kRDefault},  {"8.314472", 16, kSlot, 8.314472, true, kRDefault},
        {"8.314465", 16, kSlot, kRDefault, false, kRDefault},  // within 8e-6 of the standard value
        {"8.314472", 102, 1, 8.314472, true, 8.314472},        // slot 1 of one component sets r
        {"8.3145", 5, 1, kRDefault, false, kRDefault},
    };
    for (const Case& c : cases) {
        testing::resetLibraryState();
        MIXSEL.numcomp = 1;
        // Seeded with -1 and, for r, 0, so that a cleared flag or an untouched system constant can
        // be told from one that was written.
        LIBFLAGS.lrall = -1;
        FLUIDK.ifluidid[c.slot] = c.ifluidid;
        FLUIDK.r = 0;
        setfeq(helmholtzHead(c.r) + " 1 4 0 0 0\n 1. 0. 1. 0.\n", c.slot);
        const std::string tag = std::string(c.r) + " type " + std::to_string(c.ifluidid);
        ASSERT_EQ(code, 0) << tag << ": " << msg;
        // The value as written is recorded in every case, even when reos takes the default.
        EXPECT_EQ(FLUIDK.rfile[c.slot], std::stod(c.r)) << tag;
        EXPECT_EQ(FLUIDK.reos[c.slot], c.reos) << tag;
        EXPECT_EQ(FLUIDK.rsave[c.slot], c.reos) << tag;
        EXPECT_EQ(FEQCOEF.lrfile != 0, c.keeps) << tag;
        EXPECT_EQ(LIBFLAGS.lrall, c.keeps ? 0 : -1) << tag;
        // Only slot 1 sets the system constant; the slot 3 cases must leave the seeded 0,
        // including the one that keeps its own constant.
        EXPECT_EQ(FLUIDK.r, c.slot == 1 ? c.sysR : 0.0) << tag;
    }
}

TEST_F(FeqBlock, RowKindsAndFlags) {
    // In the first case the slash ends the read of the count line, so the 7 after it is ignored.
    // In the fourth, npowf + nrgaussf is 2 and the non-analytic row is term 2, so it is left out
    // of nnonanf; the Gaussian in place 3 is still counted.
    struct Case {
        const char* what;
        std::string counts, rows;
        int nterm, nnonan, ngauss, nrgauss, maxl;
        bool lgen;
        double g1;
    } cases[] = {
        {"4-value rows get g = 1, slash leaves nrgaussf 0", " 2 4 0 0 / 7\n", " 1. 0. 1. 3.\n 2. 1. 2. 1.\n", 2, 0, 0,
         0, 3, false, 1.0},
        {"row length other than 5 means 4", " 1 3 0 0 0\n", " 1. 0. 1. 2.  9.\n", 1, 0, 0, 0, 2, false, 1.0},
        {"Gaussian with l, m not 2 sets lgenfeq", " 1 5 1 12 0\n",
         " 1. 0. 1. 1. 0.5\n 0.7 1.0 2. 3. 2. -1. -1. 1. 1. 0. 0. 0.\n", 2, 0, 1, 0, 3, true, 0.5},
        {"non-analytic row within npowf + nrgaussf is not counted", " 1 5 1 12 1\n",
         " 1. 0. 1. 1. 0.5\n"
         " -0.3 0. 1. 2. 2. 0.85 0.3 0.7 10.0 275. 0.3 3.5\n"
         " 0.7 1.0 2. 2. 2. -1.0 -1.2 1.1 0.9   0. 0. 0.\n",
         3, 0, 1, 1, 2, false, 0.5},
        {"no terms at all", " 0 5 0 0 0\n", "", 0, 0, 0, 0, 0, false, 0.0},
    };
    for (const Case& c : cases) {
        // The last case expects gfeq to be 0 with no terms read, which holds only if the earlier
        // cases' values are gone.
        testing::resetLibraryState();
        setfeq(helmholtzHead("8.3144598") + c.counts + c.rows);
        ASSERT_EQ(code, 0) << c.what << ": " << msg;
        EXPECT_EQ(q.ntermf[kSlot], c.nterm) << c.what;
        EXPECT_EQ(q.nnonanf[kSlot], c.nnonan) << c.what;
        EXPECT_EQ(q.ngaussf[kSlot], c.ngauss) << c.what;
        EXPECT_EQ(q.nrgaussf[kSlot], c.nrgauss) << c.what;
        EXPECT_EQ(q.maxlfeq[kSlot], c.maxl) << c.what;
        EXPECT_EQ(q.lgenfeq[kSlot], c.lgen) << c.what;
        EXPECT_EQ(q.gfeq[kSlot][1], c.g1) << c.what;
    }
}

// The total may not exceed 56 terms, whether in one group or as 40 + 10 + 7. Two counts of
// 2147483647 plus 2 make 2^32, which wraps to 0 in 32 bits, so a test of the plain sum would let
// them through. Likewise an l of 1e30 does not fit an int and has to be rejected before it is
// converted.
TEST_F(FeqBlock, FaultsAreReportedAndNeverOverrun) {
    const std::string head = helmholtzHead("8.3144598");
    const std::string firstLines = head.substr(0, head.find("CPP"));
    struct Case {
        const char* what;
        std::string text;
        // Counts that pass their checks are stored before the rows are read. A bad count line
        // therefore leaves 0 terms, while a fault in the rows leaves the announced number.
        int code;
        int nterm;  // ntermf left in the slot
    } cases[] = {
        {"56 terms fit",
         head + " 56 4 0 0 0\n" +
             [] {
                 std::string s;
                 for (int i = 0; i < 56; ++i) s += " 1. 0. 1. 0.\n";
                 return s;
             }(),
         0, 56},
        {"57 power terms", head + " 57 4 0 0 0\n", 102, 0},
        {"57 terms over three groups", head + " 40 4 10 0 7\n", 102, 0},
        {"negative count", head + " 2 4 -1 0 0\n", 102, 0},
        {"huge counts whose sum would overflow", head + " 2147483647 4 2147483647 0 2\n", 102, 0},
        {"power row l above the delta-power table", head + " 1 4 0 0 0\n 1. 0. 1. 24.\n", 102, 1},
        {"power row with negative l", head + " 1 4 0 0 0\n 1. 0. 1. -1.\n", 102, 1},
        {"12-value row l above the table", head + " 0 4 1 0 0\n 1. 0. 1. 1e30 2. -1. -1. 1. 1. 0. 0. 0.\n", 102, 1},
        {"end of file in the constants", firstLines, 102, 0},
        {"end of file at the code line", head.substr(0, head.find("  CPP")), 102, 0},
        {"unreadable count line", head + " x 4 0 0 0\n", 102, 0},
        {"end of file at the count line", head, 102, 0},
        {"end of file in the power rows", head + " 2 4 0 0 0\n 1. 0. 1. 0.\n", 102, 2},
        {"malformed power row", head + " 1 4 0 0 0\n 1. 0. 1..5 0.\n", 102, 1},
        {"end of file in the 12-value rows", head + " 0 4 2 0 0\n" + kCritRows.substr(0, kCritRows.find('\n') + 1), 116,
         2},
        {"malformed 12-value row", head + " 0 4 1 0 0\n 0.7 1.0 2. 2. 2. -1.0 abc 1.1 0.9 0. 0. 0.\n", 116, 1},
    };
    for (const Case& c : cases) {
        testing::resetLibraryState();
        // Set again after the reset because the expected message quotes the name.
        FLDINFO.hname[kSlot] = fixlen("TESTFLUID");
        // An earlier fluid's table must not survive a block that fails before its counts.
        FEQCOEF.ntermf[kSlot] = FEQCOEF.npowf[kSlot] = 9;
        setfeq(c.text);
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(q.ntermf[kSlot], c.nterm) << c.what;
        // A 12-value row that cannot be read gives 116, whose text has no file or line. An l out
        // of range gives 102 even in such a row.
        if (c.code == 102) {
            EXPECT_EQ(std::string(rtrim(msg)).substr(0, k102.size()), k102) << c.what;
            EXPECT_NE(msg.find("block.fld, line "), std::string::npos) << msg;
        } else if (c.code == 116) {
            EXPECT_EQ(rtrim(msg), "[SETFEQ error 116] Insufficient terms in EOS for component 3.") << c.what;
        }
    }
}

// ---- 32-coefficient MBWR blocks

constexpr double kTc = 370.0, kDc = 5.0, kRhoG = 4.0, kGfac = (kDc / kRhoG) * (kDc / kRhoG);
// Exponents of the pressure equation, where term k is b[k] T^-E rho^G. Entry 0 is filler so that k
// runs from 1 to 32 as the coefficients do. Term 1 has E = -1 and G = 2, which is b1 T rho^2.
constexpr double kEexp[33] = {0, -1, -0.5, 0, 1, 2, -1, 0, 1, 2, -1, 0, 1, 0, 1, 2, 1,
                              1, 2,  2,    2, 3, 2, 4,  2, 3, 2, 4,  2, 3, 2, 3, 4};
constexpr double kGexp[33] = {0, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4,  4,  5,  6,  6, 7,
                              8, 8, 9, 3, 3, 5, 5, 7, 7, 9, 9, 11, 11, 13, 13, 13};

// Numbers are printed with 17 significant digits so that reading them back gives the identical
// double; the exact comparisons of tz and rhoz rely on that. The count line is a parameter so that
// fault cases can damage it.
std::string mbwrBlock(const std::array<double, 33>& b, double dc = kDc, double rhog = kRhoG,
                      const std::string& counts = " 32 1") {
    char buf[200];
    std::string s = " 100.\n 400.\n 35000.\n 15.\nCPP\n 100.\n 120.\n 0.3\n 14.\n 240.\n 0.25\n";
    std::snprintf(buf, sizeof buf, " %.17g 4000. %.17g   !Tc, pc, rhoc\n", kTc, dc);
    s += buf;
    // These differ from kTc and kDc, so the checks that tz and rhoz equal the critical values show
    // that this line does not set them.
    s += " 1.0 2.0\n";
    std::snprintf(buf, sizeof buf, " %.17g   !gamma\n", rhog);
    s += buf;
    s += " 0.08314472    !R [L-bar/mol-K]\n" + counts + "\n";
    // Three coefficients to a line, which leaves 31 and 32 alone on the last one; a fault case
    // cuts off exactly that line.
    for (int k = 1; k <= 32; ++k) {
        std::snprintf(buf, sizeof buf, " %.17g", b[k]);
        s += buf;
        if (k % 3 == 0 || k == 32) s += "\n";
    }
    return s;
}

// Coefficients of the size real fluids have in bar, L/mol and K.
std::array<double, 33> sampleB() {
    std::array<double, 33> b{};
    // The powers of kTc and kDc cancel the term's own at the critical point, leaving (0.3 + 0.05k)
    // * 5 * 0.08 bar with alternating sign, before any exponential factor: 0.14 for k = 1 and
    // -0.76 for k = 32. All terms then have similar weight, and an error in one is not hidden by
    // the others.
    for (int k = 1; k <= 32; ++k)
        b[k] = (k % 2 ? 1.0 : -1.0) * (0.3 + 0.05 * k) * std::pow(kTc, kEexp[k]) * std::pow(kDc, 1 - kGexp[k]) * 0.08;
    return b;
}

// P from the converted table, P = rho R T (1 + delta dalpha_r/ddelta).
double pressureFromTerms(int s, double t, double rho) {
    const double tau = FLUIDK.tz[s] / t, del = rho / FLUIDK.rhoz[s];
    double sum = 0;
    for (int i = 1; i <= FEQCOEF.ntermf[s]; ++i) {
        const double n = FEQCOEF.afeq[s][i], ti = FEQCOEF.tifeq[s][i], d = FEQCOEF.difeq[s][i];
        const double l = FEQCOEF.dlifeq[s][i], g = FEQCOEF.gfeq[s][i];
        // With l = 0 there is no exponential, whatever g holds.
        const double e = l == 0 ? 1.0 : std::exp(-g * std::pow(del, l));
        const double gl = l == 0 ? 0.0 : l * g * std::pow(del, l);
        // Differentiating delta^d exp(-g delta^l) and multiplying by delta gives the same
        // expression times (d - l g delta^l), so no numerical derivative is needed.
        sum += n * std::pow(tau, ti) * std::pow(del, d) * e * (d - gl);
    }
    return rho * FLUIDK.reos[s] * t * (1 + sum);
}

double pressureMbwr(const std::array<double, 33>& b, double t, double rho) {
    double p = rho * kRDefault * t, pe = 0;
    for (int k = 1; k <= 32; ++k) {
        // The factor 100 turns bar into kPa. Terms 1 to 19 are plain powers, while 20 to 32 are
        // summed apart because they share the factor exp(-(rho/rhog)^2).
        const double term = 100 * b[k] * std::pow(t, -kEexp[k]) * std::pow(rho, kGexp[k]);
        (k <= 19 ? p : pe) += term;
    }
    return p + std::exp(-(rho / kRhoG) * (rho / kRhoG)) * pe;
}

TEST_F(FeqBlock, MbwrConstantsAndPressureEquation) {
    const std::array<double, 33> b = sampleB();
    rdbwr32(mbwrBlock(b));
    ASSERT_EQ(code, 0) << msg;
    const FluidkArea& fk = FLUIDK;
    // The file's 0.08314472 L-bar is multiplied by 100 to reach J/mol-K, but the equation itself
    // runs on kRDefault.
    EXPECT_DOUBLE_EQ(fk.rfile[kSlot], 8.314472);
    EXPECT_EQ(fk.reos[kSlot], kRDefault);
    EXPECT_EQ(fk.rsave[kSlot], kRDefault);
    EXPECT_EQ(fk.r, kRDefault);
    EXPECT_EQ(fk.tz[kSlot], kTc);
    EXPECT_EQ(fk.rhoz[kSlot], kDc);
    EXPECT_EQ(fk.vz[kSlot], 1 / kDc);
    EXPECT_EQ(fk.ptpn[kSlot], 0.3);
    EXPECT_EQ(MODCODES.cp0[kSlot], "CPP");

    // The 19 plain terms plus, for each of three temperature exponents, six exponential terms and
    // one constant: 19 + 3 * 7 = 40.
    ASSERT_EQ(q.ntermf[kSlot], 40);
    EXPECT_EQ(q.npowf[kSlot], 40);
    EXPECT_EQ(q.ncrt[kSlot], 0);
    EXPECT_EQ(q.maxlfeq[kSlot], 2);
    // 19 power terms, then per t = 3, 4, 5 the terms delta^0..delta^10 exp(-g delta^2) and a constant.
    std::set<std::tuple<double, double, double, double>> exps;
    for (int i = 1; i <= 40; ++i) {
        const auto key = std::make_tuple(q.tifeq[kSlot][i], q.difeq[kSlot][i], q.dlifeq[kSlot][i], q.gfeq[kSlot][i]);
        EXPECT_TRUE(exps.insert(key).second) << "duplicate term " << i;
        EXPECT_EQ(q.ilfeq[kSlot][i], static_cast<int>(q.dlifeq[kSlot][i]));
        if (i <= 19) {
            // Dividing a pressure term by rho R T raises the tau exponent by one and lowers the
            // density exponent by one. Term 1, with E = -1 and G = 2, becomes tau^0 delta^1.
            EXPECT_EQ(key, std::make_tuple(kEexp[i] + 1, kGexp[i] - 1, 0.0, 0.0)) << i;
        }
    }
    for (double t : {3.0, 4.0, 5.0}) {
        // The pure-temperature term comes from integrating over density from zero. It has no
        // effect on pressure, so the comparison below would not notice its loss.
        EXPECT_TRUE(exps.count({t, 0.0, 0.0, 0.0})) << t;
        for (double d = 0; d <= 10; d += 2) EXPECT_TRUE(exps.count({t, d, 2.0, kGfac})) << t << " " << d;
    }
    // Temperatures on both sides of kTc and densities from dilute to well above critical. The
    // tolerance is scaled by the ideal-gas pressure, since the full pressure can be near zero or
    // negative.
    for (double t : {200.0, 300.0, 450.0})
        for (double rho : {0.05, 2.0, 6.0, 12.0})
            EXPECT_NEAR(pressureFromTerms(kSlot, t, rho), pressureMbwr(b, t, rho), 1e-10 * rho * kRDefault * t)
                << t << " " << rho;
}

TEST_F(FeqBlock, MbwrChainsFoldIntoEarlierTerms) {
    std::array<double, 33> b{};
    // With only two coefficients set, each resulting term can be checked by hand. Integrating
    // delta^3 exp(-g delta^2) gives a delta^2 term and a delta^0 term, so b22 reaches down into
    // the term that b20 also feeds.
    b[20] = 0.4;
    b[22] = -0.25;
    rdbwr32(mbwrBlock(b));
    ASSERT_EQ(code, 0) << msg;
    ASSERT_EQ(q.ntermf[kSlot], 40);
    // Both have t = 3: b20 has d = 2, b22 d = 4.
    const double c20 = 100 * b[20] * kDc * kDc / (std::pow(kTc, 3) * kRDefault);
    const double c22 = 100 * b[22] * std::pow(kDc, 4) / (std::pow(kTc, 3) * kRDefault);
    // Comparing doubles exactly works here: the exponents are small integers and kGfac is 1.25
    // squared, 1.5625, which binary represents exactly.
    auto coef = [&](double d, double l, double g) {
        for (int i = 1; i <= 40; ++i)
            if (q.tifeq[kSlot][i] == 3 && q.difeq[kSlot][i] == d && q.dlifeq[kSlot][i] == l && q.gfeq[kSlot][i] == g)
                return q.afeq[kSlot][i];
        // Records the failure and carries on, so one missing term does not hide the results of the
        // other lookups.
        ADD_FAILURE() << "no term d=" << d << " l=" << l;
        return 0.0;
    };
    // With g = 1.5625 the factors are 1/(2g) = 0.32 and 1/(2g^2) = 0.2048, so this term is -0.32
    // c20 - 0.2048 c22.
    EXPECT_DOUBLE_EQ(coef(0, 2, kGfac), -c20 / (2 * kGfac) - c22 / (2 * kGfac * kGfac));
    // Equal and opposite to the exponential term, so that the two cancel at zero density.
    EXPECT_DOUBLE_EQ(coef(0, 0, 0), c20 / (2 * kGfac) + c22 / (2 * kGfac * kGfac));
    EXPECT_DOUBLE_EQ(coef(2, 2, kGfac), -c22 / (2 * kGfac));
    // The delta^4 term exists but stays at zero: b22 only feeds lower powers, and the coefficients
    // that would reach it are zero.
    EXPECT_EQ(coef(4, 2, kGfac), 0.0);
}

TEST_F(FeqBlock, MbwrExponentialDensityNearCriticalGivesExactlyOne) {
    // The squared density ratio is off from 1 by about 4e-12, yet the stored g must be exactly 1.
    rdbwr32(mbwrBlock(sampleB(), kDc, kDc * (1 + 2e-12)));
    ASSERT_EQ(code, 0) << msg;
    // Terms 1 to 19 have no exponential, and the constants among the rest are skipped because
    // their l is 0.
    for (int i = 20; i <= 40; ++i)
        if (q.dlifeq[kSlot][i] == 2) {
            EXPECT_EQ(q.gfeq[kSlot][i], 1.0) << i;
        }
}

TEST_F(FeqBlock, MbwrFaults) {
    const std::string full = mbwrBlock(sampleB());
    // Here g is (dc/rhog)^2: 0.03 gives 0.0009 and 0.01 gives 0.0001, both under the 0.001 limit.
    // Each folding step divides by g, so small values make the folded coefficients grow quickly.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"g just below 0.001 never closes the chain", mbwrBlock(sampleB(), 0.03, 1.0)},
        {"g far below 0.001", mbwrBlock(sampleB(), 0.01, 1.0)},
        {"zero exponential density", mbwrBlock(sampleB(), kDc, 0.0)},
        {"count above the term table", mbwrBlock(sampleB(), kDc, kRhoG, " 57 1")},
        {"unreadable count line", mbwrBlock(sampleB(), kDc, kRhoG, " a 1")},
        {"end of file in the coefficients", full.substr(0, full.rfind('\n', full.size() - 2) + 1)},
        {"end of file before the coefficients", full.substr(0, full.find(" 32 1"))},
        {"malformed coefficient", full.substr(0, full.size() - 2) + "x\n"},
    };
    for (const Case& c : cases) {
        testing::resetLibraryState();
        FLDINFO.hname[kSlot] = fixlen("TESTFLUID");
        rdbwr32(c.text);
        EXPECT_EQ(code, 102) << c.what;
        EXPECT_EQ(std::string(rtrim(msg)).substr(0, k102.size()), k102) << c.what;
        EXPECT_NE(msg.find("block.fld, line "), std::string::npos) << msg;
        // After a fault the count may be at most the 32 coefficients read, not the 40 of a
        // finished conversion.
        EXPECT_LE(q.ntermf[kSlot], 32) << c.what;
    }
    rdbwr32(mbwrBlock(sampleB(), 0.032, 1.0));  // g = 0.001024 still closes
    EXPECT_EQ(code, 0) << msg;
    EXPECT_EQ(q.ntermf[kSlot], 40);
}

}  // namespace
}  // namespace veltrix
