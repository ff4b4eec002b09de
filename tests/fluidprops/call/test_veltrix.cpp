// The string-driven call from the outside: loading, input checks, messages, the short forms,
// the call logs, and its values against the direct routines in every unit system.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/composition.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/splnstate.h"
#include "core/unittables.h"
#include "core/vxcall.h"

#include "eos/ardispatch.h"
#include "eos/tdprops.h"

#include "call/allprops.h"
#include "call/lastcall.h"
#include "call/vxmain.h"

#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

// Runs Veltrix through call() and keeps all results in members, so a test reads output, code and
// texts after each call. z is handed over by pointer and can come back changed, which is why
// several tests set it anew.
class VeltrixTest : public CallTest {
protected:
    // A call leaves global state behind, such as the loaded fluid and the cached state point. It
    // is reset after the base class has set up and, in TearDown, before the base class cleans up,
    // so a test does not start from the fluid or cache of another.
    void SetUp() override {
        CallTest::SetUp();
        resetCall();
    }
    void TearDown() override {
        resetCall();
        CallTest::TearDown();
    }
    // VXCALL is only one of the places that remember a call; a test that cleared it alone would
    // still meet what the other three modules keep.
    static void resetCall() {
        VXCALL = {};
        resetAllpropsList();
        resetVxmain();
        resetLastCall();
    }
    // One call; z is the fixture's composition.
    int call(const std::string& fld, const std::string& in, const std::string& out, int units, double a, double b,
             int mass = 0, int flag = 0) {
        // The order differs from that of call(): mass and flag go before a and b here.
        Veltrix(fld, in, out, units, mass, flag, a, b, z.data(), output.data(), hUnits, iUnit, x.data(), y.data(),
                x3.data(), q, code, msg);
        return code;
    }
    std::string units() const { return std::string(rtrim(hUnits)); }
    std::string message() const { return std::string(rtrim(msg)); }

    std::array<double, kVxMaxOut> output{};
    Comp x{}, y{}, x3{};
    double q = 0;
    int iUnit = 0, code = 0;
    std::string hUnits, msg;
};

TEST_F(VeltrixTest, LoadOnlyCallAndReloads) {
    EXPECT_EQ(call("R134A", "", "", 0, 0, 0), 0) << message();
    EXPECT_TRUE(isblank(msg));
    EXPECT_EQ(MIXSEL.numcomp, 1);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(output[static_cast<std::size_t>(i)], kVxNotSet);

    // The same string, or a blank one in between, loads nothing.
    const auto gen = LIBGEN.gen;
    // The generation number is the sign of a load: if it is the same after these three calls, none
    // of them loaded.
    call("R134A", "", "", 0, 0, 0);
    call(" ", "", "", 0, 0, 0);
    call("R134A", "", "", 0, 0, 0);
    EXPECT_EQ(LIBGEN.gen, gen);

    // A change of basis with the same string loads again and returns z in the new basis.
    z = {0, 0.5, 0.5};
    call("R32;R125", "", "", 0, 0, 0);
    call("R32;R125", "", "", 0, 0, 0);
    // Taken after a repeated call on the mole basis, so that mass = 1 is the only thing that
    // differs in the next one.
    const auto before = LIBGEN.gen;
    call("R32;R125", "", "", 0, 0, 0, 1);
    EXPECT_NE(LIBGEN.gen, before);
    EXPECT_EQ(code, 0) << message();
    const double w1 = 52.024, w2 = 120.02;  // molar masses of R32 and R125
    // 0.5 * 52.024 = 26.012 out of 26.012 + 60.01 = 86.022 gives a mass fraction of about 0.3024
    // for R32.
    EXPECT_NEAR(z[1], 0.5 * w1 / (0.5 * w1 + 0.5 * w2), 1e-3);
}

