// The property look-ups against a small R134a table computed here from the fluid library, and
// their library fall-backs.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "eos/tdprops.h"

#include "saturation/saturation.h"

#include "flash/pflash.h"
#include "flash/tpflsh.h"

#include "transport/trnprp.h"

#include "setup/setup.h"

#include "support/compqual.h"

#include "properties/directlib.h"
#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupmemo.h"
#include "properties/lookupsat.h"

#include "simulator/r134a_table.h"
#include "simulator/sim_fixture.h"

using namespace frimo;
using namespace frimo::tabletest;

using Lib = LibState;
using SatState = LibState;

class Lookup : public ::testing::Test {
protected:
    static inline bool loaded = false;
    static inline SavedTable* saved = nullptr;

    static void SetUpTestSuite() {
        loaded = buildR134aTable();
        if (!loaded) return;
        saved = new SavedTable{PTABLE, REFMIX};
    }
    static void TearDownTestSuite() {
        delete saved;
        saved = nullptr;
        PTABLE = PtableArea{};
        REFMIX = RefmixArea{};
        RUNCTL = RunctlArea{};
    }
    void SetUp() override {
        ASSERT_TRUE(loaded) << "R134a did not load";
        PTABLE = saved->table;
        REFMIX = saved->mix;
        RUNCTL = RunctlArea{};
        propertyMemos().counts = LookupCountArea{};
    }

    const MoleFractions z = pureZ();

    struct Hp {
        double T = 0, Q = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
    };
    Hp hpintb(double p, double h) const {
        Hp r;
        HPINTB(p, h, z, r.T, r.Q, r.X, r.Y, r.VL, r.VV, r.HL, r.HV);
        return r;
    }
    Hp phstat(double p, double h) const {
        Hp r;
        PHSTAT(h, p, z, r.T, r.Q, r.X, r.Y, r.VL, r.VV, r.HL, r.HV);
        return r;
    }
};

// Within a cell the temperature is bilinear in (h, p). Where the cell holds no phase boundary
// the curvature of T(p) along the dome over one 25 kPa step keeps the error below 0.1 K. A cell
// that the saturation line crosses joins two slopes of T(h), 0 in the dome and 1/cp outside,
// so its error stays below one grid step's rise HSTEP / cp, taken with the smallest molar cp
// of the table's single-phase entries; the clamps at the saturated temperatures (qualities
// below 0.05 and above 0.95) keep it on the right side of the line. The quality comes from the
// saturated enthalpies interpolated in p, good to 0.005.
TEST_F(Lookup, PressureEnthalpyStatesAgreeWithTheLibraryWithinTheGridBound) {
    double cpMin = 1e9;
    for (int i = 1; i <= kNp; ++i)
        for (int k = 1; k <= kNh; ++k) {
            const double q = PTABLE.QTAB[k][i];
            if (q < 0 || q > 1) cpMin = std::min(cpMin, phflash(PTABLE.PRES[i], PTABLE.HTAB[k][i]).cp);
        }
    const double kinkBound = kHstep / cpMin;
    std::mt19937 gen(20261215);
    std::uniform_real_distribution<double> P(kPlow, kPup), H(kHlow, kHup);
    int kinks = 0;
    for (int n = 0; n < 200; ++n) {
        const double p = P(gen), h = H(gen);
        const Hp r = hpintb(p, h);
        const Lib lib = phflash(p, h);
        const SatState bub = saturated(p, veltrix::kphLiquid), dew = saturated(p, veltrix::kphVapour);
        const double qLib = std::clamp((h - bub.h) / (dew.h - bub.h), 0.0, 1.0);
        // The cell's corner enthalpies against the saturated enthalpies of both its levels.
        const int j = static_cast<int>((h - kHlow) / kHstep);
        const double h0 = kHlow + j * kHstep, h1 = h0 + kHstep;
        const int i = static_cast<int>((p - kPlow) / kPstep) + 1;
        bool kink = false;
        for (int l = i; l <= std::min(i + 1, kNp); ++l)
            for (const double hs : {PTABLE.HTAB[PTABLE.IBUB][l], PTABLE.HTAB[PTABLE.IDEW][l]})
                kink = kink || (h0 <= hs + 1.0 && hs - 1.0 <= h1);
        kinks += kink;
        EXPECT_NEAR(r.T, lib.T, kink ? kinkBound : 0.1) << "p " << p << " h " << h;
        EXPECT_NEAR(r.Q, qLib, 0.005) << "p " << p << " h " << h;
    }
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
    EXPECT_GT(kinks, 0);
}

