// Components and compositions outside the loaded system, pressures without a state and pair
// codes of no rule, through the public header: each is refused with a code and a text that
// opens with the routine, never answered as a state, and the flash that follows finds the
// state it found before. The routines without an error output answer 0.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "fluidprops/call/bad_call.h"
#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

Comp comp(double a, double b, double c = 0) {
    Comp z{};
    z[1] = a;
    z[2] = b;
    z[3] = c;
    return z;
}

Outcome pq(double p, double q, const Comp& z) {
    Outcome o;
    double t, d, dl, dv, e, h, s, cv, cp, w;
    Comp x{}, y{};
    PQFLSH(p, q, z.data(), 0, t, d, dl, dv, x.data(), y.data(), e, h, s, cv, cp, w, o.code, o.msg);
    return o;
}

Outcome sath(double h, const Comp& z) {
    Outcome o;
    int n = 0, k1 = 0, k2 = 0;
    double t1, p1, d1, t2, p2, d2;
    SATH(h, z.data(), 0, n, k1, t1, p1, d1, k2, t2, p2, d2, o.code, o.msg);
    return o;
}

Outcome sats(double s, const Comp& z) {
    Outcome o;
    int n = 0, k1 = 0, k2 = 0, k3 = 0;
    double t1, p1, d1, t2, p2, d2, t3, p3, d3;
    SATS(s, z.data(), 0, n, k1, t1, p1, d1, k2, t2, p2, d2, k3, t3, p3, d3, o.code, o.msg);
    return o;
}

Outcome vxsingle(const char* hin, double a, double b, const Comp& z) {
    Outcome o;
    Comp zz = z;
    double c = 0, q = 0;
    VXSINGLE(hin, "T", 0, 0, a, b, zz.data(), c, q, o.code, o.msg);
    return o;
}

Outcome trnprp(double t, double d, const Comp& z) {
    Outcome o;
    double eta, tcx;
    TRNPRP(t, d, z.data(), eta, tcx, o.code, o.msg);
    return o;
}

Outcome tprho(double t, double p, const Comp& z) {
    Outcome o;
    double d = 0;
    TPRHO(t, p, z.data(), kphVapour, 0, d, o.code, o.msg);
    return o;
}

Outcome excprop(double t, double p, const Comp& z) {
    Outcome o;
    double d = 0, ve, ee, he, se, ae, ge;
    EXCPROP(t, p, z.data(), 0, d, ve, ee, he, se, ae, ge, o.code, o.msg);
    return o;
}

Outcome cstar(double t, double p, const Comp& z) {
    Outcome o;
    double cs, ts, ds, ps, ws;
    CSTAR(t, p, 0, z.data(), cs, ts, ds, ps, ws, o.code, o.msg);
    return o;
}

Outcome curve(void (*f)(double, const double*, double&, int&, std::string&), const Comp& z) {
    Outcome o;
    double t = 300;
    f(5, z.data(), t, o.code, o.msg);
    return o;
}

// SELPURE of comp, then the flash at 300 K and 100 kPa; the selection is taken back after.
Outcome selected(int comp, const Comp& z) {
    SELPURE(comp);
    const Outcome o = tp(300, 100, z);
    SELPURE(0);
    return o;
}

Outcome species(int i) {
    Outcome o;
    double n[9];
    SPECIES(i, "", n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], o.code, o.msg);
    return o;
}

Outcome setktv(const char* code) {
    Outcome o;
    const double params[6] = {1, 1, 1, 1, 0, 0};
    SETKTV(1, 2, code, params, "HMX.BNC", o.code, o.msg);
    return o;
}

constexpr const char* kRange = " error 8] One or more inputs are out of range; Compositions out of range, xsum = ";

