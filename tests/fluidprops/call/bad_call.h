// Bad calls through veltrix.h, one wrapper a routine: each returns the call's code and message.
#pragma once

#include <functional>
#include <limits>
#include <string>

#include "veltrix.h"

#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr const char* kPure = "R134A";
inline constexpr const char* kBlend = "R32;R125|0.6976;0.3024";

struct Outcome {
    int code = 0;
    std::string msg;
};

// One bad call: the fluid it is made for, the call with the loaded composition, the code and
// the text's opening.
struct BadCall {
    const char* what;
    const char* fluid;
    std::function<Outcome(const Comp& z)> call;
    int code;
    std::string opening;
};

inline Outcome tp(double t, double p, const Comp& z) {
    Outcome o;
    double d, dl, dv, q, e, h, s, cv, cp, w;
    Comp x{}, y{};
    TPFLSH(t, p, z.data(), d, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, o.code, o.msg);
    return o;
}

inline Outcome td(double t, double d, const Comp& z) {
    Outcome o;
    double p, dl, dv, q, e, h, s, cv, cp, w;
    Comp x{}, y{};
    TDFLSH(t, d, z.data(), p, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, o.code, o.msg);
    return o;
}

inline Outcome satt(double t, const Comp& z) {
    Outcome o;
    double p, dl, dv;
    Comp x{}, y{};
    SATT(t, z.data(), kphLiquid, p, dl, dv, x.data(), y.data(), o.code, o.msg);
    return o;
}

inline Outcome satd(double d, const Comp& z) {
    Outcome o;
    int kr = 0;
    double t, p, dl, dv;
    Comp x{}, y{};
    SATD(d, z.data(), 0, kr, t, p, dl, dv, x.data(), y.data(), o.code, o.msg);
    return o;
}

inline Outcome abflsh(const char* hab, double a, double b, const Comp& z) {
    Outcome o;
    double t, p, d, dl, dv, q, e, h, s, cv, cp, w;
    Comp x{}, y{};
    ABFLSH(hab, a, b, z.data(), 0, t, p, d, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, o.code, o.msg);
    return o;
}

inline Outcome satp(double p, const Comp& z, int kph = 1) {
    Outcome o;
    double t, dl, dv;
    Comp x{}, y{};
    SATP(p, z.data(), kph, t, dl, dv, x.data(), y.data(), o.code, o.msg);
    return o;
}

// The flash at 300 K and 100 kPa before and after a bad call: the refusal must leave the state
// the library finds there as it was.
class BadCallTest : public CallTest {
protected:
    struct State {
        double d = 0, h = 0, s = 0;
        int code = -1;
    };
    State reference() {
        State st;
        double dl, dv, q, e, cv, cp, w;
        Comp x{}, y{};
        std::string msg;
        TPFLSH(300, 100, z.data(), st.d, dl, dv, x.data(), y.data(), q, e, st.h, st.s, cv, cp, w, st.code, msg);
        return st;
    }
    static void expectSame(const State& before, const State& after) {
        EXPECT_EQ(after.code, 0);
        EXPECT_EQ(after.d, before.d);
        EXPECT_EQ(after.h, before.h);
        EXPECT_EQ(after.s, before.s);
    }
};

}  // namespace veltrix::testing
