// The property routines no run reaches, against the fluid library, with a small R134a table
// computed here (heat capacities included) where a routine reads the table.
#include <cmath>
#include <filesystem>
#include <tuple>

#include <gtest/gtest.h>

#include "eos/tdprops.h"

#include "density/tprho.h"

#include "saturation/saturation.h"

#include "flash/pflash.h"
#include "flash/qflash.h"
#include "flash/tpflsh.h"

#include "transport/trnprp.h"

#include "setup/setup.h"

#include "support/compqual.h"

#include "properties/directlib.h"
#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"
#include "properties/tablestates.h"

#include "simulator/r134a_table.h"
#include "simulator/sim_fixture.h"

using namespace frimo;
using namespace frimo::tabletest;

namespace {

using State = LibState;

// Flashes the pure fluid at T in K and p in kPa and packs the result into one State. The internal
// energy, the error code and the message are dropped, so a caller notices a failed flash only
// through its own comparisons.
State tpflash(double T, double p) {
    MoleFractions z = pureZ(), x{}, y{};
    State r;
    r.T = T;
    double e = 0;
    int code = 0;
    std::string msg;
    veltrix::TPFLSH(T, p, z.data(), r.d, r.dl, r.dv, x.data(), y.data(), r.q, e, r.h, r.s, r.cv, r.cp, r.w, code, msg);
    return r;
}

// Solves for the density of the root that kph names, without deciding which phase is stable. That
// lets a test ask for the liquid and the vapour root at the same T and p and then use the one that
// fits.
double rootDensity(double T, double p, int kph) {
    MoleFractions z = pureZ();
    double d = 0;
    int code = 0;
    std::string msg;
    veltrix::TPRHO(T, p, z.data(), kph, 0, d, code, msg);
    return d;
}

// Takes the density rather than a pressure, so the heat capacity belongs to the root the caller
// has already chosen and no second phase decision comes in.
double cpAt(double T, double d) {
    MoleFractions z = pureZ();
    double cv = 0, cp = 0;
    veltrix::HCAPTD(T, d, z.data(), cv, cp);
    return cp;
}

}  // namespace

// Builds the table once for the suite and keeps a copy of PTABLE and REFMIX. SetUp copies it back
// before each test, so a test may change global state such as PTABLE.ITABLE without affecting the
// next one. TearDownTestSuite leaves the globals empty for other suites in the same program.
class LookupExtra : public ::testing::Test {
protected:
    static inline bool loaded = false;
    static inline SavedTable* saved = nullptr;

    static void SetUpTestSuite() {
        loaded = buildR134aTable();
        if (!loaded) return;
        // Has to come before the copy on the next line: SetUp restores REFMIX from that copy, and
        // a critical temperature set later would be lost.
        REFMIX.TCRIT = 374.21;
        saved = new SavedTable{PTABLE, REFMIX};
    }
    static void TearDownTestSuite() {
        // If the table did not load, the pointer is still null here and delete does nothing.
        delete saved;
        saved = nullptr;
        PTABLE = PtableArea{};
        REFMIX = RefmixArea{};
        RUNCTL = RunctlArea{};
    }
    void SetUp() override {
        // A fatal failure returns from SetUp at once, so the null copy is not dereferenced below,
        // and the test body does not run.
        ASSERT_TRUE(loaded) << "R134a did not load";
        PTABLE = saved->table;
        REFMIX = saved->mix;
        RUNCTL = RunctlArea{};
        // Clears the counters only. Answers kept in the look-up memo stay from one test to the
        // next.
        propertyMemos().counts = LookupCountArea{};
    }

    MoleFractions z = pureZ();
};

