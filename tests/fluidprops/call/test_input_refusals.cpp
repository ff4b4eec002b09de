// Inputs that are not numbers, temperatures not above zero and component numbers outside the
// loaded system, through every public entry of the flashes, the saturation routines, the
// properties and the string call: each is refused with its code and a text that names it, and
// the outputs are set to a defined value.
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/units.h"

#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

// NaN compares unequal to itself and false against zero, so code that handles this value has to
// test it with std::isnan.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The value expected in the first output after a refusal with code 941, except for TRNPRP, which
// is checked against its own literal.
constexpr double kNotSet = units::kNotSet;

// The outputs of one call: the first scalar output and the error pair.
struct Outcome {
    // Takes whichever scalar the routine writes first after its inputs: a density for TPFLSH, the
    // viscosity argument eta for TRNPRP, out[0] for the string call.
    double first = 0;
    // Starts at a value that matches none of the refusal codes, so an entry that left it unwritten
    // could not pass for a refusal.
    int code = -1;
    std::string msg;
};

using Entry = std::function<Outcome(double a, double b, const double* z)>;

// One row of the test table. The three names are not just labels: they are pasted into the
// expected message, so a row with name PHFLSH, a "P" and b "H" expects "[PHFLSH error 941] ... P =
// NaN". They must match the library's wording exactly.
struct Routine {
    const char* name;  // the routine named in the text
    const char* a;     // its inputs' names
    const char* b;
    // Must be a state the routine can solve for the loaded mixture, because the test calls it
    // unchanged before it puts in a bad value.
    double a0, b0;  // a usable state of R410A
    Entry call;
};

