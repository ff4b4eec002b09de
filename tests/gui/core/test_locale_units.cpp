// The files the front end exchanges are the C locale's whatever locale the process runs under,
// the saved-form check returns on any title, a unit switch is no edit, and damaged files are
// named in one short line.
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <future>
#include <map>
#include <thread>

#include <tablelist.h>

#include "gui_fixture.h"

namespace guitest {
namespace {

const fs::path kExamples = fs::path(KORVEX_DATA_DIR) / "examples";

// The process's locale for a scope, as the window toolkit sets it from the environment.
class ProcessLocale {
public:
    explicit ProcessLocale(const char* name) : ok_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~ProcessLocale() { std::setlocale(LC_ALL, "C"); }
    ProcessLocale(const ProcessLocale&) = delete;
    ProcessLocale& operator=(const ProcessLocale&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// f() must return within a few seconds; a loop that never ends fails the program instead of
// hanging it (a thread that does not return cannot be stopped).
template <class F> auto returns(F f, const std::string& what) {
    auto done = std::async(std::launch::async, f);
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << what << " did not return";
        std::fflush(nullptr);
        std::_Exit(1);
    }
    return done.get();
}

TEST_F(DocTest, SavedFormCheckReturnsOnEveryTitle) {
    smallCoil();
    const char* titles[] = {"Two rows..3 tubes",
                            "A...5",
                            "+..5",
                            "-..5",
                            "ends with.",
                            "..",
                            "...",
                            "1.2.3..4",
                            ".5.",
                            "1e",
                            "1e+",
                            "0x",
                            "0x.",
                            "-",
                            "+",
                            "9..9..9",
                            "...1...2...3",
                            "nan..inf"};
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        doc->m_dlgCoilData.m_strTitle = title;
        doc->MarkSaved();
        EXPECT_FALSE(returns([&] { return doc->IsModified(); }, title));
        // A real edit is seen, in the title and in a value.
        doc->m_dlgCoilData.m_strTitle = std::string(title) + "1";
        EXPECT_TRUE(returns([&] { return doc->IsModified(); }, title));
        doc->m_dlgCoilData.m_strTitle = title;
        doc->MarkSaved();
        doc->m_dlgCoilData.m_fTubeLength = 500.5f;
        EXPECT_TRUE(returns([&] { return doc->IsModified(); }, title));
        doc->m_dlgCoilData.m_fTubeLength = 500.0f;
        // Saved and opened again, the title is as typed and the coil not modified.
        const fs::path file = tmp.path() / "dotted.dat";
        ASSERT_TRUE(doc->OnSaveDocument(file));
        korvex::CCoilDoc again(msgs, tmp.path() / "exe", tmp.path() / "docs");
        ASSERT_TRUE(again.OnOpenDocument(file));
        EXPECT_EQ(again.m_dlgCoilData.m_strTitle, title);
        EXPECT_FALSE(returns([&] { return again.IsModified(); }, title));
    }
}

// Everything the document writes and reads back from the bundled example, by name.
std::map<std::string, std::string> exchangedFiles(const fs::path& work, const fs::path& data,
                                                  korvex::RecordedMessages& msgs) {
    std::map<std::string, std::string> out;
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy_file(kExamples / "FRIMO.DAT", work / "opened.dat");
    fs::copy_file(kExamples / "FRIMO.OPC", work / "opened.opc");
    writeText(work / "opened.vel",
              "2\t!number of rows\r\n2\t!number of columns\r\n10.50 , 5.25 , 1.125\r\n"
              "10.50 , 15.75 , 2.250\r\n30.50 , 5.25 , 1.375\r\n30.50 , 15.75 , 2.625\r\n");
    korvex::CCoilDoc d(msgs, work / "exe", work.parent_path() / "docs");
    if (!d.OnOpenDocument(work / "opened.dat")) return out;
    fs::copy_file(kExamples / "evset.txt", data / "HX" / "evset.txt", fs::copy_options::overwrite_existing);
    d.ReadSimControlFile("evset.txt");
    d.WriteSimControlFile("evset.txt");
    d.SaveCoilAs("FRIMO.dat");
    d.OnSaveDocument(work / "saved.dat");
    for (const char* f : {"saved.dat", "saved.opc", "saved.vel"}) out[f] = fileText(work / f);
    for (const char* f : {"evset.txt", "FRIMO.dat"}) out[f] = fileText(data / "HX" / f);
    out["head"] = d.WriteCoilHead();
    out["tail"] = d.WriteCoilTail();
    d.WriteOptimizerParams(work);
    out["Orvik.par"] = fileText(work / "Orvik.par");

    // Read back: the values the simulator and the optimiser wrote, as the document holds them.
    std::string res = " Results\r\n   4.9700   3.1000   1.8700  100.0000    7.2500    5.0000\r\nhead\r\nhead\r\n";
    for (int t = 1; t <= d.TubeCount(); ++t)
        res += korvex::strprintf("%d 7.5 8.0 0.2 0.3 350.0 1.5 220.0 0.6 0.9 2.0\r\n", t);
    res += "air\r\nair\r\n";
    for (int t = 1; t <= d.TubeCount(); ++t) res += korvex::strprintf("%d 26.5 20.25\r\n", t);
    writeText(data / "Results" / "check.res", res);
    d.ReadResultFile("check.res");
    out["totals"] = korvex::strprintf("%.9g %.9g %.9g", static_cast<double>(d.m_results[1560]),
                                      static_cast<double>(d.m_results[1563]), static_cast<double>(d.m_results[1566]));
    out["tube 3"] = korvex::strprintf("%.9g %.9g", static_cast<double>(d.m_results[20]),
                                      static_cast<double>(d.m_results[1305]));
    writeText(work / "orviktrace.log", "Generation 4\r\nBest capacity found: 1234.567891\r\n");
    out["trace"] = korvex::strprintf("%.9g",
                                     static_cast<double>(korvex::CCoilDoc::ReadBestCapacity(work).value_or(-1)));
    out["table"] = korvex::strprintf("%.17g", korvex::ParseDNumber(" 0.2212500000000000D+04").value_or(-1));
    out["shown"] = "";
    for (const std::string& m : msgs.shown) out["shown"] += m + "\n";
    return out;
}

TEST_F(DocTest, FilesAreTheCLocalesUnderADecimalCommaLocale) {
    // One folder for every locale: the optimiser's parameters name the coil's path.
    const fs::path work = tmp.path() / "work";
    const auto expected = exchangedFiles(work, data, msgs);
    ASSERT_EQ(expected.at("shown"), "");
    EXPECT_EQ(expected.at("saved.dat"), fileText(kExamples / "FRIMO.DAT"));
    EXPECT_EQ(expected.at("totals"), "4.96999979 100 7.25");
    EXPECT_EQ(expected.at("tube 3"), "7.5 20.25");
    EXPECT_EQ(expected.at("trace"), "1234.56787");
    EXPECT_EQ(expected.at("table"), "2212.5");
    int tried = 0;
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        SCOPED_TRACE(name);
        ProcessLocale locale(name);
        if (!locale.ok()) continue;
        ++tried;
        // The locale is the one that bites: its decimal point is a comma.
        ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
        msgs.shown.clear();
        const auto got = exchangedFiles(work, data, msgs);
        for (const auto& [file, bytes] : expected) EXPECT_EQ(got.at(file), bytes) << file;
    }
    if (tried == 0) GTEST_SKIP() << "no decimal-comma locale here (localedef -i de_DE -f UTF-8 de_DE.UTF-8)";
}

TEST_F(DocTest, UnitSwitchesKeepTheTypedValues) {
    const fs::path work = tmp.path() / "units";
    fs::create_directories(work);
    fs::copy_file(kExamples / "FRIMO.DAT", work / "coil.dat");
    fs::copy_file(kExamples / "FRIMO.OPC", work / "coil.opc");
    ASSERT_TRUE(doc->OnOpenDocument(work / "coil.dat"));
    const std::string coil = fileText(work / "coil.dat"), opc = fileText(work / "coil.opc");
    auto& c = doc->m_dlgCoilData;
    auto& o = doc->m_dlgOpc;
    const float typed[] = {c.m_fTubeLength,      c.m_fInnerDiameter, c.m_fRowPitch, c.m_fAirFlow,
                           c.m_fFinConductivity, o.m_fRef1,          o.m_fRef3,     o.m_fAirInletTemp};
    // Switched any number of times, to British and back, the values and the saved bytes stay.
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        c.ToggleUnits();
        o.ToggleUnits();
        doc->m_dlgOpc7.ToggleUnits();
        EXPECT_EQ(c.m_nUnitsHeld, 0);
        EXPECT_NEAR(c.m_fTubeLength, typed[0] / 25.4f, 1e-3f);
        EXPECT_FALSE(doc->IsModified());
        ASSERT_TRUE(doc->OnSaveDocument(work / "coil.dat"));
        EXPECT_EQ(fileText(work / "coil.dat"), coil);
        EXPECT_EQ(fileText(work / "coil.opc"), opc);
        c.ToggleUnits();
        o.ToggleUnits();
        doc->m_dlgOpc7.ToggleUnits();
        const float now[] = {c.m_fTubeLength,      c.m_fInnerDiameter, c.m_fRowPitch, c.m_fAirFlow,
                             c.m_fFinConductivity, o.m_fRef1,          o.m_fRef3,     o.m_fAirInletTemp};
        for (std::size_t k = 0; k < std::size(typed); ++k) EXPECT_EQ(now[k], typed[k]) << k;
        EXPECT_FALSE(doc->IsModified());
        ASSERT_TRUE(doc->OnSaveDocument(work / "coil.dat"));
        EXPECT_EQ(fileText(work / "coil.dat"), coil);
    }
    // The optimiser's evaporator conditions, switched to British and OK: the coil and its
    // conditions stay as typed, and the coil is not modified.
    msgs.editOpc = [](korvex::EditOpc& opc) { opc.ToggleUnits(); };
    doc->OnOptSelectEvaporator();
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->OnSaveDocument(work / "coil.dat"));
    EXPECT_EQ(fileText(work / "coil.dat"), coil);
    EXPECT_EQ(fileText(work / "coil.opc"), opc);
    msgs.editOpc = nullptr;
    // A value edited in British units is converted as edited; the others stay as typed.
    c.ToggleUnits();
    c.m_fTubeLength = 20.0f;
    EXPECT_TRUE(doc->IsModified());
    c.ToggleUnits();
    EXPECT_FLOAT_EQ(c.m_fTubeLength, 508.0f);
    EXPECT_EQ(c.m_fInnerDiameter, typed[1]);
}

