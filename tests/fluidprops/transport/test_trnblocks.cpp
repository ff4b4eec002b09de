// The readers of the transport blocks: layouts, versions and the refusal of bad blocks.
#include <string>

#include <gtest/gtest.h>

#include "core/fldinfo.h"
#include "core/trnlims.h"

#include "fluidprops/block_file.h"
#include "fluidprops/transport/trn_fixture.h"

namespace veltrix::testing {
namespace {

// Feeds short text blocks to the readers and then inspects the shared tables at slot 3. SetUp
// supplies what the readers take from outside the block: the fluid name quoted in error messages
// and the file version that decides the layout. Tests of older layouts overwrite the version
// before reading.
class TrnBlocks : public TrnBlockTest {
protected:
    void SetUp() override {
        TrnBlockTest::SetUp();
        FLDINFO.hname[kSlot] = fixlen("testfluid");
        FLDINFO.hfileversion[kSlot] = 10.0;
    }
    static constexpr int kSlot = 3;
    int code_ = -1;
    std::string msg_;
};

// A complete viscosity block. After four limits come the dilute group, the initial-density group,
// a line of six counts, three reducing values, the rows those counts announce and the closing
// code. The counts -2 1 1 2 give 2 + 1 + 1 + 2 = 6 rows. The last line belongs to the next block
// and must stay unread.
const char* const kVs1 =
    "100.0      !tmin\n"
    "400.0\n"
    "50000.0\n"
    "15.5\n"
    "1          !collision-integral terms\n"
    "CI1\n"
    "0.46\n"
    "299.0\n"
    "1.0 1.0\n"
    "0.2157 0.5\n"
    "2\n"
    "299.0 0.062\n"
    "-19.5 0.0\n"
    "219.7 -0.25\n"
    "-2 1 1 2 0 0\n"
    "374.2, 5.0, 1.0\n"
    "3.16 0\n"
    "-0.089 1.0\n"
    "-20.69 0.0 1.0 0 0\n"
    "214.7 0.0 1.0 0 0\n"
    "1.0 0 0 2 0\n"
    "-1.0 0 1 1 0\n"
    "NUL\n"
    "#TCX\n";

TEST_F(TrnBlocks, ViscosityBlockFillsEveryGroupInOrder) {
    BlockFile f(kVs1);
    RDETAM(f.unit, kSlot, "VS1", code_, msg_);
    ASSERT_EQ(code_, 0) << msg_;
    // Checks that the reader stopped right behind its closing code. One row too many or too few in
    // a group would shift everything after it and show up here.
    EXPECT_EQ(f.nextLine(), "#TCX");
    const EtaModel& m = ETACOEF.s[kSlot];
    EXPECT_EQ(TRNLIMS.eta[kSlot].tmin, 100.0);
    EXPECT_EQ(TRNLIMS.eta[kSlot].tmax, 400.0);
    EXPECT_EQ(TRNLIMS.eta[kSlot].pmax, 50000.0);
    EXPECT_EQ(TRNLIMS.eta[kSlot].dmax, 15.5);
    EXPECT_EQ(MODCODES.etaci[kSlot], "CI1");
    EXPECT_EQ(m.etasigma, 0.46);
    EXPECT_EQ(m.etaeps, 299.0);
    EXPECT_EQ(m.ndgci, 1);
    EXPECT_EQ(m.nbterms, 2);
    EXPECT_EQ(m.etatredb, 299.0);
    EXPECT_EQ(m.etabred, 0.062);
    // The sign is stored with the count, while the number of rows read is its size: -2 is followed
    // by two rows.
    EXPECT_EQ(m.nrpoly, -2);
    EXPECT_EQ(m.nrsum, 1);
    EXPECT_EQ(m.nrnum, 1);
    EXPECT_EQ(m.nrden, 2);
    EXPECT_EQ(m.etatredr, 374.2);
    EXPECT_EQ(m.etadredr, 5.0);
    EXPECT_EQ(m.etavredr, 1.0);
    // Terms numbered through the groups: dilute 1, initial density 2-3, close-packed 4-5,
    // sum 6, numerator 7, denominator 8-9.
    EXPECT_EQ(m.etacoef[1], 0.2157);
    // Row 3 is the second initial-density row, "219.7 -0.25": one dilute term comes first, so that
    // group starts at 2.
    EXPECT_EQ(m.etatexp[3], -0.25);
    EXPECT_EQ(m.etacoef[4], 3.16);
    EXPECT_EQ(m.etatexp[5], 1.0);
    EXPECT_EQ(m.etadexp[6], 1.0);
    EXPECT_EQ(m.etacoef[7], 214.7);
    // In the five-column rows the third number goes to etadexp and the fourth to etapexp, so "1.0
    // 0 0 2 0" gives 2 here.
    EXPECT_EQ(m.etapexp[8], 2.0);
    EXPECT_EQ(m.etacoef[9], -1.0);
    EXPECT_EQ(m.etapexp[9], 1.0);
    EXPECT_EQ(m.etacrcode, "NUL");
}

// A VS1 block without collision-integral terms takes its dilute reducing values from the
// residual ones.
TEST_F(TrnBlocks, ViscosityWithoutDiluteTermsTakesResidualReducingValues) {
    // With a count of 0 for the collision-integral terms, the code, the two molecular values and
    // the dilute reducing line are all absent, and the next line is already the initial-density
    // count. The first and third of "300.0 6.0 2.5" then serve the dilute part as well.
    BlockFile f("1\n2\n3\n4\n0\n0\n0 0 0 0 0 0\n300.0 6.0 2.5\nNUL\n");
    RDETAM(f.unit, kSlot, "VS1", code_, msg_);
    ASSERT_EQ(code_, 0) << msg_;
    EXPECT_EQ(ETACOEF.s[kSlot].etatred, 300.0);
    EXPECT_EQ(ETACOEF.s[kSlot].etavred, 2.5);
    EXPECT_EQ(MODCODES.etaci[kSlot], "   ");
}

TEST_F(TrnBlocks, Vs2OfOldFilesFixesExponentAndCriticalDensity) {
    // The old layout: the coefficients after 0.7 are numbered 2 to 12 and have the value of their
    // own index, so a shifted read is visible at once.
    std::string body = "1\n2\n3\n4\nCI2\n0.5\n250.0\n0.7\n";
    for (int j = 2; j <= 12; ++j) body += std::to_string(j) + ".0\n";
    body += "NUL\n";
    // Has to be set before the read, because for the old version the reader copies this value into
    // coefficient 13.
    FLUIDK.dcrit[kSlot] = 5.25;
    for (double version : {6.0, 9.0}) {
        SCOPED_TRACE(version);
        FLDINFO.hfileversion[kSlot] = version;
        const bool recent = version >= 6.099;
        std::string text = body;
        // The newer layout has two more lines. The first match of "2.0" with its line end is the
        // line of coefficient 2, since "250.0" does not contain it, so 0.45 lands right after 0.7;
        // 5.5 goes in just before the closing code.
        if (recent) text.insert(text.find("2.0\n"), "0.45\n"), text.insert(text.find("NUL"), "5.5\n");
        BlockFile f(text);
        RDETAM(f.unit, kSlot, "VS2", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        const EtaModel& m = ETACOEF.s[kSlot];
        EXPECT_EQ(m.vs2flag, 1);
        EXPECT_EQ(m.etatexp[1], recent ? 0.45 : 0.5);
        EXPECT_EQ(m.etacoef[12], 12.0);
        EXPECT_EQ(m.etacoef[13], recent ? 5.5 : 5.25);
        EXPECT_EQ(m.etacrcode, "NUL");
    }
}

TEST_F(TrnBlocks, FrictionVectorsFollowTheFileVersion) {
    // Version 8.0 has 7 rows of 3 numbers, 8.1 has 7 rows of 5, and 9.0 has 8 rows of 5. Going
    // from old to new means a cell expected to be 0 is checked before a later version fills it.
    for (double version : {8.0, 8.1, 9.0}) {
        SCOPED_TRACE(version);
        FLDINFO.hfileversion[kSlot] = version;
        std::string text = "1\n2\n3\n4\n0 0 0\n0\n";
        const int width = version > 8 ? 5 : 3;
        for (int v = 1; v <= 7 + (version >= 9); ++v) {
            // Each number encodes its place as ten times the row plus the column, with rows from 1
            // and columns from 0: 74 is row 7, column 4.
            for (int i = 0; i < width; ++i) text += std::to_string(v * 10 + i) + " ";
            text += "\n";
        }
        text += "NUL\n";
        BlockFile f(text);
        RDETAM(f.unit, kSlot, "VS4", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        const auto& fr = ETACOEF.s[kSlot].etafric;
        EXPECT_EQ(fr[7][2], 72);
        EXPECT_EQ(fr[7][4], width == 5 ? 74 : 0);
        EXPECT_EQ(fr[8][4], version >= 9 ? 84 : 0);
    }
}

TEST_F(TrnBlocks, ConductivityGeneralLayout) {
    // The counts "2 1" are dilute numerator and denominator rows, and "2 0" are background rows.
    // Rows are numbered straight through: numerator 1-2, denominator 3, background 4-5. So tcxn[3]
    // is the denominator row, and index 5 is the last background row.
    BlockFile f(
        "100\n400\n50000\n15\n"
        "2 1\n1.0 1.0\n-0.0105 0.0\n8.0e-5 1.0\n1.0 0.0\n"
        "2 0\n1.0 5.05 1.0\n0.0037 0.0 1.0 0\n0.0105 0.0 2.0 2\nTK3\n");
    RDTCXM(f.unit, kSlot, "TC1", code_, msg_);
    ASSERT_EQ(code_, 0) << msg_;
    const TcxModel& m = TCXCOEF.s[kSlot];
    EXPECT_EQ(TRNLIMS.tcx[kSlot].dmax, 15);
    EXPECT_EQ(m.ntcx0n, 2);
    EXPECT_EQ(m.ntcx0d, 1);
    EXPECT_EQ(m.ntcxbn, 2);
    EXPECT_EQ(m.tcxn[3], 1.0);
    EXPECT_EQ(m.tcxdb, 5.05);
    EXPECT_EQ(m.tcxd[5], 2.0);
    EXPECT_EQ(m.tcxl[5], 2.0);
    EXPECT_EQ(MODCODES.tcxtk[kSlot], "TK3");
}

// Denominator rows are read even without numerator rows; an empty background ends with the code.
TEST_F(TrnBlocks, ConductivityDenominatorOnlyAndEmptyBackground) {
    // Without numerator rows there is no dilute reducing line, so the two denominator rows follow
    // the counts directly and become rows 1 and 2. The counts "0 0" likewise leave out the
    // background's reducing line.
    BlockFile f("1\n2\n3\n4\n0 2\n5.0 1.0\n6.0 2.0\n0 0\nNUL\n");
    RDTCXM(f.unit, kSlot, "TC1", code_, msg_);
    ASSERT_EQ(code_, 0) << msg_;
    EXPECT_EQ(TCXCOEF.s[kSlot].tcxn[2], 6.0);
    EXPECT_EQ(TCXCOEF.s[kSlot].tcxt0, 0.0);
    EXPECT_EQ(MODCODES.tcxtk[kSlot], "NUL");
}

TEST_F(TrnBlocks, Tc2ReadsEnhancementRowsOnlyWithAnEnhancement) {
    // Row r holds the value r. The first 13 rows stand before the enhancement code and rows 14 to
    // 30 after it.
    std::string base = "1\n2\n3\n4\nCI0\n";
    for (int r = 1; r <= 13; ++r) base += std::to_string(r) + "\n";
    std::string extra;
    for (int r = 14; r <= 30; ++r) extra += std::to_string(r) + "\n";
    {
        BlockFile f(base + "NUL\n#END\n");
        RDTCXM(f.unit, kSlot, "TC2", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        // With "NUL" the reader must stop at once; if it went on to look for the 17 enhancement
        // rows it would swallow this line.
        EXPECT_EQ(f.nextLine(), "#END");
    }
    BlockFile f(base + "TK2\n" + extra + "#END\n");
    RDTCXM(f.unit, kSlot, "TC2", code_, msg_);
    ASSERT_EQ(code_, 0) << msg_;
    EXPECT_EQ(MODCODES.tcxci[kSlot], "CI0");
    EXPECT_EQ(TCXCOEF.s[kSlot].tcxn[30], 30);
    EXPECT_EQ(f.nextLine(), "#END");
}

TEST_F(TrnBlocks, Tc5SetsReplaceTheHeaderValues) {
    for (int sets : {0, 1}) {
        SCOPED_TRACE(sets);
        // The header gives sigma 0.5 and the closing value 0.01. With no sets these values
        // themselves become set 1; with one set, its row of five numbers takes their place.
        std::string text = "1\n2\n3\n4\n0.5\n300\n0.2 0.1 0.01\n" + std::to_string(sets) + "\n";
        if (sets) text += "0.6 310 0.3 0.2 0.02\n";
        BlockFile f(text + "TK3\n");
        RDTCXM(f.unit, kSlot, "TC5", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        EXPECT_EQ(TCXCOEF.s[kSlot].tc5set[1].sigma, sets ? 0.6 : 0.5);
        EXPECT_EQ(TCXCOEF.s[kSlot].tc5set[1].kappa, sets ? 0.02 : 0.01);
    }
}

TEST_F(TrnBlocks, EnhancementBlocks) {
    {
        // The 9 in the counts announces nine single-number rows after the reducing line; the
        // eighth is 5e-10.
        BlockFile f("1\n2\n3\n4\n9 0 0\n1.0 1.0 1.0\n0.63\n1.239\n1.03\n0\n0\n1.94e-10\n0.0496\n5e-10\n561.3\n");
        RDTCXC(f.unit, kSlot, "TK3", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        EXPECT_EQ(TKCOEF.s[kSlot].tktmin, 1);
        EXPECT_EQ(TKCOEF.s[kSlot].ntka, 9);
        EXPECT_EQ(TKCOEF.s[kSlot].tklr, 1.0);
        EXPECT_EQ(TKCOEF.s[kSlot].tkc1[8], 5e-10);
    }
    {
        // The reducing line of this layout has four numbers instead of three: the second goes to
        // tkx2, which moves tkdr to the third place.
        BlockFile f("1\n2\n3\n4\n1 0 0\n300 0.5 4.0 2.0\n7.0\n");
        RDTCXC(f.unit, kSlot, "TK4", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        EXPECT_EQ(TKCOEF.s[kSlot].tkx2, 0.5);
        EXPECT_EQ(TKCOEF.s[kSlot].tkdr, 4.0);
    }
    {
        // The two kinds of rows share one numbering, so the row of the third count is stored at
        // index 2, behind the single row of the first. Its columns mix coefficients and exponents:
        // in "7 8 2 9 3 1" the third, fourth and fifth go to tki2, tkc3 and tki3.
        BlockFile f("1\n2\n3\n4\n1 0 1\n-1 1 1\n1 2 3 4 5 6\n2 3\n7 8 2 9 3 1\n");
        RDTCXC(f.unit, kSlot, "TK1", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        EXPECT_EQ(TKCOEF.s[kSlot].tktr, -1);
        EXPECT_EQ(TKCOEF.s[kSlot].tkc5[1], 5);
        EXPECT_EQ(TKCOEF.s[kSlot].tki2[2], 2);
        EXPECT_EQ(TKCOEF.s[kSlot].tkc3[2], 9);
        EXPECT_EQ(TKCOEF.s[kSlot].tki3[2], 3);
    }
    {
        // TK6 with counts 0 and 3: the pair line is read, no values are stored.
        BlockFile f("1\n2\n3\n4\n0 3\n1.0 2.0\n#END\n");
        RDTCXC(f.unit, kSlot, "TK6", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        EXPECT_EQ(f.nextLine(), "#END");
    }
}

TEST_F(TrnBlocks, CollisionIntegralBlocks) {
    {
        // The four lines before the count are passed over without being read as numbers, so
        // letters there do no harm.
        BlockFile f("a\nb\nc\nd\n3\n0.355 0\n-0.464 1\n0.0257 2\n");
        RDCINT(f.unit, kSlot, "CI1", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        EXPECT_EQ(CICOEF.s[kSlot].count1, 3);
        EXPECT_EQ(CICOEF.s[kSlot].b[2], -0.464);
        EXPECT_EQ(CICOEF.s[kSlot].nexp[3], 2);
    }
    BlockFile f("a\nb\nc\nd\n2\n1.5\n-0.5\n");
    RDCINT(f.unit, kSlot, "CI2", code_, msg_);
    ASSERT_EQ(code_, 0) << msg_;
    EXPECT_EQ(CICOEF.s[kSlot].count2, 2);
    EXPECT_EQ(CICOEF.s[kSlot].c[2], -0.5);
    // A row with a single number leaves its second value at 0.
    EXPECT_EQ(CICOEF.s[kSlot].c2[2], 0);
}

// Every clear empties the enhancement and collision-integral slots read since the one before.
TEST_F(TrnBlocks, EachClearEmptiesTheSlotsReadSince) {
    for (int round = 0; round < 2; ++round) {
        BlockFile tk("1\n2\n3\n4\n1 0 1\n-1 1 1\n1 2 3 4 5 6\n2 3\n7 8 2 9 3 1\n");
        RDTCXC(tk.unit, kSlot, "TK1", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        BlockFile ci("a\nb\nc\nd\n3\n0.355 0\n-0.464 1\n0.0257 2\n");
        // The second round reads another slot, 4 instead of 3, while the enhancement block goes to
        // slot 3 again. A clear that worked once, or for one slot, would be caught. The fields
        // checked below are ones these blocks fill with values other than 0.
        RDCINT(ci.unit, kSlot + round, "CI1", code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        clearTrnCoef();
        for (int k = 0; k <= kMaxSlot; ++k) {
            const TkModel& t = TKCOEF.s[k];
            EXPECT_TRUE(t.tktmin == 0 && t.tktr == 0 && t.ntka == 0 && t.ntkc == 0 && t.tkc1[1] == 0 && t.tki2[2] == 0)
                << round << " TK slot " << k;
            const CollisionSet& c = CICOEF.s[k];
            EXPECT_TRUE(c.count1 == 0 && c.b[2] == 0 && c.nexp[3] == 0) << round << " CI slot " << k;
        }
    }
}

// Builds a block whose lines depend on the version: from version 10 on there is a dilute code, and
// a factor line follows it unless the code is NUL or ZRF. The counts "2 3 0" announce 2 + 3 = 5
// viscosity rows, and "0 0 0" no conductivity rows.
std::string ecsBlock(bool versionTen, const std::string& dilute) {
    std::string s = "100\n400\n50000\n15\nFEQ R134A.FLD\nVS1\nTC1\n";
    if (versionTen) s += dilute + "\n";
    if (versionTen && dilute != "NUL" && dilute != "ZRF") s += "1.1\n";
    s += "1\n0.41\n289.6\n2\n4.3e-4 0 0 0\n1.7e-6 1 0 0\n2 3 0\n";
    s += "0.79 0 0 0\n0.05 0 1 0\n0.5 0.2 0 0\n1.1 0 0 0\n1.2 0 1 0\n";
    return s + "0 0 0\nTK3\n";
}

TEST_F(TrnBlocks, EcsBlockFillsDataAndReferenceCodes) {
    BlockFile f(ecsBlock(true, "CE1"));
    std::string ref, refcode;
    RDECSM(f.unit, kSlot, ref, refcode, code_, msg_);
    ASSERT_EQ(code_, 0) << msg_;
    EXPECT_EQ(rtrim(ref), "R134A.FLD");
    EXPECT_EQ(refcode, "FEQ");
    const EcsTransport& e = ECSTRN.s[kSlot];
    EXPECT_EQ(TRNLIMS.ecs[kSlot].tmax, 400);
    EXPECT_EQ(e.dilfac, 1.1);
    EXPECT_EQ(e.ljmode, 1);
    EXPECT_EQ(e.epsk, 289.6);
    EXPECT_EQ(e.nfint, 2);
    // Terms count from 1 and columns from 0, so this is the second number of the second term,
    // "1.7e-6 1 0 0".
    EXPECT_EQ(e.fint[2][1], 1);
    EXPECT_EQ(e.visc.n, 2);
    EXPECT_EQ(e.visc.m, 3);
    EXPECT_EQ(e.visc.rows[3][1], 0.2);  // the limit row
    EXPECT_EQ(e.visc.rows[5][2], 1);
    EXPECT_EQ(e.cond.n, 0);
    EXPECT_EQ(e.tkecs, "TK3");
    // The codes of the reference fluid must arrive in two slots, the one kMaxComp above the
    // component's own and the last one.
    for (int s : {kMaxComp + kSlot, kMaxSlot}) {
        EXPECT_EQ(MODCODES.eta[s], "VS1") << s;
        EXPECT_EQ(MODCODES.tcx[s], "TC1") << s;
    }
}

TEST_F(TrnBlocks, EcsDiluteFactorLinesFollowTheVersion) {
    const struct {
        double version;
        const char* code;
        double factor;
    } cases[] = {{9.0, "", 1.0}, {10.0, "NUL", 1.0}, {10.0, "ZRF", 1.0}, {10.0, "CE1", 1.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + c.code);
        FLDINFO.hfileversion[kSlot] = c.version;
        // The marker line shows that the reader took exactly the lines its version calls for.
        // Where the block has no factor line, the factor must still be set to 1, the neutral value
        // of a multiplier.
        BlockFile f(ecsBlock(c.version >= 10, c.code) + "#END\n");
        std::string ref, refcode;
        RDECSM(f.unit, kSlot, ref, refcode, code_, msg_);
        ASSERT_EQ(code_, 0) << msg_;
        EXPECT_EQ(ECSTRN.s[kSlot].dilfac, c.factor);
        EXPECT_EQ(f.nextLine(), "#END");
    }
}

// A bad block stops its reader with 102 naming the slot and its fluid: counts beyond the
// tables, the end of the file inside the block, a letter in a number.
TEST_F(TrnBlocks, BadBlocksGiveError102) {
    auto repeat = [](const std::string& line, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += line;
        return s;
    };
    const std::string lim = "1\n2\n3\n4\n";
    // Several limits apply to sums, so the single counts may look harmless: 1 + 60 + 41 = 102
    // viscosity terms against 100, 30 + 11 = 41 conductivity rows against 40, and 8 + 3 = 11 ECS
    // rows against 10. The last case has the letter O inside "3O0".
    const struct {
        const char* name;
        const char* reader;
        const char* code;
        std::string text;
    } cases[] = {
        {"viscosity terms over 100", "ETA", "VS1",
         lim + "1\nCI1\n0.4\n300\n1 1\n0.2 0.5\n60\n300 0.06\n" + repeat("1.0 0.0\n", 60) + "0 41 0 0 0 0\n300 5 1\n" +
             repeat("1 0 1 0 0\n", 41) + "NUL\n"},
        {"negative viscosity count", "ETA", "VS1", lim + "-1\n"},
        {"Chung rows over 9", "ETA", "VS5", lim + "0\n0\n0.2 0.1 0.01\n10\n" + repeat("1 2 3 4 5\n", 10) + "NUL\n"},
        {"viscosity ends early", "ETA", "VS1", lim + "1\nCI1\n0.4\n300\n1 1\n0.2 0.5\n2\n300 0.06\n-19 0\n"},
        {"viscosity code line missing", "ETA", "VS1", lim + "0\n0\n0 0 0 0 0 0\n300 5 1\n"},
        {"letter in a viscosity number", "ETA", "VS1", lim + "1\nCI1\n0.4x\n"},
        {"conductivity rows over 40", "TCX", "TC1", lim + "30 11\n"},
        {"conductivity background over the rest", "TCX", "TC1", lim + "30 0\n1 1\n" + repeat("1 0\n", 30) + "11 0\n"},
        {"TC5 sets over 10", "TCX", "TC5", lim + "0.5\n300\n0.2 0.1 0.01\n11\n"},
        {"conductivity ends early", "TCX", "TC1", lim + "2 0\n1 1\n1 0\n"},
        {"letter in a conductivity count", "TCX", "TC1", lim + "2 a\n"},
        {"enhancement rows over 40", "TK", "TK3", lim + "41 0 0\n"},
        {"TK1 rows over 40", "TK", "TK1", lim + "30 0 11\n"},
        {"enhancement ends early", "TK", "TK3", lim + "9 0 0\n1 1 1\n0.63\n"},
        {"TK6 values over 40", "TK", "TK6", lim + "41 0\n"},
        {"collision-integral terms over 15", "CI", "CI1", lim + "16\n"},
        {"collision integral ends early", "CI", "CI1", lim + "3\n0.355 0\n-0.464 1\n"},
        {"collision integral runs into the next block", "CI", "CI1", lim + "3\n0.355 0\n-0.464 1\n#TCX\nTC1\n"},
        {"letter in a collision-integral exponent", "CI", "CI1", lim + "1\n0.355 x\n"},
        {"ECS viscosity rows over 10", "ECS", "", lim + "FEQ R134A.FLD\nVS1\nTC1\nNUL\n1\n0.4\n300\n0\n8 3 0\n"},
        {"ECS fint terms over 10", "ECS", "", lim + "FEQ R134A.FLD\nVS1\nTC1\nNUL\n1\n0.4\n300\n11\n"},
        {"ECS ends early", "ECS", "", lim + "FEQ R134A.FLD\nVS1\nTC1\nNUL\n1\n0.4\n"},
        {"letter in an ECS number", "ECS", "", lim + "FEQ R134A.FLD\nVS1\nTC1\nNUL\n1\n0.4\n3O0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes what the previous case stored. The fluid name from SetUp has to survive this,
        // because the expected message quotes it.
        resetTransportData();
        BlockFile f(c.text);
        // Selects the reader. A new case must use one of the five tags below: with another tag no
        // reader runs and code_ keeps the 102 of the case before.
        const std::string r = c.reader;
        if (r == "ETA") RDETAM(f.unit, kSlot, c.code, code_, msg_);
        if (r == "TCX") RDTCXM(f.unit, kSlot, c.code, code_, msg_);
        if (r == "TK") RDTCXC(f.unit, kSlot, c.code, code_, msg_);
        if (r == "CI") RDCINT(f.unit, kSlot, c.code, code_, msg_);
        std::string ref, refcode;
        if (r == "ECS") RDECSM(f.unit, kSlot, ref, refcode, code_, msg_);
        EXPECT_EQ(code_, 102);
        EXPECT_TRUE(rtrim(msg_).starts_with(
            "[SETUP error 102] Error in file or premature end of file for component 3: testfluid; "))
            << msg_;
        // The message also has to say where reading stopped; the line number itself is not
        // compared.
        EXPECT_NE(msg_.find("block.fld, line "), std::string::npos) << msg_;
    }
}

// Counts that were refused are not left standing for the computations to trust.
TEST_F(TrnBlocks, RefusedCountsAreNotStored) {
    BlockFile f("1\n2\n3\n4\n16\n");
    // Plants an older set of 2 terms in the slot. After the refusal the count must be 0, neither
    // the refused 16 nor the earlier 2.
    CICOEF.used[kSlot] = true;
    CICOEF.s[kSlot].count1 = 2;
    RDCINT(f.unit, kSlot, "CI1", code_, msg_);
    EXPECT_EQ(code_, 102);
    EXPECT_EQ(CICOEF.s[kSlot].count1, 0);
}

TEST_F(TrnBlocks, ClosedUnitReadsNothing) {
    // A unit with no file behind it is not an error: the reader returns code 0 and leaves the slot
    // as it was, which the planted 7 makes visible.
    recio::InFile none;
    ETACOEF.s[kSlot].etasigma = 7;
    RDETAM(none, kSlot, "VS1", code_, msg_);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(ETACOEF.s[kSlot].etasigma, 7);
}

}  // namespace
}  // namespace veltrix::testing
