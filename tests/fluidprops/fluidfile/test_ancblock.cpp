/*
 * Writes small fluid-file blocks as text, has RDANCEQ read them into a slot and compares what
 * lands in ANCCOEF with the numbers in the text. Reading goes on from the current position of the
 * unit, so a marker line such as NEXT shows where the reader stopped; a line too many or too few
 * would throw off the block that follows. The library areas are global, so the fixture names the
 * slot before a test and clears the name afterwards.
 */
#include <string>

#include "core/fldinfo.h"

#include "fluidfile/ancblock.h"

#include "fluidprops/block_file.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using testing::BlockFile;

// The expected error text quotes both the slot and its name ("component 3: R134A"), so a change of
// either must be made there too.
constexpr int kSlot = 3;

// The four lines that open every ancillary block (the reader does not interpret them).
const std::string kHead =
    "Reference line of the correlation\n"
    "?\n"
    "!```````````````````````````````````\n"
    "0. 1000. 0. 0.    !limits\n";

class AncBlockTest : public testing::LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        FLDINFO.hname[kSlot] = "R134A";
    }
    void TearDown() override {
        FLDINFO.hname[kSlot].clear();
        LibTest::TearDown();
    }

    void read(BlockFile& f, int kind, int slot = kSlot) { RDANCEQ(f.unit, slot, kind, errcode, errmsg); }

    // Starts at -1, which no test expects, so that a read that left the code unset could not pass
    // as a success.
    int errcode = -1;
    std::string errmsg;
};

// The counts 3 2 1 add up to six, but only three term lines follow: a reader that summed the
// groups would take NEXT for a term and fail. The comma after 2.7146 has to count as a separator.
TEST_F(AncBlockTest, VapourPressureReadsOnlyTheFirstGroup) {
    BlockFile f(kHead +
                "374.21   4059.28     !reducing parameters\n"
                "3 2 1 0 0 0          !number of terms\n"
                "-7.7513   1.0\n"
                " 2.7146,  1.5        !comma\n"
                "-3.0009   2.8\n"
                "NEXT\n");
    read(f, kAncPS);
    EXPECT_EQ(errcode, 0);
    EXPECT_TRUE(isblank(errmsg));
    EXPECT_EQ(f.nextLine(), "NEXT");
    const AncEquation& q = ANCCOEF.ps[kSlot];
    EXPECT_EQ(q.tr, 374.21);
    EXPECT_EQ(q.xr, 4059.28);
    EXPECT_EQ(q.n1, 3);
    EXPECT_EQ(q.n2, 2);
    EXPECT_EQ(q.n3, 1);
    EXPECT_EQ(q.coef[2], 2.7146);
    EXPECT_EQ(q.expo[3], 2.8);
    EXPECT_EQ(ANCCOEF.pl[kSlot].n1, 0);  // each kind has its own record
}

// The groups are stored one after another: with counts 2 1 1 the only term of the third group
// becomes coef[4].
TEST_F(AncBlockTest, MeltingLineReadsAllThreeGroups) {
    BlockFile f(kHead + "169.85 0.3896\n2 1 1\n5.0e8 0.0\n-5.0e8 1.5\n1.0 2.0\n0.5 1.0\nNEXT\n");
    read(f, kAncMLT);
    EXPECT_EQ(errcode, 0);
    EXPECT_EQ(f.nextLine(), "NEXT");
    const AncEquation& q = ANCCOEF.mlt[kSlot];
    EXPECT_EQ(q.n1 + q.n2 + q.n3, 4);
    EXPECT_EQ(q.coef[1], 5.0e8);
    EXPECT_EQ(q.expo[2], 1.5);
    EXPECT_EQ(q.coef[4], 0.5);
}

// Without the skip, 374.21 would be taken for the first coefficient in place of 0.06016.
TEST_F(AncBlockTest, SurfaceTensionSkipsTheLineAfterItsCount) {
    BlockFile f(kHead + "2       !terms\n374.21  !Tc, not read\n0.06016 1.26\n-0.0198 2.0\nNEXT\n");
    read(f, kAncSTN);
    EXPECT_EQ(errcode, 0);
    EXPECT_EQ(f.nextLine(), "NEXT");
    const SurfaceTensionFit& s = ANCCOEF.stn[kSlot];
    EXPECT_EQ(s.n, 2);
    EXPECT_EQ(s.a[1], 0.06016);
    EXPECT_EQ(s.e[2], 2.0);
}

