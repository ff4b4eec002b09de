// Property evaluation by number.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/composition.h"
#include "core/fldinfo.h"
#include "core/vxcall.h"

#include "eos/ardispatch.h"
#include "eos/fugacity.h"
#include "eos/idealgas.h"
#include "eos/tdderivs.h"
#include "eos/tdprops.h"
#include "eos/virial.h"

#include "critical/crthmx.h"

#include "ancillary/ancillary.h"

#include "limits/ranges.h"

#include "density/ancinverse.h"

#include "saturation/spinodal.h"

#include "call/pbcwork.h"
#include "call/propbycd.h"

#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

// The value is exact in binary, so a place that PROPBYCD skipped still compares equal to it, and
// the tests can tell a skipped place from a written one.
constexpr double kUntouched = 12345.5;  // what the caller preset in every value place

// Runs PROPBYCD on the fluid a test has loaded and keeps the code and message of the latest eval,
// so a test has to look at them before it calls eval again.
class PropbycdTest : public CallTest {
protected:
    // Values of codes at (T, D, z); n's sign as given (count |codes|).
    std::vector<double> eval(const std::vector<int>& codes, double t, double d, int sign = 1) {
        // Presetting the places shows which codes are passed over: a place still at kUntouched got
        // nothing, which differs from one that received the marker kVxNotSet or kVxUndefined.
        std::vector<double> v(codes.size(), kUntouched);
        // Cleared here so that what a test reads afterwards comes from this call and not from an
        // eval before it.
        code_ = 0;
        msg_ = blankText();
        // The cast comes before the product with sign: size() is unsigned, and a negative count
        // formed from it directly would wrap around. With 15 codes and sign -1 the routine gets n
        // = -15.
        const int n = sign * static_cast<int>(codes.size());
        PROPBYCD(n, codes.data(), 0, t, d, z.data(), v.data(), code_, msg_);
        return v;
    }
    // msg_ starts as blank-filled text, so its trailing blanks are cut before it is compared with
    // a literal.
    std::string msg() const { return std::string(rtrim(msg_)); }
    int code_ = 0;
    std::string msg_;
};

TEST_F(PropbycdTest, CodesCarryTheirComponent) {
    load("R32;R125|0.7;0.3");
    // A number is the component times 10000 plus the property: 20455 is component 2 of property
    // 455. With a negated property it becomes 2 * 10000 - 421 = 19579, which has to find property
    // 421 of component 2 as well. A component beyond the mixture or a property without a number
    // here leaves the place as preset and the code at 0.
    const struct {
        int code;
        double expected;
    } cases[] = {
        {20455, 0.3},              // XMOLE of component 2
        {19579, FLUIDK.tcrit[2]},  // TCRIT of component 2, as a negated key is passed
        {455, 0.7},                // no component part: component 1
        {-455, 0.7},               // the sign of the number does not matter
        {30455, kUntouched},       // component 3 of two: nothing, and no message
        {0, kUntouched},
        {10000, kUntouched},  // component 1 of property 0
        {20012, kUntouched},  // replaced below: CP ignores the component part
        {473, kUntouched},    // a text output is not produced here
        {454, kUntouched},    // X: a name without a value
        {162, kUntouched},    // D0: likewise
    };
    std::vector<int> codes;
    for (const auto& c : cases) codes.push_back(c.code);
    const std::vector<double> v = eval(codes, 250, 15);
    EXPECT_EQ(code_, 0) << msg();
    // CP has no fixed number to compare with, so it is evaluated alone at the same state and takes
    // the place of the table's entry for 20012.
    const std::vector<double> cp = eval({12}, 250, 15);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(v[i], codes[i] == 20012 ? cp[0] : cases[i].expected);
    }
}

TEST_F(PropbycdTest, PureFluidComponentCodes) {
    load("R134A");
    z[1] = 0.3;  // XMOLE and XMASS of the only component are 1 whatever z holds
    // 20455 and 19579 both name component 2, which a pure fluid does not have, so they are passed
    // over without an error. 455, 456 and 421 have no component part and fall to component 1.
    const std::vector<double> v = eval({20455, 455, 456, 19579, 421}, 250, 15);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(v[0], kUntouched);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[2], 1);
    EXPECT_EQ(v[3], kUntouched);
    EXPECT_EQ(v[4], FLUIDK.tcrit[1]);
}

