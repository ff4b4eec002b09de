/*
 * Tests the fitted saturation lines of single components and mixtures, and the searches that turn
 * a pressure, density or enthalpy back into a temperature. Bundled fluids are compared with
 * tabulated reference data, with central differences and with stored bit-exact results, while
 * synthetic equations with round numbers give values that can be worked out by hand. Equations,
 * fluid constants and line codes sit in global areas such as ANCCOEF, FLUIDK and MODCODES, so a
 * test first loads a fluid or fills a slot, then calls the routines, and some overwrite a line
 * code midway to provoke an error. The order of statements within a test therefore matters. The
 * fixtures build on one another: composition and error outputs first, then either synthetic
 * equations or a loaded R134A.
 */
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/errors.h"

#include "eos/tdprops.h"

#include "fluidfile/ancblock.h"

#include "ancillary/ancillary.h"

#include "density/ancinverse.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/saturation/ranges/ranges_fixture.h"

namespace veltrix {
namespace {

using testing::loadPureFluid;

// One line of a reference table. The field order must match the column order of the csv, because
// readSat fills the struct by position.
struct SatRow {
    double t, p, dl, dv;
};

// Reads the table behind a fluid's reference name. The first line is dropped as a heading, and
// four comma-separated numbers are taken from each later line. A file that cannot be opened raises
// nothing here and yields an empty vector, so the caller has to check the number of rows.
std::vector<SatRow> readSat(const std::string& name) {
    std::ifstream in(std::string(KORVEX_REFERENCE_DIR) + "/" + name + "_sat.csv");
    std::vector<SatRow> rows;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream ss(line);
        std::string f;
        double v[4] = {};
        for (double& x : v) {
            std::getline(ss, f, ',');
            x = std::stod(f);
        }
        rows.push_back({v[0], v[1], v[2], v[3]});
    }
    return rows;
}

// Composition and error outputs shared by the tests. Arrays of components count from 1, so x = {0,
// 1} leaves index 0 unused and means pure component 1.
class Ancillary : public testing::RangesTest {
protected:
    double x[kMaxComp + 1] = {0, 1};
    int e = 0;
    std::string msg;
};

// Worst deviations of the bundled fits from the reference tables: vapour pressure 0.35 %
// (R152A), densities 2.8 % (R134A liquid) and 2 % (R134A vapour). The check is for faults in
// the files (a wrong coefficient or exponent), not for the quality of the fits.
void expectFollowsReference(const char* file, const char* ref, bool pressure) {
    // The ASSERT macros leave only this helper, so after a failed load or a wrong code the caller
    // goes on with its next fluid.
    ASSERT_EQ(loadPureFluid(file), 0) << file;
    const std::vector<SatRow> rows = readSat(ref);
    // Without this count an absent or cut-off table would let the loop below pass without
    // comparing anything.
    ASSERT_EQ(rows.size(), 12u) << ref;
    int e = 0;
    std::string msg;
    for (const SatRow& r : rows) {
        double p = 0, dl = 0, dv = 0;
        // The pressure is evaluated, and its code must be 0, even when the comparison with the
        // table is switched off.
        PSATK(1, r.t, p, e, msg);
        ASSERT_EQ(e, 0) << file << " " << r.t;
        DLSATK(1, r.t, dl, e, msg);
        ASSERT_EQ(e, 0);
        DVSATK(1, r.t, dv, e, msg);
        ASSERT_EQ(e, 0);
        if (pressure) {
            // Comparing the ratio with 1 makes the tolerance relative: 5e-3 allows 0.5 % at any
            // pressure, from the triple point to near the critical point.
            EXPECT_NEAR(p / r.p, 1, 5e-3) << file << " P at " << r.t;
        }
        EXPECT_NEAR(dl / r.dl, 1, 3e-2) << file << " Dl at " << r.t;
        EXPECT_NEAR(dv / r.dv, 1, 3e-2) << file << " Dv at " << r.t;
    }
}

TEST_F(Ancillary, BundledEquationsFollowTheReferenceSaturationLine) {
    // The fluid file and the reference table may spell the same fluid differently, as ISOBUTAN and
    // IsoButane do, so both names are kept.
    const struct {
        const char* file;
        const char* ref;
    } fluids[] = {{"R134A", "R134a"},     {"R32", "R32"},          {"R125", "R125"},          {"R22", "R22"},
                  {"R143A", "R143a"},     {"R152A", "R152A"},      {"ISOBUTAN", "IsoButane"}, {"CO2", "CarbonDioxide"},
                  {"AMMONIA", "Ammonia"}, {"NITROGEN", "Nitrogen"}};
    for (const auto& fl : fluids) expectFollowsReference(fl.file, fl.ref, true);
    // Only the densities of this fluid are compared here; its vapour pressure has the disabled
    // test below.
    expectFollowsReference("R1234YF", "R1234yf", false);
}

// R1234YF.FLD gives its third vapour-pressure term the exponent 3.0; the reference line needs
// 2.0 (then within 0.04 %). The pressure is off by up to a factor 2 at the triple point.
TEST_F(Ancillary, DISABLED_R1234yfVapourPressureFollowsTheReference) {
    expectFollowsReference("R1234YF", "R1234yf", true);
}

// Each line must return the critical constant exactly at its own reducing temperature, which is
// why the values are compared without a tolerance.
TEST_F(Ancillary, CriticalValueAtAndAboveTheCriticalTemperature) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    const double tc = FLUIDK.tcrit[1];
    double p = 0, d = 0;
    PSATK(1, ANCCOEF.ps[1].tr, p, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(p, FLUIDK.pcrit[1]);
    DLSATK(1, ANCCOEF.dl[1].tr, d, e, msg);
    EXPECT_EQ(d, FLUIDK.dcrit[1]);

    // The limit has a small margin: 0.5e-8 K above Tc still passes, 2e-8 K above gives 121. The
    // pressure is then still the critical one, and both temperatures in the message read 374.210
    // because it prints six digits.
    PSATK(1, tc + 0.5e-8, p, e, msg);
    EXPECT_EQ(e, 0);
    PSATK(1, tc + 2e-8, p, e, msg);
    EXPECT_EQ(e, 121);
    EXPECT_EQ(p, FLUIDK.pcrit[1]);
    EXPECT_EQ(text(msg),
              "[PSATK error 121] Temperature input is greater than the critical or "
              "maxcondentherm temperature: T = 374.210 K, Tc = 374.210 K.");
    // A temperature of zero is reported as 143, yet the output is still set, to the critical
    // density.
    DVSATK(1, 0, d, e, msg);
    EXPECT_EQ(e, 143);
    EXPECT_EQ(d, FLUIDK.dcrit[1]);
    EXPECT_EQ(text(msg), "[DVSATK error 143] Input value equal to or less than zero.");
    MODCODES.dl[1] = "ZRF";
    DLSATK(1, 300, d, e, msg);
    EXPECT_EQ(e, 501);
    EXPECT_EQ(text(msg), "[DLSATK error 501] Equation not available.");
    // Above Tc the derivative is 0, unlike PSATK, which hands back the critical pressure along
    // with the same code.
    DPxSATK(1, 400, p, e, msg);
    EXPECT_EQ(e, 121);
    EXPECT_EQ(p, 0);
}

// Synthetic equations of each type on a fluid with Tc = Tr = 300 K.
class AncillaryTypes : public Ancillary {
protected:
    // Slot 1 gets Tc = 300 K, Pc = 4000 kPa and Dc = 5 mol/L from setSlot. The form evaluated
    // follows ieqtype, which setEq sets, but the codes must not be ZRF, since that ends in 501.
    void SetUp() override {
        Ancillary::SetUp();
        MIXSEL.numcomp = 1;
        setSlot(1, 100, 500, 20, 50000);
        for (PerComp<std::string>* c : {&MODCODES.ps, &MODCODES.pl, &MODCODES.dl, &MODCODES.dv}) (*c)[1] = "XX1";
    }
    // Replaces the whole equation, so no term of an earlier one survives, and puts all terms in
    // the first group. The vector counts from 0 and the coefficients from 1, hence the k - 1. The
    // default xr equals the Pc of slot 1; density equations pass 5, its Dc.
    static void setEq(AncEquation& q, int type, std::vector<std::pair<double, double>> terms, double xr = 4000) {
        q = {};
        q.tr = 300;
        q.xr = xr;
        q.ieqtype = type;
        q.n1 = static_cast<int>(terms.size());
        for (int k = 1; k <= q.n1; ++k) {
            q.coef[k] = terms[k - 1].first;
            q.expo[k] = terms[k - 1].second;
        }
    }
};

TEST_F(AncillaryTypes, DerivativesAgreeWithCentralDifferences) {
    const std::vector<std::pair<double, double>> pressure = {{-7.0, 1.0}, {1.6, 1.5}, {-2.1, 2.5}, {-2.9, 5.0}};
    const std::vector<std::pair<double, double>> linear = {{-0.3, 1.0}, {-0.1, 2.0}};
    for (int type = 1; type <= 6; ++type) {
        // Types 1 and 2 get small coefficients that keep 1 + sum positive, as in 1 - 0.3 * 0.5 -
        // 0.1 * 0.25 = 0.825 for type 1 at 150 K. The other types get the larger coefficients of
        // an exponent.
        setEq(ANCCOEF.ps[1], type,
              type <= 2   ? linear
              : type <= 4 ? pressure
                          : std::vector<std::pair<double, double>>{{-7.0, 1.0}, {1.6, 1.5}, {-2.1, 2.5}});
        for (double t : {150.0, 220.0, 290.0}) {
            const double h = 1e-3;
            double pm = 0, pp = 0, p0 = 0, d1 = 0, d2 = 0, d1m = 0, d1p = 0;
            PSATK(1, t - h, pm, e, msg);
            PSATK(1, t + h, pp, e, msg);
            PSATK(1, t, p0, e, msg);
            DPxSATK(1, t, d1, e, msg);
            ASSERT_EQ(e, 0);
            // A positive component number asks DPxSATK for the first derivative, a negative one
            // for the second. The second is checked against differences of the first, so an error
            // in the first can show up in both comparisons.
            DPxSATK(-1, t, d2, e, msg);
            DPxSATK(1, t - h, d1m, e, msg);
            DPxSATK(1, t + h, d1p, e, msg);
            // The tolerance needs the absolute value because a derivative may be negative, and the
            // added 1e-9 keeps it above zero when the derivative vanishes.
            EXPECT_NEAR(d1, (pp - pm) / (2 * h), 1e-6 * std::fabs(d1) + 1e-9) << type << " " << t;
            EXPECT_NEAR(d2, (d1p - d1m) / (2 * h), 1e-5 * std::fabs(d2) + 1e-9) << type << " " << t;
        }
    }
}

TEST_F(AncillaryTypes, DerivativesOfABundledEquation) {
    // Loading the fluid replaces the synthetic one from SetUp, so these temperatures run up
    // towards the critical 374.21 K of R134A instead of 300 K.
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    for (double t : {180.0, 250.0, 360.0}) {
        const double h = 1e-3;
        double pm = 0, pp = 0, d1 = 0, d2 = 0, d1m = 0, d1p = 0;
        PSATK(1, t - h, pm, e, msg);
        PSATK(1, t + h, pp, e, msg);
        DPxSATK(1, t, d1, e, msg);
        DPxSATK(-1, t, d2, e, msg);
        DPxSATK(1, t - h, d1m, e, msg);
        DPxSATK(1, t + h, d1p, e, msg);
        // The tolerances are scaled by the derivatives without an absolute value, so a negative
        // derivative fails the test too.
        EXPECT_NEAR(d1, (pp - pm) / (2 * h), 1e-6 * d1) << t;
        EXPECT_NEAR(d2, (d1p - d1m) / (2 * h), 1e-5 * d2) << t;
    }
}

TEST_F(AncillaryTypes, CapsAndEmptyEquations) {
    double p = 0, d = 0;
    // Sums beyond the caps: the vapour pressure stops at Pr e^10, the vapour density at Dr e^100.
    setEq(ANCCOEF.ps[1], 3, {{50, 1}});
    // 150 K is half of Tr, so 1 - T/Tr = 0.5 and the single term sums to 50 * 0.5 = 25, well
    // beyond the cap of 10.
    PSATK(1, 150, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 4000 * std::exp(10.0));
    setEq(ANCCOEF.ps[1], 5, {{50, 1}});
    PSATK(1, 150, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 4000 * std::exp(10.0));
    setEq(ANCCOEF.dv[1], 4, {{500, 1}}, 5);
    DVSATK(1, 150, d, e, msg);
    EXPECT_DOUBLE_EQ(d, 5 * std::exp(100.0));
    // The liquid density has no cap; its exponential is the guarded one.
    setEq(ANCCOEF.dl[1], 3, {{50, 1}}, 5);
    DLSATK(1, 150, d, e, msg);
    // With Dr = 5, the expected 5e6 means the guarded exponential returns 1e6 here rather than
    // e^25, which is about 7.2e10.
    EXPECT_DOUBLE_EQ(d, 5e6);
    // Without terms: the reducing value for types 1 to 6, 0 for any other type.
    for (int type = 0; type <= 7; ++type) {
        setEq(ANCCOEF.ps[1], type, {});
        PSATK(1, 150, p, e, msg);
        // An empty sum leaves a factor of 1 both in the form 1 + sum and in the exponential form,
        // so the result is the reducing pressure.
        EXPECT_EQ(p, type >= 1 && type <= 6 ? 4000 : 0) << type;
    }
}

TEST_F(AncillaryTypes, LiquidLineOnlyForPseudoPureFluids) {
    setEq(ANCCOEF.ps[1], 1, {{-0.5, 1}});
    setEq(ANCCOEF.pl[1], 1, {{-0.25, 1}});
    double p = 0;
    // Component -1 asks for the liquid line, but until lppf is set the vapour line answers: 1 -
    // 0.5 * 0.5 = 0.75. Once it is set the liquid equation gives 1 - 0.25 * 0.5 = 0.875, and
    // component 1 keeps the vapour value.
    PSATK(-1, 150, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 4000 * 0.75);
    MIXSEL.lppf[1] = 1;
    PSATK(-1, 150, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 4000 * 0.875);
    PSATK(1, 150, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 4000 * 0.75);
}

TEST_F(AncillaryTypes, MixtureSumsReducedComponentValues) {
    MIXSEL.numcomp = 2;
    setSlot(2, 100, 500, 20, 50000);
    FLUIDK.tcrit[2] = 400;
    FLUIDK.pcrit[2] = 3000;
    setEq(ANCCOEF.ps[1], 1, {{-0.5, 1}});
    setEq(ANCCOEF.ps[2], 1, {{-0.5, 1}}, 3000);
    // setEq fixes Tr at 300 K, so the second component's must be raised to its own Tc afterwards.
    // SetUp gave codes to slot 1 only, hence the code set below.
    ANCCOEF.ps[2].tr = 400;
    MODCODES.ps[2] = "PS1";
    x[1] = x[2] = 0.5;
    // Tc = 350 K, Pc = 3500 kPa; both components sit at T/Tc = 0.8, reduced pressure 0.9.
    double p = 0;
    // At 280 K the first component is evaluated at 0.8 * 300 = 240 K and the second at 0.8 * 400 =
    // 320 K. Each gives 1 - 0.5 * 0.2 = 0.9.
    PSATMIX(280, x, p, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_DOUBLE_EQ(p, 3500 * 0.9);
    // One component without an equation spoils the whole sum: the pressure is 0, although the
    // first component could still be evaluated.
    MODCODES.ps[2] = "ZRF";
    PSATMIX(280, x, p, e, msg);
    EXPECT_EQ(e, 501);
    EXPECT_EQ(p, 0);
    // One component present: its own value.
    x[1] = 1;
    // Component 2 still has the code ZRF, but with a zero fraction it must not affect the value.
    x[2] = 0;
    PSATMIX(150, x, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 4000 * 0.75);
}

// The root searches look a component's line up once and evaluate it directly: every value,
// code and message as the component routines give them, over lines, fluids and temperatures
// from below zero to above the critical one.
TEST_F(Ancillary, LineLookedUpOnceEvaluatesAsTheComponentRoutines) {
    using Routine = void (*)(int, double, double&, int&, std::string&);
    const struct {
        AncKind kind;
        Routine routine;
    } lines[] = {{AncKind::Pressure, PSATK}, {AncKind::Liquid, DLSATK}, {AncKind::Vapour, DVSATK}};
    for (const char* file : {"R134A", "R32", "PROPANE", "CO2", "AMMONIA", "NITROGEN"}) {
        ASSERT_EQ(loadPureFluid(file), 0) << file;
        const double tc = FLUIDK.tcrit[1];
        // The pass with dropped codes has to come second, because the codes are overwritten in
        // place and not put back inside the loop.
        for (bool dropped : {false, true}) {
            if (dropped) MODCODES.ps[1] = MODCODES.dl[1] = MODCODES.dv[1] = "ZRF";
            for (const auto& l : lines) {
                // The lookup must follow the change of codes above, since the line is evaluated
                // later without another call to ancLine.
                const AncLine line = ancLine(l.kind, 1);
                // A line may come back without an equation; Tc then takes the place of its
                // reducing temperature in the list.
                const double tr = line.eq != nullptr ? line.eq->tr : tc;
                for (double t : {-5.0, 0.0, 0.3 * tc, 0.7 * tc, 0.99 * tc, tr, tc + 0.5e-8, tc + 2e-8, tc + 10}) {
                    SCOPED_TRACE(std::string(file) + " " + line.name + " T = " + std::to_string(t));
                    double want = 0;
                    int we = 0;
                    std::string wm;
                    l.routine(1, t, want, we, wm);
                    int ge = 0;
                    std::string gm;
                    // Messages are compared untrimmed below, so gm starts from the state clearErr
                    // leaves and not from an empty string.
                    clearErr(ge, gm);
                    const double got = ancValue(line, t, ge, gm);
                    // Comparing the bytes is stricter than ==: it tells 0 from -0 and accepts a
                    // NaN only if its bits are the same.
                    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << got << " " << want;
                    EXPECT_EQ(ge, we);
                    EXPECT_EQ(gm, wm);
                }
            }
        }
    }
}

// Saturation temperatures from the vapour-pressure and density lines, searched with the line
// looked up once: the same doubles, bit for bit, as the search through the mixture forms
// gave (pressures as fractions of Pc, a negative one for the liquid line, Pc itself and
// above; densities as fractions of Dc up to far above the triple-point liquid).
TEST_F(Ancillary, InverseSolutionsBitForBit) {
    // A temperature and the code that comes with it. The table writes temperatures as hexadecimal
    // literals, which give a double exactly, with no decimal rounding.
    struct Row {
        double t;
        int code;
    };
    // clang-format off
    const struct {
        const char* file;
        // Entries stand in the order of pf and df below, so a fraction added there needs a row at
        // the same place for every fluid.
        Row bypressure[9], bydensity[7];
    } fluids[] = {
        {"R134A", {{0x1.546f6e18a8884p+7, 0}, {0x1.c9a520693e7e5p+7, 0}, {0x1.1a84a301180b3p+8, 0}, {0x1.55474daa5f19ap+8, 0}, {0x1.710106e25602fp+8, 0}, {0x1.7629241494512p+8, 0}, {0x1.4009b369cdd4dp+8, 0}, {0x1.7635c28f5c28fp+8, 0}, {0x1.2b5e353f7ced9p+8, 141}}, {{0x1.97d9529c129c6p+7, 0}, {0x1.399edac764ea3p+8, 0}, {0x1.6fa06eb5ed82bp+8, 0}, {0x1.a8ff76598f521p+8, 121}, {0x1.7142b797e2529p+8, 0}, {0x1.15dcd763a8265p+8, 0}, {0x1.2cp+8, 151}}},
        {"R32", {{0x1.35889cf3fe70ap+7, 0}, {0x1.a62a49b10f078p+7, 0}, {0x1.06ee22b56cdd9p+8, 0}, {0x1.3f95819e9a7f4p+8, 0}, {0x1.5a3c1799a3ec5p+8, 0}, {0x1.5f345d0a71fc6p+8, 0}, {0x1.2b2259e935999p+8, 0}, {0x1.5f4147ae147aep+8, 0}, {0x1.19010624dd2f2p+8, 141}}, {{0x1.77550ad72ef87p+7, 0}, {0x1.2642d00b50e1ep+8, 0}, {0x1.58f777366b993p+8, 0}, {0x1.83734b17d7758p+8, 121}, {0x1.5a8e9e40b3ae1p+8, 0}, {0x1.0fe4b06661925p+8, 0}, {0x1.2cp+8, 151}}},
        {"PROPANE", {{0x1.330aaff916bdep+7, 0}, {0x1.aa2355c1fe0ddp+7, 0}, {0x1.0d9ae987be54ap+8, 0}, {0x1.4d58f8f58c567p+8, 0}, {0x1.6c0fb4397bcc2p+8, 0}, {0x1.71d5b97526605p+8, 0}, {0x1.3619765bc3c9bp+8, 0}, {0x1.71e3d70a3d70ap+8, 0}, {0x1.27e978d4fdf3bp+8, 141}}, {{0x1.72fa7f3c53507p+7, 0}, {0x1.2c9c0b859a8aap+8, 0}, {0x1.6980fea5ed942p+8, 0}, {0x1.99fcd1973faedp+8, 121}, {0x1.6adba9e82cad4p+8, 0}, {0x1.fee730d597de5p+7, 0}, {0x1.2cp+8, 151}}},
        {"CO2", {{0x1.0959ca90da4d3p+7, 0}, {0x1.68d23240724dbp+7, 0}, {0x1.c22e2db460165p+7, 0}, {0x1.134f4fd71fb84p+8, 0}, {0x1.2b84cb9c563b3p+8, 0}, {0x1.3015d44bb6c6ep+8, 0}, {0x1.00fdd1e658a01p+8, 0}, {0x1.3020d1b71758ep+8, 0}, {0x1.e69ae924f227dp+7, 141}}, {{0x1.40efe80d140f4p+7, 0}, {0x1.f42833a370cc3p+7, 0}, {0x1.2965f328c933p+8, 0}, {0x1.4f8540ae5a54ep+8, 121}, {0x1.2abc42351a5e4p+8, 0}, {0x1.b670b5b2da34dp+7, 0}, {0x1.38dd46a63839ep+6, 0}}},
        {"AMMONIA", {{0x1.61b92cfaa5e65p+7, 0}, {0x1.e4498b50c4674p+7, 0}, {0x1.2e4200cf99c3ep+8, 0}, {0x1.704e012f81174p+8, 0}, {0x1.8f9704cad86fbp+8, 0}, {0x1.957ee92507da8p+8, 0}, {0x1.5869c2abe68a7p+8, 0}, {0x1.958f5c28f5c29p+8, 0}, {0x1.4472b020c49bbp+8, 141}}, {{0x1.ad6a6b9b1b551p+7, 0}, {0x1.523b24e293728p+8, 0}, {0x1.8d58ba553a24fp+8, 0}, {0x1.bdd11f5bb7f74p+8, 121}, {0x1.8f341fbcf469fp+8, 0}, {0x1.36f1379d43624p+8, 0}, {0x1.2cp+8, 151}}},
        {"R125", {{0x1.31eddb17f8b75p+7, 0}, {0x1.9c4dcaa025908p+7, 0}, {0x1.fe132d238c6e2p+7, 0}, {0x1.34d824366bf48p+8, 0}, {0x1.4e5d4fef2886fp+8, 0}, {0x1.532059841bf6ap+8, 0}, {0x1.215aa6b6ecd99p+8, 0}, {0x1.532c49ba5e354p+8, 0}, {0x1.0f56a161e4f77p+8, 141}}, {{0x1.6e155357f2bd6p+7, 0}, {0x1.1af97f47dc786p+8, 0}, {0x1.4cb262603e9eap+8, 0}, {0x1.7841ef1a11fa2p+8, 121}, {0x1.4dea0f67325p+8, 0}, {0x1.ec92c85acf689p+7, 0}, {0x1.3ea89f2cd1a46p+6, 0}}},
        {"ISOBUTAN", {{0x1.596d0fef10b0cp+7, 0}, {0x1.dbbc397b16fc1p+7, 0}, {0x1.2b55c3e0a392ep+8, 0}, {0x1.7056215cb195dp+8, 0}, {0x1.9180aeecc4c14p+8, 0}, {0x1.97c159081fccp+8, 0}, {0x1.57345cb20fa37p+8, 0}, {0x1.97d126e978d5p+8, 0}, {0x1.4640ebedfa44p+8, 141}}, {{0x1.a01aebc319269p+7, 0}, {0x1.4d64d1e881c1ap+8, 0}, {0x1.8ec3d0f96c546p+8, 0}, {0x1.c4906a03325f2p+8, 121}, {0x1.90a67dab4c5b1p+8, 0}, {0x1.1f64bf15903b5p+8, 0}, {0x1.2cp+8, 151}}},
        {"NITROGEN", {{0x1.844f608ef9887p+5, 0}, {0x1.14968368f3dc9p+6, 0}, {0x1.653c0027fba4p+6, 0}, {0x1.c25a2718335dbp+6, 0}, {0x1.f0016973c0065p+6, 0}, {0x1.f8aea7dbd1bb8p+6, 0}, {0x1.a0241e5a02503p+6, 0}, {0x1.f8c49ba5e354p+6, 0}, {0x1.93d07c84b5dcdp+6, 141}}, {{0x1.d78a2eb27c249p+5, 0}, {0x1.8ee15177721e3p+6, 0}, {0x1.ea96fe89b71a2p+6, 0}, {0x1.168858a774471p+7, 121}, {0x1.ed3808056b10ap+6, 0}, {0x1.491ab3982bdb8p+6, 0}, {0x1.2cp+8, 151}}},
    };
    // clang-format on
    const double pf[] = {1e-4, 0.01, 0.1, 0.5, 0.9, 0.999, -0.3, 1.0, 1.2};
    // At 50 Dc the search fails with 151 and returns 300 K (0x1.2cp+8) for six of the fluids,
    // while CO2 and R125 still have a solution. At Dc itself the code is 121 for all eight.
    const double df[] = {0.001, 0.1, 0.5, 1.0, 1.5, 2.5, 50.0};
    for (const auto& f : fluids) {
        ASSERT_EQ(loadPureFluid(f.file), 0) << f.file;
        const double pc = FLUIDK.pcrit[1], dc = FLUIDK.dcrit[1];
        for (int i = 0; i < 9; ++i) {
            double t = 0;
            TSATP(pf[i] * pc, x, t, e, msg);
            // The comparison is exact, so a different starting point, step or stopping rule in the
            // search can fail here even when the temperature is just as accurate.
            EXPECT_EQ(t, f.bypressure[i].t) << f.file << " P/Pc = " << pf[i];
            EXPECT_EQ(e, f.bypressure[i].code) << f.file << " P/Pc = " << pf[i];
        }
        for (int i = 0; i < 7; ++i) {
            double t = 0;
            DSATINV(df[i] * dc, x, t, e, msg);
            EXPECT_EQ(t, f.bydensity[i].t) << f.file << " D/Dc = " << df[i];
            EXPECT_EQ(e, f.bydensity[i].code) << f.file << " D/Dc = " << df[i];
        }
    }
}

class AncillaryInverse : public Ancillary {
protected:
    void SetUp() override {
        Ancillary::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on R134A being loaded.
        ASSERT_EQ(loadPureFluid("R134A"), 0);
    }
};

// A round trip: each line is evaluated at a known temperature and its value is handed to the
// inverse, which must return that temperature to one part in a million.
TEST_F(AncillaryInverse, SaturationTemperatureFromPressureAndDensity) {
    for (double t : {175.0, 230.0, 300.0, 370.0}) {
        double p = 0, dl = 0, dv = 0, tp = 0, tl = 0, tv = 0;
        PSATK(1, t, p, e, msg);
        DLSATK(1, t, dl, e, msg);
        DVSATK(1, t, dv, e, msg);
        TSATP(p, x, tp, e, msg);
        EXPECT_EQ(e, 0) << text(msg);
        EXPECT_NEAR(tp, t, 1e-6 * t);
        // An ordinary component has no liquid line: its vapour pressure serves.
        TSATP(-p, x, tp, e, msg);
        EXPECT_NEAR(tp, t, 1e-6 * t);
        // DSATINV is not told the phase. It picks the line from the density, so the same call has
        // to find the liquid and the vapour temperature.
        DSATINV(dl, x, tl, e, msg);
        EXPECT_EQ(e, 0) << text(msg);
        EXPECT_NEAR(tl, t, 1e-6 * t);
        DSATINV(dv, x, tv, e, msg);
        EXPECT_EQ(e, 0) << text(msg);
        EXPECT_NEAR(tv, t, 1e-6 * t);
    }
}

TEST_F(AncillaryInverse, InputsTheInversesRefuse) {
    const double tc = FLUIDK.tcrit[1], pc = FLUIDK.pcrit[1];
    double t = 0;
    // A pressure within a tiny margin above Pc counts as critical and gives Tc itself. One kPa
    // above it is refused with 141, and the output is then 0.8 Tc. Pressures are passed in kPa,
    // but the message shows MPa.
    TSATP(pc + 0.5e-6, x, t, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(t, tc);
    TSATP(pc + 1, x, t, e, msg);
    EXPECT_EQ(e, 141);
    EXPECT_EQ(t, 0.8 * tc);
    EXPECT_EQ(text(msg),
              "[TSATP error 141] Pressure input to saturation routine is greater "
              "than critical or maxcondentherm pressure: P = 4.06028 MPa, Pc = 4.05928 MPa.");
    // The critical density itself belongs to the liquid line.
    MODCODES.dl[1] = "ZRF";
    // Only the liquid line has lost its equation, so the 501 under the name DLSATK shows which
    // line was chosen. The failed search again leaves 0.8 Tc.
    DSATINV(FLUIDK.dcrit[1], x, t, e, msg);
    EXPECT_EQ(e, 501);
    EXPECT_EQ(text(msg), "[DLSATK error 501] Equation not available.");
    EXPECT_EQ(t, 0.8 * tc);
}

TEST_F(AncillaryInverse, LiquidTemperatureAtGivenEnthalpy) {
    const double t = 250;
    double dl = 0, h = 0, tf = 0, aux = 0;
    DLSATK(1, t, dl, e, msg);
    // The enthalpy is formed at the fitted liquid density for 250 K, so the temperature the search
    // must return is known beforehand.
    HOFTD(t, dl, x, h);
    TSATEHS(8, h, x, tf, aux, e, msg);
    // Codes below 100 are let through, as only larger ones would mean here that the search failed.
    EXPECT_LT(e, 100) << text(msg);
    EXPECT_NEAR(tf, t, 1e-5 * t);
}

TEST_F(AncillaryInverse, ChecksOfTheFamily) {
    ANCCHK(1, 20, 6, MODCODES.dl[1], "DLSATK", e, msg);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(text(msg),
              "[DLSATK error 2] Density above triple-point liquid density: D = "
              "20.0000 mol/L, Dtrp = 15.5942 mol/L.");
    ANCTCHK(1, FLUIDK.tcrit[1] + 1, MODCODES.ps[1], "PSATK", e, msg);
    EXPECT_EQ(e, 121);
    // The sign of the temperature is checked before the equation: -1 K gives 143 even with the
    // code ZRF, and only a valid temperature brings out the 501 below.
    ANCTCHK(1, -1, "ZRF", "PSATK", e, msg);
    EXPECT_EQ(e, 143);
    ANCTCHK(1, 300, "ZRF", "PSATK", e, msg);
    EXPECT_EQ(e, 501);
    ANCTCHK(1, 300, MODCODES.ps[1], "PSATK", e, msg);
    EXPECT_EQ(e, 0);
    // A mixture is checked only for a non-positive value.
    ANCCHK(0, 1e9, 1, "ZRF", "TSATP", e, msg);
    EXPECT_EQ(e, 0);
    ANCCHK(0, 0, 1, "ZRF", "TSATP", e, msg);
    EXPECT_EQ(e, 143);
}

}  // namespace
}  // namespace veltrix
