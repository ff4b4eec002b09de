// The latest answers CRITW, TVPROP and PHSTAT keep: never one of another fluid, composition, state or
// library generation.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <veltrix.h>

#include "properties/directlib.h"
#include "properties/isobarsplit.h"
#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "simulator/sim_fixture.h"

using namespace frimo;

namespace {

using simtest::loadFluids;

void useMix(const std::vector<double>& x) {
    REFMIX = RefmixArea{};
    REFMIX.NCOMP = static_cast<int>(x.size());
    for (size_t i = 0; i < x.size(); ++i) REFMIX.XMOLE[i + 1] = x[i];
}

struct Direct {
    double tc = 0, pc = 0, vc = 0, h = 0, cp = 0;
};

// The library's own answers for REFMIX's composition, and the saturated liquid at T.
Direct direct(double T, double V) {
    std::array<double, kMaxComp + 1> z{};
    if (REFMIX.NCOMP <= 1)
        z[1] = 1.0;
    else
        for (int i = 1; i <= REFMIX.NCOMP; ++i) z[i] = REFMIX.XMOLE[i];
    Direct d;
    double dc = 0;
    int code = 0;
    veltrix::CRITP(z.data(), d.tc, d.pc, dc, code);
    d.vc = 1.0 / dc;
    double p = 0, e = 0, s = 0, cv = 0, w = 0, hjt = 0;
    veltrix::PROPTD(T, 1.0 / V, z.data(), p, e, d.h, s, cv, d.cp, w, hjt);
    return d;
}

void expectKeptMatches(const char* what, double T, double V) {
    SCOPED_TRACE(what);
    double tc = 0, pc = 0, vc = 0, h = 0, cv = 0, cp = 0, w = 0;
    CRITW(REFMIX.XMOLE, tc, pc, vc);
    TVPROP(5, T, V, REFMIX.XMOLE, h, cv, cp, w);
    const Direct d = direct(T, V);
    EXPECT_NEAR(tc, d.tc, 1e-9 * d.tc);
    EXPECT_NEAR(pc, d.pc, 1e-9 * d.pc);
    EXPECT_NEAR(vc, d.vc, 1e-9 * d.vc);
    EXPECT_NEAR(h, d.h, 1e-9 * std::fabs(d.h) + 1e-9);
    EXPECT_NEAR(cp, d.cp, 1e-9 * d.cp);
}

TEST(KeptLibraryAnswers, FollowFluidCompositionAndReset) {
    // Each step asks with the same T, V and composition array as the one before, where it can.
    const double T = 280.0, V = 10.0;  // a gas for every fluid here
    ASSERT_EQ(loadFluids({"fluids\\R134A.FLD"}), 0);
    useMix({1.0});
    expectKeptMatches("R134a", T, V);
    expectKeptMatches("R134a asked again", T, V);

    // The same inputs for another pure fluid: only the new setup tells.
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD"}), 0);
    expectKeptMatches("R32", T, V);

    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
    useMix({0.697615, 0.302385});
    expectKeptMatches("R32/R125 after the setup", T, V);
    REFMIX.XMOLE[1] = 0.6;
    REFMIX.XMOLE[2] = 0.4;
    expectKeptMatches("another composition", T, V);
    expectKeptMatches("another liquid volume", T, 0.9 * V);

    const unsigned long long before = veltrix::libraryGeneration();
    veltrix::CLRSTATE(0);
    EXPECT_NE(veltrix::libraryGeneration(), before);
    expectKeptMatches("after a reset", T, 0.9 * V);
    EXPECT_EQ(propertyMemos().critw.gen, veltrix::libraryGeneration());
    EXPECT_EQ(propertyMemos().tvprop.gen, veltrix::libraryGeneration());

    ASSERT_EQ(loadFluids({"fluids\\R134A.FLD"}), 0);
    useMix({1.0});
    expectKeptMatches("R134a again", T, 0.9 * V);
}

}  // namespace

