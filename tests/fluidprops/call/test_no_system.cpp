// Every public routine that needs a fluid system, called before any setup: refused with error
// 104 under its own name and its outputs at the failure value (-9999990, or 0 for the routines
// without an error output), never a number computed from empty slots.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "core/units.h"

#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

// The failure value for routines with an error output. It is compared with ==, so a routine must
// store exactly this number; a value that is merely close fails.
constexpr double kNotSet = units::kNotSet;

// What one call left behind. Only the outputs a row copies into outs are checked, so a row that
// leaves outs empty is tested on code and message alone.
struct Outcome {
    int code = -7;  // left at -7 by a routine without an error output
    std::string msg;
    std::vector<double> outs;
};

// One table row. The name is more than a label: the test builds the expected message prefix from
// it, so it must be spelled as the routine spells itself in its errors.
struct Unloaded {
    const char* name;
    std::function<Outcome()> call;
};

// z of a would-be blend: what a caller passes before loading it.
const double* feed() {
    // Built on the first call and kept until the program ends, so the pointer handed out stays
    // valid. Slot 0 stays 0 because components count from 1: 0.7 sits in slot 1 and 0.3 in slot 2.
    static Comp z = [] {
        Comp c{};
        c[1] = 0.7;
        c[2] = 0.3;
        return c;
    }();
    return z.data();
}