// At D = 0 the guarded density 1e-12 serves V and Z, the virial forms the quotients by D.
TEST_F(PropbycdTest, ZeroDensityTakesTheVirialLimits) {
    load("R134A");
    const double t = 300;
    // Code 18 closes the list because its value, the gas constant, is needed for the expected
    // limits below.
    const std::vector<double> v = eval({4, 15, 323, 324, 325, 18}, t, 0);
    double b = 0, c = 0, d = 0, e = 0;
    VIRBCD(t, z.data(), b, c, d, e);
    const double r = v[5];
    // V is the plain reciprocal of the guarded density: 1 / 1e-12 = 1e12.
    EXPECT_EQ(v[0], 1e12);
    EXPECT_NE(v[1], kUntouched);
    EXPECT_EQ(v[2], b);
    // As D goes to 0, (Z - 1) / D tends to B and P / D to R * T. These limits have to come from
    // the virial coefficients, since a division by the zero density cannot give them.
    EXPECT_DOUBLE_EQ(v[3], b / (r * t));
    EXPECT_DOUBLE_EQ(v[4], r * t);
    // 300 K lies well below the temperature at which B of R134A changes sign, so a negative B also
    // shows that VIRBCD replaced the initial 0.
    EXPECT_LT(b, 0);
}

// A state without a basic set (T = 0: the property routines leave it at 0) gives the
// undefined marker for every quotient by Cv, T or the gas-constant term.
TEST_F(PropbycdTest, QuotientsByZeroAreUndefined) {
    load("R134A");
    // The order matters: the loop below stops one short of the end, so 168 is held only to being
    // finite. A code that must give the marker has to stand before it.
    const std::vector<int> codes = {13, 15, 321, 327, 168};
    const std::vector<double> v = eval(codes, 0, 10);
    for (std::size_t i = 0; i < codes.size() - 1; ++i) {
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(v[i], kVxUndefined);
    }
    // The marker is itself an ordinary finite number, so this catches a NaN or an infinity left by
    // a division that was carried out after all.
    for (double x : v) EXPECT_TRUE(std::isfinite(x));
}

TEST_F(PropbycdTest, QualityCodes) {
    load("R134A");
    // Q stands between T and P: its error leaves its own place as preset, and the code after it is
    // still evaluated.
    std::vector<double> v = eval({1, 8, 2}, 300, 1);
    EXPECT_EQ(code_, 812);
    EXPECT_EQ(msg(),
              "[Veltrix error 812] The input code Q is invalid because it is not always "
              "clear if the value is given on a mass or mole basis.  Use QMOLE or QMASS "
              "instead.");
    EXPECT_EQ(v[0], 300);
    EXPECT_EQ(v[1], kUntouched);
    EXPECT_GT(v[2], 0);

    // Unlike Q, these two leave the code at 0; the marker in the value places and the text are
    // what tell the caller that there is no quality.
    v = eval({9, 10}, 300, 1);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(v[0], kVxNotSet);
    EXPECT_EQ(v[1], kVxNotSet);
    EXPECT_EQ(msg(), "Quality not available for calculation");
}

// Codes read with n <= 0 compute the part of the basic set they need.
TEST_F(PropbycdTest, ANonPositiveCountComputesWhatItReads) {
    load("R134A");
    const std::vector<int> codes = {2, 4, 5, 6, 7, 11, 12, 13, 14, 15, 20, 172, 344, 387, 326};
    const std::vector<double> up = eval(codes, 280, 12, 1);
    const std::vector<double> lazy = eval(codes, 280, 12, -1);
    for (std::size_t i = 0; i < codes.size(); ++i) {
        SCOPED_TRACE(codes[i]);
        // Exact equality is required, as both signs of the count have to end in the same
        // arithmetic. The check after it is needed because two untouched places would also compare
        // equal.
        EXPECT_EQ(lazy[i], up[i]);
        EXPECT_NE(up[i], kUntouched);
    }
}