// A look-up asked again answers what a fresh one would, whatever changed in the table between
// the two calls: an entry, a pressure level, a scalar of the grid, the whole table.
TEST_F(Lookup, KeptAnswersFollowTheTable) {
    struct Tr {
        double etal = 0, tcxl = 0, etav = 0, tcxv = 0;
        bool operator==(const Tr&) const = default;
    };
    auto trntb2 = [&](double T, double p) {
        Tr r;
        TRNTB2(T, p, z, z, r.etal, r.tcxl, r.etav, r.tcxv);
        return r;
    };
    auto same = [](const Hp& a, const Hp& b) {
        return a.T == b.T && a.Q == b.Q && a.VL == b.VL && a.VV == b.VV && a.HL == b.HL && a.HV == b.HV && a.X == b.X &&
               a.Y == b.Y;
    };
    const double p = 412.5, hTwoPhase = 0.5 * (PTABLE.HTAB[PTABLE.IBUB][9] + PTABLE.HTAB[PTABLE.IDEW][9]);
    const double hVapour = PTABLE.HTAB[PTABLE.IDEW][9] + 2000.0, Ttr = 290.0;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;  // the change moves the two-phase temperature
    };
    const PtableArea original = PTABLE;
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a temperature entry",
         [] {
             for (int k = 1; k <= kMaxSlots; ++k)
                 for (int l = 9; l <= 10; ++l) PTABLE.TTAB[k][l] += 1.0;
         },
         true},
        {"a pressure level", [] { PTABLE.PRES[10] += 5.0; }, true},
        {"the enthalpy grid's start", [] { PTABLE.HLOWER += 150.0; }, false},
        {"the transport entries",
         [] {
             for (int k = 1; k <= kMaxSlots; ++k)
                 for (int l = 1; l <= kNp; ++l) PTABLE.ETALTAB[k][l] *= 2.0;
         },
         false},
        {"the whole table", [&] { PTABLE = original; }, true},
    };
    for (const Case& c : cases) {
        const Hp twoPhase = hpintb(p, hTwoPhase), vapour = hpintb(p, hVapour);
        const Tr tr = trntb2(Ttr, p);
        c.change();
        const Hp twoPhaseKept = hpintb(p, hTwoPhase), vapourKept = hpintb(p, hVapour);
        const Tr trKept = trntb2(Ttr, p);
        propertyMemos().lookup = LookupMemoArea{};
        EXPECT_TRUE(same(twoPhaseKept, hpintb(p, hTwoPhase))) << c.what;
        EXPECT_TRUE(same(vapourKept, hpintb(p, hVapour))) << c.what;
        EXPECT_TRUE(trKept == trntb2(Ttr, p)) << c.what;
        EXPECT_EQ(twoPhaseKept.T != twoPhase.T, c.moves) << c.what;
        if (std::string(c.what) == "nothing") {
            EXPECT_TRUE(same(twoPhase, twoPhaseKept) && same(vapour, vapourKept) && tr == trKept);
        }
    }
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
}

// Answers kept at one place of the memo, one displacing the other: each call still answers for
// its own state.
TEST_F(Lookup, KeptAnswersSharingAPlaceStayApart) {
    const double p = 412.5, h0 = 0.5 * (PTABLE.HTAB[PTABLE.IBUB][9] + PTABLE.HTAB[PTABLE.IDEW][9]);
    const unsigned at = propertyMemos().lookup.hp.place(h0, p);
    double h1 = h0;
    for (int n = 1; n < 100000 && (h1 == h0 || propertyMemos().lookup.hp.place(h1, p) != at); ++n) h1 = h0 + 0.37 * n;
    ASSERT_EQ(propertyMemos().lookup.hp.place(h1, p), at);
    propertyMemos().lookup = LookupMemoArea{};
    const Hp fresh0 = hpintb(p, h0);
    propertyMemos().lookup = LookupMemoArea{};
    const Hp fresh1 = hpintb(p, h1);
    ASSERT_NE(fresh0.Q, fresh1.Q);
    for (int n = 0; n < 3; ++n) {
        const Hp a = hpintb(p, h0), b = hpintb(p, h1), c = hpintb(p, h1);
        EXPECT_EQ(a.T, fresh0.T);
        EXPECT_EQ(a.Q, fresh0.Q);
        EXPECT_EQ(b.Q, fresh1.Q);
        EXPECT_EQ(c.Q, fresh1.Q);
        EXPECT_EQ(c.X, fresh1.X);
    }
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
}

