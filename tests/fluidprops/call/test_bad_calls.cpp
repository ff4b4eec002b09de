// Calls a caller can get wrong, through the public header: each is refused with a code and a
// text that opens with the routine and names what is wrong, never answered as a state, and
// the flash that follows it finds the state it found before.
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "fluidprops/call/bad_call.h"
#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

Outcome ph(double p, double h, const Comp& z) {
    Outcome o;
    double t, d, dl, dv, q, e, s, cv, cp, w;
    Comp x{}, y{};
    PHFLSH(p, h, z.data(), t, d, dl, dv, x.data(), y.data(), q, e, s, cv, cp, w, o.code, o.msg);
    return o;
}

Outcome trnprp(double t, double d, const Comp& z) {
    Outcome o;
    double eta, tcx;
    TRNPRP(t, d, z.data(), eta, tcx, o.code, o.msg);
    return o;
}

Outcome critp(const Comp& z) {
    Outcome o;
    double tc, pc, dc;
    CRITP(z.data(), tc, pc, dc, o.code, o.msg);
    return o;
}

// The string call at 300 K and 100 kPa with its own fluid string and unit system.
Outcome stringCall(const char* fluid, int iUnits) {
    Outcome o;
    double out[200] = {}, x[21] = {}, y[21] = {}, x3[21] = {}, q = 0, z[21] = {};
    std::string units;
    int unit = 0;
    Veltrix(fluid, "TP", "D", iUnits, 0, 0, 300, 100, z, out, units, unit, x, y, x3, q, o.code, o.msg);
    return o;
}

Comp zeros() { return Comp{}; }
Comp only(double v) {
    Comp z{};
    z[1] = v;
    return z;
}
Comp nans() {
    Comp z{};
    z[1] = z[2] = kNaN;
    return z;
}

