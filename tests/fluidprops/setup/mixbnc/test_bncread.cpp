/*
 * Checks the two readers of the binary-parameter file on text held in memory: RDBNC, which fills
 * the table of pair records, and RDMIX, which fills the table of model definitions. ReaderTest
 * attaches the unit to a string stream and runs one reader, and the tests then look at BNCPAIRS,
 * the loaded marks and the message. Bad input runs through two parameterised suites built on
 * ReadFailure, which expect an exact code and message and a mark still at 0. The table limits are
 * tried at the last size that fits and one beyond it.
 */
#include <sstream>

#include "fluidfile/bncread.h"
#include "fluidfile/fldident.h"

#include "fluidprops/setup/mixbnc/bnc_fixture.h"

namespace veltrix {
namespace {

using testing::BncTest;
using testing::kModels;
using testing::lines;

// The file from its third line on, as the readers get it after the header lines.
class ReaderTest : public BncTest {
protected:
    void attach(const std::string& text) {
        in_.str(text);
        unit_.attach(in_, "T.BNC");
    }
    // Returns the code for a one-line check; the message stays in msg_, and unit_ stays where the
    // reader stopped, so a test can read on from there.
    int rdbnc(const std::string& text) {
        attach(text);
        RDBNC(unit_, code_, msg_);
        return code_;
    }
    int rdmix(const std::string& text) {
        attach(text);
        RDMIX(unit_, code_, msg_);
        return code_;
    }
    std::istringstream in_;
    recio::InFile unit_;
};

const std::string kOpen = lines({"some text", "@BNC", "BNC binary pairs", "?about", "!"});

int num(const char* hash) { return CASPARSE(hash, 8); }

TEST_F(ReaderTest, PairRecordsAsWritten) {
    ASSERT_EQ(rdbnc(kOpen +
                    lines({
                        "?alpha",
                        "?beta",
                        "?#not part of the text",
                        "1A000001/1A000002 TR1 1.0, 2.0 3.0 4.0 5.0 6.0",
                        "TC7 1 2 3 4 5 6",
                        "VCX 7 8 9 10 11 12",
                        "PR1 0.05",
                        "ST1 0.1 0.2 0.3 0.4 0.5 0.6",
                        "TRN 1 2 3 4 5 6 7 8 9",
                        "!",
                        "?only for the second",
                        "  1A000001 / 1A000003   ",
                        "  GG1 1 2 3 4 5 6",
                        "KW0 7 8 9 10 11 12",
                        "",
                        "1A000002/1A000003",
                        "KW0 7 8 9 10 11 12",
                        "GG1 1 2 3 4 5 6 / 99",
                        "",
                        "!",
                        "",
                    }) +
                    kModels),
              0)
        << msg();
    const BncpairsArea& b = BNCPAIRS;
    EXPECT_EQ(MIXSEL.ihmxbnc, 1);
    ASSERT_EQ(b.nbncrec, 3);
    // The reader stops before the model section and leaves its heading unread, so the next reader
    // finds "#MXM" as its first line.
    std::string next;
    ASSERT_TRUE(unit_.readRecord(next));
    EXPECT_EQ(next, "#MXM");

    const BncRecord& r1 = b.rec[1];
    EXPECT_EQ(r1.f1, num("1A000001"));
    EXPECT_EQ(r1.f2, num("1A000002"));
    // The "?" lines are joined with a carriage return and a line feed, and the line that begins
    // with "?#" is left out.
    EXPECT_EQ(rtrim(r1.href), "alpha\r\nbeta");
    EXPECT_EQ(rtrim(r1.hmodel), "TR1");
    EXPECT_EQ(r1.m1, 3);
    EXPECT_EQ(r1.m2, 3);
    EXPECT_EQ(r1.par, (Six{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r1.tc, (Six{0, 1, 2, 3, 4, 5, 6}));
    // The mark is the third character of the code less '0': "TC7" gives 7, and "VCX" gives 88 - 48
    // = 40, so a letter is kept as a larger number.
    EXPECT_EQ(r1.itcmark, 7);
    EXPECT_EQ(r1.ivcmark, 'X' - '0');
    EXPECT_EQ(r1.pr[1], 0.05);
    EXPECT_EQ(r1.st[6], 0.6);
    EXPECT_EQ(r1.trn[9], 9);
    EXPECT_EQ(r1.igergvar, 0);

    // "GG" before the main line: the main line stands, the GERG-2008 values wait.
    const BncRecord& r2 = b.rec[2];
    EXPECT_EQ(r2.f2, num("1A000003"));
    EXPECT_EQ(rtrim(r2.href), "only for the second");
    EXPECT_EQ(rtrim(r2.hmodel), "KW0");
    EXPECT_EQ(r2.m1, 3000);
    EXPECT_EQ(r2.m3, 3000);
    EXPECT_EQ(r2.m4, 3000);
    // Unlike the TC and VC marks this is the character itself, 49 for '1'; it is 0 in the first
    // record, which has no "GG" line.
    EXPECT_EQ(r2.igergvar, '1');
    EXPECT_EQ(r2.gpar, (Six{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(r2.par, (Six{0, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(r2.tc, Six{});

    // The other way round the "GG" line is the last model line; "/" ends its numbers.
    const BncRecord& r3 = b.rec[3];
    EXPECT_TRUE(isblank(r3.href));
    EXPECT_EQ(rtrim(r3.hmodel), "GG1");
    EXPECT_EQ(r3.m1, 0);
    EXPECT_EQ(r3.m2, 0);
    EXPECT_EQ(r3.m3, 3000);
    EXPECT_EQ(r3.par, (Six{0, 1, 2, 3, 4, 5, 6}));

    // Loaded: a second call reads nothing.
    attach("");
    RDBNC(unit_, code_, msg_);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(b.nbncrec, 3);
}

// A number that cannot be converted ends its line quietly; a 21st data line is dropped.
TEST_F(ReaderTest, UnreadableNumberAndDataLineLimit) {
    std::vector<std::string> rec = {"1A000001/1A000002", "TC5 1 2 x 4 5 6", "PR1 abc"};
    for (int n = 3; n <= 20; ++n) rec.push_back("XR0 1 1 1 1 0 0");
    rec.push_back("LJ6 5 5 5 5 5 5");
    rec.push_back("1A000001/1A000003 KW0 1 1 1 1 1 0");
    rec.push_back("");
    ASSERT_EQ(rdbnc(kOpen + lines(rec) + kModels), 0) << msg();
    const BncRecord& r = BNCPAIRS.rec[1];
    // Reading stops at "x", so the 4, 5 and 6 behind it are lost too, and the mark stays 0
    // although the code was TC5.
    EXPECT_EQ(r.tc, (Six{0, 1, 2, 0, 0, 0, 0}));
    EXPECT_EQ(r.itcmark, 0);
    EXPECT_EQ(r.pr[1], 0);
    EXPECT_EQ(rtrim(r.hmodel), "XR0");
    EXPECT_EQ(r.m1, 4000);
    // The line after the dropped one begins the next record.
    EXPECT_EQ(BNCPAIRS.nbncrec, 2);
    EXPECT_EQ(rtrim(BNCPAIRS.rec[2].hmodel), "KW0");
}

struct ReadFailure {
    const char* name;
    std::string text;
    int code;
    std::string message;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of raw
// bytes, so it must stay in the namespace of ReadFailure.
void PrintTo(const ReadFailure& c, std::ostream* os) { *os << c.name; }

class RdbncFailure : public ReaderTest, public ::testing::WithParamInterface<ReadFailure> {};

// The mark must be 0 after a failure, because a reader that finds it set reads nothing, and a
// half-filled table would pass for a loaded one.
TEST_P(RdbncFailure, NothingMarkedLoaded) {
    const ReadFailure& c = GetParam();
    EXPECT_EQ(rdbnc(c.text), c.code);
    EXPECT_EQ(msg(), c.message);
    EXPECT_EQ(MIXSEL.ihmxbnc, 0);
}

// The n records name the same pair, and each still gets its own row, so the count alone decides
// whether the table overflows. A record takes two lines, itself and the blank line that ends it.
std::string manyRecords(int n) {
    std::string s = kOpen;
    for (int k = 1; k <= n; ++k) s += "1A000001/1A000002 XR0 1 1 1 1 0 0\n\n";
    return s + kModels;
}

// The documented text, then the file, the line, what was expected there and what stands there.
const std::string k118 = "[RDBNC error 118] Error in reading mixture file. T.BNC, line ";
const std::string k125 =
    "[RDBNC error 125] A parameter of the quadratic mixing rule is outside its range (reducing "
    "parameters above 0 and at most 10, the others at most 1000 in size) in the binary-parameter "
    "file T.BNC, ";

INSTANTIATE_TEST_SUITE_P(
    Cases, RdbncFailure,
    ::testing::Values(
        ReadFailure{"NoPairSection", lines({"x", "#MXM"}), 118,
                    k118 + "3: the \"#BNC\" pair section expected, found the end of the file"},
        ReadFailure{"EndBeforePairs", lines({"#END", "#BNC", "BNC", "!"}), 118,
                    k118 + "1: the \"#BNC\" pair section expected, found \"#END\""},
        ReadFailure{"NoModelSection", kOpen + lines({"1A000001/1A000002 XR0 1 1 1 1 0 0", ""}), 118,
                    k118 + "8: a pair record or the \"#MXM\" section expected, found the end of the file"},
        ReadFailure{"ShortDataLine", kOpen + lines({"1A000001/1A000002", "TC1 1 2 3", ""}) + kModels, 118,
                    k118 + "7: a code and 6 numbers expected, found \"TC1 1 2 3\""},
        ReadFailure{"BlankFirstDataLine", kOpen + lines({"1A000001/1A000002", "", "XR0 1 1 1 1 0 0"}) + kModels, 118,
                    k118 + "7: the record's first data line expected, found an empty line"},
        ReadFailure{"OldLayout", kOpen + lines({"1A000001/1A000002 GE0 1 1 1 1 0 0", ""}) + kModels, 907,
                    "[SETUP error 907] Old HMX.BNC file found, please obtain a new file for version 9.4.1 or "
                    "later."},
        ReadFailure{"MoreRecordsThanTheTable", manyRecords(kMaxBncRec + 1), 118,
                    k118 + std::to_string(5 + 2 * kMaxBncRec + 1) + ": the \"#MXM\" section after at most " +
                        std::to_string(kMaxBncRec) + " records expected, found \"1A000001/1A000002 XR0 1 1 1 1 0 0\""},
        ReadFailure{"NanParameter", kOpen + lines({"1A000001/1A000002 XR0 1 nan 1 1 0 0", ""}) + kModels, 123,
                    "[RDBNC error 123] A pair parameter is not a finite number in the "
                    "binary-parameter file T.BNC, line 6: XR0 1 nan 1 1 0 0"},
        ReadFailure{"InfiniteCriticalLine", kOpen + lines({"1A000001/1A000002", "TC1 1 2 3 inf 5 6", ""}) + kModels,
                    123,
                    "[RDBNC error 123] A pair parameter is not a finite number in the "
                    "binary-parameter file T.BNC, line 7: TC1 1 2 3 inf 5 6"},
        // Text ends a line's values without a read error; the reducing parameters it left at 0
        // are still no mixture state.
        ReadFailure{"TextInReducingParameters", kOpen + lines({"1A000001/1A000002 KW0 1 abc 1 1 1 0", ""}) + kModels,
                    125, k125 + "line 6: KW0 1 abc 1 1 1 0"},
        ReadFailure{"HugeReducingParameter", kOpen + lines({"1A000001/1A000002 KW0 1 1e300 1 1 1 0", ""}) + kModels,
                    125, k125 + "line 6: KW0 1 1e300 1 1 1 0"},
        ReadFailure{"HugeDepartureFactor", kOpen + lines({"1A000001/1A000002 KW0 1 1 1 1 -1e300 0", ""}) + kModels, 125,
                    k125 + "line 6: KW0 1 1 1 1 -1e300 0"}),
    [](const ::testing::TestParamInfo<ReadFailure>& info) { return std::string(info.param.name); });

TEST_F(ReaderTest, FullTableOfRecordsFits) {
    EXPECT_EQ(rdbnc(manyRecords(kMaxBncRec)), 0) << msg();
    EXPECT_EQ(BNCPAIRS.nbncrec, kMaxBncRec);
}

// KF1 has the counts 2 4 1 0 0 1 3: two terms of four numbers, which the third count raises to
// five, and one last term of three. Term 2 therefore takes 6 7 and then 8 9 10 from the next line,
// and term 3 takes 11 12 13 and drops the 14. Lines before the first "#MXM" and after "#END" add
// no model.
TEST_F(ReaderTest, ModelDefinitions) {
    const std::string text = lines({"XX9 outside a definition", "#BNC", "#MXM", "KF1 kflag raises k1", "?one", "?two",
                                    "!", "n1       t1       d1       l1       x        y", "1, 2, 3, 4, 5, 6",
                                    " 2 4 1 0 0 1 3", " 1 2 3 4 5", " 6 7", " 8 9 10", " 11 12 13 14"}) +
                             kModels + "XR0 after END\n";
    ASSERT_EQ(rdmix(text), 0) << msg();
    const BncpairsArea& b = BNCPAIRS;
    EXPECT_EQ(b.ihmxmxm, 1);
    ASSERT_EQ(b.nmxm, 6);
    const MxmModel& d = b.mxm[1];
    EXPECT_EQ(d.hcode, "KF1");
    EXPECT_EQ(rtrim(d.htext), "KF1 kflag raises k1");
    EXPECT_EQ(d.htext.size(), kTextLen);
    EXPECT_EQ(d.hpname[1], "n1      ");
    EXPECT_EQ(rtrim(d.hpname[6]), "y");
    EXPECT_EQ(d.pdef, (Six{0, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(d.n1, 2);
    EXPECT_EQ(d.k1, 5);
    EXPECT_EQ(d.n3, 1);
    // A term runs on to the next line; every term starts on a new one.
    EXPECT_EQ(d.term[1][5], 5);
    EXPECT_EQ(d.term[2][1], 6);
    EXPECT_EQ(d.term[2][5], 10);
    EXPECT_EQ(d.term[3][1], 11);
    EXPECT_EQ(d.term[3][3], 13);
    EXPECT_EQ(d.term[3][4], 0);
    EXPECT_EQ(b.ixr0, 2);
    EXPECT_EQ(b.ilj6, 3);
    EXPECT_EQ(b.mxm[4].hcode, "KW0");
    EXPECT_EQ(b.mxm[4].term[2][4], 3);
}

class RdmixFailure : public ReaderTest, public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(RdmixFailure, NothingMarkedLoaded) {
    const ReadFailure& c = GetParam();
    EXPECT_EQ(rdmix(c.text), c.code);
    EXPECT_EQ(msg(), c.message);
    EXPECT_EQ(BNCPAIRS.ihmxmxm, 0);
}

std::string model(const std::string& counts, const std::vector<std::string>& terms = {},
                  const std::string& defaults = " 1 1 1 1 0 0", bool end = true) {
    std::vector<std::string> v = {"#MXM", "AB1 model", "!", "names", defaults, counts};
    v.insert(v.end(), terms.begin(), terms.end());
    if (end) v.push_back("#END");
    return lines(v);
}

std::string manyModels(int n) {
    std::string s;
    for (int m = 1; m <= n; ++m) s += lines({"#MXM", "AB1 model", "!", "names", " 1 1 1 1 0 0", " 0 0 0 0 0 0 0"});
    return s + "#END\n";
}

const std::string k118mix = "[RDMIX error 118] Error in reading mixture file. T.BNC, line ";
const std::string k102 = "[SETUP error 102] Error in file or premature end of file; T.BNC, line ";

// The counts are judged by their sums. In MoreRowsThanTheTable 10 + 6 + 5 = 21 rows exceed 20,
// although each group would fit alone. In MoreColumnsThanTheTable the third count raises 12
// columns to 13. Both are refused at the counts line, before the terms. In
// DeltaPowerBeyondTheTable the exponent named in the message is the fourth number of the term.
INSTANTIATE_TEST_SUITE_P(
    Cases, RdmixFailure,
    ::testing::Values(
        ReadFailure{"NoEnd", lines({"#MXM", "AB1 model", "!", "names", " 1 1 1 1 0 0", " 0 0 0 0 0 0 0"}), 118,
                    k118mix + "7: a model definition or the \"#END\" line expected, found the end of the file"},
        ReadFailure{"NoNamesLine", lines({"#MXM", "AB1 model", "!"}), 118,
                    k118mix + "4: the model line, comment lines and parameter names expected, found the end of "
                              "the file"},
        ReadFailure{"BadDefault", model(" 0 0 0 0 0 0 0", {}, " 1 x 1 1 0 0"), 102,
                    k102 + "5: 6 default parameter values expected, found \"1 x 1 1 0 0\""},
        ReadFailure{"MissingTerm", lines({"#MXM", "AB1 model", "!", "names", " 1 1 1 1 0 0", " 1 4 0 0 0 0 0"}), 102,
                    k102 + "7: the numbers of a term expected, found the end of the file"},
        ReadFailure{"MoreModelsThanTheTable", manyModels(kMaxMxm + 1), 118,
                    k118mix + std::to_string(6 * kMaxMxm + 1) + ": the \"#END\" line after at most " +
                        std::to_string(kMaxMxm) + " models expected, found \"#MXM\""},
        ReadFailure{"MoreRowsThanTheTable", model(" 10 4 0 6 7 5 9"), 118,
                    k118mix + "6: term counts within 20 rows of at most 12 numbers expected, found \"10 4 0 6 7 5 9\""},
        ReadFailure{"MoreColumnsThanTheTable", model(" 1 12 1 0 0 0 0", {std::string(13, '1')}), 118,
                    k118mix + "6: term counts within 20 rows of at most 12 numbers expected, found \"1 12 1 0 0 0 0\""},
        ReadFailure{"NegativeCount", model(" -1 4 0 0 0 0 0"), 118,
                    k118mix + "6: term counts within 20 rows of at most 12 numbers expected, found \"-1 4 0 0 0 0 0\""},
        ReadFailure{"DeltaPowerBeyondTheTable", model(" 1 4 0 0 0 0 0", {" 1 1 1 24"}), 118,
                    "[RDMIX error 118] Error in reading mixture file. T.BNC, model AB1, term 1: density exponent 24 "
                    "is not below 24."}),
    [](const ::testing::TestParamInfo<ReadFailure>& info) { return std::string(info.param.name); });

// The limits are met together: 10 + 5 + 5 = 20 rows, 12 columns, an exponent of 23 and, with the
// definitions added behind, kMaxMxm models. The first model must leave off its "#END", or reading
// would stop after it.
TEST_F(ReaderTest, LargestModelFits) {
    std::vector<std::string> terms(kTermRows, " 1 1 1 23 1 1 1 1 1 1 1 1");
    ASSERT_EQ(rdmix(model(" 10 12 0 5 12 5 12", terms, " 1 1 1 1 0 0", false) + manyModels(kMaxMxm - 1)), 0) << msg();
    EXPECT_EQ(BNCPAIRS.nmxm, kMaxMxm);
    EXPECT_EQ(BNCPAIRS.mxm[1].term[20][12], 1);
}

}  // namespace
}  // namespace veltrix
