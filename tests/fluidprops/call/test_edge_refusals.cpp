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

#include "core/units.h"

#include "fluidprops/call/bad_call.h"
#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// It is finite, so cases that use it expect a limit code (1 for temperature, 2 for density, 4 for
// pressure) and not 941, the code expected for NaN.
constexpr double kBig = 1e300;  // beyond every model's range

// Fractions sit in slots 1 to 3, while slot 0 and the slots after 3 stay zero. Nothing is
// normalised or checked, so comp(1, 0.5) passes on a sum of 1.5 as it stands.
Comp comp(double a, double b, double c = 0) {
    Comp z{};
    z[1] = a;
    z[2] = b;
    z[3] = c;
    return z;
}

// The numeric outputs have no start value and are dropped: only the code and the text go back. Do
// not return one of them without giving it a value first, since a refused call need not have
// written it.
Outcome pq(double p, double q, const Comp& z) {
    Outcome o;
    double t, d, dl, dv, e, h, s, cv, cp, w;
    Comp x{}, y{};
    PQFLSH(p, q, z.data(), 0, t, d, dl, dv, x.data(), y.data(), e, h, s, cv, cp, w, o.code, o.msg);
    return o;
}

// The count and the two kinds of root go in as 0. As in pq, the states found are dropped and only
// the refusal is kept.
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

// z is const, so VXSINGLE works on the copy zz and the composition of the caller cannot change
// under the reference flash that follows.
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

// Keeps only code and text; tprhoAt further down makes the same call but also hands back the
// density, for the test that checks the outputs.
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

// The curve routines share one signature, so one wrapper serves IDCRV, BLCRV and JTCRV through a
// function pointer. The temperature is passed by reference and goes in as 300; what comes back in
// it is not looked at.
Outcome curve(void (*f)(double, const double*, double&, int&, std::string&), const Comp& z) {
    Outcome o;
    double t = 300;
    f(5, z.data(), t, o.code, o.msg);
    return o;
}

// SELPURE of comp, then the flash at 300 K and 100 kPa; the selection is taken back after.
Outcome selected(int comp, const Comp& z) {
    // SELPURE gives no code back here, so its refusal can only show in the flash after it. That is
    // why the expected text of these cases opens with TPFLSH and not with SELPURE.
    SELPURE(comp);
    const Outcome o = tp(300, 100, z);
    // Must come before the return: the test flashes its reference state again right after this
    // call, and with the selection still in force that state would not be the one found before.
    SELPURE(0);
    return o;
}

// The nine numbers are only places for the outputs to go; the case for component 0 looks at the
// code and the text.
Outcome species(int i) {
    Outcome o;
    double n[9];
    SPECIES(i, "", n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], o.code, o.msg);
    return o;
}

// The pair is fixed at components 1 and 2, so a case that uses this needs the blend loaded. Only
// the pair code varies.
Outcome setktv(const char* code) {
    Outcome o;
    const double params[6] = {1, 1, 1, 1, 0, 0};
    SETKTV(1, 2, code, params, "HMX.BNC", o.code, o.msg);
    return o;
}

// Starts in the middle of the bracket, because the routine name goes before it and the sum after
// it: "[" + "SATT" + kRange + "2.00000" gives "[SATT error 8] ... xsum = 2.00000".
constexpr const char* kRange = " error 8] One or more inputs are out of range; Compositions out of range, xsum = ";