// With counts 1 1 0 1 the third term belongs to the fourth group, whose count is n[3]: counts and
// reducing values are indexed from 0, terms from 1.
TEST_F(AncBlockTest, DielectricTermsRunThroughTheFourGroups) {
    BlockFile f(kHead + "273.16 1000.0 1.0\n1 1 0 1\n3.5 0 1 0\n1.2, 1, 1, 0\n0.3 2 2 1  !last\nNEXT\n");
    read(f, kAncDE);
    EXPECT_EQ(errcode, 0);
    EXPECT_EQ(f.nextLine(), "NEXT");
    const DielectricFit& d = ANCCOEF.de[kSlot];
    EXPECT_EQ(d.red[2], 1.0);
    EXPECT_EQ(d.terms(), 3);
    EXPECT_EQ(d.n[3], 1);
    EXPECT_EQ(d.coef[3], 0.3);
    EXPECT_EQ(d.et[3], 2.0);
    EXPECT_EQ(d.ed[3], 2.0);
    EXPECT_EQ(d.ep[3], 1.0);
}

TEST_F(AncBlockTest, SlotWithoutARecordConsumesItsBlockAndUnknownKindReadsNothing) {
    BlockFile f(kHead + "126.2 3395.8\n1 0 0\n-6.1 1.0\nNEXT\n");
    read(f, kAncPS, 21);
    EXPECT_EQ(errcode, 0);
    EXPECT_EQ(f.nextLine(), "NEXT");

    BlockFile g("FIRST\n");
    read(g, 9);
    EXPECT_EQ(errcode, 0);
    EXPECT_EQ(g.nextLine(), "FIRST");
}

TEST_F(AncBlockTest, MalformedTermKeepsTheTermsBeforeIt) {
    // A planted value: it must survive, because reading stops at the bad second line and never
    // reaches the third.
    ANCCOEF.dl[kSlot].coef[3] = 7.0;
    BlockFile f(kHead + "374.21 5.017\n3 0 0\n1.8 0.3\n0.9 x\n0.5 2.0\n");
    read(f, kAncDL);
    EXPECT_EQ(errcode, 102);
    EXPECT_EQ(ANCCOEF.dl[kSlot].coef[1], 1.8);
    EXPECT_EQ(ANCCOEF.dl[kSlot].coef[3], 7.0);
}

TEST_F(AncBlockTest, UnreadableOrOversizedBlocksGiveError102) {
    struct Case {
        const char* what;
        int kind;
        std::string text;
    };
    // Nine complete term lines follow the count, so the capacity check is the reason for the error
    // and not the end of the file.
    std::string nine = kHead + "100 1\n9 0 0\n";
    for (int k = 0; k < 9; ++k) nine += "1.0 1.0\n";
    const Case cases[] = {
        {"end of file in the head", kAncPS, "line 1\nline 2\n"},
        {"malformed reducing line", kAncPS, kHead + "374.21 Pc\n1 0 0\n1.0 1.0\n"},
        {"count line short", kAncPS, kHead + "374.21 4059.28\n3   !terms\n1 1\n1 1\n1 1\n"},
        {"end of file in the terms", kAncDV, kHead + "374.21 5.017\n2 0 0\n1.0 1.0\n"},
        {"nine vapour-pressure terms", kAncPS, nine},
        {"melting groups beyond eight", kAncMLT, kHead + "169.85 0.39\n4 3 2\n"},
        {"negative melting group", kAncSBL, kHead + "169.85 0.39\n2 -1 0\n1 1\n1 1\n"},
        {"six surface-tension terms", kAncSTN, kHead + "6\n\n"},
        {"end of file at the skipped line", kAncSTN, kHead + "1\n"},
        {"dielectric groups beyond fifteen", kAncDE, kHead + "273.16 1000 1\n8 8 0 0\n"},
        {"dielectric term short", kAncDE, kHead + "273.16 1000 1\n1 0 0 0\n3.5 0 1\n"},
    };
    for (const Case& k : cases) {
        // Each case starts from a reset library, so counts left by the case before cannot affect
        // the checks below; the slot then needs its name again for the message.
        testing::resetLibraryState();
        FLDINFO.hname[kSlot] = "R134A";
        BlockFile f(k.text);
        read(f, k.kind);
        EXPECT_EQ(errcode, 102) << k.what;
        EXPECT_TRUE(rtrim(errmsg).starts_with(
            "[SETUP error 102] Error in file or premature end of file for component 3: R134A; "))
            << k.what << ": " << errmsg;
        EXPECT_NE(errmsg.find("block.fld, line "), std::string::npos) << errmsg;
        // A rejected block must not leave a count above the capacity of its arrays, or a negative
        // one, for later loops over the terms.
        EXPECT_LE(ANCCOEF.ps[kSlot].n1, kMaxAncTerms) << k.what;
        EXPECT_LE(ANCCOEF.mlt[kSlot].n1 + ANCCOEF.mlt[kSlot].n2 + ANCCOEF.mlt[kSlot].n3, kMaxAncTerms) << k.what;
        EXPECT_GE(ANCCOEF.sbl[kSlot].n2, 0) << k.what;
        EXPECT_LE(ANCCOEF.stn[kSlot].n, kMaxStnTerms) << k.what;
        EXPECT_LE(ANCCOEF.de[kSlot].terms(), kMaxDeTerms) << k.what;
    }
}

}  // namespace
}  // namespace veltrix