TEST_F(VeltrixTest, CompositionSums) {
    call("R32;R125", "", "", 0, 0, 0);
    // A sum of 100 is accepted as well as 1, and so are all zeros, but 0.98 is refused with 805.
    // NaN is listed because every ordered comparison with it is false, so a test for a sum that is
    // too far off can miss it.
    struct Case {
        std::vector<double> z;
        int code;
    } cases[] = {
        {{50, 50}, 0},
        {{0, 0}, 0},
        {{0.49, 0.49}, 805},
        {{std::numeric_limits<double>::quiet_NaN(), 0.5}, 805},
        {{std::numeric_limits<double>::infinity(), 0.5}, 805},
        {{0.3, 0.7}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z[0]);
        // Set inside the loop because a call can write z back, as the change of basis does.
        z = {0, c.z[0], c.z[1]};
        EXPECT_EQ(call("R32;R125", "", "", 0, 0, 0), c.code) << message();
    }
    z = {0, 50, 50};
    call("R32;R125", "TP", "D", 0, 300, 100);
    // The call works with the normalized composition: 50 / (50 + 50) = 0.5.
    EXPECT_DOUBLE_EQ(VXCALL.z[1], 0.5);
}

TEST_F(VeltrixTest, InputChecks) {
    // The blank fluid has to come first: 104 needs a state with nothing loaded, and after any of
    // the R134A cases a blank string would mean the fluid already there.
    struct Case {
        const char* fld;
        const char* in;
        const char* out;
        int code;
    } cases[] = {
        {" ", "TP", "D", 104},          {"R134A", "TP", "", -806}, {"R134A", "", "D", -807},
        {"R134A", "TP", "NOSUCH", 811}, {"R134A", "TP", "D", 0},   {"NOSUCHFLUID", "TP", "D", 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fld) + "/" + c.in + "/" + c.out);
        const int got = call(c.fld, c.in, c.out, 0, 300, 100);
        // 101 in the table stands for any error above 100, as the number depends on how the load
        // fails; the other codes are compared exactly.
        if (c.code == 101) {
            EXPECT_GT(got, 100) << message();
            EXPECT_EQ(output[0], kVxNotSet);
        } else {
            EXPECT_EQ(got, c.code) << message();
        }
    }
    // A load that failed leaves the string forgotten: the next call tries again.
    EXPECT_GT(call("NOSUCHFLUID", "", "", 0, 0, 0), 100);
}