TEST_F(LookupExtra, LibraryWrappersReproduceTheLibrary) {
    struct Case {
        double T, P;
        int kph;  // the liquid or vapour root, 0 the flash decides
    } cases[] = {{250, 400, veltrix::kphLiquid},
                 {300, 300, veltrix::kphVapour},
                 {300, 300, 0},
                 {250, 400, 0},
                 {273.0, 200, veltrix::kphVapour}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "T " << c.T << " P " << c.P << " kph " << c.kph);
        const State f = tpflash(c.T, c.P);
        // With kph 0 the flash's own density is the reference; otherwise it is the named root,
        // which TPPROP and TPDEN have to find again.
        const double d = c.kph == 0 ? f.d : rootDensity(c.T, c.P, c.kph);
        // For a named root the reference properties are evaluated at T and that density, not taken
        // from the flash, which could have settled on the other phase. Only h, s, cv, cp and w are
        // filled in this branch.
        const State ref = c.kph == 0 ? f : [&] {
            State r;
            double p = 0, e = 0, hjt = 0;
            veltrix::PROPTD(c.T, d, z.data(), p, e, r.h, r.s, r.cv, r.cp, r.w, hjt);
            return r;
        }();
        double P = c.P, H = 0, S = 0, CV = 0, CP = 0, W = 0;
        TPPROP(c.kph, c.T, P, z, H, S, CV, CP, W);
        EXPECT_DOUBLE_EQ(H, ref.h);
        EXPECT_DOUBLE_EQ(S, ref.s);
        EXPECT_DOUBLE_EQ(CP, ref.cp);
        EXPECT_DOUBLE_EQ(W, ref.w);
        EXPECT_NEAR(P, c.P, 1e-6 * c.P);  // the root's own pressure

        double D = 0;
        // Starts at a value the test does not accept, so the 0 expected below shows that TPDEN
        // wrote the flag.
        int ierr = -5;
        // TPDEN takes the pressure in bar while the cases are in kPa: 400 kPa is passed as 4.0.
        TPDEN(c.P / 100.0, D, c.T, z, c.kph, ierr);
        EXPECT_DOUBLE_EQ(D, d);
        EXPECT_EQ(ierr, 0);
        // Closes the loop: the density found goes back in as a molar volume and must return the
        // case's pressure, within 4e-4 kPa at 400 kPa.
        EXPECT_NEAR(TVPRES(c.T, 1.0 / D, z), c.P, 1e-6 * c.P);
    }
}

TEST_F(LookupExtra, StateAtQualityWrapperInsideAndOutsideTheDome) {
    const double P = 300.0;
    const State bub = saturated(P, veltrix::kphLiquid), dew = saturated(P, veltrix::kphVapour);
    // A flashQ of -1 marks a quality outside 0 to 1 and selects the single-phase branch below.
    // Quality 0.005 is expected to give the state of 0.01, so the reference flash is called with
    // 0.01.
    struct Case {
        double Q, flashQ;  // asked and the quality the two-phase flash is given
    } cases[] = {{0.3, 0.3}, {0.005, 0.01}, {1.2, -1}, {-0.1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Q);
        PqstatResult st;
        st.ETA = st.TCX = -1;  // values the call has to replace
        st.IERR = -5;
        PQSTAT(P, c.Q, z, 1, st);
        const double &T = st.T, &D = st.D, &H = st.H, &HL = st.HL, &HV = st.HV, &CP = st.CP, &CPL = st.CPL,
                     &CPV = st.CPV, &ETA = st.ETA, &ETAL = st.ETAL, &TCX = st.TCX, &TCXL = st.TCXL, &SIGMA = st.SIGMA;
        const int& ierr = st.IERR;
        EXPECT_EQ(ierr, 0);
        if (c.flashQ > 0) {
            MoleFractions x{}, y{};
            State r;
            double e = 0;
            int code = 0;
            std::string m;
            veltrix::PQFLSH(P, c.flashQ, z.data(), 1, r.T, r.d, r.dl, r.dv, x.data(), y.data(), e, r.h, r.s, r.cv, r.cp,
                            r.w, code, m);
            EXPECT_DOUBLE_EQ(T, r.T);
            EXPECT_DOUBLE_EQ(H, r.h);
            // A pure fluid's saturated phases do not depend on the quality, so the same bubble and
            // dew states serve for every two-phase case.
            EXPECT_NEAR(HL, bub.h, 1e-6);
            EXPECT_NEAR(HV, dew.h, 1e-6);
            EXPECT_NEAR(CPL, bub.cp, 1e-6 * bub.cp);
            EXPECT_NEAR(CPV, dew.cp, 1e-6 * dew.cp);
            double eta = 0, tcx = 0;
            // The liquid's transport values are recomputed at the flash's liquid density and
            // liquid composition, not at the overall density r.d, which belongs to the mixture of
            // both phases.
            veltrix::TRNPRP(r.T, r.dl, x.data(), eta, tcx, code, m);
            EXPECT_DOUBLE_EQ(ETAL, eta);
            EXPECT_DOUBLE_EQ(TCXL, tcx);
            EXPECT_GT(SIGMA, 0.0);
            EXPECT_LT(SIGMA, 0.05);
            // Both fields were set to -1 before the call, so exact zeros show that PQSTAT wrote
            // them for a two-phase state.
            EXPECT_EQ(ETA, 0.0);
            EXPECT_EQ(TCX, 0.0);
        } else {
            // Outside the dome: the enthalpy continues the saturated ones.
            const double h = bub.h + c.Q * (dew.h - bub.h);
            // Quality 1.2 puts h above the dew enthalpy by 0.2 of the enthalpy difference between
            // dew and bubble; -0.1 puts it below the bubble enthalpy by 0.1 of it. The flash at P
            // and h then supplies the single-phase reference.
            EXPECT_NEAR(H, h, 1e-6);
            const State r = phflash(P, h);
            EXPECT_NEAR(T, r.T, 1e-9);
            EXPECT_NEAR(D, r.d, 1e-9 * r.d);
            EXPECT_NEAR(CP, cpAt(r.T, r.d), 1e-6 * r.cp);
            double eta = 0, tcx = 0;
            int code = 0;
            std::string m;
            veltrix::TRNPRP(r.T, r.d, z.data(), eta, tcx, code, m);
            EXPECT_DOUBLE_EQ(ETA, eta);
            EXPECT_DOUBLE_EQ(TCX, tcx);
        }
    }
}

