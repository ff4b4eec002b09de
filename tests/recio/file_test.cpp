#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <gtest/gtest.h>

#include "recio/case_name.h"

#include "recio.h"

using recio::Format;
using recio::InFile;
using recio::OutFile;
using recio::RecordError;

namespace fs = std::filesystem;

namespace {

// An InFile over in-memory text.
struct Text {
    std::istringstream stream;
    InFile in;
    explicit Text(const std::string& s) : stream(s) { in.attach(stream, "input.dat"); }
};

TEST(RecioList, SeparatorsAndContinuation) {
    Text t("1, 2.5 'abc'\n  7,8 , 9\n10\t11\n12 13 14\n15\n");
    int i = 0;
    double d = 0;
    std::string s;
    t.in.readList({i, d, s});
    EXPECT_EQ(i, 1);
    EXPECT_DOUBLE_EQ(d, 2.5);
    EXPECT_EQ(s, "abc");

    int a = 0, b = 0, c = 0, e = 0;
    t.in.readList({a, b, c, e});  // runs on into the next record
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 8);
    EXPECT_EQ(c, 9);
    EXPECT_EQ(e, 10);
    EXPECT_EQ(t.in.recordNo(), 3);

    t.in.readList({a});  // 14 is surplus: the next read starts on the next record
    EXPECT_EQ(a, 12);
    t.in.readList({a});
    EXPECT_EQ(a, 15);
    EXPECT_FALSE(t.in.tryReadList({a}));
}

TEST(RecioList, ValueForms) {
    Text t("3 3. .5 1e3 1d3 -2.5E-01\n'it''s here', \"q\" plain\n1,,3 2*4\n3*0.5\n5 /\n");
    std::vector<double> r(6);
    t.in.readList({r});
    EXPECT_EQ(r, (std::vector<double>{3, 3, 0.5, 1000, 1000, -0.25}));

    std::string s1, s2, s3;
    t.in.readList({s1, s2, s3});
    EXPECT_EQ(s1, "it's here");
    EXPECT_EQ(s2, "q");
    EXPECT_EQ(s3, "plain");

    // A null value leaves its target alone; r*c repeats c.
    std::vector<int> n{9, 9, 9, 9, 9};
    t.in.readList({n});
    EXPECT_EQ(n, (std::vector<int>{1, 9, 3, 4, 4}));

    std::vector<float> f(3);
    t.in.readList({f});
    EXPECT_EQ(f, (std::vector<float>{0.5f, 0.5f, 0.5f}));

    // "/" ends the list.
    int x = 0, y = 42;
    t.in.readList({x, y});
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 42);
}

struct BadList {
    const char* text;
    long record;
    int column;
    bool real;
};

void PrintTo(const BadList& c, std::ostream* os) { *os << caseName(c.text); }

class RecioBadList : public ::testing::TestWithParam<BadList> {};