// A routine used by several codes runs once; later codes of the call take its outputs, and
// a code that runs another routine in between still reads its own.
TEST_F(PropbycdTest, OnceEvaluatedRoutinesKeepTheirOutputs) {
    load("R32;R125|0.7;0.3");
    const double t = 250, d = 5;
    std::vector<double> v = eval({250, 251, 252}, t, d);
    double tc = 0, pc = 0, dc = 0;
    // e holds an option on the way into CRTHMX and is read as the routine's code on the way out,
    // so a further call would need it set again.
    int e = kCrtSkipSplines;
    std::string m;
    CRTHMX(z.data(), tc, pc, dc, e, m);
    EXPECT_EQ(code_, e);  // the estimate's own note, once
    EXPECT_EQ(msg_, m);
    EXPECT_EQ(v[0], tc);
    EXPECT_EQ(v[1], pc);
    EXPECT_EQ(v[2], dc);

    // The bundled files carry no heats of combustion: those a fluid file would give (J/mol).
    loadNaturalGas();
    // Components count from 1, so entry 0 is a filler. The two zeros at the end are for components
    // that add nothing to the heat of combustion.
    const double hc[] = {0, 890630, 1560690, 2219170, 0, 0};
    for (int i = 1; i <= 5; ++i) FLDINFO.hcombust[i] = hc[i];
    // 367 comes first and already needs a heating value, which 352 and 353 then read again. 4
    // closes the list to show that the plain reciprocal of the density is still right after the
    // others.
    v = eval({367, 352, 353, 389, 4}, t, d);
    double hg = 0, hn = 0;
    HEAT(t, d, z.data(), hg, hn, e, m);
    // HEAT leaves 0 on an error, so without this check a failure on both sides would pass as
    // agreement.
    EXPECT_GT(hg, 0) << e << rtrim(m);
    EXPECT_EQ(v[1], hg);
    EXPECT_EQ(v[2], hn);
    double p = 0;
    PRESTD(t, d, z.data(), p);
    // P / (R T) from kPa and J/(mol K) is in mol/dm3; times J/mol this is J/dm3, and the division
    // by 1000 makes it kJ/dm3. The density in it is that of the ideal gas at P, not d.
    EXPECT_NEAR(v[0], hn * p / (FLUIDK.r * t) / 1000, 1e-12 * std::fabs(v[0]));
    EXPECT_NE(v[3], kUntouched);
    EXPECT_EQ(v[4], 1 / d);
}

TEST_F(PropbycdTest, CodesThatReadTheStateOtherwise) {
    load("R134A");
    // ANC-PT takes the density argument as the pressure, whatever T is.
    std::vector<double> v = eval({304, 387, 388, 328}, 123, 101.325);
    double tsat = 0;
    int e = 0;
    std::string m;
    TSATP(101.325, z.data(), tsat, e, m);
    EXPECT_EQ(v[0], tsat);
    EXPECT_NEAR(tsat, 247.08, 0.1);
    // At zero density: exergies undefined without a flash, the curvature not available.
    v = eval({387, 388, 328}, 300, 0);
    EXPECT_EQ(code_, 0);
    EXPECT_EQ(v[0], kVxUndefined);
    EXPECT_EQ(v[1], kVxUndefined);
    EXPECT_EQ(v[2], kVxNotSet);
    // A vapour state: exergy against the dead state, curvature scaled by 1e24.
    v = eval({387, 328}, 330, 0.2);
    double rc = 0;
    RIEMCRV(330, 0.2, z.data(), rc);
    EXPECT_NE(v[0], kVxUndefined);
    // RIEMCRV returns the curvature unscaled, so the direct value needs the factor before the two
    // can be compared.
    EXPECT_EQ(v[1], rc * 1e24);
}