// Builds the table that the first test walks through. Cases are plain data with a callable that
// takes the good composition; a case about a bad composition ignores that argument and uses its
// own. Neighbouring cases of the same fluid share one load, so grouping by fluid saves loads but
// does not change the result.
std::vector<BadCall> badCalls() {
    std::vector<BadCall> cases;
    // A selection of a component the blend does not hold.
    for (int c : {-1, 3, 21, 99, 1000000})
        cases.push_back(
            {"SELPURE outside the system", kBlend, [c](const Comp& z) { return selected(c, z); }, 943,
             "[TPFLSH error 943] Component number " + std::to_string(c) + " is not one of the loaded system."});
    // One fraction of exactly 1 beside others: no composition, in every family.
    for (const Comp& bad : {comp(1, 1), comp(1, 0.5)}) {
        // Slot 1 is 1 in both compositions, so slot 2 alone decides the sum: 1 + 1 prints as
        // 2.00000 and 1 + 0.5 as 1.50000. The exact comparison is sound because both values come
        // straight from literals.
        const std::string sum = bad[2] == 1 ? "2.00000" : "1.50000";
        // Each entry gives inputs that fit its routine, so that the composition is the only thing
        // left to refuse. A new routine added here is run with both bad compositions.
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
        // The callable and the composition are captured by value because calls and the loop
        // variable are gone when the case runs. The init-capture is needed as well: in C++17 a
        // lambda cannot capture a structured binding such as f by its name.
        for (const auto& [name, f] : calls)
            cases.push_back({"a fraction of 1 beside others", kBlend,
                             [call = f, bad](const Comp&) { return call(bad); }, 8,
                             std::string("[") + name + kRange + sum});
    }
    // Some expected texts need care. The fractions (-0.5, 1.5) add up to 1.00000, so it is the
    // sign that is refused. With (0.5, 0.3, 0.2) the sum is 0.80000, because the third component
    // is not loaded and does not count. TPRHO reports in MPa, so -1 kPa reads -0.100000E-02.
    // VXSINGLE with PH at P = 0 answers with the text of ABFLSH. Openings such as "P = -1.0" stop
    // inside the number, since only the start of the message is compared.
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

// For each case the test loads the fluid if needed, takes a reference state, makes the bad call,
// checks code and text, and takes the reference state again. The two states must agree, which
// shows that a refused call leaves nothing behind that changes the next flash.
TEST_F(EdgeRefusals, RefusedWithACodeAndATextThatNamesTheProblem) {
    std::string last;
    for (const BadCall& c : badCalls()) {
        SCOPED_TRACE(std::string(c.fluid) + ": " + c.what + " (" + c.opening + ")");
        // Compares the text of the names, and last starts empty, so the first case always loads. A
        // case of the same fluid as the one before runs on the system already loaded, including
        // whatever the earlier bad call did to it.
        if (last != c.fluid) {
            clear();
            load(c.fluid);
            last = c.fluid;
        }
        // Taken anew for every case, right before the bad call. If it fails, the assertion ends
        // the test, since there would be nothing to compare with afterwards.
        const State before = reference();
        ASSERT_EQ(before.code, 0);
        const Outcome o = c.call(z);
        EXPECT_EQ(o.code, c.code) << rtrim(o.msg);
        // rfind with position 0 can only match at the very start, so this asks whether the message
        // begins with the opening. Text after it, such as further digits, is free.
        EXPECT_EQ(o.msg.rfind(c.opening, 0), 0u) << rtrim(o.msg);
        expectSame(before, reference());
    }
}

// --- Compositions off 1 and states outside the model: refused with one code and every output
// at the failure value, whichever routine takes them.

struct Answer {
    // Every refusal in the table has a code other than 0, so a routine that never sets its code
    // fails the comparison.
    int code = 0;
    std::string msg;
    // The outputs that the test compares with the failure value. Put in only variables that had a
    // value before the call; most start at 1, so an output the routine forgot to set is noticed.
    std::vector<double> outs;
};

using Call = std::function<Answer(const Comp& z)>;

// Each routine at a state that its good composition answers.
std::vector<std::pair<const char*, Call>> compositionTakers() {
    // clang-format off
    return {
        {"TPRHO", [](const Comp& z) { Answer a; double d = 1; TPRHO(300, 1000, z.data(), kphLiquid, 0, d, a.code, a.msg); a.outs = {d}; return a; }},
        {"ONEPROP", [](const Comp& z) { Answer a; double c = 1; ONEPROP("H", 0, 300, 1, z.data(), c, a.code, a.msg); a.outs = {c}; return a; }},
        {"SATT", [](const Comp& z) { Answer a; double p = 1, dl = 1, dv = 1; Comp x{}, y{};
             // The phase compositions x and y are passed because the routine needs them, but they
             // are not part of the outputs checked.
             SATT(280, z.data(), kphLiquid, p, dl, dv, x.data(), y.data(), a.code, a.msg); a.outs = {p, dl, dv}; return a; }},
        {"SATP", [](const Comp& z) { Answer a; double t = 1, dl = 1, dv = 1; Comp x{}, y{};
             SATP(1000, z.data(), kphVapour, t, dl, dv, x.data(), y.data(), a.code, a.msg); a.outs = {t, dl, dv}; return a; }},
        {"TPFLSH", [](const Comp& z) { Answer a; double d = 1, dl, dv, q = 1, e, h = 1, s, cv, cp, w; Comp x{}, y{};
             // dl, dv, e and the others without a start value stay out of outs: reading them after
             // a refusal that did not write them would be undefined. To check one of them, give it
             // a start value first.
             TPFLSH(300, 1000, z.data(), d, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, a.code, a.msg); a.outs = {d, q, h}; return a; }},
        {"PHFLSH", [](const Comp& z) { Answer a; double t = 1, d = 1, dl, dv, q = 1, e, s, cv, cp, w; Comp x{}, y{};
             PHFLSH(1000, 20000, z.data(), t, d, dl, dv, x.data(), y.data(), q, e, s, cv, cp, w, a.code, a.msg); a.outs = {t, d, q}; return a; }},
        {"PQFLSH", [](const Comp& z) { Answer a; double t = 1, d = 1, dl, dv, e, h = 1, s, cv, cp, w; Comp x{}, y{};
             PQFLSH(1000, 0.5, z.data(), 0, t, d, dl, dv, x.data(), y.data(), e, h, s, cv, cp, w, a.code, a.msg); a.outs = {t, d, h}; return a; }},
        {"THFLSH", [](const Comp& z) { Answer a; double p = 1, d = 1, dl, dv, q = 1, e, s, cv, cp, w; Comp x{}, y{};
             THFLSH(300, 30000, z.data(), 2, p, d, dl, dv, x.data(), y.data(), q, e, s, cv, cp, w, a.code, a.msg); a.outs = {p, d}; return a; }},
        {"SATPSTART", [](const Comp& z) { Answer a; double t = 280, dl = 14, dv = 0.5, h = 1; Comp x = z, y = z;
             // This routine starts from the values handed in, so they are plausible ones (280, 14
             // and 0.5, with both phases at the composition z) and not the 1 used elsewhere. With
             // the good composition the call has to be answered from here.
             SATPSTART(1000, z.data(), kphLiquid, t, dl, dv, x.data(), y.data(), h, a.code, a.msg); a.outs = {t, dl, dv, h}; return a; }},
        {"SATD", [](const Comp& z) { Answer a; int kr = 0; double t = 1, p = 1, dl, dv; Comp x{}, y{};
             SATD(5, z.data(), 0, kr, t, p, dl, dv, x.data(), y.data(), a.code, a.msg); a.outs = {t, p}; return a; }},
        {"EXCPROP", [](const Comp& z) { Answer a; double d = 0, ve = 1, ee, he = 1, se, ae, ge = 1;
             EXCPROP(300, 1000, z.data(), 0, d, ve, ee, he, se, ae, ge, a.code, a.msg); a.outs = {d, ve, he, ge}; return a; }},
        {"CRITP", [](const Comp& z) { Answer a; double tc = 1, pc = 1, dc = 1; CRITP(z.data(), tc, pc, dc, a.code, a.msg); a.outs = {tc, pc, dc}; return a; }},
        {"HVAPZTN", [](const Comp& z) { Answer a; double hv = 1, hz = 1; HVAPZTN(280, 0, z.data(), 1, hv, hz, a.code, a.msg); a.outs = {hv, hz}; return a; }},
    };
    // clang-format on
}

// The same call and the same outputs as the EXCPROP entry above, but with temperature and pressure
// free, for the states outside the model.
Answer exc(double t, double p, const Comp& z) {
    Answer a;
    double d = 0, ve = 1, ee, he = 1, se, ae, ge = 1;
    EXCPROP(t, p, z.data(), 0, d, ve, ee, he, se, ae, ge, a.code, a.msg);
    a.outs = {d, ve, he, ge};
    return a;
}

Answer oneprop(double t, double d, const Comp& z) {
    Answer a;
    double c = 1;
    ONEPROP("H", 0, t, d, z.data(), c, a.code, a.msg);
    a.outs = {c};
    return a;
}

// Takes no composition, so the cases that use it ignore theirs. The density is both input and
// checked output: a refusal is expected to overwrite d with the failure value, even where d came
// in as 1e300 and was itself the reason.
Answer cv2pk(double t, double d) {
    Answer a;
    double cv2p = 1, csat = 1;
    CV2PK(1, t, d, cv2p, csat, a.code, a.msg);
    a.outs = {d, cv2p, csat};
    return a;
}

// The density starts at 1, so a refusal that leaves it untouched is seen as a wrong output.
Answer tprhoAt(double t, double p, const Comp& z) {
    Answer a;
    double d = 1;
    TPRHO(t, p, z.data(), kphVapour, 0, d, a.code, a.msg);
    a.outs = {d};
    return a;
}

// The quality is fixed at 0.5; only the pressure and the composition vary.
Answer pqAt(double p, const Comp& z) {
    Answer a;
    double t = 1, d = 1, dl, dv, e, h = 1, s, cv, cp, w;
    Comp x{}, y{};
    PQFLSH(p, 0.5, z.data(), 0, t, d, dl, dv, x.data(), y.data(), e, h, s, cv, cp, w, a.code, a.msg);
    a.outs = {t, d, h};
    return a;
}

Answer thAt(double t, const Comp& z) {
    Answer a;
    double p = 1, d = 1, dl, dv, q = 1, e, s, cv, cp, w;
    Comp x{}, y{};
    THFLSH(t, 30000, z.data(), 2, p, d, dl, dv, x.data(), y.data(), q, e, s, cv, cp, w, a.code, a.msg);
    a.outs = {p, d};
    return a;
}

// The description is an owned string because edgeCalls puts some of them together from the
// fractions. The callable returns an Answer, so each case can have its outputs checked as well as
// its code and text.
struct Edge {
    std::string what;
    const char* fluid;
    Call call;
    int code;
    std::string opening;
};

// First every off-one composition with every routine of compositionTakers, 5 times 13 or 65 cases
// on the blend, then single states outside the limits. Each case expects one code and the start of
// one message.
std::vector<Edge> edgeCalls() {
    std::vector<Edge> cases;
    // Fractions that are no composition of the blend: negative, summing to 0.5, 1.2 or 0.8, part
    // of the blend given to a third component the system does not hold.
    const std::pair<Comp, const char*> offOne[] = {{comp(-0.5, 1.5), "1.00000"},
                                                   {comp(0.25, 0.25), "0.50000"},
                                                   {comp(0.6, 0.6), "1.20000"},
                                                   {comp(0.4, 0.4), "0.80000"},
                                                   {comp(0.5, 0.3, 0.2), "0.80000"}};
    // compositionTakers is called again for each composition and its result lives only as long as
    // the inner loop, so the lambda keeps its own copies of the callable and of the fractions.
    for (const auto& [bad, sum] : offOne)
        for (const auto& [name, f] : compositionTakers())
            cases.push_back({std::string("fractions ") + std::to_string(bad[1]) + ", " + std::to_string(bad[2]) + ", " +
                                 std::to_string(bad[3]),
                             kBlend, [call = f, fractions = bad](const Comp&) { return call(fractions); }, 8,
                             std::string("[") + name + kRange + sum});
    // The code tells which input was refused and why: 1, 2 and 4 for temperature, density and
    // pressure beyond the limits, 941 for a value that is not finite, 942 for a temperature and
    // 944 for a pressure not above zero.
    const std::vector<Edge> more = {
        // States beyond the model's limits.
        {"EXCPROP at T = 1e300", kBlend, [](const Comp& z) { return exc(kBig, 1000, z); }, 1,
         "[EXCPROP error 1] One or more inputs are out of range; Temperature above 1.5x(upper limit)"},
        {"EXCPROP at P = 1e300", kBlend, [](const Comp& z) { return exc(300, kBig, z); }, 4,
         "[EXCPROP error 4] One or more inputs are out of range; Pressure above 2x(upper limit)"},
        {"ONEPROP at T = 1e300", kBlend, [](const Comp& z) { return oneprop(kBig, 1, z); }, 1,
         "[ONEPROP error 1] One or more inputs are out of range; Temperature above 1.5x(upper limit)"},
        {"ONEPROP at D = 1e300", kPure, [](const Comp& z) { return oneprop(300, kBig, z); }, 2,
         "[ONEPROP error 2] One or more inputs are out of range; Density above upper limit"},
        {"CV2PK at D = 1e300", kPure, [](const Comp&) { return cv2pk(250, kBig); }, 2,
         "[CV2PK error 2] One or more inputs are out of range; Density above upper limit"},
        {"CV2PK at T = 1e300", kBlend, [](const Comp&) { return cv2pk(kBig, 5); }, 1,
         "[CV2PK error 1] One or more inputs are out of range; Temperature above 1.5x(upper limit)"},
        // Not a number, not above zero.
        {"EXCPROP at T = NaN", kBlend, [](const Comp& z) { return exc(kNaN, 1000, z); }, 941,
         "[EXCPROP error 941] Input is not a finite number: T = NaN."},
        {"EXCPROP at T = 0", kBlend, [](const Comp& z) { return exc(0, 1000, z); }, 942,
         "[EXCPROP error 942] Input T must be above zero: T = 0 K."},
        {"ONEPROP at D = NaN", kPure, [](const Comp& z) { return oneprop(300, kNaN, z); }, 941,
         "[ONEPROP error 941] Input is not a finite number: D = NaN."},
        {"ONEPROP at T = -1", kPure, [](const Comp& z) { return oneprop(-1, 1, z); }, 942,
         "[ONEPROP error 942] Input T must be above zero: T = -1.00000 K."},
        {"CV2PK at T = NaN", kPure, [](const Comp&) { return cv2pk(kNaN, 5); }, 941,
         "[CV2PK error 941] Input is not a finite number: T = NaN."},
        {"CV2PK at T = 0", kPure, [](const Comp&) { return cv2pk(0, 5); }, 942,
         "[CV2PK error 942] Input T must be above zero: T = 0 K."},
        // The input out of range is named, not a failed iteration.
        {"PQFLSH at P = 0", kBlend, [](const Comp& z) { return pqAt(0, z); }, 944,
         "[PQFLSH error 944] Input must be above zero: P = 0 kPa."},
        {"PQFLSH at P = -1", kPure, [](const Comp& z) { return pqAt(-1, z); }, 944,
         "[PQFLSH error 944] Input must be above zero: P = -1.0"},
        {"THFLSH at T = 0", kPure, [](const Comp& z) { return thAt(0, z); }, 942,
         "[THFLSH error 942] Input T must be above zero: T = 0 K."},
        {"THFLSH at T = -1", kBlend, [](const Comp& z) { return thAt(-1, z); }, 942,
         "[THFLSH error 942] Input T must be above zero: T = -1.0"},
        {"TPRHO at T = 0", kBlend, [](const Comp& z) { return tprhoAt(0, 1000, z); }, 942,
         "[TPRHO error 942] Input T must be above zero: T = 0 K."},
        {"TPRHO at T = -5", kPure, [](const Comp& z) { return tprhoAt(-5, 1000, z); }, 942,
         "[TPRHO error 942] Input T must be above zero: T = -5.0"},
    };
    cases.insert(cases.end(), more.begin(), more.end());
    return cases;
}

// Runs like the first test, with the same reload rule and the same reference state before and
// after, and adds that every collected output holds the failure value.
TEST_F(EdgeRefusals, CompositionsOffOneAndStatesOutsideTheModelAreRefusedWithNoNumber) {
    std::string last;
    for (const Edge& c : edgeCalls()) {
        SCOPED_TRACE(std::string(c.fluid) + ": " + c.what + " (" + c.opening + ")");
        if (last != c.fluid) {
            clear();
            load(c.fluid);
            last = c.fluid;
        }
        const State before = reference();
        ASSERT_EQ(before.code, 0);
        const Answer a = c.call(z);
        EXPECT_EQ(a.code, c.code) << rtrim(a.msg);
        EXPECT_EQ(a.msg.rfind(c.opening, 0), 0u) << rtrim(a.msg);
        // An exact comparison: the failure value is assigned, not computed, so no tolerance is
        // wanted. A number that merely looks unusable does not pass.
        for (double v : a.outs) EXPECT_EQ(v, units::kNotSet);
        expectSame(before, reference());
    }
    // The good composition of every routine above is answered.
    load(kBlend);
    // This guards the cases above: if a routine refused its state even with good fractions, its
    // refusals would prove nothing. Warnings, with codes below 0, count as answered. The second
    // call of f runs only when the check fails, to print its message.
    for (const auto& [name, f] : compositionTakers()) EXPECT_LE(f(z).code, 0) << name << ": " << rtrim(f(z).msg);
}

// The routines without an error output: 0 where there is no number to give.
TEST_F(EdgeRefusals, RoutinesWithoutAnErrorOutputAnswerZero) {
    load(kPure);
    // The lambdas below capture this pointer and not a copy, so the composition in z has to stay
    // loaded and unchanged until the last case has run.
    const double* x = z.data();
    struct Case {
        const char* what;
        std::function<double()> call;
    };
    // Where the routine writes its result through an argument, that variable starts at 1, so the
    // expected 0 must come from the routine itself.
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
    // The pressure has to be computed first, as SUPCMP takes it as an input that belongs to the
    // same state. At 300 K and a density of 0.04 it is near 0.04 x 8.314 x 300, about 100 kPa: a
    // thin gas, so the result lies close to 1.
    PRESTD(300, 0.04, x, p);
    SUPCMP(300, 0.04, p, x, f);
    EXPECT_NEAR(f, 1, 0.01);
}

}  // namespace
}  // namespace veltrix::testing
