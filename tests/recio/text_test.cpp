/*
 * Checks the rules by which text becomes records: tabs expand to eight-column stops, Ctrl-Z ends
 * the data, and LF, CR LF or a lone CR ends a line. The helper functions are tried alone first,
 * then the same rules are followed through InFile and readTextLine, down to the values read from
 * the records. One test also formats and parses under a decimal-comma locale.
 */
#include <clocale>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "recio.h"

namespace {

TEST(TextRule, TabsExpandToEightColumnStops) {
    // A tab moves on to the next stop even when the text already ends on one: after seven
    // characters it adds one blank, after eight it adds eight.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"no tabs  here", "no tabs  here"},
        {"\t1", "        1"},
        {"ab\t1", "ab      1"},
        {"1234567\tx", "1234567 x"},
        {"12345678\tx", "12345678        x"},
        {"\t\tx", "                x"},
        {"a \t", "a       "},
    };
    for (const auto& c : cases) EXPECT_EQ(recio::expandTabs(c.in), c.out) << c.in;
}

TEST(TextRule, CtrlZEndsTheText) {
    using namespace std::string_literals;
    EXPECT_EQ(recio::beforeEndMark("a\r\nb\r\n\x1a"), "a\r\nb\r\n");
    EXPECT_EQ(recio::beforeEndMark("a\nb"), "a\nb");
    EXPECT_EQ(recio::beforeEndMark("\x1a\x1a"), "");
    // The blank after the mark matters to the compiler too: a hex escape takes in all the hex
    // digits that follow it.
    EXPECT_EQ(recio::beforeEndMark("a\x1a junk\n"), "a");
}

// A host that set a decimal-comma locale (a Qt program does) reads and writes the same records.
TEST(TextRule, NumbersIgnoreTheHostLocale) {
    // setlocale returns a pointer to storage that a later call may overwrite, so the name is
    // copied before the locale changes.
    const std::string old = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
    const recio::Format f("(F10.4,E12.4,1X,A)");
    const auto out = recio::format(f, {2.5, 1.25e-3, "x"});
    const std::string free = recio::formatFree({2.5});
    double a = 0, b = 0, big = 0;
    std::string t;
    recio::parse(f, "    2.5000  0.1250E-02 x", {a, b, t});
    recio::parse(recio::Format("(E12.4)"), "  0.1000E+99", {big});
    // The old locale comes back before the checks, because a failing ASSERT leaves the test at
    // once and later tests would run under the comma locale.
    std::setlocale(LC_ALL, old.c_str());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0], "    2.5000  0.1250E-02 x");
    EXPECT_EQ(free.find(','), std::string::npos) << free;
    EXPECT_EQ(a, 2.5);
    EXPECT_EQ(b, 1.25e-3);
    EXPECT_EQ(big, 1e98);
}

}  // namespace