TEST_P(RecioBadList, NamesRecordAndColumn) {
    const BadList& c = GetParam();
    Text t(c.text);
    int i1 = 0, i2 = 0;
    double r1 = 0, r2 = 0;
    try {
        if (c.real)
            t.in.readList({r1, r2});
        else
            t.in.readList({i1, i2});
        FAIL() << c.text << " was accepted";
    } catch (const RecordError& e) {
        EXPECT_EQ(e.file(), "input.dat");
        EXPECT_EQ(e.record(), c.record) << e.what();
        EXPECT_EQ(e.column(), c.column) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Values, RecioBadList,
                         ::testing::Values(BadList{"1 3.0", 1, 3, false}, BadList{"1\n  abc", 2, 3, false},
                                           BadList{"1 'x'", 1, 3, false}, BadList{"1 99999999999", 1, 3, false},
                                           BadList{"1.5 1.5.1", 1, 5, true}, BadList{"1.5 e3", 1, 5, true},
                                           BadList{"1.5 'open", 1, 5, true}));

// What is no text is refused naming its record (and column); what is, however long, is read.
TEST(RecioFile, RefusesWhatIsNoText) {
    struct Case {
        const char* name;
        std::string text;
        long record;  // of the refusal, 0: every record reads
        int column;
        const char* problem;
    };
    const std::string longest(recio::kLongestRecord, 'x');
    const Case cases[] = {
        {"NUL byte", std::string("1\n2 \0 3\n", 8), 2, 3, "a NUL byte (this is not a text file)"},
        {"NUL byte after a tab", std::string("\t\0\n", 3), 1, 9, "a NUL byte (this is not a text file)"},
        {"NUL bytes after the Ctrl-Z", std::string("1\n\x1a\0\0", 5), 0, 0, ""},
        {"lone CR (a classic Mac file)", "1\r2\r3\r", 1, 2,
         "a lone CR (a classic Mac line end: save the file with LF or CR LF line ends)"},
        {"lone CR before a CR LF", "1\n2 \r\r\n", 2, 3,
         "a lone CR (a classic Mac line end: save the file with LF or CR LF line ends)"},
        {"record one character too long", "1\n" + longest + "x\n2\n", 2, 0, "record longer than 1048576 characters"},
        {"record as long as allowed, no line end", "1\n" + longest, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text t(c.text);
        std::string rec;
        long n = 0;
        try {
            while (t.in.readRecord(rec)) ++n;
            EXPECT_EQ(c.record, 0) << "read " << n << " records";
        } catch (const RecordError& e) {
            EXPECT_EQ(e.record(), c.record) << e.what();
            EXPECT_EQ(e.column(), c.column) << e.what();
            EXPECT_EQ(e.problem(), c.problem);
            EXPECT_EQ(n, c.record - 1);
            // A reader that reports the failed record by reading it back finds it, not the one before.
            EXPECT_EQ(t.in.recordNo(), c.record);
            t.in.backspace();
            EXPECT_THROW(t.in.readRecord(rec), RecordError);
            EXPECT_THROW(t.in.readRecord(rec), RecordError);
        }
    }
}

// Records are read whole whatever their length, with or without a last line end.
TEST(RecioFile, LongRecordsReadWhole) {
    std::vector<std::string> records;
    for (std::size_t n : {4094, 4095, 4096, 4097, 0, 8191, 8192, 100000})
        records.push_back(std::string(n, static_cast<char>('a' + n % 7)));
    std::string text;
    for (const std::string& r : records) text += r + "\n";
    for (bool lastEnd : {true, false}) {
        Text t(lastEnd ? text : text.substr(0, text.size() - 1));
        std::string rec;
        for (const std::string& r : records) {
            ASSERT_TRUE(t.in.readRecord(rec));
            EXPECT_EQ(rec, r);
        }
        EXPECT_FALSE(t.in.readRecord(rec));
    }
}

TEST(RecioFile, EndOfFile) {
    Text t("1\n");
    int a = 0, b = 0;
    try {
        t.in.readList({a, b});
        FAIL();
    } catch (const RecordError& e) {
        EXPECT_NE(std::string(e.what()).find("input.dat"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("end of file"), std::string::npos);
    }
    EXPECT_TRUE(t.in.atEnd());  // what a reader names when its read failed
    EXPECT_FALSE(t.in.tryRead(Format("(I3)"), {a}));
    EXPECT_THROW(t.in.read(Format("(I3)"), {a}), RecordError);
    EXPECT_THROW(t.in.readList({a}), RecordError);
    t.in.backspace();
    EXPECT_FALSE(t.in.atEnd());
    std::string rec;
    EXPECT_TRUE(t.in.readRecord(rec));
    EXPECT_FALSE(t.in.atEnd());

    Text two("  1\n");
    EXPECT_THROW(two.in.read(Format("(I3/I3)"), {a, b}), RecordError);
}

TEST(RecioFile, FormattedReadsAndBackspace) {
    Text t("  1  2\r\n  3\n  4\n  5\nname\n");
    int a = 0, b = 0, c = 0;
    t.in.read(Format("(2I3/I3)"), {a, b, c});
    EXPECT_EQ(a + b * 10 + c * 100, 321);
    EXPECT_EQ(t.in.recordNo(), 2);

    // The layout is used again from the start on a new record.
    t.in.read(Format("(I3)"), {a, b});
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 5);

    t.in.backspace();
    t.in.backspace();
    EXPECT_EQ(t.in.recordNo(), 2);
    std::string line;
    ASSERT_TRUE(t.in.readRecord(line));
    EXPECT_EQ(line, "  4");
    t.in.read(Format("(I3)"), {a});
    EXPECT_EQ(a, 5);

    try {
        t.in.read(Format("(I3)"), {a});
        FAIL();
    } catch (const RecordError& e) {
        EXPECT_EQ(e.record(), 5);
        EXPECT_EQ(e.column(), 1);
    }
    t.in.backspace();
    std::string name;
    EXPECT_TRUE(t.in.tryRead(Format("(A)"), {name}));
    EXPECT_EQ(name, "name");
}

class RecioTempDir : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("recio_test_" + std::to_string(std::random_device{}()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    static std::string slurp(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
};

TEST_F(RecioTempDir, RoundTrip) {
    fs::path file = dir / "Coil.DAT";
    OutFile out;
    ASSERT_TRUE(out.open(file.string(), false, true));
    out.write(Format("(A4,I5,F8.3)"), {"abc", 12, -1.5});
    out.writeFree({1, 2.5});
    out.close();
    EXPECT_EQ(slurp(file), " abc   12  -1.500\r\n 1 2.5\r\n");

    ASSERT_TRUE(out.open(file.string(), true));
    out.writeRecord("last");
    out.close();

    InFile in;
    // Resolved whatever the case of the name.
    ASSERT_TRUE(in.open((dir / "coil.dat").string()));
    std::string s;
    int i = 0;
    double d = 0, e = 0;
    in.read(Format("(A4,I5,F8.3)"), {s, i, d});
    EXPECT_EQ(s, " abc");
    EXPECT_EQ(i, 12);
    EXPECT_DOUBLE_EQ(d, -1.5);
    in.readList({i, e});
    EXPECT_EQ(i, 1);
    EXPECT_DOUBLE_EQ(e, 2.5);
    ASSERT_TRUE(in.readRecord(s));
    EXPECT_EQ(s, "last");
    EXPECT_FALSE(in.readRecord(s));

    EXPECT_FALSE(in.open((dir / "missing.dat").string()));
    EXPECT_FALSE(in.isOpen());
}

}  // namespace

namespace {

// A replacement keeps the file it replaces whole until it is closed complete; a device is written
// in place, and what it does not take is an error naming the file and the system's reason.
TEST_F(RecioTempDir, ReplacementsAndFailedWrites) {
    const fs::path file = dir / "SI.RES";
    struct Case {
        const char* name;
        bool close;        // closed (else dropped unfinished)
        std::string left;  // the file's text after
    };
    for (const Case& c : {Case{"closed", true, "new\n"}, Case{"dropped", false, "old\n"}}) {
        SCOPED_TRACE(c.name);
        std::ofstream(file) << "old\n";
        {
            OutFile out;
            ASSERT_TRUE(out.openReplacing(file.string()));
            out.writeRecord("new");
            out.flush();
            EXPECT_EQ(slurp(file), "old\n");  // a reader meanwhile sees the earlier file
            if (c.close) out.close();
        }
        EXPECT_EQ(slurp(file), c.left);
        EXPECT_FALSE(fs::exists(dir / "SI.RES.part"));
    }

    // Through a link the target is replaced, and the link stays.
    fs::create_symlink(file, dir / "link.RES");
    {
        OutFile out;
        ASSERT_TRUE(out.openReplacing((dir / "link.RES").string()));
        out.writeRecord("through the link");
        out.close();
    }
    EXPECT_TRUE(fs::is_symlink(dir / "link.RES"));
    EXPECT_EQ(slurp(file), "through the link\n");

    // A folder in the way cannot be opened, and says why.
    fs::create_directory(dir / "folder.RES");
    OutFile blocked;
    EXPECT_FALSE(blocked.openReplacing((dir / "folder.RES").string()));
    EXPECT_EQ(blocked.openFailure(), "Is a directory");
    EXPECT_EQ(blocked.failedPath(), (dir / "folder.RES").string());
    // So does a folder where the temporary goes: the message names that folder, not the file.
    fs::create_directory(dir / "held.RES.part");
    EXPECT_FALSE(blocked.openReplacing((dir / "held.RES").string()));
    EXPECT_EQ(blocked.failedPath(), (dir / "held.RES.part").string());
    EXPECT_EQ(blocked.openFailure(), "Is a directory");

    if (!fs::exists("/dev/full")) return;
    for (bool replacing : {false, true}) {
        OutFile out;
        ASSERT_TRUE(replacing ? out.openReplacing("/dev/full") : out.open("/dev/full"));
        try {
            for (int k = 0; k < 10000; ++k) out.writeRecord(std::string(100, 'x'));
            out.close();
            ADD_FAILURE() << "no error from a full device";
        } catch (const recio::WriteError& e) {
            EXPECT_EQ(e.file(), "/dev/full");
            EXPECT_EQ(e.reason(), "No space left on device");
            EXPECT_STREQ(e.what(), "/dev/full: No space left on device");
        }
        EXPECT_FALSE(out.isOpen());
    }
    EXPECT_FALSE(fs::exists("/dev/full.part"));
}

// A byte-order mark before the first record is no part of it; one later is data.
// Only a plain file opens for reading: a pipe without a writer would block the open for ever.
TEST_F(RecioTempDir, OnlyPlainFilesOpen) {
    ASSERT_EQ(::mkfifo((dir / "pipe.dat").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.dat");
    fs::create_symlink("/dev/zero", dir / "zero.dat");
    std::ofstream(dir / "plain.dat") << "1\n";
    fs::create_symlink(dir / "plain.dat", dir / "link.dat");
    for (const char* name : {"pipe.dat", "folder.dat", "zero.dat", "plain.dat", "link.dat"}) {
        InFile in;
        const bool plain = std::string(name) == "plain.dat" || std::string(name) == "link.dat";
        EXPECT_EQ(in.open((dir / name).string()), plain) << name;
    }
}

TEST_F(RecioTempDir, ByteOrderMarkBeforeTheFirstRecord) {
    const fs::path file = dir / "FRIMO.OPC";
    std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF 3\r\n\xEF\xBB\xBF 4\n";
    InFile in;
    ASSERT_TRUE(in.open(file.string()));
    int first = 0;
    in.read(Format("(I2)"), {first});
    EXPECT_EQ(first, 3);
    std::string second;
    ASSERT_TRUE(in.readRecord(second));
    EXPECT_EQ(second, "\xEF\xBB\xBF 4");
    in.backspace();
    in.backspace();
    std::string again;
    ASSERT_TRUE(in.readRecord(again));
    EXPECT_EQ(again, " 3");
}

}  // namespace