TEST_F(VeltrixTest, FlashOptionsOfTheInputCode) {
    call("R134A", "", "", 0, 0, 0);
    // The option depends on the letters, the basis and a trailing sign: a mass basis turns TP from
    // 0 into 200 but leaves TH at 999, while < turns 999 into 600 and 0 into 20.
    struct Case {
        const char* in;
        int mass;
        int option;
    } cases[] = {{"TH", 0, 999}, {"TH", 1, 999}, {"TH<", 0, 600}, {"TP<", 0, 20}, {"TP", 1, 200}, {"TP", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // The two numbers describe nearly the same enthalpy: 400 per gram times about 102 g/mol is
        // about 40800 per mole.
        const double h = c.mass ? 400 : 40000;
        call("", c.in, "D", 0, 300, std::string(c.in).find('H') != std::string::npos ? h : 100, c.mass);
        EXPECT_EQ(VXCALL.flashOpt, c.option);
    }
}

TEST_F(VeltrixTest, RepeatedCallTakesTheStateFromTheCache) {
    call("R134A", "TP", "D,H", 2, 300, 0.1);
    ASSERT_EQ(code, 0) << message();
    const double d = output[0], h = output[1];
    // The blank fluid string keeps R134A, and the input code, both values and the unit system
    // repeat, which makes this a hit. The outputs then have to equal the first ones exactly.
    call("", "TP", "D,H", 2, 300, 0.1);
    EXPECT_EQ(VXCALL.cacheValid, 1);
    EXPECT_EQ(output[0], d);
    EXPECT_EQ(output[1], h);
    call("", "TP", "D,H", 1, 300, 0.1);  // another unit system: no hit
    EXPECT_EQ(VXCALL.cacheValid, 0);
}

TEST_F(VeltrixTest, TwoPhaseStateFromTheQuality) {
    // CP has no value inside the two-phase region, so it alone gets the marker and the call ends
    // with the negative code -810, while the outputs before it are still delivered.
    call("R134A", "TQ", "P,DLIQ,DVAP,QMOLE,CP", 0, 273.15, 0.5);
    EXPECT_EQ(code, -810) << message();
    double p = 0, dl = 0, dv = 0;
    Comp xl{}, yv{};
    int e = 0;
    std::string m;
    z = {0, 1};
    SATT(273.15, z.data(), kphLiquid, p, dl, dv, xl.data(), yv.data(), e, m);
    EXPECT_NEAR(output[0], p, 1e-9 * p);
    EXPECT_NEAR(output[1], dl, 1e-9 * dl);
    EXPECT_NEAR(output[2], dv, 1e-9 * dv);
    EXPECT_DOUBLE_EQ(output[3], 0.5);
    EXPECT_EQ(output[4], kVxNotSet);
    EXPECT_DOUBLE_EQ(q, 0.5);
    call("", "TQ", "Q", 0, 273.15, 0.5);
    EXPECT_EQ(code, 812);
}

TEST_F(VeltrixTest, FluidStringOutput) {
    call("R32;R125|0.7;0.3", "TP", "VAPORFLUIDSTRING", 0, 300, 100);
    EXPECT_EQ(code, 0) << message();
    // A text result has no room in the number array, so it comes back in the units text and the
    // value place only carries a marker.
    EXPECT_EQ(units(), "R32;R125|0.700000000;0.300000000");
    EXPECT_EQ(output[0], kVxTextOutput);
}

TEST_F(VeltrixTest, UnitTextAndTextLengths) {
    call("R134A", "TP", "H", 2, 300, 0.1);
    EXPECT_EQ(units(), "kJ/kg");
    // 6 is the property number of H, which serves as the index into the dimension codes.
    EXPECT_EQ(iUnit, UNITTABLES.DIMCODES[6]);
    struct Case {
        // The texts get exactly the length asked for, also beyond 255, and a negative length
        // counts as 0. The error code must not depend on them.
        int unitsLen, msgLen;
    } cases[] = {{255, 255}, {3, 10}, {0, 0}, {-5, -1}, {300, 400}};
    for (const Case& c : cases) {
        Veltrix("", "TP", "NOSUCH", 2, 0, 0, 300, 100, z.data(), output.data(), hUnits, iUnit, x.data(), y.data(),
                x3.data(), q, code, msg, c.unitsLen, c.msgLen);
        EXPECT_EQ(hUnits.size(), static_cast<std::size_t>(std::max(c.unitsLen, 0)));
        EXPECT_EQ(msg.size(), static_cast<std::size_t>(std::max(c.msgLen, 0)));
        EXPECT_EQ(code, 811);
    }
    Veltrix("", "TP", "NOSUCH", 2, 0, 0, 300, 100, z.data(), output.data(), hUnits, iUnit, x.data(), y.data(),
            x3.data(), q, code, msg, 255, 12);
    // Twelve characters are kept: a text that is too long is cut without any sign of it.
    EXPECT_EQ(msg, "[GETENUM err");
}

TEST_F(VeltrixTest, ShortForms) {
    call("R134A", "", "", 0, 0, 0);
    double c = 0;
    VXSINGLE("TP", "D", 2, 0, 300, 0.1, z.data(), c, q, code, msg);
    EXPECT_EQ(code, 0);
    // On success the short forms use the message for the unit; on an error it holds the error
    // text.
    EXPECT_EQ(message(), "kg/m^3");
    // The ideal gas gives 100 kPa * 102 g/mol / (8.314 * 300) = 4.09 kg/m3, and the real vapour is
    // slightly denser.
    EXPECT_GT(c, 4);
    VXSINGLE("TP", "NOSUCH", 2, 0, 300, 100, z.data(), c, q, code, msg, 40);
    EXPECT_EQ(code, 811);
    EXPECT_EQ(msg.size(), 40u);
    EXPECT_EQ(msg.substr(0, 20), "[GETENUM error 811] ");

    VXSHORT("R32", "TP", "D,T", 1, 0, 300, 0.1, z.data(), output.data(), q, code, msg);
    EXPECT_EQ(code, 0);
    // Only the unit of the first output, D, is reported, although T follows it.
    EXPECT_EQ(message(), "mol/dm^3");
    EXPECT_EQ(output[1], 300);
}

TEST_F(VeltrixTest, PhaseTexts) {
    // A number without a phase text is cut to an integer and set right-justified in nine columns:
    // -123.9 appears as -123. One that does not fit, or NaN, fills the columns with asterisks.
    struct Case {
        double q;
        const char* text;
    } cases[] = {
        {0.5, "Two-phase"},
        {1, "Saturated vapor"},
        {0, "Saturated liquid"},
        {-997, "Supercritical"},
        {997, "Saturated"},
        {100, "Error code missing:       100"},
        {-12.5, "Subcooled liquid"},
        {-123.9, "Error code missing:      -123"},
        {1e300, "Error code missing: *********"},
        {std::numeric_limits<double>::quiet_NaN(), "Error code missing: *********"},
    };
    std::string t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PHASETXT(c.q, t);
        EXPECT_EQ(t.size(), 255u);
        EXPECT_EQ(rtrim(t), c.text);
    }
    PHASETXT(0.5, t, 3);
    EXPECT_EQ(t, "Two");
}