// The heats of vaporization report HVAPZTN's message, those built on the heating values also
// HEAT's (the bundled files have no heats of combustion: error 662).
TEST_F(PropbycdTest, HeatsOfVaporizationAndTheirMessages) {
    load("R134A");
    const double t = 250, d = 13;
    double p = 0, hv = 0, hx = 0;
    // HVAPZTN is entered with a pressure while the codes take T and D, so the pressure of the same
    // state has to be found first.
    PRESTD(t, d, z.data(), p);
    int e = 0;
    std::string m;
    HVAPZTN(t, p, z.data(), 1, hv, hx, e, m);
    // After an error hv and hx would be no basis for the comparisons below, so the test stops
    // here.
    ASSERT_EQ(e, 0);
    std::vector<double> v = eval({361, 362}, t, d);
    EXPECT_EQ(code_, 0) << msg();
    EXPECT_EQ(v[0], hv);
    EXPECT_EQ(v[1], hv);
    v = eval({364, 366, 361}, t, d);
    EXPECT_EQ(code_, 662);
    EXPECT_EQ(msg().substr(0, 16), "[HEAT error 662]");
    // The value is the heating value less hx, which with a heating value of 0 comes to 0 - hx.
    EXPECT_EQ(v[0], -hx);  // HEAT leaves 0 on its error
    // 361 stands after two codes that report an error and still gets its value: the error belongs
    // to the call and does not end it.
    EXPECT_EQ(v[2], hv);
}

TEST_F(PropbycdTest, JoinOfMessages) {
    // A code above 100 displaces one that is not, a positive code displaces a negative one, and
    // within a rank the first stays. So 50 then 200 keeps 200, 200 then 300 keeps 200, and -5 then
    // 50 keeps 50. 100 itself still belongs to the lower rank, which is why 101 replaces it.
    const struct {
        std::vector<int> m;
        int kept;
    } cases[] = {
        {{50, 200}, 200}, {{200, 300}, 200}, {{200, 50}, 200}, {{50, 60}, 50},    {{-5, 50}, 50},    {{50, -5}, 50},
        {{-5, -7}, -5},   {{-5, 0, 0}, -5},  {{0, 0}, 0},      {{100, 101}, 101}, {{999, 812}, 999},
    };
    for (const auto& c : cases) {
        int kept = 0;
        std::string text = blankText();
        // kept and text carry over from one PBCJOIN to the next, so the order in c.m is the order
        // of reporting. The two have to change together, which the comparison of the text checks.
        for (int m : c.m) PBCJOIN(m, "text of " + std::to_string(m), kept, text);
        EXPECT_EQ(kept, c.kept);
        if (kept != 0) {
            EXPECT_EQ(rtrim(text), "text of " + std::to_string(kept));
        }
    }
}

TEST_F(PropbycdTest, PureSaturationCodesOnAMixture) {
    load("R32;R125|0.7;0.3");
    const double t = 250, d = 15;
    // The three codes differ on a mixture: 341 is refused with 854, 345 still gives the density
    // that LIQSPNDL finds, and 8 raises 812, which does not displace the earlier 854.
    std::vector<double> v = eval({341, 345, 8}, t, d);
    EXPECT_EQ(code_, 854);
    EXPECT_EQ(msg(), "[ALLPROPS error 854] One or more properties cannot be calculated for mixtures.");
    EXPECT_EQ(v[0], kUntouched);
    double dl = 0;
    int e = 0;
    std::string m;
    LIQSPNDL(t, z.data(), dl, e, m);
    EXPECT_EQ(v[1], dl);
    v = eval({8, 341}, t, d);
    EXPECT_EQ(code_, 812);  // the first error above 100 stays
    // 361 is refused with the same 854 as 341, yet its place receives kVxNotSet instead of staying
    // as preset.
    v = eval({361}, t, d);
    EXPECT_EQ(code_, 854);
    EXPECT_EQ(v[0], kVxNotSet);
}

TEST_F(PropbycdTest, FijmixComponentOfADouble) {
    // The fraction is dropped and a result outside 1 to n becomes 0: 2.9 gives 2, 20.5 gives 20
    // for n = 20, and 3 gives 0 for n = 2. NaN, the infinity and 1e300 are listed because
    // converting them to int is undefined in C++, so the range has to be tested on the double
    // first.
    const struct {
        double v;
        int n, k;
    } cases[] = {
        {1, 2, 1},
        {2.9, 2, 2},
        {3, 2, 0},
        {0.99, 2, 0},
        {-1, 2, 0},
        {1e300, 20, 0},
        {-1e300, 20, 0},
        {std::numeric_limits<double>::quiet_NaN(), 20, 0},
        {std::numeric_limits<double>::infinity(), 20, 0},
        {20.5, 20, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(componentFromDouble(c.v, c.n), c.k);
    }
}

}  // namespace
}  // namespace veltrix::testing