// The mass-quality state by enthalpy iteration meets the quality look-up of the table and the
// library's dome; without the table it meets the library's within the iteration tolerance.
TEST_F(LookupExtra, MassQualityStateByEnthalpyIteration) {
    struct Case {
        double P, QW;
        int itable;
        double tolH;  // J/mol against the library's lever enthalpy
    } cases[] = {{287.5, 0.05, 1, 30}, {287.5, 0.5, 1, 30}, {400, 0.97, 1, 30}, {400, 0.3, 0, 0.1}, {350, 0.8, 0, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.P << " QW " << c.QW << " table " << c.itable);
        PTABLE.ITABLE = c.itable;
        // Reset before the reference states are computed, so the zero count checked at the end
        // also requires that the saturated helper adds nothing to it.
        propertyMemos().counts = LookupCountArea{};
        const State bub = saturated(c.P, veltrix::kphLiquid), dew = saturated(c.P, veltrix::kphVapour);
        double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
        simtest::Console con;
        PXQWTT(c.P, c.QW, z, kWm, H, T, X, Y, V, VL, VV, HL, HV);
        EXPECT_EQ(con.out.str(), "");
        // In a pure fluid mass and mole quality are equal, so QW can be used directly in the lever
        // rule on molar enthalpies.
        EXPECT_NEAR(H, bub.h + c.QW * (dew.h - bub.h), c.tolH);
        EXPECT_NEAR(T, bub.T, 0.05);
        double h2 = 0, t2 = 0, v2 = 0, vl2 = 0, vv2 = 0, hl2 = 0, hv2 = 0;
        MoleFractions x2{}, y2{};
        PXQWTB(c.P, c.QW, z, kWm, h2, t2, x2, y2, v2, vl2, vv2, hl2, hv2);
        // The iteration and the direct look-up run with the same table setting, so they are held
        // to 0.1 J/mol of each other even where the table itself may be 30 J/mol from the library.
        EXPECT_NEAR(H, h2, 0.1);
        EXPECT_NEAR(V, v2, 1e-4 * v2);
        EXPECT_NEAR(HL, hl2, 0.1);
        EXPECT_NEAR(HV, hv2, 0.1);
        if (c.itable == 1) {
            EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
        }
    }
}

