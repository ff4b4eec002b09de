// Single-phase segments, return-bend crossovers and the default flow-boiling coefficient, with
// R134a (and a blend where the pool constants matter) answered by the library.
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "core/composition.h"

#include "setup/setup.h"

#include "areas/circdat.h"

#include "support/constants.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupmemo.h"
#include "properties/lookupsat.h"

#include "air/airdist.h"
#include "air/fins.h"

#include "tube/benddp.h"
#include "tube/ht2ph.h"
#include "tube/refdp.h"
#include "tube/refhtc.h"
#include "tube/subht.h"

#include "coil/cirset.h"

#include "simulator/sim_fixture.h"

using namespace frimo;

namespace {

using simtest::loadFluids;

void useR134a() {
    PTABLE = PtableArea{};
    PTABLE.ITABLE = 0;  // every look-up goes to the library
    REFMIX = RefmixArea{};
    REFMIX.NCOMP = 1;
    REFMIX.XMOLE[1] = 1.0;
    REFMIX.WMCOMP[1] = REFMIX.WMMIX = 102.032;
    CRITW(REFMIX.XMOLE, REFMIX.TCRIT, REFMIX.PCRIT, REFMIX.VCRIT);
}

class R134a : public ::testing::Test {
protected:
    static inline int ierr = -1;
    static void SetUpTestSuite() { ierr = loadFluids({"fluids\\R134A.FLD"}); }
    void SetUp() override {
        ASSERT_EQ(ierr, 0) << "R134a did not load";
        useR134a();
        ISURGM = IsurgmArea{};
        POOLCF = PoolcfArea{};
    }
};

// ---------------------------------------------------------------- single-phase segment

struct Segment {
    int icoil = 1, itube = 7;
    double ltube = 0.5, frac = 0.4, dtube = 0.0085;
    int isur = 1;
    double m = 0.01, x = 0, p = 300, t = 260, hin = 170, tin = 259;
    double aout = 0.35, ain = 0.0134, awall = 0.0148, abare = 0.014;
    double hcont = 1e11, kwall = 2.0 * 0.39 / 0.0015, hfin = 1e5, hlayr = 0.5;
    double tair = 290, cpair = 1.006, mair = 0.03;
    double uap = 0, mu = 0, hout = 0, q = 0, ua1 = 0, ua2 = 0, ua3 = 0, ua4 = 0, ua = 0;