std::vector<BadCall> badCalls() {
    return {
        {"a mole fraction not a number", kPure, [](const Comp&) { return critp(only(kNaN)); }, 941,
         "[CRITP error 941] Input is not a finite number: x(1) = NaN."},
        {"mole fractions not numbers", kBlend, [](const Comp&) { return critp(nans()); }, 941,
         "[CRITP error 941] Input is not a finite number: x(1) = NaN."},
        {"SQ with a quality", kPure, [](const Comp& z) { return abflsh("SQ", 150, 0.5, z); }, 601,
         "[ABFLSH error 601] Invalid input: SQ with b = 0.5"},
        {"SQ with a quality", kBlend, [](const Comp& z) { return abflsh("SQ", 150, 0.5, z); }, 601,
         "[ABFLSH error 601] Invalid input: SQ with b = 0.5"},
        {"unit system 99", kPure, [](const Comp&) { return stringCall(kPure, 99); }, 610,
         "[Veltrix error 610] Requested unit is not available: iUnits = 99"},
        {"unit system -1", kPure, [](const Comp&) { return stringCall(kPure, -1); }, 610,
         "[Veltrix error 610] Requested unit is not available: iUnits = -1"},
        {"unit system 35, without units", kBlend, [](const Comp&) { return stringCall(kBlend, 35); }, 610,
         "[Veltrix error 610] Requested unit is not available: iUnits = 35"},
        {"pressure zero", kPure, [](const Comp& z) { return ph(0, 20000, z); }, 944,
         "[PHFLSH error 944] Input must be above zero: P = 0 kPa."},
        {"pressure below zero", kBlend, [](const Comp& z) { return ph(-5, 20000, z); }, 944,
         "[PHFLSH error 944] Input must be above zero: P = -5"},
        {"pressure zero", kPure, [](const Comp& z) { return tp(300, 0, z); }, 143,
         "[TPFLSH error 143] Input value equal to or less than zero: P = 0 kPa."},
        {"pressure zero", kBlend, [](const Comp& z) { return tp(300, 0, z); }, 143,
         "[TPFLSH error 143] Input value equal to or less than zero: P = 0 kPa."},
        {"temperature below zero", kPure, [](const Comp& z) { return tp(-3, 100, z); }, 143,
         "[TPFLSH error 143] Input value equal to or less than zero: T = -3"},
        {"temperature not a number", kPure, [](const Comp& z) { return tp(kNaN, 100, z); }, 143,
         "[TPFLSH error 143] Input is not a finite number: T = NaN."},
        {"temperature not a number", kPure, [](const Comp& z) { return satt(kNaN, z); }, 121,
         "[SATT error 121] Input is not a finite number: T = NaN."},
        {"pressure not a number", kBlend, [](const Comp& z) { return satp(kNaN, z); }, 141,
         "[SATP error 141] Input is not a finite number: P = NaN."},
        {"density below zero", kPure, [](const Comp& z) { return satd(-1, z); }, 2,
         "[SATD error 2] Density below zero: D = -1"},
        {"density below zero", kBlend, [](const Comp& z) { return satd(-1, z); }, 2,
         "[SATD error 2] Density below zero: D = -1"},
        {"density above the triple-point liquid's", kPure, [](const Comp& z) { return satd(1e6, z); }, 2,
         "[SATD error 2] Density above triple-point liquid density: D = 0.100000E+07"},
        {"temperature below zero", kPure, [](const Comp& z) { return satt(-5, z); }, 121,
         "[SATT error 121] Input value equal to or less than zero: T = -5"},
        {"pressure below zero", kBlend, [](const Comp& z) { return satp(-5, z); }, 141,
         "[SATP error 141] Input value equal to or less than zero: P = -5"},
        {"density below zero", kBlend, [](const Comp& z) { return td(250, -1, z); }, 143,
         "[TPDFLSH error 143] Input value equal to or less than zero: D = -1"},
        {"enthalpy below every state", kPure, [](const Comp& z) { return ph(100, -1e6, z); }, 17,
         "[PHFLSH error 17] Input value of -0.100000E+07 J/mol for H is outside limits: Hmin = "},
        {"enthalpy below every state", kBlend, [](const Comp& z) { return ph(100, -1e6, z); }, 17,
         "[PHFLSH error 17] Input value of -0.100000E+07 J/mol for H is outside limits: Hmin = "},
        // A composition of nothing, for one fluid as for a blend.
        {"all-zero z", kPure, [](const Comp&) { return tp(300, 100, zeros()); }, 312, "[TPFLSH error 312] sum(z)=0"},
        {"all-zero z", kPure, [](const Comp&) { return ph(100, 20000, zeros()); }, 312, "[PHFLSH error 312] sum(z)=0"},
        {"all-zero z", kPure, [](const Comp&) { return satt(250, zeros()); }, 312, "[SATT error 312] sum(z)=0"},
        {"all-zero z", kPure, [](const Comp&) { return satp(100, zeros()); }, 312, "[SATP error 312] sum(z)=0"},
        {"all-zero z", kPure, [](const Comp&) { return trnprp(300, 1, zeros()); }, 312, "[TRNPRP error 312] sum(z)=0"},
        {"all-zero z", kBlend, [](const Comp&) { return ph(100, 20000, zeros()); }, 312, "[PHFLSH error 312] sum(z)=0"},
        {"all-zero z", kBlend, [](const Comp&) { return trnprp(300, 1, zeros()); }, 312, "[TRNPRP error 312] sum(z)=0"},
        {"all-zero z", kBlend, [](const Comp&) { return satt(250, zeros()); }, 312, "[SATT error 312] sum(z)=0"},
        // One fluid's fraction other than 1: the range check's text, as a blend's flash gives.
        {"z of 2", kPure, [](const Comp&) { return tp(300, 100, only(2)); }, 8,
         "[TPFLSH error 8] One or more inputs are out of range; Compositions out of range, xsum = "
         "2.00000 mol frac, x(i) =  2.0000000000"},
        {"fractions summing to 1.4", kPure, [](const Comp&) { return stringCall("R32;R125|0.7;0.7 MASS", 0); }, 805,
         "[Veltrix error 805] The composition of the mixture does not sum to one"},
        {"one fraction for two fluids", kPure, [](const Comp&) { return stringCall("R32;R125|0.5 MASS", 0); }, 906,
         "[READFLUIDSTRING error 906] Error in input string: R32;R125|0.5 MASS"},
    };
}

using BadCalls = BadCallTest;

TEST_F(BadCalls, RefusedWithACodeAndATextThatNamesTheInput) {
    for (const BadCall& c : badCalls()) {
        SCOPED_TRACE(std::string(c.fluid) + ": " + c.what);
        clear();  // each case from its own setup, its composition parsed
        load(c.fluid);
        const State before = reference();
        ASSERT_EQ(before.code, 0);
        const Outcome o = c.call(z);
        EXPECT_EQ(o.code, c.code) << rtrim(o.msg);
        EXPECT_EQ(o.msg.rfind(c.opening, 0), 0u) << rtrim(o.msg);
        // The string call loads what it was given; the fluid of the case comes back the way
        // a caller would bring it back (a string already loaded leaves z as given: the same).
        const Comp kept = z;
        load(c.fluid);
        z = kept;
        expectSame(before, reference());
    }
}

// The string call of one fluid needs no composition: z as the caller left it (zero) is its
// own, and the same state comes back in every unit system that has units.
TEST_F(BadCalls, OneFluidInTheStringCallNeedsNoComposition) {
    for (int iUnits : {0, 1, 2, 11, 20}) {
        SCOPED_TRACE(iUnits);
        const Outcome o = stringCall(kPure, iUnits);
        EXPECT_LE(o.code, 0) << rtrim(o.msg);
    }
}

}  // namespace
}  // namespace veltrix::testing
