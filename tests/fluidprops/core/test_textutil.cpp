#include <sstream>
#include <vector>

#include <gtest/gtest.h>

#include "vxtypes.h"

#include "core/textutil.h"

namespace veltrix {
namespace {

using namespace std::string_literals;  // texts with embedded NULs

TEST(TextUtil, TrimLeftDropsLeadingBlanksOnly) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"   ABC", "ABC"}, {"     ", ""}, {"", ""}, {"\tX", "\tX"},  // a tab is not blank
        {"A  B ", "A  B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TRIMLEFT(c.in), fixlen(c.out, kTextLen));
        EXPECT_EQ(TRIMLEFTL(c.in), fixlen(c.out, kLongTextLen));
    }
    // The long form keeps what the short one cuts.
    const std::string longText = "  " + std::string(300, 'x');
    EXPECT_EQ(TRIMLEFT(longText), std::string(255, 'x'));
    EXPECT_EQ(rtrim(TRIMLEFTL(longText)), std::string(300, 'x'));
}

TEST(TextUtil, CaseChangesAndNulCuts) {
    struct Case {
        std::string in, up, cut;
    } cases[] = {
        {"abc\0def"s, "ABC", "abc"},
        {"Mixed 1-a_z", "MIXED 1-A_Z", "Mixed 1-a_z"},
        {"caf\xc3\xa9", "CAF\xc3\xa9", "caf\xc3\xa9"},  // codes above 127 stay
        {"\0abc"s, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.up);
        EXPECT_EQ(TRIMUP(c.in), fixlen(c.up, kTextLen));
        EXPECT_EQ(UPPERL(c.in), fixlen(c.up, kLongTextLen));
        EXPECT_EQ(CUTNUL(c.in), fixlen(c.cut, kTextLen));
        EXPECT_EQ(CUTNULL(c.in), fixlen(c.cut, kLongTextLen));
    }
    // A NUL beyond the first 255 characters does not count for the short forms.
    const std::string late = std::string(260, 'a') + "\0b"s;
    EXPECT_EQ(CUTNUL(late), std::string(255, 'a'));
    EXPECT_EQ(rtrim(CUTNULL(late)), std::string(260, 'a'));
}

TEST(TextUtil, ToLowerTouchesFirstNCharacters) {
    struct Case {
        int n;
        const char* out;
    } cases[] = {{3, "abcDEF"}, {0, "ABCDEF"}, {-4, "ABCDEF"}, {6, "abcdef"}, {1000, "abcdef"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(TOLOWER("ABCDEF", c.n), fixlen(c.out));
    }
}

TEST(TextUtil, ReplaceString) {
    struct Case {
        std::string text, oldText, newText, out;
    } cases[] = {
        {"a/b/c", "/", "\\", "a\\b\\c"},
        {"C:\\dir\\f.fld", "\\", "/", "C:/dir/f.fld"},
        {"abc", "x", "y", "abc"},
        // old is matched with its trailing blank, and the search restarts from the front:
        // "a a" -> "ba" -> "bb".
        {"a a", "a ", "b", "bb"},
        {"xxyy", "xy", "", ""},  // "xxyy" -> "xy" -> ""
        // A new text containing the old one grows until the 255 characters or the 255
        // replacements run out.
        {"a", "a", "aa", std::string(255, 'a')},
        {"xa", "a", "aa", "x" + std::string(254, 'a')},
        {"a", "a", "a", "a"},  // the cap alone ends this one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + c.oldText);
        EXPECT_EQ(REPLSTR(c.text, c.oldText, c.newText), fixlen(c.out));
    }
}

TEST(TextUtil, LastPosition) {
    const std::string path = fixlen("C:\\x\\y.fld");
    struct Case {
        std::string text, sub;
        int n, pos;
    } cases[] = {
        {path, "\\", 1, 5},
        {path, "\\y", 2, 5},
        {path, "\\zzz", 1, 5},  // only the first n characters of sub count
        {path, "q", 1, 0},
        {path, "", -255, 10},
        {"C:\\x\\y.fld\0\0  "s, "", -14, 10},  // NULs count as blank here
        {"abc  ", "", -2, 2},                  // only the first |n| characters are looked at
        {"     ", "", -5, 0},
        {"aaaa", "aa", 2, 3},                  // finds may overlap
        {std::string(150, 'a'), "a", 1, 100},  // the 100th find ends the search
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sub + " n=" + std::to_string(c.n));
        int pos = -1;
        LASTPOS(c.text, c.sub, c.n, pos);
        EXPECT_EQ(pos, c.pos);
    }
}

TEST(TextUtil, SplitNames) {
    struct Case {
        int most;
        std::string text, delims;
        std::vector<std::string> names;
        int code;
        std::string rest;
    } cases[] = {
        {3, "a;b|c", ";*#|", {"a", "b", "c"}, 0, ""},
        {2, "a;b|c", ";*#|", {"a", "b"}, 999, "c"},
        {3, "a|b;c", ";*#|", {"a|b", "c"}, 0, ""},  // the set's order decides
        {4, "a;;b", ";", {"a", "", "b"}, 0, ""},    // an empty piece counts
        {3, "  r32 ;  r125", ";", {"r32", "r125"}, 0, ""},
        {3, "a;b;", ";", {"a", "b"}, 0, ""},       // nothing after the last delimiter
        {3, "a;b\0;c"s, ";", {"a", "b"}, 0, ""},   // cut at the NUL
        {3, "a;b|c", "; |", {"a", "b|c"}, 0, ""},  // the set ends at its first blank
        {3, "a;b", "", {"a;b"}, 0, ""},
        {3, "   ", ";", {}, 0, ""},
        {1, "a; b;c", ";", {"a"}, 999, " b;c"},  // rest keeps its leading blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " most=" + std::to_string(c.most));
        std::vector<std::string> names(4, "junk");
        int count = -1, code = -1;
        std::string rest;
        SPLITNMS(c.most, c.text, c.delims, count, names, code, rest);
        ASSERT_EQ(count, static_cast<int>(c.names.size()));
        for (int i = 0; i < c.most; ++i) EXPECT_EQ(names[i], fixlen(i < count ? c.names[i] : "")) << i;
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(rest, fixlen(c.rest));
    }
}

TEST(TextUtil, SplitNamesNeverWritesPastTheNameArray) {
    std::vector<std::string> names(2);
    int count = 0, code = 0;
    std::string rest;
    SPLITNMS(20, "a;b;c", ";", count, names, code, rest);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(code, 999);
    EXPECT_EQ(rest, fixlen("c"));
}

TEST(TextUtil, NextLineReadsCodesAndLines) {
    std::istringstream in(
        "   FEQ  comment\n"
        "  line two  \n"
        "skipped by a bad mode\n" +
        std::string(300, 'z') + "\n");
    recio::InFile unit;
    unit.attach(in, "lines");
    std::string text = "old";

    NEXTLINE(unit, 3, text);
    EXPECT_EQ(text, "FEQ");
    NEXTLINE(unit, 255, text);
    EXPECT_EQ(text, fixlen("line two"));
    NEXTLINE(unit, 7, text);
    EXPECT_TRUE(isblank(text));
    NEXTLINE(unit, 255, text);
    EXPECT_EQ(text, std::string(255, 'z'));
    // End of file: blank, nothing else reported.
    NEXTLINE(unit, 3, text);
    EXPECT_EQ(text, "   ");
    NEXTLINE(unit, 255, text);
    EXPECT_EQ(text, blankText());
}

}  // namespace
}  // namespace veltrix
