// Inputs a careless hand or a damaged disk makes: each ends with status 2 and a message naming
// the line, never with examples shifted, a negative value taken or the input swallowed.
#include <cstdio>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include <gtest/gtest.h>

#include "editor_forms.h"
#include "helpers.h"
#include "lum_run.h"

namespace {

const std::string kHead = std::string(lumtest::kBase) + "ExamplesToTrain\nx1 x2 x3 x4 Class\n";

TEST(BadInput, RefusedWithTheLine) {
    struct Case {
        std::string input;
        const char* message;  // empty: the input is good
    };
    // kBase has 21 lines; the example rows start at line 24.
    const Case cases[] = {
        {kHead + "a 1 a 1 Pos\nb 2 b 2 Neg\n", ""},
        // One value missing in the first row: without the check the rows would shift.
        {kHead + "a 1 a Pos\nb 2 b 2 Neg\nc 3 c 3 Pos\n",
         "the example of line 24 has fewer values than its table has columns\n"},
        {kHead + "a 1 a 1 Pos\nb 2 b Neg\n",  // the last row
         "the example of line 25 has fewer values than its table has columns\n"},
        {kHead + "a 1 a 1 Pos\nb 2 b Neg\n\nExamplesToTest\nx1 x2 x3 x4 Class\na 1 a 1 Pos\n",
         "the example of line 25 has fewer values than its table has columns\n"},
        // A long row continued by a backslash is one line.
        {kHead + "a 1 \\\na 1 Pos\n", ""},
        {kHead + "a -1 a 1 Pos\n", "integer out of 0-4 range: -1\n"},
        {kHead + "a 1 a -0 Pos\n", "integer out of 0-4 range: -0\n"},
        {kHead + "a 5 a 1 Pos\n", "integer out of 0-4 range: 5\n"},
        {kHead + "a 1 a 1 Pos /* a note\nb 2 b 2 Neg\n",
         "comment opened in line 24 is not closed before the end of the input\n"},
        {"/* never closed\n" + kHead + "a 1 a 1 Pos\n",
         "comment opened in line 1 is not closed before the end of the input\n"},
    };
    for (const Case& c : cases) {
        const lumtest::Result r = lumtest::parse(c.input);
        if (!*c.message) {
            EXPECT_EQ(r.status, 0) << c.input << r.out;
            continue;
        }
        EXPECT_EQ(r.status, 2) << c.input;
        const size_t p = r.out.find("\n\n");
        EXPECT_EQ(p == std::string::npos ? r.out : r.out.substr(p + 2), c.message) << c.input;
    }
}

// A continuous attribute's value names are numbers read whole: a decimal comma, 1e308 or
// seventy digits (a fuzz finding: its width overflowed a long) are refused with the line.
TEST(BadInput, ContinuousValueNamesReadWhole) {
    const std::string head =
        "GeneralDomains\nAttributeType AttrDomainSize AttributeCost AttrDomName DiscretizationScope\n"
        "con 4 1.00 temp 0.75\n\nTableOfAttributes\nAttributeNo AttributeName\n1 temp\n\n"
        "temp-ValueNames\nAttrValueNo AttrValueName\n";
    const std::string seventy(70, '3');
    const struct {
        std::string rows;
        std::string bad;  // the value name refused; empty: read
    } cases[] = {
        {"0 10.5\n1 20\n", ""},
        {"0 -999999999999999\n", ""},
        {"0 " + seventy + "10.5\n1 20\n", seventy + "10.5"},
        {"0 10.5\n1 " + seventy + "\n", seventy},
        {"0 10,5\n", "10,5"},
        {"0 1e308\n", "1e308"},
        {"0 -1e15\n", "-1e15"},
    };
    for (const auto& c : cases) {
        const lumtest::Result r = lumtest::parse(head + c.rows);
        if (c.bad.empty()) {
            EXPECT_EQ(r.status, 0) << c.rows << r.out;
            continue;
        }
        EXPECT_EQ(r.status, 2) << c.rows;
        EXPECT_NE(r.out.find("Check in or before line: "), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("invalid numeric item:  " + c.bad + "\n"), std::string::npos) << r.out;
    }
}

// The learner's tables as a Windows editor leaves them give the LF file's output, byte for byte.
TEST(BadInput, EditorFormsReadAsTheLfFile) {
    const std::string lf = lumtest::read_file(std::string(LEARNER_TEST_DATA) + "/weather.lum");
    const lumtest::Result want = lumtest::run(lf);
    ASSERT_EQ(want.status, 0);
    std::vector<editorforms::Form> forms = editorforms::forms(lf);
    std::string tabbed = lf;  // every blank between the values of a row a tab
    for (std::size_t p = tabbed.find("sunny hot"); p < tabbed.size() && tabbed[p] != '\n'; ++p)
        if (tabbed[p] == ' ') tabbed[p] = '\t';
    forms.push_back({"tab-separated example row", tabbed});
    for (const editorforms::Form& f : forms) {
        const lumtest::Result r = lumtest::run(f.text);
        EXPECT_EQ(r.status, 0) << f.name;
        EXPECT_EQ(r.out, want.out) << f.name;
    }
}

// Output that cannot be written is not a run that printed its rules.
// An endless line (a device of NULs, a cut file without line ends) is refused at its bound,
// naming the line, never read until memory runs out; what follows a Ctrl-Z is not read.
TEST(BadInput, LinesPastTheBoundAreRefusedNamingTheLine) {
    const std::string longest(lum::kLongestInputLine, 'x');
    struct Case {
        std::string input;
        std::string read;     // the text taken, when it is taken
        const char* refusal;  // empty: taken
    };
    const Case cases[] = {
        {"a\nb\n", "a\nb\n", ""},
        {"a\r\nb", "a\r\nb", ""},
        {"a\n\x1a" + std::string(3 << 20, 'z'), "a\n", ""},
        {longest + "\n" + longest, longest + "\n" + longest, ""},
        {longest + "x\n", "", "line 1 of the input is longer than 1048576 characters\n"},
        {"a\n\n" + longest + std::string(1, '\0'), "", "line 3 of the input is longer than 1048576 characters\n"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.input);
        std::string read, refusal;
        EXPECT_EQ(lum::read_input(in, read, refusal), *c.refusal == '\0') << c.refusal;
        EXPECT_EQ(refusal, c.refusal);
        if (!*c.refusal) {
            EXPECT_EQ(read, c.read);
        }
    }
    // The program on standard input from /dev/zero: the message and the input error's status.
    std::FILE* lum = ::popen("exec '" LUM_PROGRAM "' </dev/zero", "r");
    ASSERT_NE(lum, nullptr);
    std::string said;
    char buf[256];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, lum)) > 0;) said.append(buf, n);
    const int status = ::pclose(lum);
    EXPECT_EQ(said, "line 1 of the input is longer than 1048576 characters\n");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

TEST(BadInput, OutputOnAFullDevice) {
    std::FILE* full = std::fopen("/dev/full", "w");
    if (!full) GTEST_SKIP() << "no /dev/full";
    const int status = lum::run_learner(kHead + "a 1 a 1 Pos\nb 2 b 2 Neg\n", full);
    std::fclose(full);
    EXPECT_EQ(status, 4);
}

}  // namespace