// The routines with an error output, each at a state that would be usable once R32/R125 is
// loaded; the outputs start at 12345 so that an untouched one shows.
std::vector<Unloaded> withErrorOutput() {
    // The lambdas read u without capturing it, which the language allows for a constexpr double as
    // long as only its value is used. Binding it to a reference would need the object itself, so
    // the fill in the VXSHORT row passes +u, a temporary.
    constexpr double u = 12345;
    // clang-format off
    return {
        {"TPFLSH", [] { Outcome o; double d = u, dl = u, dv = u, q = u, e = u, h = u, s = u, cv = u, cp = u, w = u; Comp x{}, y{};
             // Four of the outputs stand for the rest: dl, dv, q, e, cv, cp and the two phase
             // compositions are filled by the call but not compared.
             TPFLSH(300, 100, feed(), d, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, o.code, o.msg); o.outs = {d, h, s, w}; return o; }},
        {"PHFLSH", [] { Outcome o; double t = u, d = u, dl = u, dv = u, q = u, e = u, s = u, cv = u, cp = u, w = u; Comp x{}, y{};
             PHFLSH(100, 20000, feed(), t, d, dl, dv, x.data(), y.data(), q, e, s, cv, cp, w, o.code, o.msg); o.outs = {t, d, s}; return o; }},
        {"SATT", [] { Outcome o; double p = u, dl = u, dv = u; Comp x{}, y{};
             SATT(250, feed(), kphLiquid, p, dl, dv, x.data(), y.data(), o.code, o.msg); o.outs = {p, dl, dv}; return o; }},
        {"SATP", [] { Outcome o; double t = u, dl = u, dv = u; Comp x{}, y{};
             SATP(500, feed(), kphLiquid, t, dl, dv, x.data(), y.data(), o.code, o.msg); o.outs = {t, dl, dv}; return o; }},
        {"TPRHO", [] { Outcome o; double d = u;
             TPRHO(300, 100, feed(), kphVapour, 0, d, o.code, o.msg); o.outs = {d}; return o; }},
        {"CRITP", [] { Outcome o; double tc = u, pc = u, dc = u;
             CRITP(feed(), tc, pc, dc, o.code, o.msg); o.outs = {tc, pc, dc}; return o; }},
        {"CRTPNT", [] { Outcome o; double t = u, p = u, d = u;
             CRTPNT(feed(), t, p, d, o.code, o.msg); o.outs = {t, p, d}; return o; }},
        {"SATSPLN", [] { Outcome o;
             // There is no numeric output to keep, so outs stays empty and the value loop has
             // nothing to compare.
             SATSPLN(feed(), o.code, o.msg); return o; }},
        {"SATHEXTR", [] { Outcome o; double hmax = u, t = u, d = u;
             SATHEXTR(feed(), 0, hmax, t, d, o.code, o.msg); o.outs = {hmax, t, d}; return o; }},
        {"EXCPROP", [] { Outcome o; double d = u, ve = u, ee = u, he = u, se = u, ae = u, ge = u;
             EXCPROP(300, 100, feed(), 0, d, ve, ee, he, se, ae, ge, o.code, o.msg); o.outs = {d, ve, he, ge}; return o; }},
        {"TRNPRP", [] { Outcome o; double eta = u, tcx = u;
             TRNPRP(300, 1, feed(), eta, tcx, o.code, o.msg); o.outs = {eta, tcx}; return o; }},
        {"CSTAR", [] { Outcome o; double cs = u, ts = u, ds = u, ps = u, ws = u;
             CSTAR(300, 100, 0, feed(), cs, ts, ds, ps, ws, o.code, o.msg); o.outs = {cs, ts, ps}; return o; }},
        {"IDCRV", [] { Outcome o; double t = 300;
             // t goes in as a plausible 300 instead of u, so the check shows that a usable input
             // is replaced by the failure value and not handed back.
             IDCRV(1, feed(), t, o.code, o.msg); o.outs = {t}; return o; }},
        {"HEAT", [] { Outcome o; double hg = u, hn = u;
             HEAT(300, 1, feed(), hg, hn, o.code, o.msg); o.outs = {hg, hn}; return o; }},
        {"SPECIES", [] { Outcome o; double n[9] = {u, u, u, u, u, u, u, u, u};
             SPECIES(1, "", n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], o.code, o.msg); o.outs = {n[0], n[1]}; return o; }},
        {"SURFT", [] { Outcome o; double dl = 0, dv = 0, sigma = u; Comp y{};
             // Only sigma is compared; the two densities go in as 0 and are not looked at
             // afterwards.
             SURFT(250, dl, dv, feed(), y.data(), sigma, o.code, o.msg); o.outs = {sigma}; return o; }},
        {"STNTD", [] { Outcome o; double d = 0, sigma = u;
             STNTD(250, d, feed(), sigma, o.code, o.msg); o.outs = {sigma}; return o; }},
        {"CSATK", [] { Outcome o; double p = u, d = u, csat = u;
             CSATK(1, 250, kphLiquid, p, d, csat, o.code, o.msg); o.outs = {p, d, csat}; return o; }},
        {"CRTEOS", [] { Outcome o; double d = u, p = u, t = u;
             CRTEOS(feed(), d, p, t, o.code, o.msg); o.outs = {d, p, t}; return o; }},
        {"SATSEXTR", [] { Outcome o;
             SATSEXTR(feed(), o.code, o.msg); return o; }},
        {"HVAPZTN", [] { Outcome o; double hvap = u, hzero = u; o.code = 0;
             // The code starts at 0 here, not at -7. A routine that returned without setting it
             // would look successful, so the 104 expected later must have been written by the
             // call.
             HVAPZTN(250, 500, feed(), 1, hvap, hzero, o.code, o.msg); o.outs = {hvap, hzero}; return o; }},
        {"DEK", [] { Outcome o; double eps = u;
             DEK(1, 300, 1, eps, o.code, o.msg); o.outs = {eps}; return o; }},
        {"TPFL2", [] { Outcome o; double dl = u, dv = u, q = u; Comp x{}, y{};
             // dl, dv and q are passed but not copied to outs, so this row checks only the code
             // and the message.
             TPFL2(300, 100, feed(), dl, dv, x.data(), y.data(), q, o.code, o.msg); return o; }},
        {"SATD", [] { Outcome o; int kr = 0; double t = u, p = u, dl = u, dv = u; Comp x{}, y{};
             SATD(5, feed(), 0, kr, t, p, dl, dv, x.data(), y.data(), o.code, o.msg); o.outs = {t, p}; return o; }},
        {"SATH", [] { Outcome o; int n = 0, k1 = 0, k2 = 0; double t1 = u, p1 = u, d1 = u, t2 = u, p2 = u, d2 = u;
             // Only the first temperature, pressure and density are kept; the second triple and
             // the integer outputs are not compared.
             SATH(20000, feed(), 0, n, k1, t1, p1, d1, k2, t2, p2, d2, o.code, o.msg); o.outs = {t1, p1, d1}; return o; }},
        {"TRNETA", [] { Outcome o; double eta = u;
             TRNETA(300, 1, feed(), eta, o.code, o.msg); o.outs = {eta}; return o; }},
        {"MASSFLUX", [] { Outcome o; double g = u, cs = u, tt = u, pt = u, ma = u, v = u, tthr = u, pthr = u;
             MASSFLUX(300, 100, feed(), 0.5, 1, g, cs, tt, pt, ma, v, tthr, pthr, o.code, o.msg); o.outs = {g, cs}; return o; }},
        {"HEATFRM", [] { Outcome o; double hf = u;
             HEATFRM(300, 1, feed(), hf, o.code, o.msg); o.outs = {hf}; return o; }},
        {"CV2PK", [] { Outcome o; double d = 0, cv2p = u, csat = u;
             CV2PK(1, 250, d, cv2p, csat, o.code, o.msg); o.outs = {cv2p, csat}; return o; }},
        {"PHSPFL", [] { Outcome o; double t = u, d = u;
             PHSPFL(100, 20000, feed(), 0, t, d, o.code, o.msg); o.outs = {t, d}; return o; }},
        // The routines that take start values: those are outputs too.
        {"SATPSTART", [] { Outcome o; double t = 250, dl = 10, dv = 1, h = u; Comp x{}, y{};
             x[1] = y[1] = 0.7; x[2] = y[2] = 0.3;
             // t, dl and dv hold believable numbers on entry. Finding kNotSet in them afterwards
             // proves that the start values were overwritten, so a caller cannot take them for a
             // converged answer.
             SATPSTART(500, feed(), kphLiquid, t, dl, dv, x.data(), y.data(), h, o.code, o.msg); o.outs = {t, dl, dv, h}; return o; }},
        {"PQSPLIT", [] { Outcome o; double t = 250, dl = 10, dv = 1, q = 0.5, hl = u, hv = u; Comp x{}, y{};
             x[1] = y[1] = 0.7; x[2] = y[2] = 0.3;
             // q goes in as 0.5 and is compared as well, along with the two enthalpy slots that
             // start at u.
             PQSPLIT(500, feed(), 1, 0.5, t, dl, dv, x.data(), y.data(), q, hl, hv, o.code, o.msg); o.outs = {t, dl, dv, q, hl, hv}; return o; }},
        {"PHSPLIT", [] { Outcome o; double t = 250, dl = 10, dv = 1, q = 0.5; Comp x{}, y{};
             x[1] = y[1] = 0.7; x[2] = y[2] = 0.3;
             PHSPLIT(500, feed(), 20000, 1000, t, dl, dv, x.data(), y.data(), q, o.code, o.msg); o.outs = {t, dl, dv, q}; return o; }},
        {"VXSINGLE", [] { Outcome o; double c = u, q = u; Comp z{0, 0.7, 0.3};
             VXSINGLE("TP", "H", 0, 0, 300, 100, z.data(), c, q, o.code, o.msg); o.outs = {c, q}; return o; }},
        {"VXSHORT", [] { Outcome o; double q = u; std::array<double, 200> out{}; out.fill(+u); Comp z{0, 0.7, 0.3};
             // The array has 200 slots, of which the first is compared, together with q.
             VXSHORT(" ", "TP", "H", 0, 0, 300, 100, z.data(), out.data(), q, o.code, o.msg); o.outs = {out[0], q}; return o; }},
        {"CNVUNIT", [] { Outcome o; std::string unit;
             // The result is the return value, so it goes straight into outs; unit is a text
             // output and is not compared.
             o.outs = {CNVUNIT(300, 1, 1, feed(), unit, 10, o.code, o.msg)}; return o; }},
        {"PAIRORDER", [] { Outcome o; std::string h1, h2; int order = 1;
             // order is an int, and the failure value is a whole number that both int and double
             // hold exactly, so the cast does not disturb the comparison. It starts at 1 so that
             // an untouched order shows.
             PAIRORDER(1, 2, h1, h2, order, o.code, o.msg); o.outs = {static_cast<double>(order)}; return o; }},
        {"SETKTV", [] { Outcome o; const double par[6] = {1, 1, 1, 1, 0, 0};
             // par is const input and nothing numeric comes back, which leaves the code and
             // message as the only evidence of the refusal.
             SETKTV(1, 2, "XR0", par, "HMX.BNC", o.code, o.msg); return o; }},
        {"ONEPROP", [] { Outcome o; double c = u;
             ONEPROP("H", 0, 300, 1, feed(), c, o.code, o.msg); o.outs = {c}; return o; }},
    };
    // clang-format on
}