TEST_F(Lookup, QualityLookUpReturnsATabulatedStateAtItsQuality) {
    const int i = 9;
    int tested = 0;
    for (int k = 1; k <= kNh; ++k) {
        const double q = PTABLE.QTAB[k][i];
        if (q <= 0.05 || q >= 0.95) continue;
        double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
        PXQTB(PTABLE.PRES[i], q, z, H, T, X, Y, V, VL, VV, HL, HV);
        EXPECT_NEAR(H, PTABLE.HTAB[k][i], 1e-6) << k;
        EXPECT_NEAR(T, PTABLE.TTAB[k][i], 1e-9) << k;
        EXPECT_NEAR(VV, PTABLE.VVTAB[k][i], 1e-12) << k;
        EXPECT_NEAR(HL, PTABLE.HTAB[PTABLE.IBUB][i], 1e-6);
        EXPECT_NEAR(HV, PTABLE.HTAB[PTABLE.IDEW][i], 1e-6);
        EXPECT_NEAR(X[6], 0.0, 1e-12);
        ++tested;
    }
    EXPECT_GT(tested, 10);
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
}

TEST_F(Lookup, MassQualityLookUpOfAPureFluidMakesOneQualityLookUp) {
    for (double qw : {0.0, 0.3, 1.0}) {
        propertyMemos().counts = LookupCountArea{};
        double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
        PXQWTB(410.0, qw, z, 0.0, H, T, X, Y, V, VL, VV, HL, HV);
        EXPECT_EQ(propertyMemos().counts.PXQTB, 1) << qw;
        EXPECT_NEAR((H - HL) / (HV - HL), qw, 0.01) << qw;
    }
}

// Switch off, pressure outside the limits, quality or enthalpy outside the tabulated range:
// the library answers, and the saturation look-ups return error flag 0.
TEST_F(Lookup, StatesTheTableCannotGiveComeFromTheLibrary) {
    struct Case {
        const char* what;
        int itable;
        double p, h;
    };
    for (const Case& c : {Case{"switch 0", 0, 400.0, 20000.0}, Case{"below PLOWER", 1, 150.0, 20000.0},
                          Case{"above PUPPER", 1, 700.0, 20000.0}, Case{"below HLOWER", 1, 400.0, 2500.0}}) {
        PTABLE.ITABLE = c.itable;
        propertyMemos().counts = LookupCountArea{};
        const Hp r = hpintb(c.p, c.h), lib = phstat(c.p, c.h);
        EXPECT_EQ(propertyMemos().counts.LIBRARY, 1) << c.what;
        EXPECT_NEAR(r.T, lib.T, 1e-9) << c.what;
        EXPECT_NEAR(r.Q, std::min(lib.Q, 1.0), 1e-9) << c.what;
    }
    EXPECT_LT(hpintb(400.0, 2500.0).Q, 0.0);  // the library's subcooled quality, unclamped

    for (int itable : {0, 1}) {
        PTABLE.ITABLE = itable;
        for (double p : {150.0, 400.0}) {
            propertyMemos().counts = LookupCountArea{};
            MoleFractions X = z, Y = z, Xl = z, Yl = z;
            double T = 0, VL = 0, VV = 0, Tl = 0, VLl = 0, VVl = 0;
            int ierr = -7, ierrl = -7;
            BBLPTB(p, X, Y, T, VL, VV, true, ierr);
            SATPW(p, Xl, Yl, Tl, VLl, VVl, true, ierrl);
            const bool table = itable == 1 && p == 400.0;
            EXPECT_EQ(propertyMemos().counts.LIBRARY, table ? 0 : 1) << itable << " " << p;
            EXPECT_EQ(ierr, table ? -7 : 0);
            EXPECT_NEAR(T, Tl, table ? 0.01 : 0.0);
        }
    }

    // Saturation temperature below the first level's.
    MoleFractions X = z, Y = z;
    double P = 0, VL = 0, VV = 0;
    int ierr = -7;
    TSATTB(PTABLE.TTAB[PTABLE.IBUB][1] - 5.0, X, Y, P, VL, VV, true, ierr);
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 1);
    EXPECT_LT(P, kPlow);
}