namespace {

// PHSTAT's kept states of a mixture, told by a mark put into every kept entry (its temperature
// moved): the same inputs come back with the mark; another enthalpy, pressure or composition
// and a new library generation compute anew, to the first answer. A pure fluid keeps nothing.
TEST(KeptLibraryAnswers, PressureEnthalpyStatesOfAMixture) {
    struct State {
        double T = 0, Q = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    };
    auto phstat = [](double H, double P) {
        State s;
        MoleFractions X{}, Y{};
        PHSTAT(H, P, REFMIX.XMOLE, s.T, s.Q, X, Y, s.VL, s.VV, s.HL, s.HV);
        return s;
    };
    auto mark = [] {
        for (auto& e : propertyMemos().phstat.kept) e.T += 1.25;
    };
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
    useMix({0.697615, 0.302385});
    const double P = 1000.0, H = 20000.0;  // J/mol, inside the dome at 1000 kPa
    const State first = phstat(H, P);
    ASSERT_GT(first.Q, 0.0);
    ASSERT_LT(first.Q, 1.0);
    mark();
    EXPECT_EQ(phstat(H, P).T, first.T + 1.25);
    EXPECT_EQ(phstat(H, P).VV, first.VV);

    auto missesAfter = [&](const char* what, auto change, double h, double p) {
        SCOPED_TRACE(what);
        phstat(H, P);
        mark();
        change();
        const State s = phstat(h, p);
        EXPECT_LT(std::abs(s.T - first.T), 1.0);
    };
    missesAfter(
        "another enthalpy", [] {}, H * (1 + 1e-12), P);
    missesAfter(
        "another pressure", [] {}, H, P * (1 + 1e-12));
    missesAfter(
        "another composition", [] { REFMIX.XMOLE[1] = 0.6975, REFMIX.XMOLE[2] = 0.3025; }, H, P);
    useMix({0.697615, 0.302385});
    missesAfter(
        "a reset", [] { veltrix::CLRSTATE(0); }, H, P);

    ASSERT_EQ(loadFluids({"fluids\\R134A.FLD"}), 0);
    useMix({1.0});
    for (auto& e : propertyMemos().phstat.kept) e.gen = 0;
    phstat(20000.0, 300.0);
    for (const auto& e : propertyMemos().phstat.kept) EXPECT_EQ(e.gen, 0u);
}

// A state well inside the glide at a pressure whose saturation ends nobody solved steps between
// ends estimated from nearby pressures; it is the state its own ends give, within the steps'
// tolerance, and balances. Near an end, or for another composition, the ends are solved.
TEST(KeptLibraryAnswers, GlideStatesBetweenEstimatedEnds) {
    struct State {
        double T = 0, Q = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    };
    auto phstat = [](double H, double P) {
        State s;
        MoleFractions X{}, Y{};
        PHSTAT(H, P, REFMIX.XMOLE, s.T, s.Q, X, Y, s.VL, s.VV, s.HL, s.HV);
        return s;
    };
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
    useMix({0.697615, 0.302385});
    MoleFractions z{};
    z[1] = REFMIX.XMOLE[1];
    z[2] = REFMIX.XMOLE[2];
    const double P = 1000.0;
    SplitEnds e;
    ASSERT_TRUE(splitEnds(P, z, e));
    const double span = e.hd - e.hb;
    struct Case {
        const char* what;
        double u;     // where H lies between the ends
        bool solved;  // the pressure's own ends solved
    } cases[] = {{"mid glide", 0.5, false}, {"near the dew end", 0.995, true}, {"near the bubble end", 0.005, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double H = e.hb + c.u * span, p = P * 1.003;
        phstat(H, P);  // a split kept nearby: the secant steps answer, not the library's flash
        for (auto& k : propertyMemos().phstat.kept) k.gen = 0;
        propertyMemos().splitEnds = SplitEndsArea{};
        phstat(H, P * 0.998);
        phstat(H, P * 1.001);
        ASSERT_EQ(propertyMemos().splitEnds.count, 2);
        const State s = phstat(H, p);
        EXPECT_EQ(propertyMemos().splitEnds.count, c.solved ? 3 : 2);
        for (auto& k : propertyMemos().phstat.kept) k.gen = 0;
        propertyMemos().splitEnds = SplitEndsArea{};
        const State own = phstat(H, p);
        EXPECT_EQ(propertyMemos().splitEnds.count, 1);
        EXPECT_NEAR(s.T, own.T, 1e-5);
        EXPECT_NEAR(s.Q, own.Q, 1e-5);
        EXPECT_NEAR((1 - s.Q) * s.HL + s.Q * s.HV, H, 1e-5 * span);
    }

    // Ends kept for another composition are never estimates for this one.
    useMix({0.6975, 0.3025});
    MoleFractions z2{};
    z2[1] = 0.6975;
    z2[2] = 0.3025;
    EXPECT_FALSE(estimatedEnds(P, z2, e));
}

// A pressure's saturation ends solved from the start kept ends of nearby pressures give (the
// parabola through three, the line through two, the nearest alone) are those a fresh solve
// gives, to the library's tolerance; the parabola's start is that close already where the kept
// pressures are close, and a step beyond them too. Ends kept for another composition or library
// generation, or beyond 5 %, give no start.
TEST(KeptLibraryAnswers, SaturationEndsStartFromNearbyPressures) {
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD", "fluids\\R134A.FLD"}), 0);
    useMix({0.3811, 0.1796, 0.4393});
    MoleFractions z{};
    for (int i = 1; i <= 3; ++i) z[i] = REFMIX.XMOLE[i];
    auto keep = [&](const std::vector<double>& ps) {
        propertyMemos().splitEnds = SplitEndsArea{};
        for (double p : ps) {
            SplitEnds e;
            ASSERT_TRUE(splitEnds(p, z, e)) << p;
        }
    };
    std::vector<double> close;
    for (int i = 0; i < 8; ++i) close.push_back(600.0 + 0.03 * i);
    struct Case {
        const char* what;
        std::vector<double> kept;
        double P;
        double tol;  // of the start's temperatures, K
    } cases[] = {{"between three close pressures", {600.0, 600.1, 600.3}, 600.2, 1e-9},
                 {"a step beyond three", {600.0, 600.05, 600.1}, 600.15, 1e-9},
                 {"far beyond eight close ones", close, 606.0, 1e-5},
                 {"two kept", {600.0, 600.5}, 601.0, 1e-4},
                 {"one kept", {600.0}, 603.0, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        propertyMemos().splitEnds = SplitEndsArea{};
        SplitEnds own;
        ASSERT_TRUE(splitEnds(c.P, z, own));
        keep(c.kept);
        SplitEnds start;
        ASSERT_TRUE(endsStart(c.P, z, start));
        EXPECT_NEAR(start.tb, own.tb, c.tol);
        EXPECT_NEAR(start.td, own.td, c.tol);
        if (c.kept.size() == 1) {
            EXPECT_EQ(start.tb, propertyMemos().splitEnds.kept[0].tb);
        }
        SplitEnds e;
        ASSERT_TRUE(splitEnds(c.P, z, e));
        EXPECT_NEAR(e.tb, own.tb, 1e-8);
        EXPECT_NEAR(e.td, own.td, 1e-8);
        EXPECT_NEAR(e.dlb, own.dlb, 1e-10 * own.dlb);
        EXPECT_NEAR(e.dvd, own.dvd, 1e-10 * own.dvd);
        EXPECT_NEAR(e.hb, own.hb, 1e-8 * std::fabs(own.hd - own.hb));
        EXPECT_NEAR(e.hd, own.hd, 1e-8 * std::fabs(own.hd - own.hb));
        for (int i = 1; i <= 3; ++i) {
            EXPECT_NEAR(e.yb[i], own.yb[i], 1e-10) << i;
            EXPECT_NEAR(e.xd[i], own.xd[i], 1e-10) << i;
        }
    }

    keep({600.0, 600.1, 600.3});
    SplitEnds e;
    EXPECT_FALSE(endsStart(600.2 * 1.06, z, e));
    MoleFractions z2 = z;
    z2[1] += 1e-9;
    z2[3] -= 1e-9;
    EXPECT_FALSE(endsStart(600.2, z2, e));
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD", "fluids\\R134A.FLD"}), 0);
    EXPECT_FALSE(endsStart(600.2, z, e));
}

// A blend's bubble and dew points (BBLPTH) and the incipient phase of a subcooled or
// superheated state (PHSTAT) taken from the kept ends of their pressure are those the library
// solves afresh, to its tolerance; ends kept at a nearby pressure only are not taken as them.
TEST(KeptLibraryAnswers, SaturationAndIncipientPhasesFromKeptEnds) {
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD", "fluids\\R134A.FLD"}), 0);
    useMix({0.3811, 0.1796, 0.4393});
    MoleFractions z{};
    for (int i = 1; i <= 3; ++i) z[i] = REFMIX.XMOLE[i];
    const double P = 700.0;
    struct Out {
        double T[2], H[2], VL[2], VV[2];  // BBLPTH's bubble, dew
        double HL, VL2, HV, VV2;          // PHSTAT's superheated incipient liquid, subcooled vapour
    };
    SplitEnds own;
    propertyMemos().splitEnds = SplitEndsArea{};
    ASSERT_TRUE(splitEnds(P, z, own));
    const double span = own.hd - own.hb;
    auto run = [&] {
        Out o{};
        for (auto& k : propertyMemos().phstat.kept) k.gen = 0;
        MoleFractions X{}, Y{};
        double T = 0, Q = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        PHSTAT(own.hd + 0.5 * span, P, REFMIX.XMOLE, T, Q, X, Y, o.VL2, VV, o.HL, HV);
        EXPECT_GT(Q, 1.0);
        PHSTAT(own.hb - 0.5 * span, P, REFMIX.XMOLE, T, Q, X, Y, VL, o.VV2, HL, o.HV);
        EXPECT_LT(Q, 0.0);
        for (int b = 0; b < 2; ++b) {
            MoleFractions Xb = REFMIX.XMOLE, Yb = REFMIX.XMOLE;
            BBLPTH(P, Xb, Yb, o.T[b], o.H[b], o.VL[b], o.VV[b], b == 0);
        }
        return o;
    };
    propertyMemos().splitEnds = SplitEndsArea{};
    propertyMemos().splitStart = SplitStartArea{};
    const Out fresh = run();
    EXPECT_NEAR(fresh.T[0], own.tb, 1e-7);
    EXPECT_NEAR(fresh.T[1], own.td, 1e-7);
    struct Case {
        const char* what;
        std::vector<double> kept;
        bool fromEnds;  // BBLPTH gives the kept ends' own values
    } cases[] = {{"ends of the pressure kept", {P}, true}, {"a nearby pressure's kept", {P * 1.002}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        propertyMemos().splitEnds = SplitEndsArea{};
        propertyMemos().splitStart = SplitStartArea{};
        SplitEnds e;
        for (double p : c.kept) ASSERT_TRUE(splitEnds(p, z, e));
        const Out o = run();
        if (c.fromEnds) {
            EXPECT_EQ(o.T[0], e.tb);
            EXPECT_EQ(o.H[1], e.hd);
        }
        for (int b = 0; b < 2; ++b) {
            EXPECT_NEAR(o.T[b], fresh.T[b], 1e-7) << b;
            EXPECT_NEAR(o.H[b], fresh.H[b], 1e-7 * span) << b;
            EXPECT_NEAR(o.VL[b], fresh.VL[b], 1e-9 * fresh.VL[b]) << b;
            EXPECT_NEAR(o.VV[b], fresh.VV[b], 1e-9 * fresh.VV[b]) << b;
        }
        EXPECT_NEAR(o.HL, fresh.HL, 1e-7 * span);
        EXPECT_NEAR(o.VL2, fresh.VL2, 1e-9 * fresh.VL2);
        EXPECT_NEAR(o.HV, fresh.HV, 1e-7 * span);
        EXPECT_NEAR(o.VV2, fresh.VV2, 1e-9 * fresh.VV2);
    }
}

}  // namespace

namespace {

// The library's own density root of a phase, and the one TPTRN hands out, at one state.
double own(double T, double P, const MoleFractions& x, int kph) {
    std::array<double, kMaxComp + 1> z{};
    for (int i = 1; i <= REFMIX.NCOMP; ++i) z[i] = x[i];
    double d = 0;
    int code = 0;
    std::string msg;
    veltrix::TPRHO(T, P, z.data(), kph, 0, d, code, msg);
    return d;
}

double viaTptrn(double T, double P, const MoleFractions& x, int kph) {
    double d = 0, eta = 0, tcx = 0;
    TPTRN(P / 100.0, T, d, x, eta, tcx, kph);
    return d;
}

// TPTRN's density from a neighbour's root is the library's own root of that phase: for a
// liquid and a vapour next to the kept ones, after a root of the other phase, with the other
// phase's root at the same state kept as the phase's (a start on the wrong branch, which a
// Newton step would settle on), and after a setup of another fluid (whose kept root would be
// no start at all).
TEST(TransportDensityStart, IsTheLibrarysRootOfThePhase) {
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
    useMix({0.697615, 0.302385});
    MoleFractions x = REFMIX.XMOLE;
    struct Case {
        double T, P;
        int kph;
        bool otherBranch;
    } cases[] = {{270.0, 800.0, veltrix::kphLiquid, false}, {273.0, 820.0, veltrix::kphLiquid, false},
                 {275.0, 780.0, veltrix::kphVapour, false}, {278.0, 800.0, veltrix::kphVapour, false},
                 {276.0, 810.0, veltrix::kphLiquid, false}, {276.5, 805.0, veltrix::kphLiquid, true},
                 {277.0, 800.0, veltrix::kphVapour, true},  {277.5, 800.0, veltrix::kphVapour, false},
                 {270.0, 600.0, veltrix::kphLiquid, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.T) + " K " + std::to_string(c.P) + " kPa phase " + std::to_string(c.kph));
        if (c.otherBranch) {
            TptrnStartArea::Root& r = propertyMemos().tptrnStart.root[c.kph];
            r.T = c.T;
            r.P = c.P;
            r.D = own(c.T, c.P, x, 3 - c.kph);
        }
        const double d = viaTptrn(c.T, c.P, x, c.kph);
        EXPECT_NEAR(d, own(c.T, c.P, x, c.kph), 1e-11 * d);
        EXPECT_EQ(propertyMemos().tptrnStart.root[c.kph].D, d);
    }
    ASSERT_EQ(loadFluids({"fluids\\R134A.FLD"}), 0);
    useMix({1.0});
    x = MoleFractions{};
    x[1] = 1.0;
    const double d = viaTptrn(276.0, 810.0, x, veltrix::kphLiquid);
    EXPECT_NEAR(d, own(276.0, 810.0, x, veltrix::kphLiquid), 1e-9 * d);
}

// The vapour volume alone (the library's root started from the latest vapour root) is the
// one the full look-up gives: along a superheated run, after a liquid root kept as the
// vapour's (a start on the wrong branch), and after a root at another pressure.
TEST(TransportDensityStart, VapourVolumeAloneIsTheFullLookUps) {
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
    useMix({0.697615, 0.302385});
    propertyMemos().tptrnStart = TptrnStartArea{};
    struct Case {
        double T, P;
        bool liquidKept;
    } cases[] = {{285.0, 800.0, false}, {284.5, 800.0, false}, {283.0, 800.0, false},
                 {282.0, 800.0, true},  {281.0, 820.0, false}, {280.0, 1000.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.T) + " K " + std::to_string(c.P) + " kPa");
        if (c.liquidKept) {
            double d = 0, eta = 0, tcx = 0;
            TPTRN(c.P / 100.0, c.T, d, REFMIX.XMOLE, eta, tcx, 1);
            TptrnStartArea::Root& r = propertyMemos().tptrnStart.root[2];
            r = propertyMemos().tptrnStart.root[1];
        }
        double vl = 0, vv = 0, alone = 0;
        TPVVTB(c.P, c.T, REFMIX.XMOLE, alone);
        TPVTB(c.P, c.T, REFMIX.XMOLE, vl, vv);
        EXPECT_NEAR(alone, vv, 1e-11 * vv);
        EXPECT_EQ(1.0 / propertyMemos().tptrnStart.root[2].D, alone);
    }
}

// The transport root at the split PXQWFL, PHSTAT or SATPW handed out last is that state's
// density of the phase, the library's own root there, and at the very state of the phase's
// latest root it is that root again. Told by a mark put on the kept density (moved along its
// side of the dome): another temperature, pressure, composition or library generation solves
// its own root. A state of the library's flash keeps none.
TEST(TransportDensityStart, AtAKeptStateIsItsOwnDensity) {
    auto setup = [] {
        useMix({0.697615, 0.302385});
        REFMIX.WMCOMP[1] = 52.024;
        REFMIX.WMCOMP[2] = 120.022;
    };
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
    setup();
    const double P = 900.0;
    struct Split {
        double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
    };
    auto split = [&] {
        Split s;
        propertyMemos().pxq = PxqMemoArea{};
        EXPECT_TRUE(PXQWFL(P, 0.4, REFMIX.XMOLE, s.H, s.T, s.X, s.Y, s.V, s.VL, s.VV, s.HL, s.HV));
        return s;
    };
    const Split a = split();
    EXPECT_EQ(viaTptrn(a.T, P, a.X, veltrix::kphLiquid), 1.0 / a.VL);
    EXPECT_NEAR(1.0 / a.VL, own(a.T, P, a.X, veltrix::kphLiquid), 1e-11 / a.VL);
    EXPECT_EQ(viaTptrn(a.T, P, a.Y, veltrix::kphVapour), 1.0 / a.VV);
    EXPECT_NEAR(1.0 / a.VV, own(a.T, P, a.Y, veltrix::kphVapour), 1e-11 / a.VV);

    // Each case keeps a density (a fresh split's, or the liquid root at a subcooled state no
    // split holds), marks it and asks at that state or next to it.
    enum class Kept { State, Root };
    enum class Change { None, Temperature, Pressure, Composition, Generation };
    struct Case {
        const char* what;
        Kept kept;
        int kph;
        Change change;
    } cases[] = {{"the liquid of the state", Kept::State, veltrix::kphLiquid, Change::None},
                 {"the vapour of the state", Kept::State, veltrix::kphVapour, Change::None},
                 {"another temperature", Kept::State, veltrix::kphLiquid, Change::Temperature},
                 {"another pressure", Kept::State, veltrix::kphVapour, Change::Pressure},
                 {"another liquid composition", Kept::State, veltrix::kphLiquid, Change::Composition},
                 {"another vapour composition", Kept::State, veltrix::kphVapour, Change::Composition},
                 {"another library generation", Kept::State, veltrix::kphLiquid, Change::Generation},
                 {"the root's own state", Kept::Root, veltrix::kphLiquid, Change::None},
                 {"near the root's temperature", Kept::Root, veltrix::kphLiquid, Change::Temperature},
                 {"near the root's pressure", Kept::Root, veltrix::kphLiquid, Change::Pressure},
                 {"near the root's composition", Kept::Root, veltrix::kphLiquid, Change::Composition},
                 {"the root in another generation", Kept::Root, veltrix::kphLiquid, Change::Generation}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double T = a.T - 10.0, p = P, marked = 0;
        MoleFractions x = a.X;
        if (c.kept == Kept::State) {
            const Split s = split();
            T = s.T;
            x = c.kph == veltrix::kphLiquid ? s.X : s.Y;
            propertyMemos().stateDensity.dl *= 1.001;
            propertyMemos().stateDensity.dv *= 1.001;
            marked = c.kph == veltrix::kphLiquid ? propertyMemos().stateDensity.dl : propertyMemos().stateDensity.dv;
        } else {
            viaTptrn(T, p, x, veltrix::kphLiquid);
            marked = propertyMemos().tptrnStart.root[1].D *= 1.001;
        }
        switch (c.change) {
        case Change::None: break;
        case Change::Temperature: T = std::nextafter(T, 1e3); break;
        case Change::Pressure: p = std::nextafter(p, 0.0); break;
        case Change::Composition:
            x[1] += 1e-9;
            x[2] -= 1e-9;
            break;
        case Change::Generation:
            ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
            setup();
            break;
        }
        const double d = viaTptrn(T, p, x, c.kph);
        if (c.change == Change::None)
            EXPECT_EQ(d, marked);
        else
            EXPECT_NEAR(d, own(T, p, x, c.kph), 1e-11 * d);
    }

    // PHSTAT's states: the library's flash (no split kept yet for the composition), its
    // superheated state and the kept flash keep nothing, the split the next one takes keeps its
    // densities, and so does the dew point at P.
    auto phstat = [&](double H) {
        Split s;
        double Q = 0;
        PHSTAT(H, P, REFMIX.XMOLE, s.T, Q, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
        return s;
    };
    propertyMemos().phstat = PhstatMemoArea{};
    const Split s = split();
    propertyMemos().stateDensity.dv *= 1.001;
    const double marked = propertyMemos().stateDensity.dv;
    propertyMemos().splitStart = SplitStartArea{};
    for (double H : {a.H + 100.0, a.HV + 500.0, a.H + 100.0}) {  // the last one the kept flash
        phstat(H);
        propertyMemos().tptrnStart = TptrnStartArea{};  // which would hold the marked root since the first ask
        EXPECT_EQ(viaTptrn(s.T, P, s.Y, veltrix::kphVapour), marked);
    }
    const Split b = phstat(a.H + 200.0);
    EXPECT_EQ(viaTptrn(b.T, P, b.X, veltrix::kphLiquid), 1.0 / b.VL);
    EXPECT_NEAR(1.0 / b.VL, own(b.T, P, b.X, veltrix::kphLiquid), 1e-11 / b.VL);
    MoleFractions x = REFMIX.XMOLE, y = REFMIX.XMOLE;
    double Td = 0, vl = 0, vv = 0;
    int ierr = 0;
    SATPW(P, x, y, Td, vl, vv, false, ierr);
    ASSERT_EQ(ierr, 0);
    EXPECT_EQ(viaTptrn(Td, P, y, veltrix::kphVapour), 1.0 / vv);
    EXPECT_NEAR(1.0 / vv, own(Td, P, y, veltrix::kphVapour), 1e-11 / vv);
    EXPECT_EQ(viaTptrn(Td, P, x, veltrix::kphLiquid), 1.0 / vl);
    EXPECT_NEAR(1.0 / vl, own(Td, P, x, veltrix::kphLiquid), 1e-11 / vl);
}

// Beside the split handed out last (its phase's composition and pressure, another
// temperature) a root starts from the split's density carried by the phase's slope: it is the
// library's root for either phase, whether the slope is the one the roots gave or a wrong one
// that puts the start at the other phase's density (where the library's started solve would
// follow it) or far beyond it.
TEST(TransportDensityStart, BesideAStateIsTheLibrarysRoot) {
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
    useMix({0.697615, 0.302385});
    REFMIX.WMCOMP[1] = 52.024;
    REFMIX.WMCOMP[2] = 120.022;
    const double P = 900.0;
    double H = 0, Ts = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    MoleFractions X{}, Y{};
    ASSERT_TRUE(PXQWFL(P, 0.4, REFMIX.XMOLE, H, Ts, X, Y, V, VL, VV, HL, HV));
    enum class Slope { Solved, OtherPhase, FarBeyond };
    struct Case {
        double dT;
        int kph;
        Slope slope;
    } cases[] = {{0.5, veltrix::kphLiquid, Slope::Solved},     {-1.0, veltrix::kphLiquid, Slope::Solved},
                 {3.0, veltrix::kphLiquid, Slope::Solved},     {0.5, veltrix::kphVapour, Slope::Solved},
                 {-2.0, veltrix::kphVapour, Slope::Solved},    {1.0, veltrix::kphLiquid, Slope::OtherPhase},
                 {1.0, veltrix::kphVapour, Slope::OtherPhase}, {-1.0, veltrix::kphLiquid, Slope::FarBeyond},
                 {-1.0, veltrix::kphVapour, Slope::FarBeyond}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dT) + " K phase " + std::to_string(c.kph) + " slope " +
                     std::to_string(static_cast<int>(c.slope)));
        const MoleFractions& x = c.kph == veltrix::kphLiquid ? X : Y;
        const double ds = c.kph == veltrix::kphLiquid ? 1.0 / VL : 1.0 / VV,
                     other = c.kph == veltrix::kphLiquid ? 1.0 / VV : 1.0 / VL;
        double d = 0, eta = 0, tcx = 0;
        TPTRN(P / 100.0, Ts + 0.3 * c.dT, d, x, eta, tcx, c.kph);  // a neighbour's root and slope
        double& slope = propertyMemos().tptrnStart.root[c.kph].slope;
        if (c.slope == Slope::OtherPhase) slope = (other - ds) / c.dT;
        if (c.slope == Slope::FarBeyond) slope = -1e3 * ds;
        const double T = Ts + c.dT;
        TPTRN(P / 100.0, T, d, x, eta, tcx, c.kph);
        EXPECT_NEAR(d, own(T, P, x, c.kph), 1e-11 * d);
    }
}

}  // namespace