TEST_F(DocTest, DamagedFilesAreQuotedInOneShortLine) {
    smallCoil();
    ASSERT_TRUE(doc->OnSaveDocument(tmp.path() / "good.dat"));
    const std::string good = fileText(tmp.path() / "good.dat");
    auto crOnly = good;
    for (std::size_t at; (at = crOnly.find("\r\n")) != std::string::npos;) crOnly.erase(at + 1, 1);
    std::string binary;
    for (int k = 0; k < 2000; ++k) binary += static_cast<char>((k * 37) % 256);
    // The fan power's caption as an editor that keeps tabs leaves it: the value still in column 40.
    auto tabbed = good;
    tabbed.replace(tabbed.find("Fan power (W)                        : "), 39, "Fan power (W)\t\t\t     : ");
    auto badCrOnly = crOnly;
    badCrOnly.replace(badCrOnly.find("500.000000"), 10, "5OO.000000");
    struct Case {
        const char* what;
        std::string bytes;
        bool opens;
        const char* quoted;  // the one line the message quotes, as it shows it
    };
    const Case cases[] = {
        {"a Ctrl-Z after the last line", good + "\x1a", true, ""},
        {"a Ctrl-Z and what an editor left after it", good + "\x1a\x1a\x1a\r\n", true, ""},
        {"old Mac line ends", crOnly, true, ""},
        {"tabs in a captioned line", tabbed, true, ""},
        {"old Mac line ends and a damaged value", badCrOnly, false,
         "Line 2 reads \"8.920000,9.520000,25.400000,22.000000,5OO.000000,108.419998,...\""},
        {"binary bytes", binary, false,
         "Line 1 reads \"\\x00%Jo\\x94\\xB9\\xDE\\x03(Mr\\x97\\xBC\\xE1\\x06+Pu\\x9A\\xBF\\xE4\\x09...\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path file = tmp.path() / "case.dat";
        writeText(file, k.bytes);
        fs::copy_file(tmp.path() / "good.opc", tmp.path() / "case.opc", fs::copy_options::overwrite_existing);
        msgs.shown.clear();
        korvex::CCoilDoc d(msgs, tmp.path() / "exe", tmp.path() / "docs");
        EXPECT_EQ(d.OnOpenDocument(file), k.opens);
        if (k.opens) {
            EXPECT_TRUE(msgs.shown.empty()) << msgs.shown.front();
            EXPECT_EQ(d.WriteCoilData(), good);
            continue;
        }
        ASSERT_EQ(msgs.shown.size(), 1u);
        const std::string& m = msgs.shown[0];
        // Three lines: which file, the line quoted, what it should hold; nothing raw of the file.
        EXPECT_EQ(std::count(m.begin(), m.end(), '\n'), 2) << m;
        for (unsigned char ch : m) EXPECT_TRUE((ch >= 0x20 && ch < 0x7f) || ch == '\n') << static_cast<int>(ch);
        EXPECT_NE(m.find(k.quoted), std::string::npos) << m;
    }
}

TEST(TextFile, NumberScannerAdvancesOrFails) {
    struct Case {
        const char* text;
        std::size_t pos;
        const char* value;  // "%.9g" of what reads, "" nothing
        std::size_t after;  // pos after a read
    };
    const Case cases[] = {
        {"..3", 0, "", 0},
        {".3", 0, "0.300000012", 2},
        {"+..5", 0, "", 0},
        {"-.5.", 0, "-0.5", 3},
        {" \t 2,5", 0, "2", 4},
        {"1e", 0, "1", 1},
        {"1e+", 0, "1", 1},
        {"1e5x", 0, "100000", 3},
        {"0x1A", 0, "26", 4},
        {"0x", 0, "0", 1},
        {"0x.", 0, "0", 1},
        {"inf", 0, "inf", 3},
        {"-", 0, "", 0},
        {"+-1", 0, "", 0},
        {"1e99", 0, "inf", 4},
        {"1e-99", 0, "0", 5},
        {"abc 1", 4, "1", 5},
        {"7", 5, "", 5},
        {"", 0, "", 0},
        {"3,14", 0, "3", 1},
        // Out of range without an exponent, and a denormal: as the C library reads them.
        {"0.00000000000000000000000000000000000000000000000000001", 0, "0", 55},
        {"1e-40", 0, "9.9999461e-41", 5},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        std::size_t pos = k.pos;
        const auto v = korvex::readFloat(k.text, pos);
        EXPECT_EQ(v ? korvex::strprintf("%.9g", static_cast<double>(*v)) : std::string(), k.value);
        EXPECT_EQ(pos, v ? k.after : k.pos);
    }
    const struct {
        const char* text;
        long value;  // -1: nothing
        std::size_t after;
    } ints[] = {{"010", 10, 3},        {" +7,", 7, 3}, {"-2147483648", -2147483648L, 11},
                {"2147483648", -1, 0}, {"- 1", -1, 0}, {"x1", -1, 0}};
    for (const auto& k : ints) {
        SCOPED_TRACE(k.text);
        std::size_t pos = 0;
        const auto v = korvex::readLong(k.text, pos);
        EXPECT_EQ(v.value_or(-1), k.value);
        EXPECT_EQ(pos, v ? k.after : 0u);
    }
}

}  // namespace
}  // namespace guitest