// The reader refuses such headers; a look-up handed one all the same stays on the stored levels
// (a grid position far off the grid once became an index past them).
TEST_F(Lookup, LimitsOffTheGridKeepTheLookUpsOnTheStoredLevels) {
    const double nan = std::nan("");
    struct Case {
        const char* what;
        std::function<void(PtableArea&)> spoil;
    };
    const Case cases[] = {
        {"enthalpy minimum -1e99", [](PtableArea& t) { t.HLOWER = -1e99; }},
        {"enthalpy minimum 1e300", [](PtableArea& t) { t.HLOWER = 1e300; }},
        {"enthalpy step not a number", [nan](PtableArea& t) { t.HSTEP = nan; }},
        {"enthalpy step 1e-300", [](PtableArea& t) { t.HSTEP = 1e-300; }},
        {"pressure step 1e-300", [](PtableArea& t) { t.PSTEP = 1e-300; }},
        {"lower pressure -1e99", [](PtableArea& t) { t.PLOWER = -1e99; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PTABLE = saved->table;
        c.spoil(PTABLE);
        for (double h : {15000.0, 25000.0, 40000.0}) {
            const Hp r = hpintb(400.0, h);
            EXPECT_TRUE(std::isfinite(r.T)) << h;
            EXPECT_TRUE(std::isfinite(r.Q)) << h;
        }
        MoleFractions X = z, Y = z;
        double T = 0, VL = 0, VV = 0;
        int ierr = 0;
        BBLPTB(400.0, X, Y, T, VL, VV, true, ierr);
        EXPECT_TRUE(std::isfinite(T));
    }
}

TEST_F(Lookup, SaturationLookUpsInsideTheTable) {
    const double p = 437.5;
    MoleFractions X = z, Y = z;
    double T = 0, H = 0, VL = 0, VV = 0;
    BBLPTH(p, X, Y, T, H, VL, VV, false);
    const SatState dew = saturated(p, veltrix::kphVapour);
    EXPECT_NEAR(T, dew.T, 0.01);
    EXPECT_NEAR(H, dew.h, 2.0);
    double P = 0;
    int ierr = -7;
    TSATTB(dew.T, X, Y, P, VL, VV, false, ierr);
    EXPECT_NEAR(P, p, 0.5);
    EXPECT_EQ(ierr, -7);
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
}

// The pressure limits themselves, the last grid enthalpy, and the top level's pair.
TEST_F(Lookup, TableEndsAnswerFromTheTable) {
    for (double p : {kPlow, kPup})
        for (double h : {kHlow, 20000.0, kHup}) {
            propertyMemos().counts = LookupCountArea{};
            const Hp r = hpintb(p, h);
            EXPECT_EQ(propertyMemos().counts.LIBRARY, 0) << p << " " << h;
            EXPECT_NEAR(r.T, phflash(p, h).T, 0.1) << p << " " << h;
        }
    MoleFractions X = z, Y = z;
    double T = 0, VL = 0, VV = 0;
    int ierr = 0;
    BBLPTB(kPup, X, Y, T, VL, VV, true, ierr);
    EXPECT_DOUBLE_EQ(T, PTABLE.TTAB[PTABLE.IBUB][kNp]);
}

// Entries without a state: the bracket widens over them inside the grid, and the library
// answers where widening would leave slots 1..NENTH.
TEST_F(Lookup, SentinelEntriesWidenTheBracketWithinTheGrid) {
    const double p = 412.5;  // between levels 9 and 10
    const int k = 95;        // superheated, where T changes along the grid
    const double h = PTABLE.HTAB[k][9] + 0.3 * kHstep;
    const Hp before = hpintb(p, h);
    PTABLE.QTAB[k][9] = PTABLE.QTAB[k + 1][10] = 999.0;
    propertyMemos().counts = LookupCountArea{};
    const Hp r = hpintb(p, h);
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
    EXPECT_NE(r.T, before.T);
    EXPECT_NEAR(r.T, phflash(p, h).T, 0.5);

    for (int slot : {1, kNh}) {
        PTABLE = saved->table;
        PTABLE.QTAB[slot][9] = 999.0;
        const double hs = slot == 1 ? kHlow + 0.5 * kHstep : kHup - 0.5 * kHstep;
        propertyMemos().counts = LookupCountArea{};
        const Hp s = hpintb(p, hs), lib = phstat(p, hs);
        EXPECT_EQ(propertyMemos().counts.LIBRARY, 1) << slot;
        EXPECT_NEAR(s.T, lib.T, 1e-9) << slot;
    }

    // Saturated entries without a state at the first levels leave no lower level for TSATTB.
    PTABLE = saved->table;
    PTABLE.QTAB[PTABLE.IBUB][1] = PTABLE.QTAB[PTABLE.IBUB][2] = 999.0;
    MoleFractions X = z, Y = z;
    double P = 0, VL = 0, VV = 0;
    int ierr = -7;
    propertyMemos().counts = LookupCountArea{};
    TSATTB(0.5 * (PTABLE.TTAB[PTABLE.IBUB][1] + PTABLE.TTAB[PTABLE.IBUB][2]), X, Y, P, VL, VV, true, ierr);
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 1);
    EXPECT_EQ(ierr, 0);
}

// A level at or above the critical pressure holds no saturated states: TSATTB does not bracket
// with it.
TEST_F(Lookup, SaturationTemperatureLookUpUsesOnlyLevelsBelowTheCriticalPressure) {
    PTABLE.PRES[kNp] = 4500.0;
    PTABLE.TTAB[PTABLE.IBUB][kNp] = 400.0;
    const double T = PTABLE.TTAB[PTABLE.IBUB][kNp - 1] + 1.0;
    MoleFractions X = z, Y = z, Xl = z, Yl = z;
    double P = 0, VL = 0, VV = 0, Pl = 0;
    int ierr = -7, ierrl = 0;
    TSATTB(T, X, Y, P, VL, VV, true, ierr);
    SATTW(T, Xl, Yl, Pl, VL, VV, true, ierrl);
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 1);
    EXPECT_EQ(ierr, 0);
    EXPECT_NEAR(P, Pl, 1e-9);
}