    void run() {
        SegcomArea tube;
        tube.LTUBE = ltube;
        tube.DTUBE = dtube;
        tube.ISUR = isur;
        tube.AOUT = aout;
        tube.AIN = ain;
        tube.AWALL = awall;
        tube.ABARE = abare;
        tube.HCONT = hcont;
        tube.KWALL = kwall;
        tube.HFIN = hfin;
        SubhtResult r;
        SUBHT({.ICOIL = icoil,
               .ITUBE = itube,
               .FRAC = frac,
               .M = m,
               .X = x,
               .P = p,
               .T = t,
               .HIN = hin,
               .TIN = tin,
               .HLAYR = hlayr,
               .TAIR = tair,
               .CPAIR = cpair,
               .MAIR = mair},
              tube, r);
        uap = r.UAP;
        mu = r.MU;
        hout = r.HOUT;
        q = r.Q;
        ua1 = r.UA1;
        ua2 = r.UA2;
        ua3 = r.UA3;
        ua4 = r.UA4;
        ua = r.UA;
    }
};

class Subht : public R134a {
protected:
    void SetUp() override {
        R134a::SetUp();
        TUBERES = TuberesArea{};
        TUBERES.HAIRT[7] = 0.06;
        AIRDIST.EDGF[1][7] = 1.0;
    }
};

TEST_F(Subht, PhaseSwitchesToVapourAtQualityOneInTenThousandth) {
    double vl = 0, vv = 0, muL = 0, muV = 0, k = 0;
    TPVTB(300, 260, REFMIX.XMOLE, vl, vv);
    TRNTB(0, 260, 300, 0, REFMIX.XMOLE, muL, k, 0);
    TRNTB(0, 260, 300, 0, REFMIX.XMOLE, muV, k, 1);
    ASSERT_GT(muL, 5 * muV);

    const struct {
        double x;
        double mu;
    } cases[] = {{0.0, muL}, {std::nextafter(1e-5, 0.0), muL}, {1e-5, muV}, {1.0, muV}};
    for (const auto& c : cases) {
        Segment s;
        s.x = c.x;
        s.run();
        EXPECT_DOUBLE_EQ(s.mu, c.mu) << "quality " << c.x;
        EXPECT_GT(TUBERES.HREFT[7], 0.0);
    }
}

TEST_F(Subht, HeatFollowsEffectivenessAndTheFractionScalesOnlyThePart) {
    Segment a;
    a.run();
    ASSERT_GT(a.q, 0.0);  // air warmer than the refrigerant
    EXPECT_NEAR(a.hout, a.hin + a.q / a.m, 1e-12);
    EXPECT_DOUBLE_EQ(a.uap, a.ua * a.frac);
    EXPECT_LT(a.q, (a.tair - a.tin) * a.cpair * a.mair);

    Segment b = a;
    b.frac = 1.0;
    b.run();
    EXPECT_DOUBLE_EQ(b.ua, a.ua);  // tube conductances ignore the fraction
    EXPECT_DOUBLE_EQ(b.ua4, a.ua4);
    EXPECT_GT(b.q, a.q);

    Segment c = a;
    c.tair = a.tin - 10.0;  // colder air gives the heat back
    c.run();
    EXPECT_LT(c.q, 0.0);
}

TEST_F(Subht, NoLayerAndNoAirAreGuarded) {
    Segment s;
    s.hlayr = 0.0;
    s.run();
    EXPECT_TRUE(std::isfinite(s.ua) && s.ua > 0.0);
    EXPECT_DOUBLE_EQ(s.ua4, s.ua3);  // the layer adds no resistance
    EXPECT_TRUE(std::isfinite(s.q));

    Segment dry = s;
    dry.mair = 0.0;
    dry.run();
    EXPECT_EQ(dry.q, 0.0);
    EXPECT_EQ(dry.hout, dry.hin);
    EXPECT_GT(dry.ua, 0.0);
}

// ---------------------------------------------------------------- flow boiling

struct Props {
    double Tsat, rhoL, rhoV, muL, muV, kL, cpL, hfg;
};

Props saturated(double p, double xm) {
    double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    MoleFractions X{}, Y{};
    PXQTB(p, xm, REFMIX.XMOLE, H, T, X, Y, V, VL, VV, HL, HV);
    Props s{};
    s.Tsat = T;
    const double M = REFMIX.WMMIX;
    s.rhoL = M / VL;
    s.rhoV = M / VV;
    s.hfg = (HV - HL) / M;
    double k = 0, h = 0, cv = 0, cp = 0, w = 0;
    TRNTB(0, T, p, 0, X, s.muL, s.kL, 0);
    TRNTB(0, T, p, 0, Y, s.muV, k, 1);
    TVPROP(5, T, VL, X, h, cv, cp, w);
    s.cpL = cp / M;
    return s;
}

struct Stretch {
    double p = 300, x1 = 0.2, x2 = 0.3, m = 0.01, di = 0.0085, l = 0.5;
    int isur = 1;
    double T = 0;
    double h() const {
        double h = 0;
        HT2PH(T, p, x1, x2, m, di, l, isur, h);
        return h;
    }
};

// Convective and nucleate terms of the pure form, from the same property states.
double pureReference(const Stretch& s, double* xttOut = nullptr) {
    const double xm = (s.x1 + s.x2) / 2, dx = std::fabs(s.x2 - s.x1);
    const Props p = saturated(s.p, xm);
    const double G = s.m / (kPi * s.di * s.di / 4), Bo = dx * s.di / (4 * s.l);
    const double q = dx * p.hfg * s.m / (kPi * s.di * s.l);
    const double Pr = p.cpL * p.muL / p.kL;
    const double Xtt = std::pow((1 - xm) / xm, 0.9) * std::sqrt(p.rhoV / p.rhoL) * std::pow(p.muL / p.muV, 0.1);
    if (xttOut) *xttOut = Xtt;
    if (dx < 0.001)
        return 0.023 * 3.22 * std::pow(G * s.di / p.muL, 0.8) * std::pow(Pr, 0.4) * p.kL / s.di / std::pow(Xtt, 0.3);
    const double hc = 0.023 * 2.37 * std::pow(G * (1 - xm) * s.di / p.muL, 0.8) * std::pow(Pr, 0.4) *
                      std::pow(0.29 + 1 / Xtt, 0.85) * p.kL / s.di;
    const double N = Xtt < 1 ? 4048 * std::pow(Xtt, 1.22) * std::pow(Bo, 1.13)
                             : 2 - 0.1 * std::pow(Xtt, -0.28) * std::pow(Bo, -0.33);
    const double tc = REFMIX.TCRIT;
    const double sigma = 5.7 * 1.381e-23 * tc * std::pow(6.022e26 / REFMIX.VCRIT, 2.0 / 3) *
                         std::pow(std::fabs((tc - s.T) / tc), 1.26);
    const double db = 0.511 * std::sqrt(2 * sigma / ((p.rhoL - p.rhoV) * 9.81));
    return hc + N * 207 * (p.kL / db) * std::pow(q * db / (p.kL * s.T), 0.745) * std::pow(p.rhoV / p.rhoL, 0.581) *
                    std::pow(Pr, 0.533);
}

class Boiling : public R134a {
protected:
    Stretch base() const {
        Stretch s;
        s.T = saturated(s.p, 0.5).Tsat;
        return s;
    }
};

TEST_F(Boiling, PureFormOnBothSuppressionBranchesAndConvectionOnly) {
    const struct {
        const char* what;
        double x1, x2;
        bool xttBelowOne;
    } cases[] = {
        {"low quality", 0.04, 0.06, false},
        {"high quality", 0.7, 0.8, true},
        {"no evaporation", 0.3, 0.3, true},
        {"quality change just below the limit", 0.29955, 0.30045, true},
    };
    for (const auto& c : cases) {
        Stretch s = base();
        s.x1 = c.x1;
        s.x2 = c.x2;
        double xtt = 0;
        const double ref = pureReference(s, &xtt);
        EXPECT_EQ(xtt < 1, c.xttBelowOne) << c.what << " Xtt " << xtt;
        EXPECT_GT(ref, 0.0) << c.what;
        EXPECT_NEAR(s.h(), ref, 1e-9 * ref) << c.what;
    }
}

TEST_F(Boiling, ConvectionOnlyIgnoresLengthAndQualityChange) {
    Stretch a = base(), b = base(), full = base();
    a.x1 = a.x2 = 0.3;
    b.x1 = 0.29955;
    b.x2 = 0.30045;
    b.l = 2.0;
    full.x1 = 0.299;
    full.x2 = 0.301;
    EXPECT_DOUBLE_EQ(a.h(), b.h());
    EXPECT_GT(full.h(), a.h());  // with evaporation the nucleate term joins in
}

// In a tube divided into sections the coefficient follows the heat flux, not the section
// length: a section a tenth as long, with a tenth of the quality change, has the same flux and
// the same coefficient, though its own change is below the 0.001 that marks no evaporation.
TEST_F(Boiling, SectionsOfOneTubeWithTheSameHeatFluxShareTheCoefficient) {
    const SegcomArea saved = SEGCOM;
    SEGCOM.LTUBE = 0.5;
    Stretch whole = base();
    whole.l = 0.5;
    whole.x1 = 0.2975;
    whole.x2 = 0.3025;
    Stretch tenth = whole;
    tenth.l = 0.05;
    tenth.x1 = 0.29975;
    tenth.x2 = 0.30025;
    Stretch none = whole;
    none.l = 0.05;
    none.x1 = none.x2 = 0.3;
    const double hw = whole.h(), ht = tenth.h(), hn = none.h();
    SEGCOM = saved;
    EXPECT_NEAR(ht, hw, 1e-9 * hw);
    EXPECT_NEAR(hw, pureReference(whole), 1e-9 * hw);
    Stretch conv = none;
    conv.l = 0.5;
    EXPECT_NEAR(hn, pureReference(conv), 1e-9 * hn);  // no evaporation stays convection alone
}

TEST_F(Boiling, SurfaceCodeFactors) {
    Stretch s = base();
    const double smooth = s.h();
    const double G = s.m / (kPi * s.di * s.di / 4);
    s.isur = 2;
    EXPECT_NEAR(s.h(), smooth * 1.9 * std::pow(G / 350, -0.32), 1e-9 * smooth);

    ISURGM.GA = 4.0;
    ISURGM.GF3 = std::sqrt(4 * 16.0 + 9.8696047) / 8.0;
    s.isur = 3;
    const double tape = s.h();
    EXPECT_GE(tape, smooth * (1 - 1e-12));
    double f = 0;
    const Props p = saturated(s.p, 0.25);
    ENHF3(0.1 * s.di / (4 * s.l), G, s.di, p.muL, f);
    EXPECT_NEAR(tape, smooth * f, 1e-9 * smooth);

    s.x1 = s.x2 = 0.3;  // no boiling number: the factor stays out
    const double conv = s.h();
    s.isur = 1;
    EXPECT_DOUBLE_EQ(conv, s.h());

    s.isur = 7;  // unknown codes leave the coefficient alone
    Stretch other = s;
    other.isur = 1;
    EXPECT_DOUBLE_EQ(s.h(), other.h());
}

TEST_F(Boiling, PureFluidDoesNotReadPoolConstants) {
    Stretch s = base();
    const double h = s.h();
    POOLCF.IMV = 5;
    POOLCF.PCMV = std::numeric_limits<double>::quiet_NaN();
    POOLCF.POOLC.fill(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(s.h(), h);
}

// The kept logarithms and powers answer as fresh ones: one sequence of stretches from the same
// start gives the same coefficients with the kept values and with none. (Without a table the
// library's answers depend on its earlier calls in their last digits, so both runs start anew.)
TEST_F(Boiling, KeptLogarithmsAndPowersAnswerAsFreshOnes) {
    Stretch a = base(), b = base(), c = base(), d = base();
    b.T += 0.5;  // a new temperature only
    c.p = 320;   // a new pressure, hence new phase states
    c.T += 1.0;
    d.x1 = 0.5;  // new qualities at a's pressure and temperature
    d.x2 = 0.6;
    const Stretch order[] = {a, a, b, a, c, d, c, a};
    auto run = [&](bool keep) {
        EXPECT_EQ(loadFluids({"fluids\\R134A.FLD"}), 0);
        useR134a();
        propertyMemos().lookup = LookupMemoArea{};
        propertyMemos().tvprop = TvpropMemoArea{};
        resetHt2phKept();
        std::vector<double> h;
        for (const Stretch& s : order) {
            if (!keep) resetHt2phKept();
            h.push_back(s.h());
        }
        return h;
    };
    EXPECT_EQ(run(true), run(false));

    // The surface tension's powers follow each of its arguments.
    struct Sigma {
        double T, tc, vc;
    };
    const Sigma sigmas[] = {{273.15, REFMIX.TCRIT, REFMIX.VCRIT},
                            {260.0, REFMIX.TCRIT, REFMIX.VCRIT},
                            {260.0, 1.1 * REFMIX.TCRIT, REFMIX.VCRIT},
                            {260.0, REFMIX.TCRIT, 0.9 * REFMIX.VCRIT},
                            {273.15, REFMIX.TCRIT, REFMIX.VCRIT}};
    for (const Sigma& g : sigmas) {
        double warm = 0, fresh = 0;
        SIGCS(g.T, g.tc, g.vc, warm);
        resetHt2phKept();
        SIGCS(g.T, g.tc, g.vc, fresh);
        EXPECT_EQ(warm, fresh) << g.T << " " << g.tc << " " << g.vc;
    }
}

TEST_F(Boiling, SmallHelpers) {
    double sigma = 0;
    SIGCS(273.15, REFMIX.TCRIT, REFMIX.VCRIT, sigma);
    EXPECT_NEAR(sigma, 0.0115, 0.003);  // R134a at 0 C is about 11.6 mN/m
    SIGCS(REFMIX.TCRIT, REFMIX.TCRIT, REFMIX.VCRIT, sigma);
    EXPECT_EQ(sigma, 0.0);

    double f = 0;
    ENHF3(0.0, 300, 0.0085, 2e-4, f);
    EXPECT_EQ(f, 1.0);

    // The quadratic passes through its three node values and never drops below 1.6.
    const struct {
        double T, a, f;
    } nodes[] = {{223.5, 2.0, 2.24}, {378.0, 0.5, 1.83}, {570.5, 2.0, 1.91}, {223.5, -1.0, 1.6}};
    for (const auto& n : nodes) {
        TQUAD(n.T, n.a, f);
        EXPECT_NEAR(f, n.f, 1e-9) << n.T << " " << n.a;
    }
}

// ---------------------------------------------------------------- pool constants and the mixture form
// The library sets up no blends yet, so the mixture form is exercised on R134a: with the single
// component in both phases its correction is 1 and, at 273.15 K, its nucleate term is the pure
// form's own.

TEST_F(R134a, PoolConstantsAndMixtureFormAgreeWithThePureForm) {
    POOLBL();
    double wmm = 0, ttrp = 0, tnbp = 0, tc = 0, pc = 0, dc = 0, zc = 0, acf = 0, dip = 0, rgas = 0;
    veltrix::CMPINFO(1, wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas);
    EXPECT_EQ(POOLCF.IMV, 1);
    EXPECT_EQ(POOLCF.PCMV, pc);
    EXPECT_EQ(REFMIX.WMCOMP[1], wmm);
    ASSERT_TRUE(std::isfinite(POOLCF.POOLC[1]) && POOLCF.POOLC[1] > 0);

    double psat = 0, vl = 0, vv = 0;
    int ierr = 0;
    MoleFractions x = REFMIX.XMOLE, y{};
    SATTW(273.15, x, y, psat, vl, vv, true, ierr);
    ASSERT_EQ(ierr, 0);
    const double T = 273.15, x1 = 0.2, x2 = 0.3, m = 0.01, di = 0.0085, l = 0.5;
    const int isur = 1;
    double hm = 0, hp = 0;
    HT2PHM(T, psat, x1, x2, m, di, l, isur, hm);
    HT2PHP(T, psat, x1, x2, m, di, l, isur, hp);
    EXPECT_NEAR(hm, hp, 1e-6 * hp);

    // An index with no fraction in either phase: ratio 1, no b3 term, finite logarithms.
    POOLCF.IMV = 3;
    HT2PHM(T, psat, x1, x2, m, di, l, isur, hm);
    EXPECT_TRUE(std::isfinite(hm) && hm > 0) << hm;
}

// ---------------------------------------------------------------- return bends

class Bends : public R134a {
protected:
    static constexpr double kPt = 0.0254, kPl = 0.022;
    void SetUp() override {
        R134a::SetUp();
        COILDAT = CoildatArea{};
        CIRCDAT = CircdatArea{};
        TUBERES = TuberesArea{};
        COILDAT.PT[1] = kPt;
        COILDAT.PL[1] = kPl;
        COILDAT.DI[1] = 0.0085;
        COILDAT.NT[1][1] = COILDAT.NT[1][2] = 10;
        for (int t = 1; t <= 20; ++t) CIRCDAT.IROW[1][t] = t <= 10 ? 1 : 2;
        // Other suites put stand-ins here; the bends want the program's own look-ups.
        refdpLookup().HPINTB = HPINTB;
        refdpLookup().TPVTB = TPVTB;
        refdpLookup().TRNTB = TRNTB;
    }
    void outlet(int t, double p, double h) {
        TUBERES.PRT[1][2][t] = p;
        TUBERES.HRT[1][2][t] = h;
    }
    static double drop(int from, int to) {
        double dp = -1;
        BENDDP(1, from, to, 300.0, 1, dp);
        return dp;
    }
};

TEST_F(Bends, NeighboursAddNothing) {
    // No outlet states are set: a bend that counts would ask the look-ups at zero pressure.
    for (auto [a, b] : {std::pair{1, 2}, {2, 1}, {1, 11}, {12, 2}}) {
        EXPECT_EQ(drop(a, b), 0.0) << a << "-" << b;
        double w = -1;
        BENDLN(1, a, b, w);
        EXPECT_EQ(w, 0.0);
    }
}

TEST_F(Bends, CrossoverOfThreePitchesInEachPhaseIsSymmetric) {
    double w = 0;
    BENDLN(1, 1, 4, w);
    EXPECT_NEAR(w, 2 * kPt, 1e-15);
    // ASHRAE reference: at 300 kPa liquid below about 51 kJ/kg, vapour above about 249 kJ/kg.
    for (double h : {20.0, 150.0, 270.0}) {
        outlet(1, 300.0, h);
        outlet(4, 300.0, h);
        const double fwd = drop(1, 4), back = drop(4, 1);
        EXPECT_GT(fwd, 0.0) << h;
        EXPECT_TRUE(std::isfinite(fwd)) << h;
        EXPECT_DOUBLE_EQ(fwd, back) << h;
    }
    // Liquid: the drop of a straight smooth tube two pitches long.
    outlet(1, 300.0, 20.0);
    double T = 0, q = 0, vl = 0, vv = 0, hl = 0, hv = 0, mu = 0, k = 0, ref = 0;
    MoleFractions x{}, y{};
    HPINTB(300.0, 20.0 * REFMIX.WMMIX, REFMIX.XMOLE, T, q, x, y, vl, vv, hl, hv);
    ASSERT_LT(q, 1e-5);
    TRNTB(0, T, 300.0, 0, x, mu, k, 0);
    DPFRIC(300.0, 2 * kPt, 0.0085, mu, vl, REFMIX.WMMIX, 1, ref);
    EXPECT_NEAR(drop(1, 4), ref, 1e-12 * ref);
}

TEST_F(Bends, SecondRoutineByFrictionFactorMatchesTheHandFigure) {
    double dp = -1;
    BENDD2(1, 1, 2, 300.0, dp);
    EXPECT_EQ(dp, 0.0);
    // Liquid over two pitches: Darcy with the smooth-tube factor 4 / (1.58 ln Re - 3.28)^2.
    outlet(1, 300.0, 20.0);
    outlet(4, 300.0, 20.0);
    double T = 0, q = 0, vl = 0, vv = 0, hl = 0, hv = 0, mu = 0, k = 0;
    MoleFractions x{}, y{};
    HPINTB(300.0, 20.0 * REFMIX.WMMIX, REFMIX.XMOLE, T, q, x, y, vl, vv, hl, hv);
    ASSERT_LT(q, 1e-5);
    TRNTB(0, T, 300.0, 0, x, mu, k, 0);
    const double G = 300.0, D = 0.0085, L = 2 * kPt, v = vl / REFMIX.WMMIX;
    const double Re = G * D / mu;
    ASSERT_GT(Re, 2000.0);
    const double f = 4.0 / std::pow(1.58 * std::log(Re) - 3.28, 2);
    const double hand = f * L / D * G * G * v / 2.0 / 1000.0;
    BENDD2(1, 1, 4, G, dp);
    EXPECT_NEAR(dp, hand, 1e-6 * hand);  // the mass flux takes pi/4 to single precision
    double back = -1;
    BENDD2(1, 4, 1, G, back);
    EXPECT_DOUBLE_EQ(dp, back);
    // Two-phase and vapour: a positive, finite drop.
    for (double h : {150.0, 270.0}) {
        outlet(1, 300.0, h);
        BENDD2(1, 1, 4, G, dp);
        EXPECT_GT(dp, 0.0) << h;
        EXPECT_TRUE(std::isfinite(dp)) << h;
    }
}

}  // namespace