namespace veltrix::testing {
namespace {

// Each code against the routine that serves it, called directly at the same state. All
// codes go through one call, so the routines shared by several codes are shared there.
using Direct = std::function<double(double t, double d, const double* z)>;

// The members stand in the order of PROPTD's outputs, which basicOf hands over one by one.
struct Basic {
    double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, jt = 0;
};
Basic basicOf(double t, double d, const double* z) {
    Basic b;
    PROPTD(t, d, z, b.p, b.e, b.h, b.s, b.cv, b.cp, b.w, b.jt);
    return b;
}
// Element i is output i + 1 of KAPBET, so index 7 is the eighth output. The indexes in kCodes rest
// on this order, as they do for the three helpers that follow.
std::array<double, 10> kapbetOf(double t, double d, const double* z) {
    std::array<double, 10> o{};
    KAPBET(t, d, z, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9]);
    return o;
}
std::array<double, 15> difpdtOf(double t, double d, const double* z) {
    std::array<double, 15> o{};
    DIFPDT(t, d, z, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], o[14]);
    return o;
}
std::array<double, 9> idealOf(double t, double d, const double* z) {
    std::array<double, 9> o{};
    IGPROPS(t, d, z, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8]);
    return o;
}
std::array<double, 8> residualOf(double t, double d, const double* z) {
    std::array<double, 8> o{};
    RESPROP(t, d, z, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
    return o;
}
std::array<double, 2> transportOf(double t, double d, const double* z) {
    double eta = 0, tcx = 0;
    int e = 0;
    std::string m;
    TRNPRP(t, d, z, eta, tcx, e, m);
    return {eta, tcx};
}
// which = 0 selects FUGTD and any other value FCOEFS. Components count from 1 in the filled array,
// so k = 1 is the first one.
double componentArray(int which, int k, double t, double d, const double* z) {
    Comp out{};
    int e = 0;
    std::string m;
    if (which == 0)
        FUGTD(t, d, z, out.data(), e, m);
    else
        FCOEFS(t, d, z, out.data(), e, m);
    return out[static_cast<std::size_t>(k)];
}

// Each entry pairs a code with a computation that calls its routines afresh, so an output wrongly
// reused inside the joint call shows up as a difference. The codes are passed in table order,
// which makes an entry's index also the index of its value.
const struct {
    int code;
    const char* name;
    Direct direct;
} kCodes[] = {
    {2, "P", [](double t, double d, const double* z) { return basicOf(t, d, z).p; }},
    {5, "E", [](double t, double d, const double* z) { return basicOf(t, d, z).e; }},
    {6, "H", [](double t, double d, const double* z) { return basicOf(t, d, z).h; }},
    {7, "S", [](double t, double d, const double* z) { return basicOf(t, d, z).s; }},
    {11, "CV", [](double t, double d, const double* z) { return basicOf(t, d, z).cv; }},
    {12, "CP", [](double t, double d, const double* z) { return basicOf(t, d, z).cp; }},
    {13, "CP/CV",
     [](double t, double d, const double* z) {
         const Basic b = basicOf(t, d, z);
         return b.cp / b.cv;
     }},
    {14, "W", [](double t, double d, const double* z) { return basicOf(t, d, z).w; }},
    {20, "JT", [](double t, double d, const double* z) { return basicOf(t, d, z).jt; }},
    {17, "G",
     [](double t, double d, const double* z) {
         double a = 0, g = 0;
         HELMGIB(t, d, z, a, g);
         return g;
     }},
    {41, "KAPPA", [](double t, double d, const double* z) { return kapbetOf(t, d, z)[0]; }},
    {48, "THROTT", [](double t, double d, const double* z) { return kapbetOf(t, d, z)[7]; }},
    {49, "SPHT", [](double t, double d, const double* z) { return kapbetOf(t, d, z)[9]; }},
    {384, "PINT", [](double t, double d, const double* z) { return kapbetOf(t, d, z)[8]; }},
    {62, "DPDT", [](double t, double d, const double* z) { return difpdtOf(t, d, z)[1]; }},
    {63, "DDDP", [](double t, double d, const double* z) { return difpdtOf(t, d, z)[5]; }},
    {65, "DTDP", [](double t, double d, const double* z) { return difpdtOf(t, d, z)[10]; }},
    {69, "D2PDTD", [](double t, double d, const double* z) { return difpdtOf(t, d, z)[4]; }},
    {75, "D2TDPD", [](double t, double d, const double* z) { return difpdtOf(t, d, z)[14]; }},
    {92, "DHDT_P",
     [](double t, double d, const double* z) {
         double o[6];
         DHDERV(t, d, z, o[0], o[1], o[2], o[3], o[4], o[5]);
         return o[1];
     }},
    {103, "DSDD_T",
     [](double t, double d, const double* z) {
         double o[6];
         DSDERV(t, d, z, o[0], o[1], o[2], o[3], o[4], o[5]);
         return o[2];
     }},
    {121, "BVIR",
     [](double t, double, const double* z) {
         VirialSet v;
         VIRSET(t, z, v);
         return v.b;
     }},
    {125, "DBVIRDT",
     [](double t, double, const double* z) {
         VirialSet v;
         VIRSET(t, z, v);
         return v.dbdt;
     }},
    {167, "CP0", [](double t, double d, const double* z) { return idealOf(t, d, z)[5]; }},
    {169, "W0", [](double t, double d, const double* z) { return idealOf(t, d, z)[6]; }},
    {172, "P-P0", [](double t, double d, const double* z) { return basicOf(t, d, z).p - idealOf(t, d, z)[0]; }},
    {183, "HR", [](double t, double d, const double* z) { return residualOf(t, d, z)[2]; }},
    {208, "PHIG11", [](double t, double d, const double* z) { return A0DERV(1, 1, t, d, z); }},
    {231, "PHIR21",
     [](double t, double d, const double* z) {
         // ARDERV takes reduced variables: the reducing temperature over T, thus inverse in T, and
         // the density over the reducing density. A0DERV in the entry above takes t and d as they
         // are.
         double tr = 0, dr = 0;
         REDPAR(z, tr, dr);
         return ARDERV(2, 1, tr / t, d / dr, z);
     }},
    {254, "DRED",
     [](double, double, const double* z) {
         double tr = 0, dr = 0;
         REDPAR(z, tr, dr);
         return dr;
     }},
    {241, "TC",
     [](double, double, const double* z) {
         double tc = 0, pc = 0, dc = 0;
         int e = 0;
         std::string m;
         CRTHMX(z, tc, pc, dc, e, m);
         return tc;
     }},
    {272, "TMAX",
     [](double, double, const double* z) {
         double o[4];
         MODLIMS("EOS", z, o[0], o[1], o[2], o[3]);
         return o[1];
     }},
    {281, "ETA", [](double t, double d, const double* z) { return transportOf(t, d, z)[0]; }},
    {282, "TCX", [](double t, double d, const double* z) { return transportOf(t, d, z)[1]; }},
    {283, "PRANDTL",
     [](double t, double d, const double* z) {
         // The 1000 joins the units: a viscosity in uPa s (1e-6) over a molar mass in g/mol (1e-3
         // kg/mol) leaves 1e-3, so the quotient has no dimension.
         const auto tr = transportOf(t, d, z);
         return tr[0] * basicOf(t, d, z).cp / (tr[1] * 1000 * MIXMM(z));
     }},
    {285, "KV", [](double t, double d, const double* z) { return transportOf(t, d, z)[0] / (100 * d * MIXMM(z)); }},
    {301, "ANC-TP",
     [](double t, double, const double* z) {
         double p = 0;
         int e = 0;
         std::string m;
         PSATMIX(t, z, p, e, m);
         return p;
     }},
    {321, "GRUN", [](double t, double d, const double* z) { return difpdtOf(t, d, z)[1] / (d * basicOf(t, d, z).cv); }},
    {325, "P*V", [](double t, double d, const double* z) { return basicOf(t, d, z).p / d; }},
    {391, "FPV",
     [](double t, double d, const double* z) {
         double f = 0;
         SUPCMP(t, d, basicOf(t, d, z).p, z, f);
         return f;
     }},
    {394, "RDH2O", [](double, double d, const double* z) { return d * MIXMM(z) / 999.102621466559; }},
    {10421, "TCRIT(1)", [](double, double, const double*) { return FLUIDK.tcrit[1]; }},
    {431, "MM", [](double, double, const double*) { return FLUIDK.wmas[1]; }},
    {449, "F(1)", [](double t, double d, const double* z) { return componentArray(0, 1, t, d, z); }},
    {450, "FC(1)", [](double t, double d, const double* z) { return componentArray(1, 1, t, d, z); }},
};

class PropbycdLibraryTest : public CallTest {};

TEST_F(PropbycdLibraryTest, EveryCodeIsItsRoutinesValue) {
    const struct {
        const char* fluid;
        double t, d;
    } states[] = {
        {"R134A", 250, 13},   // liquid
        {"R134A", 330, 0.2},  // vapour
        {"R410A", 280, 0.5},  // the blend, through its mixture file
        {"METHANE;ETHANE;PROPANE;NITROGEN;CO2|0.90;0.05;0.02;0.02;0.01", 280, 3},
    };
    for (const auto& st : states) {
        SCOPED_TRACE(st.fluid);
        load(st.fluid);
        std::vector<int> codes;
        for (const auto& c : kCodes) codes.push_back(c.code);
        std::vector<double> v(codes.size(), kUntouched);
        int code = 0;
        std::string msg;
        PROPBYCD(static_cast<int>(codes.size()), codes.data(), 0, st.t, st.d, z.data(), v.data(), code, msg);
        // The gas's pairs have no critical-line fits (313 of TC); everything else succeeds.
        EXPECT_TRUE(code <= 0 || code == 313) << rtrim(msg);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            SCOPED_TRACE(kCodes[i].name);
            const double want = kCodes[i].direct(st.t, st.d, z.data());
            EXPECT_TRUE(std::isfinite(want));
            // The tolerance is relative to the expected value, so an expected 0 demands exactly 0.
            EXPECT_NEAR(v[i], want, 1e-12 * std::fabs(want));
        }
        // The single-output form by name, in internal units.
        for (const char* name : {"CP", "ETA", "DPDT", "TCRIT(1)"}) {
            SCOPED_TRACE(name);
            double c = 0;
            // code may still hold the 313 of the large call, so ONEPROP has to set it to 0 itself.
            ONEPROP(name, 0, st.t, st.d, z.data(), c, code, msg);
            EXPECT_EQ(code, 0) << rtrim(msg);
            // The position in kCodes is also the position in v. The names are compared as text,
            // not as pointers, and a name added to the list above must be in kCodes, as the index
            // is used without a further check.
            const int at = static_cast<int>(std::find_if(std::begin(kCodes), std::end(kCodes),
                                                         [&](const auto& k) { return k.name == std::string(name); }) -
                                            std::begin(kCodes));
            EXPECT_NEAR(c, v[static_cast<std::size_t>(at)], 1e-12 * std::fabs(c));
        }
    }
}


// ONEPROP's errors come from the output evaluation; the value place keeps the marker.
TEST_F(PropbycdLibraryTest, SingleOutputErrorsAndLengths) {
    load("R134A");
    const struct {
        const char* list;
        int code;
        double c;
    } cases[] = {
        {"NOSUCHNAME", 811, kVxNotSet},
        {"Q", 812, kVxNotSet},
        {"QMOLE", -998, kVxNotSet},
        {"T", 0, 250},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        // 0 is none of the expected values, so the marker or the 250 must have been written by
        // ONEPROP.
        double v = 0;
        int code = 0;
        std::string msg;
        // The last argument fixes the length of msg: 40 characters come back with an error text as
        // well as after success.
        ONEPROP(c.list, 0, 250, 13, z.data(), v, code, msg, 40);
        EXPECT_EQ(code, c.code) << msg;
        EXPECT_EQ(v, c.c);
        EXPECT_EQ(msg.size(), 40u);
    }
}

}  // namespace
}  // namespace veltrix::testing
