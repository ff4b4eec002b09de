// The outlet split against a stand-in for the march: two circuits of one tube each, whose outlet
// pressures follow their shares by a given law.
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "areas/circdat.h"
#include "areas/coildat.h"
#include "areas/hxareas.h"

#include "coil/outletsplit.h"

using namespace frimo;

namespace {

constexpr int kC = 1;
constexpr double kP1 = 400.0;  // kPa at both inlets

struct Circuits {
    Circuits() {
        COILDAT = CoildatArea{};
        CIRCDAT = CircdatArea{};
        TUBERES = TuberesArea{};
        COILDAT.NTOT[kC] = 2;
        COILDAT.ICIRC[kC][1] = COILDAT.ICIRC[kC][2] = 0;  // each tube its own inlet
        CIRCDAT.NOUTL[kC] = 2;
        CIRCDAT.IOUTL[kC][1] = 1;
        CIRCDAT.IOUTL[kC][2] = 2;
        CIRCDAT.FRAC[kC][1] = CIRCDAT.FRAC[kC][2] = 0.5;
    }
    // Marches: each outlet's pressure from its share.
    void march(const std::function<double(int, double)>& drop) {
        for (int t = 1; t <= 2; ++t) TUBERES.PRT[kC][2][t] = kP1 - drop(t, CIRCDAT.FRAC[kC][t]);
    }
    double spread() const { return std::abs(TUBERES.PRT[kC][2][1] - TUBERES.PRT[kC][2][2]); }
};

struct SplitCase {
    const char* name;
    std::function<double(int, double)> drop;  // kPa of circuit t at share m
    int sweeps;                               // that bring the outlets within 1e-6 kPa
};

// By the law the step is Newton's; a circuit whose drop follows its share less steeply (its
// superheated end shortening as its flow grows) is stepped part of the way each sweep, and
// still settles.
TEST(OutletSplit, BringsTheOutletsToOnePressure) {
    const SplitCase cases[] = {
        {"drops by the law, resistances 1 : 1.3",
         [](int t, double m) { return (t == 1 ? 60 : 78) * std::pow(m, 1.75); }, 6},
        {"one circuit's drop flat in its share",
         [](int t, double m) { return t == 1 ? 40 * std::pow(m, 1.75) : 11 + 2 * m; }, 20},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        Circuits k;
        OutletSplit split(kC);
        int n = 0;
        for (k.march(c.drop); k.spread() > 1e-6 && n < 40; k.march(c.drop), ++n) split.step(kP1);
        EXPECT_LE(n, c.sweeps);
        EXPECT_NEAR(CIRCDAT.FRAC[kC][1] + CIRCDAT.FRAC[kC][2], 1.0, 1e-12);
    }
}

// An outlet pressure that steps with the share: the split closes in on the step from both sides
// instead of swinging over it.
TEST(OutletSplit, ClosesInOnAStepOfTheOutletPressure) {
    Circuits k;
    // Balanced at 0.55 by the lower branch of circuit 1's drop, overbalanced by its upper one.
    const auto drop = [](int t, double m) { return t == 1 ? 20 * m + (m > 0.55 ? 0.5 : 0.0) : 20 * m + 2.25; };
    OutletSplit split(kC);
    for (int i = 0; i < 30; ++i) {
        k.march(drop);
        split.step(kP1);
    }
    EXPECT_NEAR(CIRCDAT.FRAC[kC][1], 0.55, 1e-4);
    EXPECT_NEAR(CIRCDAT.FRAC[kC][1] + CIRCDAT.FRAC[kC][2], 1.0, 1e-12);
}

}  // namespace
