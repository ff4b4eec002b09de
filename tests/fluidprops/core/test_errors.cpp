/*
 * Checks how library errors are recorded, saved and worded. RECERR notes a number and its inserts
 * in ERRSTATE and normally writes the caller's code and text at once; after wording was
 * suppressed, ERRTEXT can build the text later from those inserts. A separate saved slot in
 * ERRSTATE keeps one error until it is handed out, and KEEPERR settles which of two errors
 * survives. ERRSTATE and LIBFLAGS carry over from call to call, so the order of the calls within a
 * test matters.
 */
#include <gtest/gtest.h>

#include "core/libflags.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

using testing::LibTest;

class Errors : public LibTest {};

std::string rec(int number, int w, std::string_view name, std::string_view extra, double v1 = 0, double v2 = 0,
                double v3 = 0, int* code = nullptr) {
    // The odd code and the caller text show whether RECERR wrote to its outputs: a suppressed
    // error gives back "caller text" with the code set.
    int errcode = -12345;
    std::string errmsg = fixlen("caller text");
    RECERR(number, w, name, extra, v1, v2, v3, errcode, errmsg);
    if (code) *code = errcode;
    return std::string(rtrim(errmsg));
}

TEST_F(Errors, WordsRecordedErrorsWithInsertsAndFullStopRule) {
    // w picks among the texts of one number, or with 777 makes extra the whole text. The word in
    // the bracket then need not follow the sign: number 5 with 777 reads as a warning.
    struct Case {
        int number, w;
        const char* name;
        const char* extra;
        double v1, v2, v3;
        const char* text;
    } cases[] = {
        {124, 0, "SATT", "", 400, 0, 0,
         "[SATT error 124] Iteration for saturation state did not converge for T = 400.000 K."},
        {248, 0, "TP", "", 300, 1, 0,
         "[TPFLSH error 248] Single-phase iteration did not converge for T = 300.000 K and P = 1.00000 MPa."},
        // The body's closing ";" becomes "." once nothing follows it.
        {4, 1, "TPRHO", "", -1, 0, 0, "[TPRHO error 4] Pressure below zero: P = -1.00000 MPa."},
        // Value 3 exactly 0 prints as NA for the upper limit.
        {17, 0, "TP", "P", 50, 0.1, 0,
         "[TPFLSH error 17] Input value of 50.0000 MPa for P is outside limits: Pmin = 0.100000 MPa and Pmax = NA MPa."},
        {601, 0, "FLAGS", "ABC", 0, 0, 0, "[FLAGS error 601] Invalid input: ABC"},
        {-19, 0, "QMASS", "", 0, 0, 0, "[QMASS warning -19] Input quality out of range."},
        {5, 777, "MYROUT", "my own text", 0, 0, 0, "[MYROUT warning 5] my own text"},
    };
    for (const Case& c : cases) {
        int code = 0;
        EXPECT_EQ(rec(c.number, c.w, c.name, c.extra, c.v1, c.v2, c.v3, &code), c.text) << c.number;
        EXPECT_EQ(code, c.number);
    }
}

TEST_F(Errors, BlankNameRangeMessageKeepsItsSemicolon) {
    // Without a name there is no bracket and the closing semicolon stays, where the TPRHO case
    // above ends in a full stop.
    EXPECT_EQ(rec(2, 1, "", "", -0.5), " Density below zero: D = -0.500000 mol/L;");
}

TEST_F(Errors, NumberZeroClearsButKeepsSavedError) {
    int code = 0;
    // The third value doubles as a command here: kErrSave also puts the error into the saved slot,
    // which number 0 does not clear.
    rec(117, 2, "", "", 0, 0, kErrSave, &code);
    ASSERT_EQ(ERRSTATE.ierrsaved, 117);
    std::string msg = fixlen("x");
    RECERR(0, 0, "", "", 0, 0, 0, code, msg);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(isblank(msg));
    EXPECT_EQ(msg.size(), kTextLen);
    EXPECT_EQ(ERRSTATE.ierrnum, 0);
    EXPECT_EQ(ERRSTATE.ierrsaved, 117);
}