std::vector<BadCall> badCalls() {
    std::vector<BadCall> cases;
    // A selection of a component the blend does not hold.
    for (int c : {-1, 3, 21, 99, 1000000})
        cases.push_back(
            {"SELPURE outside the system", kBlend, [c](const Comp& z) { return selected(c, z); }, 943,
             "[TPFLSH error 943] Component number " + std::to_string(c) + " is not one of the loaded system."});
    // One fraction of exactly 1 beside others: no composition, in every family.
    for (const Comp& bad : {comp(1, 1), comp(1, 0.5)}) {
        const std::string sum = bad[2] == 1 ? "2.00000" : "1.50000";
        const std::vector<std::pair<const char*, std::function<Outcome(const Comp&)>>> calls = {
            {"TPFLSH", [](const Comp& z) { return tp(300, 100, z); }},
            {"TDFLSH", [](const Comp& z) { return td(300, 1, z); }},
            {"PQFLSH", [](const Comp& z) { return pq(1000, 0.5, z); }},
            {"SATT", [](const Comp& z) { return satt(250, z); }},
            {"SATP", [](const Comp& z) { return satp(1000, z, kphVapour); }},
            {"SATD", [](const Comp& z) { return satd(5, z); }},
            {"SATH", [](const Comp& z) { return sath(20000, z); }},
            {"SATS", [](const Comp& z) { return sats(100, z); }},
            {"ABFLSH", [](const Comp& z) { return abflsh("PH", 1000, 20000, z); }},
        };
        for (const auto& [name, f] : calls)
            cases.push_back({"a fraction of 1 beside others", kBlend,
                             [call = f, bad](const Comp&) { return call(bad); }, 8,
                             std::string("[") + name + kRange + sum});
    }
    const std::vector<BadCall> more = {
        {"SPECIES of component 0", kPure, [](const Comp&) { return species(0); }, 943,
         "[SPECIES error 943] Component number 0 is not one of the loaded system."},
        {"TRNPRP with a negative fraction", kBlend, [](const Comp&) { return trnprp(300, 1, comp(-0.5, 1.5)); }, 8,
         std::string("[TRNPRP") + kRange + "1.00000"},
        {"TRNPRP with a fraction of a component not loaded", kBlend,
         [](const Comp&) { return trnprp(300, 1, comp(0.5, 0.3, 0.2)); }, 8,
         std::string("[TRNPRP") + kRange + "0.80000"},
        {"ABFLSH PH at P = 0", kPure, [](const Comp& z) { return abflsh("PH", 0, 20000, z); }, 944,
         "[ABFLSH error 944] Input must be above zero: P = 0 kPa."},
        {"ABFLSH PH at P = 0", kBlend, [](const Comp& z) { return abflsh("PH", 0, 20000, z); }, 944,
         "[ABFLSH error 944] Input must be above zero: P = 0 kPa."},
        {"VXSINGLE PH at P = 0", kPure, [](const Comp& z) { return vxsingle("PH", 0, 20000, z); }, 944,
         "[ABFLSH error 944] Input must be above zero: P = 0 kPa."},
        {"TPRHO at P = -1", kPure, [](const Comp& z) { return tprho(300, -1, z); }, 4,
         "[TPRHO error 4] Pressure below zero: P = -0.100000E-02 MPa."},
        {"EXCPROP at P = -1", kBlend, [](const Comp& z) { return excprop(300, -1, z); }, 944,
         "[EXCPROP error 944] Input must be above zero: P = -1.0"},
        {"CSTAR at P0 = -1", kPure, [](const Comp& z) { return cstar(300, -1, z); }, 944,
         "[CSTAR error 944] Input must be above zero: P0 = -1.0"},
        {"IDCRV with z NaN", kPure, [](const Comp&) { return curve(IDCRV, comp(kNaN, 0)); }, 941,
         "[IDCRV error 941] Input is not a finite number: x(1) = NaN."},
        {"BLCRV with z -1", kPure, [](const Comp&) { return curve(BLCRV, comp(-1, 0)); }, 8,
         std::string("[BLCRV") + kRange + "-1.00000"},
        {"IDCRV with z (-1, -1)", kBlend, [](const Comp&) { return curve(IDCRV, comp(-1, -1)); }, 8,
         std::string("[IDCRV") + kRange + "-2.00000"},
        {"JTCRV with z NaN", kBlend, [](const Comp&) { return curve(JTCRV, comp(kNaN, kNaN)); }, 941,
         "[JTCRV error 941] Input is not a finite number: x(1) = NaN."},
        {"SETKTV with the pair code ZZZ", kBlend, [](const Comp&) { return setktv("ZZZ"); }, 301,
         "[SETKTV error 301] Mixing rule not found for i,j."},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

using EdgeRefusals = BadCallTest;

TEST_F(EdgeRefusals, RefusedWithACodeAndATextThatNamesTheProblem) {
    std::string last;
    for (const BadCall& c : badCalls()) {
        SCOPED_TRACE(std::string(c.fluid) + ": " + c.what + " (" + c.opening + ")");
        if (last != c.fluid) {
            clear();
            load(c.fluid);
            last = c.fluid;
        }
        const State before = reference();
        ASSERT_EQ(before.code, 0);
        const Outcome o = c.call(z);
        EXPECT_EQ(o.code, c.code) << rtrim(o.msg);
        EXPECT_EQ(o.msg.rfind(c.opening, 0), 0u) << rtrim(o.msg);
        expectSame(before, reference());
    }
}

// The routines without an error output: 0 where there is no number to give.
TEST_F(EdgeRefusals, RoutinesWithoutAnErrorOutputAnswerZero) {
    load(kPure);
    const double* x = z.data();
    struct Case {
        const char* what;
        std::function<double()> call;
    };
    const std::vector<Case> cases = {
        {"SUPCMP at T = NaN",
         [x] {
             double f = 1;
             SUPCMP(kNaN, 1, 100, x, f);
             return f;
         }},
        {"SUPCMP at T = -1",
         [x] {
             double f = 1;
             SUPCMP(-1, 1, 100, x, f);
             return f;
         }},
        {"DINFLEX at D = +inf",
         [x] {
             double d = kInf;
             return DINFLEX(x, 300, d);
         }},
        {"DINFLEX at D = -inf",
         [x] {
             double d = -kInf;
             return DINFLEX(x, 300, d);
         }},
        {"DPDTEMP at D = NaN",
         [x] {
             double v = 1;
             DPDTEMP(300, kNaN, x, v);
             return v;
         }},
        {"VIRACB at T = +inf",
         [x] {
             double v = 1;
             VIRACB(kInf, x, v);
             return v;
         }},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(), 0) << c.what;
    // ... while a usable state still gets its number.
    double p = 0, f = 0;
    PRESTD(300, 0.04, x, p);
    SUPCMP(300, 0.04, p, x, f);
    EXPECT_NEAR(f, 1, 0.01);
}

}  // namespace
}  // namespace veltrix::testing