// Phase volumes and heat capacity at T and P: in the table within the grid's interpolation
// error of the library, outside it the library's own values.
TEST_F(LookupExtra, VolumesAndHeatCapacityAtTemperatureAndPressure) {
    // The last case has the table switched on but lies above its pressure range, so it is held to
    // the library's tight tolerance. The tolerance also tells the cases apart further down: above
    // 1e-6 means the table must have answered.
    struct Case {
        double P, T;
        int itable;
        double tol;  // relative
    } cases[] = {{300, 262, 1, 5e-3}, {300, 300, 1, 5e-3}, {487.5, 265, 1, 5e-3}, {487.5, 320, 1, 5e-3},
                 {300, 262, 0, 1e-9}, {300, 300, 0, 1e-9}, {700, 340, 1, 1e-9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.P << " T " << c.T << " table " << c.itable);
        PTABLE.ITABLE = c.itable;
        const State bub = saturated(c.P, veltrix::kphLiquid);
        const bool liquid = c.T < bub.T;
        const double dl = rootDensity(c.T, c.P, veltrix::kphLiquid), dv = rootDensity(c.T, c.P, veltrix::kphVapour);
        const double cp = cpAt(c.T, liquid ? dl : dv);
        double VL = 0, VV = 0, CP = 0;
        TPCPTB(c.P, c.T, z, VL, VV, CP);
        EXPECT_NEAR(CP, cp, c.tol * cp);
        // Only the volume of the phase present at T and P is checked; the other output is left
        // unexamined.
        if (liquid) {
            EXPECT_NEAR(VL, 1.0 / dl, c.tol / dl);
        } else {
            EXPECT_NEAR(VV, 1.0 / dv, c.tol / dv);
        }

        // The liquid-phase volume: the state's own below the bubble point, the saturated
        // liquid's above it.
        const double v = liquid ? 1.0 / dl : 1.0 / bub.dl;
        double V = 0;
        TPFLTB(c.P, c.T, z, V, CP);
        EXPECT_NEAR(V, v, c.tol * v);
        // TPFLTB has overwritten the CP of the previous call, so this checks its own value, here
        // against the flash.
        EXPECT_NEAR(CP, tpflash(c.T, c.P).cp, c.tol * cp);
        if (c.tol > 1e-6) {
            EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);  // the table answered
        }
        // Cleared at the end of each pass, with SetUp covering the first, so library answers from
        // the cases with the table off do not carry over into a later one.
        propertyMemos().counts = LookupCountArea{};
    }
}