TEST_F(Errors, HandOutWithNothingSavedLeavesCallerValues) {
    int code = 77;
    std::string msg = "mine";
    RECERR(5, 0, "X", "", 0, 0, kErrHandOutSaved, code, msg);
    EXPECT_EQ(code, 77);
    EXPECT_EQ(msg, "mine");
}

TEST_F(Errors, LargerSavedNumberWins) {
    int code = 0;
    // An empty slot takes -117 although it is less than 0. After that the signed numbers are
    // compared: 117 replaces -117, and -101 then fails to replace 117.
    rec(-117, 10, "", "", 0, 0, kErrSave);
    EXPECT_EQ(ERRSTATE.ierrsaved, -117);
    rec(117, 2, "", "", 0, 0, kErrSave);
    EXPECT_EQ(ERRSTATE.ierrsaved, 117);
    rec(-101, 1, "R22.FLD", "", 0, 0, kErrSave);
    EXPECT_EQ(ERRSTATE.ierrsaved, 117);
    std::string msg;
    RECERR(0, 0, "", "", 0, 0, kErrHandOutSaved, code, msg);
    EXPECT_EQ(code, 117);
    EXPECT_EQ(ERRSTATE.isavedout, 999);
    EXPECT_EQ(std::string(rtrim(msg)),
              "[SETUP error 117] Mixture data have not been fitted for one or more binary pairs in the "
              "specified mixture; the mixture is outside the range of the model and calculations will "
              "not be made.");
}

TEST_F(Errors, SuppressedErrorKeepsInsertsAndIsWordedLater) {
    int code = 0;
    {
        // Wording is off while this object lives, so the ERRTEXT call has to come after the block.
        ErrQuiet quiet;
        EXPECT_EQ(rec(124, 0, "SATT", "", 400, 0, 0, &code), "caller text");
    }
    EXPECT_EQ(code, 124);
    EXPECT_EQ(ERRSTATE.errval1, 400);
    std::string msg = "untouched";
    ERRTEXT(code, msg);
    EXPECT_EQ(std::string(rtrim(msg)),
              "[SATT error 124] Iteration for saturation state did not converge for T = 400.000 K.");
    int other = 125;
    msg = "untouched";
    ERRTEXT(other, msg);  // neither the last nor the saved number
    EXPECT_EQ(msg, "untouched");
}

TEST_F(Errors, SaveWhileSuppressedStillWordsTheMessage) {
    int code = 0;
    std::string msg = blankText();
    {
        ErrQuiet quiet;
        // kErrSave words the text even while suppressed, since herrsaved holds the finished
        // message and not just its inserts.
        RECERR(101, 3, "R999.FLD", "", 0, 0, kErrSave, code, msg);
    }
    EXPECT_EQ(code, 101);
    const std::string want = "[SETUP error 101] Error in opening file for component 3: filename = R999.FLD";
    EXPECT_EQ(std::string(rtrim(msg)), want);
    EXPECT_EQ(std::string(rtrim(ERRSTATE.herrsaved)), want);
}

TEST_F(Errors, ReturnErrorsTwoNeverWords) {
    int result = 0, code = 0;
    std::string msg;
    // With this setting ERRTEXT stays silent as well, unlike after ErrQuiet, where a later ERRTEXT
    // can still supply the text.
    FLAGS("RETURN ERRORS", 2, result, code, msg);
    ASSERT_EQ(result, 2);
    EXPECT_EQ(rec(124, 0, "SATT", "", 400), "caller text");
    int c = 124;
    msg = "kept";
    ERRTEXT(c, msg);
    EXPECT_EQ(msg, "kept");
}

TEST_F(Errors, WriteErrorsEchoesErrorsOrAlsoWarnings) {
    // 0 echoes nothing, 1 echoes positive numbers, and -1 echoes negative ones too.
    struct Case {
        int iwrite, number;
        bool echoed;
    } cases[] = {{0, 124, false}, {1, 124, true}, {1, -19, false}, {-1, -19, true}, {-1, 124, true}};
    for (const Case& c : cases) {
        LIBFLAGS.iwriteerr = c.iwrite;
        ::testing::internal::CaptureStdout();
        rec(c.number, 0, "QMASS", "", 400);
        const std::string out = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(!out.empty(), c.echoed) << c.iwrite << " " << c.number;
        if (c.echoed) {
            EXPECT_EQ(out.size(), kTextLen + 1);  // the whole 255-character text, one line
        }
    }
}