TEST_F(Lookup, BubblePointAboveTheCriticalPressure) {
    MoleFractions X = z, Y = z;
    double T = 0, VL = 0, VV = 0;
    int ierr = 0;
    {
        RUNCTL.IQUIET = 1;
        simtest::Console c;
        BBLPTB(5000.0, X, Y, T, VL, VV, true, ierr);
        EXPECT_EQ(ierr, -1);
        EXPECT_EQ(c.out.str(), " Error in calling BBLPTB, P>Pcrit\n");
    }
    RUNCTL.IQUIET = 0;
    simtest::Console c;
    try {
        BBLPTB(5000.0, X, Y, T, VL, VV, true, ierr);
        ADD_FAILURE() << "the interactive build goes on";
    } catch (const Stop& s) {
        EXPECT_EQ(s.status(), frimo::exitStatus(frimo::Ending::RunFailed));
    }
    EXPECT_NE(c.out.str().find(" Error in calling BBLPTB, P>Pcrit"), std::string::npos);
}

TEST_F(Lookup, TemperaturePressureLookUps) {
    struct Case {
        double T, p;
        int iph;
    };
    // Subcooled, superheated, and a superheated state above the table's enthalpies.
    for (const Case& c : {Case{260.0, 400.0, 0}, Case{290.0, 300.0, 1}, Case{340.0, 300.0, 1}}) {
        double Q = 0, V = 0, VL = 0, VV = 0, H = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
        TPINTB(c.T, c.p, z, Q, X, Y, V, VL, VV, H, HL, HV);
        MoleFractions zz = z, x{}, y{};
        double d = 0, dl = 0, dv = 0, q = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
        int code = 0;
        std::string msg;
        veltrix::TPFLSH(c.T, c.p, zz.data(), d, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, code, msg);
        EXPECT_NEAR(H, h, 5.0) << c.T;
        EXPECT_EQ(Q < 0.5, c.iph == 0) << c.T;

        double tvl = 0, tvv = 0;
        TPVTB(c.p, c.T, z, tvl, tvv);
        EXPECT_NEAR(c.iph == 0 ? tvl : tvv, 1.0 / d, 2e-3 / d) << c.T;

        double eta = 0, tcx = 0, etal = 0, tcxl = 0;
        TRNTB(0.0, c.T, c.p, 0.0, z, eta, tcx, c.iph);
        TRNTP(0.0, c.T, c.p, 0.0, z, etal, tcxl, c.iph);
        EXPECT_NEAR(eta, etal, 0.02 * etal) << c.T;
        EXPECT_NEAR(tcx, tcxl, 0.02 * tcxl) << c.T;
    }
}