TEST_F(LookupExtra, DirectStatesAtEntropyAndMassQuality) {
    const double T = 260.0;
    MoleFractions X = z, Y = z;
    double Pb = 0, VLb = 0, VVb = 0;
    int ierr = 0;
    SATTW(T, X, Y, Pb, VLb, VVb, true, ierr);
    const double sl = TVENT(T, VLb, z), sv = TVENT(T, VVb, z);
    auto h = [&](double v) {
        double hh = 0;
        veltrix::HOFTD(T, 1.0 / v, z.data(), hh);
        return hh;
    };

    // Two-phase (pure fluid): the bubble pressure and the lever rule in entropy.
    struct Out {
        double P = 0, H = 0, V = 0, Q = 0, VL = 0, VV = 0, SL = 0, SV = 0;
        MoleFractions X{}, Y{};
    };
    // The two routines share one signature and are held to the same two-phase results. The entropy
    // passed lies 0.4 of the way from liquid to vapour, so the quality must come back as 0.4.
    for (auto routine : {&STIN, &STIN2}) {
        Out o;
        simtest::Console con;
        routine(sl + 0.4 * (sv - sl), T, z, o.P, o.H, o.V, o.Q, o.X, o.Y, o.VL, o.VV, o.SL, o.SV);
        EXPECT_EQ(con.out.str(), "");
        EXPECT_DOUBLE_EQ(o.P, Pb);
        EXPECT_NEAR(o.Q, 0.4, 1e-12);
        EXPECT_EQ(o.X[1], 1.0);
        EXPECT_EQ(o.Y[1], 1.0);
        EXPECT_NEAR(o.H, h(VLb) + 0.4 * (h(VVb) - h(VLb)), 1e-6);
        EXPECT_NEAR(o.V, VLb + 0.4 * (VVb - VLb), 1e-12);
    }
    // Single phase: the pressure search finds the pressure the entropy was taken at.
    struct Case {
        double P;
        int kph;
        double tolP;
    } cases[] = {{100, veltrix::kphVapour, 0.5}, {2000, veltrix::kphLiquid, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.P);
        const double d = rootDensity(T, c.P, c.kph);
        Out o;
        simtest::Console con;
        STIN2(TVENT(T, 1.0 / d, z), T, z, o.P, o.H, o.V, o.Q, o.X, o.Y, o.VL, o.VV, o.SL, o.SV);
        EXPECT_EQ(con.out.str(), "");
        EXPECT_NEAR(o.P, c.P, c.tolP);
        EXPECT_NEAR(o.V, 1.0 / d, 2e-3 / d);
        EXPECT_NEAR(o.H, h(1.0 / d), 2.0);
        // For single-phase states the quality serves as a phase mark: 1 for vapour and -1 for
        // liquid.
        EXPECT_EQ(o.Q, c.kph == veltrix::kphVapour ? 1.0 : -1.0);
    }
    // Too cold for a bubble pressure of 10 kPa, and too near the critical temperature.
    for (const auto& [routine, t, text] : {std::tuple{&STIN, 200.0, " STIN called with a too low temperature\n"},
                                           std::tuple{&STIN2, 370.0, " Error in calling STIN2\n"}}) {
        Out o;
        simtest::Console con;
        EXPECT_THROW(routine(100.0, t, z, o.P, o.H, o.V, o.Q, o.X, o.Y, o.VL, o.VV, o.SL, o.SV), Stop);
        // Compares only the start of the output, so further text after the expected message is
        // allowed.
        EXPECT_EQ(con.out.str().substr(0, std::string(text).size()), text);
    }

    // The state at mass quality without the table, and its specific forms.
    const double P = 300.0, QW = 0.3;
    const State bub = saturated(P, veltrix::kphLiquid), dew = saturated(P, veltrix::kphVapour);
    Out o;
    double Tq = 0, HL = 0, HV = 0;
    PXQWIN(P, QW, z, o.H, Tq, o.X, o.Y, o.V, o.VL, o.VV, HL, HV);
    EXPECT_NEAR(o.H, bub.h + QW * (dew.h - bub.h), 1e-4 * (dew.h - bub.h));
    EXPECT_NEAR(HL, bub.h, 1e-6);
    EXPECT_NEAR(HV, dew.h, 1e-6);
    EXPECT_NEAR(o.V, 1.0 / bub.dl + QW * (1.0 / dew.dv - 1.0 / bub.dl), 1e-4 / dew.dv);

    // VOLQTB can change the quality it is given, hence a variable in place of the constant QW.
    double qw = QW, Hs = 0, vvs = 0, vls = 0;
    // Here the quality of 0.3 fixes the state and the temperature is passed as 0. The later call
    // passes 262 K with quality 0 and gets a subcooled state. Results are per unit mass, so molar
    // references are divided by kWm.
    VOLQTB(0.0, P, qw, z, REFMIX.WMCOMP, kWm, Hs, vvs, vls);
    EXPECT_NEAR(Hs, (bub.h + QW * (dew.h - bub.h)) / kWm, 0.3 / kWm);
    EXPECT_NEAR(vls, 1.0 / (bub.dl * kWm), 1e-3 / (bub.dl * kWm));
    EXPECT_NEAR(vvs, 1.0 / (dew.dv * kWm), 1e-3 / (dew.dv * kWm));
    qw = 0.0;
    VOLQTB(262.0, P, qw, z, REFMIX.WMCOMP, kWm, Hs, vvs, vls);
    EXPECT_LT(qw, 0.0);  // the subcooled state's extrapolated quality
    const double dl = rootDensity(262.0, P, veltrix::kphLiquid);
    EXPECT_NEAR(vls, 1.0 / (dl * kWm), 5e-3 / (dl * kWm));
    // The variable still held the nonzero vapour volume of the call before, so the zero shows that
    // it was overwritten.
    EXPECT_EQ(vvs, 0.0);
    EXPECT_NEAR(Hs, tpflash(262.0, P).h / kWm, 0.3);

    // Specific entropy at P and specific enthalpy, on both sides of the dome and inside it.
    for (double hm : {bub.h + 0.5 * (dew.h - bub.h), tpflash(300.0, P).h, tpflash(262.0, P).h}) {
        SCOPED_TRACE(hm);
        double s = 0;
        SPHTB(P, hm / kWm, s);
        EXPECT_NEAR(s, phflash(P, hm).s / kWm, 2e-3);
    }
}

// Without the table the look-up answers from the library, and a single-phase state carries its
// own volume: callers compute its enthalpy from V (at V = 0 that is the ideal gas's).
TEST_F(LookupExtra, TemperaturePressureStateWithoutTheTableCarriesItsVolume) {
    PTABLE.ITABLE = 0;
    // One vapour and one liquid state, so the volume is checked on both sides of the dome.
    for (const auto& [T, p] : {std::pair{285.35, 377.0}, std::pair{260.0, 800.0}}) {
        const State lib = tpflash(T, p);
        double Q = 0, V = 0, VL = 0, VV = 0, H = 0, HL = 0, HV = 0;
        MoleFractions X{}, Y{};
        TPINTB(T, p, z, Q, X, Y, V, VL, VV, H, HL, HV);
        EXPECT_NEAR(V, 1.0 / lib.d, 1e-9 / lib.d) << T << " K, " << p << " kPa";
        EXPECT_NEAR(H, lib.h, 1e-6) << T << " K, " << p << " kPa";
    }
    // Confirms that the library gave these answers, as the switch set to 0 requires.
    EXPECT_GT(propertyMemos().counts.LIBRARY, 0);
}