TEST_F(VeltrixTest, SplinesOnRequest) {
    call("R32;R125|0.5;0.5", "", "", 0, 0, 0, 0, 1);
    EXPECT_LE(code, 0) << message();
    double fitted = 0;
    // The fit is recognized by the composition it was made for, whose fractions have to add up to
    // 1.
    for (double v : SPLNDATA.zfit) fitted += v;
    EXPECT_NEAR(fitted, 1, 1e-12);
}

TEST_F(VeltrixTest, CallLogsWhileDebugIsOn) {
    // The process id keeps test runs at the same time apart. The logs land in the working
    // directory, so the test moves into this one, with its own copy of the fluid files.
    const fs::path dir = fs::temp_directory_path() / ("korvex_vxlog_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy(fs::path(KORVEX_DATA_DIR) / "fluids", dir / "fluids");
    fs::current_path(dir);
    LIBFLAGS.idebug = 1;
    call("R134A", "tp", "d", 1, 300, 1e40);  // a value too wide for its columns
    call("", "TP", "D", 1, 300, 0.1);
    LIBFLAGS.idebug = 0;
    call("", "TP", "D", 1, 300, 0.1);
    std::ifstream in(dir / "input.dat"), out(dir / "output.dat");
    std::vector<std::string> ins, outs;
    for (std::string l; std::getline(in, l);) ins.push_back(l);
    for (std::string l; std::getline(out, l);) outs.push_back(l);
    // Three calls were made, but the last ran with idebug back at 0 and must leave no line.
    ASSERT_EQ(ins.size(), 2u);
    ASSERT_EQ(outs.size(), 2u);
    // The line opens with columns of width 5, the first being a running number of the call, as the
    // 2 in the next line shows. The lower-case input and output codes are logged in capitals.
    EXPECT_EQ(ins[0].substr(0, 20), "    1    1    0    0");
    EXPECT_EQ(ins[0].substr(20, 15), "   300.00000000");
    EXPECT_EQ(ins[0].substr(35, 15), "***************");
    EXPECT_EQ(ins[0].substr(80, 4), "  TP");
    EXPECT_EQ(ins[0].substr(132, 3), "  D");
    // find_last_not_of gives the index of the last letter, so going back 4 from it leaves the
    // final five characters.
    EXPECT_EQ(rtrim(ins[0]).substr(ins[0].find_last_not_of(' ') - 4), "R134A");
    EXPECT_EQ(ins[1].substr(0, 5), "    2");
    EXPECT_EQ(outs[1].substr(0, 10), "    2    0");
    // 15 + 175 + 2 + 20 + 2 + 255 = 469: the line has its full width even where the texts are
    // blank.
    EXPECT_EQ(outs[1].size(), 15u + 7 * 25 + 2 + 20 + 2 + 255);
    // The scratch directory has to be left before it is deleted, and later tests expect to run
    // from the data directory.
    fs::current_path(KORVEX_DATA_DIR);
    fs::remove_all(dir);
}

// The call against the direct routines: the flash at the converted inputs, the property
// routines at its state, each value converted into the unit system.
TEST_F(VeltrixTest, ValuesEqualTheDirectRoutinesInEveryUnitSystem) {
    struct Fluid {
        const char* fld;
        double t, p;  // K, kPa: a single-phase state
    } fluids[] = {
        {"R134A", 250, 1000},
        {"R134A", 330, 200},
        {"R410A", 300, 500},
        {"METHANE;ETHANE;PROPANE;NITROGEN;CO2|0.90;0.05;0.02;0.02;0.01", 290, 5000},
    };
    const char* list = "T,P,D,V,E,H,S,CV,CP,W,Z,JT,ETA,TCX,M,A,G,DPDD,DPDT,CP/CV";
    // These numbers, the names in list and the entries of direct further down go together by
    // position; a change to one has to be made in all three.
    const std::vector<int> numbers = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 15, 20, 281, 282, 19, 16, 17, 61, 62, 13};
    const int systems[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 20, 21};
    for (const Fluid& f : fluids) {
        resetCall();
        z = {};
        ASSERT_LE(call(f.fld, "", "", 0, 0, 0), 0) << message();
        // The direct routines need the composition the call really uses, which comes from the
        // fluid string or the mixture file, since z was cleared before loading.
        const Comp zm = [] {
            Comp c{};
            std::copy(VXCALL.z.begin(), VXCALL.z.end(), c.begin());
            return c;
        }();
        for (int sys : systems) {
            SCOPED_TRACE(std::string(f.fld) + " system " + std::to_string(sys));
            std::string u, m;
            int e = 0;
            // A positive system number converts from internal units into the system and a negative
            // one converts back; 1 and 2 are the numbers of T and P.
            const double a = CNVUNIT(f.t, sys, 1, zm.data(), u, 0, e, m);
            const double b = CNVUNIT(f.p, sys, 2, zm.data(), u, 0, e, m);
            call("", "TP", list, sys, a, b);
            ASSERT_EQ(code, 0) << message();

            // The direct routines at the inputs as the call converts them.
            const double t = CNVUNIT(a, -sys, 1, zm.data(), u, 0, e, m);
            const double p = CNVUNIT(b, -sys, 2, zm.data(), u, 0, e, m);
            double d = 0, dl = 0, dv = 0, qq = 0, en = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
            Comp xl{}, yv{};
            TPFLSH(t, p, zm.data(), d, dl, dv, xl.data(), yv.data(), qq, en, h, s, cv, cp, w, e, m);
            ASSERT_EQ(e, 0) << rtrim(m);
            double pp = 0, e2 = 0, h2 = 0, s2 = 0, cv2 = 0, cp2 = 0, w2 = 0, jt = 0, ah = 0, gg = 0;
            PROPTD(t, d, zm.data(), pp, e2, h2, s2, cv2, cp2, w2, jt);
            HELMGIB(t, d, zm.data(), ah, gg);
            double eta = 0, tcx = 0;
            TRNPRP(t, d, zm.data(), eta, tcx, e, m);
            const double mm = MIXMM(zm.data());
            // FLUIDK.r is set for this composition here and has to be in place before the
            // compressibility factor below divides by it.
            SETRGAS(zm.data());
            const double zf = pp / (d * FLUIDK.r * t);
            double dpdd = 0, dpdt = 0;
            DPDRHO(t, d, zm.data(), dpdd);
            DPDTEMP(t, d, zm.data(), dpdt);
            const std::vector<double> direct = {t,  pp, d,   1 / d, e2, h2, s2, cv2,  cp2,  w2,
                                                zf, jt, eta, tcx,   mm, ah, gg, dpdd, dpdt, cp2 / cv2};
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                SCOPED_TRACE(numbers[i]);
                std::string label, unit;
                double expected = 0;
                int ce = 0;
                std::string cm;
                // The property number picks the dimension code, and the direct value goes from
                // internal units into the system just as the output did.
                CNVGAGE(sys, UNITTABLES.DIMCODES[static_cast<std::size_t>(numbers[i])], 0, 0, zm.data(), label, 0,
                        direct[i], expected, unit, 0, ce, cm);
                EXPECT_NEAR(output[i], expected, 1e-12 * std::fabs(expected)) << i;
            }
        }
    }
}

}  // namespace
}  // namespace veltrix::testing
