// An open file keeps only its latest records; stepping back past them rereads the file. Every
// step back must give what a stream that keeps all its records gives.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "recio.h"

using recio::Format;
using recio::InFile;
using recio::RecordError;

namespace fs = std::filesystem;

namespace {

struct Shape {
    const char* name;
    const char* end;  // record end; "mixed" alternates CRLF and LF
    bool lastEnded;   // the last record has its record end
    int records;
};

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name; }

// Records of varied length, some empty, one with a blank inside.
std::string record(int i) {
    if (i % 17 == 0) return "";
    if (i == 5) return "a b";
    std::string r = std::to_string(i);
    r.append(static_cast<std::size_t>(i % 7), '.');
    return r;
}

std::string text(const Shape& s) {
    std::string t;
    for (int i = 1; i <= s.records; ++i) {
        t += record(i);
        if (i == s.records && !s.lastEnded) break;
        t += std::string(s.end) == "mixed" ? (i % 2 ? "\r\n" : "\n") : s.end;
    }
    return t;
}

class RecioBackspace : public ::testing::TestWithParam<Shape> {
protected:
    fs::path file;
    void SetUp() override {
        file = fs::temp_directory_path() / ("recio_back_" + std::to_string(std::random_device{}()) + ".dat");
        std::ofstream(file, std::ios::binary) << text(GetParam());
    }
    void TearDown() override { fs::remove(file); }
};

// One step of a walk: read n records (to end of file when n is large) or step back n.
struct Step {
    int read;
    int back;
};

TEST_P(RecioBackspace, WalkMatchesAFullHistory) {
    const Shape& s = GetParam();
    std::istringstream stream(text(s));
    InFile whole, windowed;
    whole.attach(stream, "t.dat");
    ASSERT_TRUE(windowed.open(file.string()));

    // Files of up to 200 records; the steps cross the kept records' and the marks' bounds
    // (16 and 64 records) from both sides.
    const std::vector<Step> walk{
        {1, 0},   {0, 3},                                 // at record 1, and before it
        {2, 0},   {0, 1},  {70, 0}, {0, 69},   {3, 0},    // back to record 2
        {500, 0},                                         // to end of file, twice
        {0, 130}, {40, 0},                                // beyond the kept records, then a little further back
        {0, 100}, {1, 0},  {0, 2},  {0, 1000}, {500, 0},  // all the way back, and through again
        {0, 1},   {1, 0},                                 // the last record again, from a file at its end
        {0, 60},  {0, 10}, {2, 0},                        // rereading from a mark, then back among the records kept
        {0, 3},   {0, 1},  {0, 1},                        // to the oldest record kept (a mark's), then one before
        {500, 0},
    };
    std::string a, b;
    for (std::size_t k = 0; k < walk.size(); ++k) {
        for (int i = 0; i < walk[k].back; ++i) {
            whole.backspace();
            windowed.backspace();
        }
        ASSERT_EQ(windowed.recordNo(), whole.recordNo()) << "step " << k;
        for (int i = 0; i < walk[k].read; ++i) {
            bool more = whole.readRecord(a);
            ASSERT_EQ(windowed.readRecord(b), more) << "step " << k << " record " << whole.recordNo();
            ASSERT_EQ(windowed.recordNo(), whole.recordNo()) << "step " << k;
            if (!more) break;
            ASSERT_EQ(b, a) << "step " << k << " record " << whole.recordNo();
            ASSERT_EQ(b, record(static_cast<int>(windowed.recordNo())));
        }
    }
    EXPECT_EQ(windowed.recordNo(), s.records);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RecioBackspace,
                         ::testing::Values(Shape{"LF", "\n", true, 200}, Shape{"CRLF", "\r\n", true, 200},
                                           Shape{"mixed", "mixed", true, 193}, Shape{"LastWithoutLF", "\n", false, 200},
                                           Shape{"LastWithoutCRLF", "\r\n", false, 129},
                                           Shape{"OneWindow", "\r\n", true, 64}, Shape{"Short", "\n", false, 3}),
                         [](const ::testing::TestParamInfo<Shape>& i) { return std::string(i.param.name); });

class RecioBackspaceFile : public ::testing::Test {
protected:
    fs::path file = fs::temp_directory_path() / ("recio_back_" + std::to_string(std::random_device{}()) + ".dat");
    void TearDown() override { fs::remove(file); }
};

// Reads of several records and their errors, on records read again from the file.
TEST_F(RecioBackspaceFile, FormattedReadsAfterARereading) {
    {
        std::ofstream f(file, std::ios::binary);
        for (int i = 1; i <= 150; ++i) f << "  " << i << (i % 2 ? "\r\n" : "\n");
        f << "  x\r\n";
    }
    InFile in;
    ASSERT_TRUE(in.open(file.string()));
    std::string line;
    while (in.readRecord(line)) {
    }
    for (int i = 0; i < 80; ++i) in.backspace();
    int a = 0, b = 0, c = 0;
    in.read(Format("(I5/I5)"), {a, b});
    EXPECT_EQ(a * 100 + b, 7273);
    in.readList({a, b, c});
    EXPECT_EQ(a * 10000 + b * 100 + c, 747576);
    EXPECT_EQ(in.recordNo(), 76);

    while (in.readRecord(line)) {
    }
    for (int i = 0; i < 2; ++i) in.backspace();
    EXPECT_TRUE(in.tryRead(Format("(I5)"), {a}));
    EXPECT_EQ(a, 150);
    try {
        in.read(Format("(I5)"), {a});
        FAIL();
    } catch (const RecordError& e) {
        EXPECT_EQ(e.record(), 151);
    }
    EXPECT_FALSE(in.tryRead(Format("(I5)"), {a}));
    EXPECT_EQ(in.recordNo(), 151);

    // Reopened, or opened anew after another file: from the start, nothing kept.
    ASSERT_TRUE(in.open(file.string()));
    EXPECT_EQ(in.recordNo(), 0);
    in.backspace();
    ASSERT_TRUE(in.readRecord(line));
    EXPECT_EQ(line, "  1");
}

}  // namespace