// Every reader takes its records through InFile, so the rule is checked there once: each form
// an editor leaves reads as the plain LF text, record by record.
TEST(TextRule, InFileReadsEditorFormsAsThePlainText) {
    const std::string plain = "        1    2.5\n        abc  d\nlast    9\n";
    const struct {
        const char* what;
        std::string text;
    } forms[] = {
        {"LF", plain},
        {"CRLF", "        1    2.5\r\n        abc  d\r\nlast    9\r\n"},
        {"CRLF and Ctrl-Z", "        1    2.5\r\n        abc  d\r\nlast    9\r\n\x1a"},
        {"Ctrl-Z then junk", "        1    2.5\n        abc  d\nlast    9\n\x1a\x01junk\nmore\n"},
        {"Ctrl-Z ending the last record", "        1    2.5\n        abc  d\nlast    9\x1a\n"},
        {"tabs (unexpand -a)", "\t1    2.5\n\tabc  d\nlast\t9\n"},
        {"tabs and CRLF and Ctrl-Z", "\t1    2.5\r\n\tabc  d\r\nlast\t9\r\n\x1a"},
    };
    auto records = [](const std::string& text) {
        std::istringstream s(text);
        recio::InFile in;
        in.attach(s, "t.dat");
        std::vector<std::string> out;
        for (std::string r; in.readRecord(r);) out.push_back(r);
        return out;
    };
    auto lines = [](const std::string& text) {
        std::istringstream s(text);
        std::vector<std::string> out;
        for (std::string l; recio::readTextLine(s, l);) out.push_back(l);
        return out;
    };
    const std::vector<std::string> want = records(plain);
    // Without this count, readers that returned nothing for any form would agree with each other
    // and pass.
    ASSERT_EQ(want.size(), 3u);
    for (const auto& f : forms) {
        EXPECT_EQ(records(f.text), want) << f.what;
        EXPECT_EQ(lines(f.text), want) << f.what;
    }
    EXPECT_TRUE(lines("\x1a\nabc\n").empty());
    {  // an owned file reads by the same rule, and steps back over it
        const std::filesystem::path p = std::filesystem::temp_directory_path() /
                                        ("korvex-text-rule-" + std::to_string(::getpid()) + ".dat");
        // The temporary stream is closed at the end of this statement, so the data is on disk
        // before open. Binary mode keeps the CR LF and Ctrl-Z bytes as they are. The index 6 picks
        // the form with tabs, CR LF and Ctrl-Z, so it depends on the order of the table.
        std::ofstream(p, std::ios::binary) << forms[6].text << "after the mark\n";
        recio::InFile in;
        ASSERT_TRUE(in.open(p.string()));
        std::vector<std::string> got;
        for (std::string r; in.readRecord(r);) got.push_back(r);
        EXPECT_EQ(got, want);
        // The loop has already met the end mark; a single step back must still lead to the last
        // record, and the read after that must end again.
        in.backspace();
        std::string r;
        EXPECT_TRUE(in.readRecord(r));
        EXPECT_EQ(r, want.back());
        EXPECT_FALSE(in.readRecord(r));
        in.close();
        std::filesystem::remove(p);
    }
    EXPECT_TRUE(records("\x1a").empty());
    EXPECT_TRUE(records("\x1a\r\nabc\r\n").empty());

    // Columns and free fields alike: "I9,F7.1" and a list read give the LF file's values.
    for (const auto& f : forms) {
        std::istringstream s(f.text);
        recio::InFile in;
        in.attach(s, "t.dat");
        int i = 0;
        double x = 0;
        // I9 covers the eight blanks and the 1, and F7.1 the next seven columns. In the tab forms
        // this works only if the tab is expanded before the columns are cut.
        in.read(recio::Format("I9,F7.1"), {i, x});
        EXPECT_EQ(i, 1) << f.what;
        EXPECT_EQ(x, 2.5) << f.what;
        std::string a, b;
        in.readList({a, b});
        EXPECT_EQ(a + "|" + b, "abc|d") << f.what;
        std::string last;
        int n = 0;
        in.read(recio::Format("A4,I5"), {last, n});
        EXPECT_EQ(n, 9) << f.what;
        std::string none;
        EXPECT_FALSE(in.readRecord(none)) << f.what;
    }
}

// The readers that take lines end one at LF, CR LF or a lone CR (a classic Mac file), and know
// whether the last line had its line end; a line past the bound is refused, not read whole.
TEST(TextRule, LinesEndAtALoneCrAndStopAtTheirBound) {
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
        bool lastEnded;
    } cases[] = {
        {"LF", "a 1\nb\t2\n", {"a 1", "b       2"}, true},
        {"lone CR", "a 1\rb\t2\r", {"a 1", "b       2"}, true},
        {"mixed", "a 1\r\nb\rc\n", {"a 1", "b", "c"}, true},
        {"CR LF split from an empty line", "a\r\r\nb\n", {"a", "", "b"}, true},
        {"last line without a line end", "a\rb", {"a", "b"}, false},
        {"Ctrl-Z after a lone CR", "a\r\x1a", {"a"}, true},
    };
    for (const auto& c : cases) {
        std::istringstream s(c.text);
        std::vector<std::string> got;
        bool ended = true;
        for (std::string l; recio::readTextLine(s, l);) {
            got.push_back(l);
            // A line stopped by the end of the stream leaves eof set; one with a line end must
            // not, even when a lone CR is the last byte and the reader has to look past it for an
            // LF. The failing last call does not reach this line.
            ended = !s.eof();
        }
        EXPECT_EQ(got, c.lines) << c.what;
        EXPECT_EQ(ended, c.lastEnded) << c.what;
    }
    // The bound applies to the text without its line end: "abcd" just fits in 4, while the five
    // zero bytes count as characters and go over it.
    std::istringstream s(std::string("abcd\r") + std::string(5, '\0') + "\n");
    std::string l;
    EXPECT_TRUE(recio::readTextLine(s, l, 4));
    EXPECT_EQ(l, "abcd");
    EXPECT_THROW(recio::readTextLine(s, l, 4), recio::LineTooLong);
}