// The routines without an error output answer 0.
std::vector<Unloaded> withoutErrorOutput() {
    // The same start value as in the other table: since 0 is the expected answer here, an output
    // the routine never touched stays at 12345 and fails.
    constexpr double u = 12345;
    // clang-format off
    return {
        {"PRESTD", [] { Outcome o; double p = u; PRESTD(300, 1, feed(), p); o.outs = {p}; return o; }},
        {"DPDRHO", [] { Outcome o; double v = u; DPDRHO(300, 1, feed(), v); o.outs = {v}; return o; }},
        {"DPDTEMP", [] { Outcome o; double v = u; DPDTEMP(300, 1, feed(), v); o.outs = {v}; return o; }},
        {"PROPTD", [] { Outcome o; double p = u, e = u, h = u, s = u, cv = u, cp = u, w = u, hjt = u;
             PROPTD(300, 1, feed(), p, e, h, s, cv, cp, w, hjt); o.outs = {p, e, h, s, cv, cp, w, hjt}; return o; }},
        {"HOFTD", [] { Outcome o; double v = u; HOFTD(300, 1, feed(), v); o.outs = {v}; return o; }},
        {"EOFTD", [] { Outcome o; double v = u; EOFTD(300, 1, feed(), v); o.outs = {v}; return o; }},
        {"HCAPTD", [] { Outcome o; double cv = u, cp = u; HCAPTD(300, 1, feed(), cv, cp); o.outs = {cv, cp}; return o; }},
        {"SUPCMP", [] { Outcome o; double v = u; SUPCMP(300, 1, 100, feed(), v); o.outs = {v}; return o; }},
        {"DBDTEMP", [] { Outcome o; double v = u; DBDTEMP(300, feed(), v); o.outs = {v}; return o; }},
        {"VIRBCD", [] { Outcome o; double b = u, c = u, d = u, e = u; VIRBCD(300, feed(), b, c, d, e); o.outs = {b, c, d}; return o; }},
        {"VIRCNUM", [] { Outcome o; double v = u; VIRCNUM(300, feed(), v); o.outs = {v}; return o; }},
        {"VIRACB", [] { Outcome o; double v = u; VIRACB(300, feed(), v); o.outs = {v}; return o; }},
        {"DINFLEX", [] { Outcome o; double d = 1; const double r = DINFLEX(feed(), 300, d); o.outs = {r}; return o; }},
        {"SOFTD", [] { Outcome o; double v = u; SOFTD(300, 1, feed(), v); o.outs = {v}; return o; }},
        {"VIRDNUM", [] { Outcome o; double v = u; VIRDNUM(300, feed(), v); o.outs = {v}; return o; }},
        {"VIRACC", [] { Outcome o; double v = u; VIRACC(300, feed(), v); o.outs = {v}; return o; }},
        {"VIRSET", [] { Outcome o; double b = u, c = u, d = u, e = u, db = u, d2b = u, dc = u, d2c = u, dd = u, d2d = u, ba = u, ca = u;
             // Five of the twelve outputs are compared: b, c, db, ba and ca.
             VIRSET(300, feed(), b, c, d, e, db, d2b, dc, d2c, dd, d2d, ba, ca); o.outs = {b, c, db, ba, ca}; return o; }},
        {"RIEMCRV", [] { Outcome o; double v = u; RIEMCRV(300, 1, feed(), v); o.outs = {v}; return o; }},
        {"DEKMIX", [] { Outcome o; double v = u; DEKMIX(300, 1, feed(), v); o.outs = {v == kNotSet ? 0 : v}; return o; }},
    };
    // clang-format on
}