TEST_F(Errors, KeepErrFirstErrorWins) {
    // An error replaces a kept warning, and a pending number fills an empty place; otherwise the
    // first one stays, so 101 holds against 102 and -101 against -117. A pending error that is
    // taken moves over with its text and leaves 0 and blanks behind.
    struct Case {
        int kept, pending, result;
        const char* text;
    } cases[] = {{-117, 102, 102, "pending"},
                 {0, -101, -101, "pending"},
                 {101, 102, 101, "kept"},
                 {-101, -117, -101, "kept"},
                 {0, 0, 0, "kept"}};
    for (const Case& c : cases) {
        int kept = c.kept, pending = c.pending;
        std::string kt = fixlen("kept"), pt = fixlen("pending");
        KEEPERR(kept, pending, kt, pt);
        EXPECT_EQ(kept, c.result);
        EXPECT_EQ(std::string(rtrim(kt)), c.text);
        if (std::string(c.text) == "pending") {
            EXPECT_EQ(pending, 0);
            EXPECT_TRUE(isblank(pt));
        }
    }
}

TEST_F(Errors, LongInsertsAreCutAt255) {
    const std::string longExtra(400, 'x');
    int code = 0;
    std::string msg;
    // The last two arguments are the lengths of name and extra; the 400 must be cut to 255 in the
    // stored insert as well as in the message.
    RECERR(601, 0, "FLAGS", longExtra, 0, 0, 0, code, msg, 5, 400);
    EXPECT_EQ(msg.size(), kTextLen);
    EXPECT_EQ(ERRSTATE.herrextra.size(), kTextLen);
}

TEST_F(Errors, InsertsRecordedInPlaceLeaveNothingOfTheLastOnes) {
    int code = 0;
    {
        ErrQuiet quiet;
        rec(124, 0, "SATTPLONGNAME", "an extra text", 400, 0, 0, &code);
        rec(124, 0, "SATT", "", 401, 0, 0, &code);
    }
    EXPECT_EQ(ERRSTATE.herrname, fixlen("SATT"));
    EXPECT_EQ(ERRSTATE.herrextra, blankText());
    // An insert handed in from the stored one itself.
    const std::string_view own(ERRSTATE.herrname.data(), 4);
    std::string msg;
    // own points into the very field being overwritten, so its four characters must survive until
    // they are stored.
    RECERR(124, 0, own, "", 402, 0, 0, code, msg);
    EXPECT_EQ(ERRSTATE.herrname, fixlen("SATT"));
    EXPECT_EQ(std::string(rtrim(msg)),
              "[SATT error 124] Iteration for saturation state did not converge for T = 402.000 K.");
}

// Routines that keep the error state and put it back after an inner call: a shorter insert
// recorded after the restore still leaves nothing of the restored one.
TEST_F(Errors, InsertsRecordedAfterARestoredStateLeaveNothingOfIt) {
    int code = 0;
    ErrQuiet quiet;
    rec(124, 0, "SATTPLONGNAME", "a rather longer extra text", 400, 0, 0, &code);
    const ErrStateArea kept = ERRSTATE;
    rec(124, 0, "SAT", "x", 401, 0, 0, &code);
    // The copy brings back the 13-character name, so the two letters recorded next must clear a
    // longer tail than the last call left.
    ERRSTATE = kept;
    rec(124, 0, "ST", "", 402, 0, 0, &code);
    EXPECT_EQ(ERRSTATE.herrname, fixlen("ST"));
    EXPECT_EQ(ERRSTATE.herrextra, blankText());
    // After a value-initialized state the next record must still give full-width, blank-padded
    // fields.
    ERRSTATE = {};
    rec(124, 0, "S", "e", 403, 0, 0, &code);
    EXPECT_EQ(ERRSTATE.herrname, fixlen("S"));
    EXPECT_EQ(ERRSTATE.herrextra, fixlen("e"));
}

}  // namespace
}  // namespace veltrix