// Between the saturation temperatures of the two levels one level is superheated and the other
// subcooled: the library's flash decides, and its state stands (single-phase here).
TEST_F(Lookup, TemperaturePressureStateBetweenTwoLevelsThatDisagree) {
    const double p = 412.5;
    const double T = 0.5 * (PTABLE.TTAB[PTABLE.IBUB][9] + PTABLE.TTAB[PTABLE.IBUB][10]);
    double Q = 0, V = 0, VL = 0, VV = 0, H = 0, HL = 0, HV = 0;
    MoleFractions X{}, Y{};
    TPINTB(T, p, z, Q, X, Y, V, VL, VV, H, HL, HV);
    EXPECT_GE(propertyMemos().counts.LIBRARY, 1);
    EXPECT_TRUE(Q <= 0 || Q >= 1) << Q;
    // The library alone gives the same state.
    PTABLE.ITABLE = 0;
    double Ql = 0, Vl = 0, VLl = 0, VVl = 0, Hl = 0, HLl = 0, HVl = 0;
    MoleFractions Xl{}, Yl{};
    TPINTB(T, p, z, Ql, Xl, Yl, Vl, VLl, VVl, Hl, HLl, HVl);
    EXPECT_NEAR(H, Hl, 1e-9 * std::abs(Hl));
    EXPECT_EQ(Q < 0.5, Ql < 0.5);
}

TEST_F(Lookup, DirectStatesOutsideTheTable) {
    // The pressure search at given entropy and temperature settles with its default settings.
    const double T = 250.0, target = 1000.0;
    MoleFractions X = z, Y = z;
    double Pb = 0, VLb = 0, VVb = 0;
    int ierr = 0;
    SATTW(T, X, Y, Pb, VLb, VVb, true, ierr);
    double a = 0, b = 0, v = 0;
    FIXPRP(0, 0, z, a, b);
    TPDENW(T, target, a, b, v, true, ierr);
    const double S = TVENT(T, v, z), S0 = TVENT(T, VLb, z);
    double P = -1, V = 0, H = -1;
    {
        simtest::Console c;
        TSSRCH(S, T, z, Pb, VLb, S0, P, V, H);
        EXPECT_EQ(c.out.str(), "");
    }
    EXPECT_NEAR(P, target, 5.0);
    EXPECT_NEAR(V, v, 1e-4 * v);

    // A pure fluid's two-phase point needs no refinement and reports nothing.
    simtest::Console c;
    const SatState bub = saturated(300.0, veltrix::kphLiquid);
    int iph = -9;
    double Q = 0, VL = 0, VV = 0;
    PHIN(bub.T, 300.0, z, iph, Q, X, Y, VL, VV);
    EXPECT_EQ(iph, 0);
    EXPECT_EQ(Q, 0.5);
    EXPECT_EQ(c.out.str(), "");

    // State at a quality from the library: the bubble point below 0.001.
    double Hq = 0, Tq = 0, Vq = 0, HL = 0, HV = -5;
    PXQIN(300.0, 0.0005, z, Hq, Tq, X, Y, Vq, VL, VV, HL, HV);
    EXPECT_NEAR(Tq, bub.T, 1e-6);
    EXPECT_NEAR(Hq, bub.h, 1e-3);
    EXPECT_EQ(HV, -5);
    PXQIN(300.0, 0.4, z, Hq, Tq, X, Y, Vq, VL, VV, HL, HV);
    EXPECT_NEAR((Hq - HL) / (HV - HL), 0.4, 1e-3);
}

TEST(CompositionHelpers, QualityConversions) {
    REFMIX = RefmixArea{};
    REFMIX.NCOMP = 2;
    REFMIX.WMCOMP[1] = 52.0;
    REFMIX.WMCOMP[2] = 120.0;
    MoleFractions x{}, y{};
    x[1] = 0.4, x[2] = 0.6, y[1] = 0.6, y[2] = 0.4;
    for (double q : {2e-5, 0.3, 0.9}) EXPECT_NEAR(QMASMO(QMOMAS(q, x, y), x, y), q, 1e-12);
    EXPECT_NE(QMOMAS(1e-5, x, y), 1e-5);
    EXPECT_EQ(QMOMAS(0.999995, x, y), 0.999995);
    double q = 0.5, vl = 1.0, vv = 10.0;
    QBASIS(REFMIX.WMCOMP, q, x, x, y, vl, vv, q, vl, vv);  // in place
    EXPECT_NEAR(q, QMOMAS(0.5, x, y), 1e-12);
    EXPECT_NEAR(vl, 1.0 / SUMXY(x, REFMIX.WMCOMP), 1e-12);
    EXPECT_NEAR(vv, 10.0 / SUMXY(y, REFMIX.WMCOMP), 1e-12);
    REFMIX.NCOMP = 0;
    EXPECT_EQ(SUMXY(x, y), 0.0);
    REFMIX = RefmixArea{};
}