// The flashes by their two inputs, with T, D, H ... of a two-phase state of R410A at 260 K.
std::vector<Routine> routines() {
    // Adapts the flashes, whose argument lists differ, to the one Entry signature. The row's
    // lambda f places the arguments; this wrapper owns the buffers, keeps the first scalar, code
    // and message, and drops the rest. f is captured by value because the returned closure
    // outlives this call. The scratch array v has 12 slots, and the highest index used is v[10],
    // in the ABFLSH row.
    auto flash = [](auto f) {
        return [f](double a, double b, const double* z) {
            Outcome o;
            Comp x{}, y{};
            double v[12] = {};
            f(a, b, z, o.first, v, x.data(), y.data(), o.code, o.msg);
            return o;
        };
    };
    // clang-format off
    return {
        {"TPFLSH", "T", "P", 260, 600, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             // The phase compositions come after three scalars here; the P-H row has four before
             // them. The order of the v slots therefore follows the signature of the routine and
             // cannot be copied from row to row.
             TPFLSH(a, b, z, o, v[0], v[1], x, y, v[2], v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"TDFLSH", "T", "D", 260, 5, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             TDFLSH(a, b, z, o, v[0], v[1], x, y, v[2], v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"PDFLSH", "P", "D", 600, 5, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             PDFLSH(a, b, z, o, v[0], v[1], x, y, v[2], v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"PHFLSH", "P", "H", 600, 20000, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             PHFLSH(a, b, z, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"PSFLSH", "P", "S", 600, 100, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             PSFLSH(a, b, z, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"PEFLSH", "P", "E", 600, 18000, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             PEFLSH(a, b, z, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"THFLSH", "T", "H", 260, 20000, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             // The flashes from T with H, S or E take a phase argument between the composition and
             // the outputs; these rows pass kphLiquid.
             THFLSH(a, b, z, kphLiquid, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"TSFLSH", "T", "S", 260, 100, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             TSFLSH(a, b, z, kphLiquid, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"TEFLSH", "T", "E", 260, 18000, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             TEFLSH(a, b, z, kphLiquid, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"DHFLSH", "D", "H", 5, 20000, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             DHFLSH(a, b, z, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"DSFLSH", "D", "S", 5, 100, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             DSFLSH(a, b, z, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"DEFLSH", "D", "E", 5, 18000, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             DEFLSH(a, b, z, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"HSFLSH", "H", "S", 20000, 100, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             // Five scalars come before x and y here, one more than in the D-H row, so the slots
             // after them start at v[4].
             HSFLSH(a, b, z, o, v[0], v[1], v[2], v[3], x, y, v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"TQFLSH", "T", "q", 260, 0.5, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             TQFLSH(a, b, z, 1, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"PQFLSH", "P", "q", 600, 0.5, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             PQFLSH(a, b, z, 1, o, v[0], v[1], v[2], x, y, v[3], v[4], v[5], v[6], v[7], v[8], c, m); })},
        {"ABFLSH", "P", "H", 600, 20000, flash([](double a, double b, const double* z, double& o, double* v, double* x, double* y, int& c, std::string& m) {
             // The input pair is chosen by the string "PH", so the row's names "P" and "H" and its
             // state have to agree with it. The state is that of the PHFLSH row.
             ABFLSH("PH", a, b, z, 0, o, v[0], v[1], v[2], v[3], x, y, v[4], v[5], v[6], v[7], v[8], v[9], v[10], c, m); })},
        {"TRNPRP", "T", "D", 260, 5, [](double a, double b, const double* z) {
             // Returns no phase compositions, so it fills an Outcome itself instead of going
             // through the flash wrapper. The second property, tcx, is dropped.
             Outcome o;
             double tcx = 0;
             TRNPRP(a, b, z, o.first, tcx, o.code, o.msg);
             return o; }},
        {"ONEPROP", "T", "D", 260, 5, [](double a, double b, const double* z) {
             Outcome o;
             ONEPROP("P", 0, a, b, z, o.first, o.code, o.msg);
             return o; }},
        {"Veltrix", "T", "D", 260, 5, [](double a, double b, const double* z) {
             Outcome o;
             double out[200] = {}, x[21] = {}, y[21] = {}, x3[21] = {}, q = 0, zz[21] = {};
             // Compositions count from 1: slots 1 to 20 are copied and slot 0 stays zero. The copy
             // also gives the call a writable array, since z is const here.
             for (int i = 1; i <= 20; ++i) zz[i] = z[i];
             std::string units;
             int unit = 0;
             // The fluid string is blank, so this row relies on the mixture loaded in SetUp and
             // passes the composition through zz.
             Veltrix(" ", "TD", "P", 0, 0, 0, a, b, zz, out, units, unit, x, y, x3, q, o.code, o.msg);
             o.first = out[0];
             return o; }},
    };
    // clang-format on
}

class InputRefusals : public CallTest {
protected:
    // The base fixture is set up before the mixture is loaded. Two components are loaded, which
    // makes 1 and 2 the valid component numbers in the tests below.
    void SetUp() override {
        CallTest::SetUp();
        load("R32;R125|0.6976;0.3024");
    }
};

// NaN and both infinities in each input and in a mole fraction: the routine's error 941 with
// the input's name, and the first output not set. The usable state first succeeds.
TEST_F(InputRefusals, NonFiniteInputsAreNamed) {
    for (const Routine& r : routines()) {
        SCOPED_TRACE(r.name);
        const Outcome ok = r.call(r.a0, r.b0, z.data());
        // A negative code is accepted and only a positive one counts as failure. Passing here ties
        // the refusals that follow to the bad value rather than to the state.
        ASSERT_LE(ok.code, 0) << ok.msg;
        for (double bad : {kNaN, kInf, -kInf}) {
            // NaN is tested first because NaN > 0 is false, which would otherwise label it "-inf".
            const std::string shown = std::isnan(bad) ? "NaN" : bad > 0 ? "+inf" : "-inf";
            // Picks the one value to spoil: 0 the first input, 1 the second, 2 the mole fraction
            // of component 2.
            for (int which = 0; which < 3; ++which) {
                // Fresh copies on each pass keep the other values usable, so the message can name
                // only the spoiled one.
                Comp zz = z;
                double a = r.a0, b = r.b0;
                std::string named;
                if (which == 0) {
                    a = bad;
                    named = std::string(r.a) + " = " + shown;
                } else if (which == 1) {
                    b = bad;
                    named = std::string(r.b) + " = " + shown;
                } else {
                    zz[2] = bad;
                    named = "x(2) = " + shown;
                }
                // The temperature flash keeps its own code for a temperature not above zero,
                // NaN included.
                if (std::string(r.name) == "TPFLSH" && which == 0) continue;
                const Outcome o = r.call(a, b, zz.data());
                if (std::string(r.name) == "Veltrix" && which == 2) {
                    // The string call's own composition check comes first.
                    EXPECT_EQ(o.code, 805) << o.msg;
                    // Skips the checks for 941 and its text, which do not apply to code 805.
                    continue;
                }
                EXPECT_EQ(o.code, 941) << named << ": " << o.msg;
                // For THFLSH with b at plus infinity the text sought is "[THFLSH error 941] Input
                // is not a finite number: H = +inf". A search is used, so other text may stand
                // around it.
                EXPECT_NE(o.msg.find("[" + std::string(r.name) + " error 941] Input is not a finite number: " + named),
                          std::string::npos)
                    << o.msg;
                if (std::string(r.name) != "Veltrix") {
                    EXPECT_EQ(o.first, std::string(r.name) == "TRNPRP" ? -9999990.0 : kNotSet);
                }
            }
        }
    }
}

// The properties without an error output give 0 at a state they cannot evaluate; the routines
// with one name the temperature.
TEST_F(InputRefusals, TemperatureNotAboveZero) {
    // Starting at 7 shows that the zeros checked below were written by the calls and not left
    // over.
    double p = 7, h = 7;
    PRESTD(-5, 1, z.data(), p);
    HOFTD(kNaN, 1, z.data(), h);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(h, 0);
    double eta = 0, tcx = 0, c = 0;
    int code = 0;
    std::string msg;
    // Exactly zero is the boundary case: it is refused just as a negative temperature is.
    TRNPRP(0, 1, z.data(), eta, tcx, code, msg);
    EXPECT_EQ(code, 942);
    // rfind with position 0 can match only at the start, so this tests that the message begins
    // with the text; more may follow.
    EXPECT_EQ(msg.rfind("[TRNPRP error 942] Input T must be above zero: T = 0 K.", 0), 0u) << msg;
    ONEPROP("P", 0, -1, 1, z.data(), c, code, msg);
    EXPECT_EQ(code, 942);
    EXPECT_EQ(c, -9999990.0);
}

// A component number outside the loaded system answers with an error instead of component 1's
// values; pair parameters that are not numbers are refused before anything changes.
TEST_F(InputRefusals, ComponentNumbersAndPairParameters) {
    double p = 0, d = 0, csat = 0, dpdt = 0, eps = 0;
    int code = 0;
    std::string msg;
    // With two components loaded, 0 and -1 lie below the range, 3 is the first number past it and
    // 99 is far outside.
    for (int k : {0, 3, 99, -1}) {
        CSATK(k, 250, kphLiquid, p, d, csat, code, msg);
        EXPECT_EQ(code, 943) << k;
        EXPECT_EQ(msg.rfind("[CSATK error 943] Component number " + std::to_string(k), 0), 0u) << msg;
        EXPECT_EQ(p, kNotSet);
        DPTSATK(k, 250, kphLiquid, p, d, csat, dpdt, code, msg);
        EXPECT_EQ(code, 943) << k;
        DEK(k, 250, 1, eps, code, msg);
        EXPECT_EQ(code, 943) << k;
    }
    // The highest valid number works straight after the refusals, and code, left at 943 by the
    // loop, goes back to 0.
    CSATK(2, 250, kphLiquid, p, d, csat, code, msg);
    EXPECT_EQ(code, 0) << msg;
    double n[9] = {};
    SPECIES(7, "", n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], code, msg);
    EXPECT_EQ(code, 943);
    // The same number 7 that was just refused passes here, because the atoms are counted from the
    // formula.
    SPECIES(7, "CH4", n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], code, msg);
    EXPECT_EQ(code, 0) << "a formula given needs no component";
    // The second count is the hydrogen one: CH4 has four.
    EXPECT_EQ(n[1], 4);
    std::string h1, h2;
    int order = 0;
    PAIRORDER(1, 3, h1, h2, order, code, msg);
    EXPECT_EQ(code, 943);
    PAIRORDER(1, 2, h1, h2, order, code, msg);
    EXPECT_EQ(code, 0) << msg;

    double t0 = 0, p0 = 0, d0 = 0, c0 = 0, e0 = 0, h0 = 0, s0 = 0, cv0 = 0, cp0 = 0, w0 = 0;
    Comp x{}, y{};
    // Records the density before the refused change. The names t0, p0 and c0 are only places to
    // put outputs: in this signature they receive the two phase densities and the quality.
    TPFLSH(300, 100, z.data(), d0, t0, p0, x.data(), y.data(), c0, e0, h0, s0, cv0, cp0, w0, code, msg);
    ASSERT_EQ(code, 0);
    // The NaN sits at index 1, behind a usable value at index 0, so a routine that stored
    // parameters while checking them would already have changed something. The message counts from
    // zero as the array does, hence params(1).
    const double params[6] = {1, kNaN, 1, 1, 0, 0};
    std::string bnc;
    SETKTV(1, 2, "KW1", params, bnc, code, msg);
    EXPECT_EQ(code, 941);
    EXPECT_EQ(msg.rfind("[SETKTV error 941] Input is not a finite number: params(1) = NaN.", 0), 0u) << msg;
    double d1 = 0;
    TPFLSH(300, 100, z.data(), d1, t0, p0, x.data(), y.data(), c0, e0, h0, s0, cv0, cp0, w0, code, msg);
    EXPECT_EQ(code, 0);
    // The comparison is exact, with no tolerance: the same state with untouched parameters has to
    // give the identical density.
    EXPECT_EQ(d1, d0) << "the mixture is as before";
}

}  // namespace
}  // namespace veltrix::testing