// Gives the suite its own name on top of the shared fixture. The test depends on starting with no
// fluid loaded, so a load must not be added ahead of it.
class NoSystem : public LibTest {};

// Runs both tables in turn and then CMPINFO, which has its own answer. The checks are EXPECT, not
// ASSERT, so one failing routine does not hide the ones after it.
TEST_F(NoSystem, EveryRoutineRefusesWithOneNamedError) {
    for (const Unloaded& r : withErrorOutput()) {
        // The rows share the same check lines, so without the trace a failure would not say which
        // routine it belongs to.
        SCOPED_TRACE(r.name);
        const Outcome o = r.call();
        EXPECT_EQ(o.code, 104) << rtrim(o.msg);
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. For SATT the message must begin "[SATT error 104] No fluid files"; the same
        // text further in would give npos, not 0.
        EXPECT_EQ(o.msg.rfind(std::string("[") + r.name + " error 104] No fluid files", 0), 0u) << rtrim(o.msg);
        for (double v : o.outs) EXPECT_EQ(v, kNotSet);
    }
    for (const Unloaded& r : withoutErrorOutput()) {
        SCOPED_TRACE(r.name);
        // The loop runs over a member of the temporary Outcome, which keeps the whole temporary
        // alive until the loop ends. The code is not checked, since these routines never set it.
        // DEKMIX may answer kNotSet, which its row turns into 0 beforehand.
        for (double v : r.call().outs) EXPECT_EQ(v, 0);
    }
    // The component data: CMPINFO's out-of-range set (1 and the current gas constant).
    double v[10] = {};
    CMPINFO(1, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
    // The array began at 0, so each 1 must have been written by the call. The loop stops before
    // v[9], the tenth output, which is not compared.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v[i], 1) << i;
}

}  // namespace
}  // namespace veltrix::testing