namespace {

struct Pxq {
    bool ok = true;
    double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    MoleFractions X{}, Y{};
};

Pxq pxq(int kind, double P, double Q) {
    Pxq s;
    if (kind == 1)
        PXQIN(P, Q, REFMIX.XMOLE, s.H, s.T, s.X, s.Y, s.V, s.VL, s.VV, s.HL, s.HV);
    else
        s.ok = PXQWFL(P, Q, REFMIX.XMOLE, s.H, s.T, s.X, s.Y, s.V, s.VL, s.VV, s.HL, s.HV);
    return s;
}

// A blend's kept state at a pressure and quality answers only the same pressure, quality,
// composition, molar masses (mass quality) and library generation: each changed input gives
// the state a fresh solve gives.
TEST(KeptQualityStates, AnswerOnlyTheirOwnInputs) {
    ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
    auto setup = [] {
        useMix({0.697615, 0.302385});
        REFMIX.WMCOMP[1] = 52.024;
        REFMIX.WMCOMP[2] = 120.022;
    };
    auto fresh = [](int kind, double P, double Q) {
        propertyMemos().pxq = PxqMemoArea{};
        propertyMemos().splitStart = SplitStartArea{};
        propertyMemos().splitEnds = SplitEndsArea{};
        return pxq(kind, P, Q);
    };
    setup();
    const double P = 900.0;
    for (int kind : {1, 2}) {
        SCOPED_TRACE(kind == 1 ? "molar quality" : "mass quality");
        propertyMemos().pxq = PxqMemoArea{};
        const Pxq a = pxq(kind, P, 0.4);
        ASSERT_TRUE(a.ok);
        const Pxq again = pxq(kind, P, 0.4);
        EXPECT_EQ(again.H, a.H);
        EXPECT_EQ(again.X[1], a.X[1]);
        struct Change {
            const char* what;
            double P, Q;
            double z1, wm1;
        } changes[] = {{"pressure", P * 1.01, 0.4, 0.697615, 52.024},
                       {"quality", P, 0.41, 0.697615, 52.024},
                       {"composition", P, 0.4, 0.69, 52.024},
                       {"molar mass", P, 0.4, 0.697615, 60.0}};
        for (const Change& c : changes) {
            SCOPED_TRACE(c.what);
            setup();
            pxq(kind, P, 0.4);  // kept
            REFMIX.XMOLE[1] = c.z1;
            REFMIX.XMOLE[2] = 1.0 - c.z1;
            REFMIX.WMCOMP[1] = c.wm1;
            const Pxq s = pxq(kind, c.P, c.Q);
            if (kind == 1 && c.wm1 != 52.024) continue;  // a molar quality does not read them
            const Pxq own = fresh(kind, c.P, c.Q);
            EXPECT_NEAR(s.H, own.H, 1e-6 * std::fabs(own.H) + 1e-6);
            EXPECT_NEAR(s.X[1], own.X[1], 1e-8);
            EXPECT_GT(std::fabs(s.H - a.H) + std::fabs(s.X[1] - a.X[1]), 1e-9);
        }
        // Nor another library generation (the same fluids set up again).
        setup();
        pxq(kind, P, 0.4);
        ASSERT_EQ(loadFluids({"fluids\\R32.FLD", "fluids\\R125.FLD"}), 0);
        setup();
        const unsigned long long gen = veltrix::libraryGeneration();
        pxq(kind, P, 0.4);
        const PxqMemoArea& pxq = propertyMemos().pxq;
        EXPECT_EQ(pxq.kept[(pxq.next + PxqMemoArea::kKept - 1) % PxqMemoArea::kKept].gen, gen);
    }
}

}  // namespace
