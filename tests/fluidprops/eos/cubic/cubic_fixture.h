// A one- or two-component cubic system set up by hand, without a fluid file, and the
// textbook Peng-Robinson constants for checking the library against them.
#pragma once

#include <array>
#include <cmath>
#include <string>

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

// Critical temperature in K, critical pressure in kPa, acentric factor, critical density in mol/L
// and volume shift in L/mol.
struct PrFluid {
    double tc, pc, acentric, rhoz, shift;
};
inline constexpr PrFluid kFluidA{374.21, 4059.28, 0.32684, 5.017, 0.004};  // R134a-like
inline constexpr PrFluid kFluidB{351.255, 5782.0, 0.2769, 8.150, -0.003};  // R32-like
inline constexpr double kKij = 0.02;

using Comp = std::array<double, kMaxComp + 1>;

// Fractions start at index 1, all others stay 0, and the sum is not checked.
inline Comp comp(double x1, double x2 = 0) {
    Comp x{};
    x[1] = x1;
    x[2] = x2;
    return x;
}

class CubicTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        LASTSETUP = {};
    }
    void TearDown() override {
        LASTSETUP = {};
        LibTest::TearDown();
    }

    // Accepts one or two components, as only two fluids are defined. The model code is registered
    // per component first and for the mixture only after numcomp is set.
    static void load(int nc, const std::string& code = "PR ") {
        const PrFluid fl[] = {kFluidA, kFluidB};
        for (int i = 1; i <= nc; ++i) {
            const PrFluid& f = fl[i - 1];
            CUBICK.tcpr[i] = f.tc;
            CUBICK.pcpr[i] = f.pc;
            CUBICK.acnpr[i] = f.acentric;
            CUBICK.prcoef[i][1] = f.shift;
            CUBICK.ivtrans[i] = 1;
            FLUIDK.tz[i] = FLUIDK.tcrit[i] = f.tc;
            FLUIDK.pcrit[i] = f.pc;
            FLUIDK.rhoz[i] = FLUIDK.dcrit[i] = f.rhoz;
            FLUIDK.vz[i] = 1 / f.rhoz;
            FLUIDK.wmas[i] = 100;
            MODCODES.eos[i] = code;
            MODFAMK(i, code);
        }
        CUBICK.pairset = true;
        // The pair parameter is written in both index orders, so a lookup finds it either way
        // round.
        CUBICK.kij[1][1][2] = CUBICK.kij[1][2][1] = kKij;
        MIXSEL.numcomp = nc;
        MODFAM(code);
        FLUIDK.r = kRDefault;
    }
    // The textbook functions below have no volume shift. Call this after load, which writes the
    // shifts again.
    static void zeroShifts() {
        for (int i = 1; i <= kMaxComp; ++i) CUBICK.prcoef[i][1] = 0;
    }
};

// Attraction and co-volume of the textbook equation for a composition of A and B.
inline double prA(const PrFluid& f, double t) {
    const double ac = 0.45724 * kRDefault * kRDefault * f.tc * f.tc / f.pc;
    const double k = 0.37464 + 1.54226 * f.acentric - 0.26992 * f.acentric * f.acentric;
    // At t = tc the root is 1, so u = 1 and the attraction equals ac.
    const double u = 1 + k * (1 - std::sqrt(t / f.tc));
    return ac * u * u;
}
inline double prB(const PrFluid& f) { return 0.0778 * kRDefault * f.tc / f.pc; }
inline double mixA(const Comp& x, double t) {
    const double a1 = prA(kFluidA, t), a2 = prA(kFluidB, t);
    // The cross term counts both orders of the pair; with x2 = 0 only a1 remains.
    return x[1] * x[1] * a1 + x[2] * x[2] * a2 + 2 * x[1] * x[2] * std::sqrt(a1 * a2) * (1 - kKij);
}
inline double mixB(const Comp& x) { return x[1] * prB(kFluidA) + x[2] * prB(kFluidB); }

}  // namespace veltrix::testing
