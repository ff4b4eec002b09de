// The saturation cache answers only its own input: SATP and SATT at an input next to the one
// just computed give the state a computation without the cache gives, at pressures far below
// any absolute tolerance (near the triple point) as at ordinary ones.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

struct Sat {
    double v = 0, dl = 0, dv = 0;  // T (given P) or P (given T)
    int code = -1;
};

class CacheInputs : public CallTest {
protected:
    Sat satp(double p, int kph) {
        Sat s;
        Comp x{}, y{};
        std::string msg;
        SATP(p, z.data(), kph, s.v, s.dl, s.dv, x.data(), y.data(), s.code, msg);
        return s;
    }
    Sat satt(double t, int kph) {
        Sat s;
        Comp x{}, y{};
        std::string msg;
        SATT(t, z.data(), kph, s.v, s.dl, s.dv, x.data(), y.data(), s.code, msg);
        return s;
    }
    // FLAGS("CACHE", 1) switches the saturation cache off, 0 on again.
    void cache(bool on) {
        int result = 0, code = 0;
        std::string msg;
        FLAGS("CACHE", on ? 0 : 1, result, code, msg);
        ASSERT_EQ(code, 0) << rtrim(msg);
    }
    static void expectSame(const Sat& a, const Sat& fresh) {
        EXPECT_EQ(a.code, fresh.code);
        EXPECT_EQ(a.v, fresh.v);
        EXPECT_EQ(a.dl, fresh.dl);
        EXPECT_EQ(a.dv, fresh.dv);
    }
};

TEST_F(CacheInputs, ANeighbouringInputGetsItsOwnState) {
    struct Case {
        const char* fluid;
        double tLow;  // a temperature just above the triple point
    };
    // Pressures of 1e-7 to 1e-3 kPa there: a step of 0.9e-9 kPa is a relative 1e-2 to 1e-6.
    const std::vector<Case> cases = {
        {"PROPANE", 86.0}, {"ISOBUTAN", 114.5}, {"R1234YF", 123.5}, {"R32;R125|0.6976;0.3024", 200.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fluid);
        clear();
        load(c.fluid);
        const double pLow = satt(c.tLow, kphLiquid).v;
        ASSERT_GT(pLow, 0);
        for (double p : {pLow, 10 * pLow, 500.0}) {
            for (int kph : {kphLiquid, kphVapour}) {
                SCOPED_TRACE("P = " + ::testing::PrintToString(p) + " kPa, kph " + std::to_string(kph));
                const double next = p + 0.9e-9;
                cache(true);
                ASSERT_EQ(satp(p, kph).code, 0);
                const Sat cached = satp(next, kph);
                cache(false);
                expectSame(cached, satp(next, kph));
            }
        }
        for (double t : {c.tLow + 20, c.tLow + 100}) {
            SCOPED_TRACE("T = " + std::to_string(t) + " K");
            const double next = t + 5e-10;
            cache(true);
            ASSERT_EQ(satt(t, kphVapour).code, 0);
            const Sat cached = satt(next, kphVapour);
            cache(false);
            expectSame(cached, satt(next, kphVapour));
        }
        cache(true);
    }
}

}  // namespace
}  // namespace veltrix::testing
