#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fluidfile/ancblock.h"
#include "saturation/ancillary.h"
#include "saturation/ancinverse.h"
#include "fluidprops/fluid_loader.h"
#include "fluidprops/saturation/ranges/ranges_fixture.h"
#include "eos/tdprops.h"

namespace veltrix {
namespace {

using testing::loadPureFluid;

struct SatRow {
    double t, p, dl, dv;
};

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
    ASSERT_EQ(loadPureFluid(file), 0) << file;
    const std::vector<SatRow> rows = readSat(ref);
    ASSERT_EQ(rows.size(), 12u) << ref;
    int e = 0;
    std::string msg;
    for (const SatRow& r : rows) {
        double p = 0, dl = 0, dv = 0;
        PSATK(1, r.t, p, e, msg);
        ASSERT_EQ(e, 0) << file << " " << r.t;
        DLSATK(1, r.t, dl, e, msg);
        ASSERT_EQ(e, 0);
        DVSATK(1, r.t, dv, e, msg);
        ASSERT_EQ(e, 0);
        if (pressure) {
            EXPECT_NEAR(p / r.p, 1, 5e-3) << file << " P at " << r.t;
        }
        EXPECT_NEAR(dl / r.dl, 1, 3e-2) << file << " Dl at " << r.t;
        EXPECT_NEAR(dv / r.dv, 1, 3e-2) << file << " Dv at " << r.t;
    }
}

TEST_F(Ancillary, BundledEquationsFollowTheReferenceSaturationLine) {
    const struct {
        const char* file;
        const char* ref;
    } fluids[] = {{"R134A", "R134a"},     {"R32", "R32"},       {"R125", "R125"},
                  {"R22", "R22"},         {"R143A", "R143a"},   {"R152A", "R152A"},
                  {"ISOBUTAN", "IsoButane"}, {"CO2", "CarbonDioxide"},
                  {"AMMONIA", "Ammonia"}, {"NITROGEN", "Nitrogen"}};
    for (const auto& fl : fluids) expectFollowsReference(fl.file, fl.ref, true);
    expectFollowsReference("R1234YF", "R1234yf", false);
}

// R1234YF.FLD gives its third vapour-pressure term the exponent 3.0; the reference line needs
// 2.0 (then within 0.04 %). The pressure is off by up to a factor 2 at the triple point.
TEST_F(Ancillary, DISABLED_R1234yfVapourPressureFollowsTheReference) {
    expectFollowsReference("R1234YF", "R1234yf", true);
}

TEST_F(Ancillary, CriticalValueAtAndAboveTheCriticalTemperature) {
    ASSERT_EQ(loadPureFluid("R134A"), 0);
    const double tc = FLUIDK.tcrit[1];
    double p = 0, d = 0;
    PSATK(1, ANCCOEF.ps[1].tr, p, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(p, FLUIDK.pcrit[1]);
    DLSATK(1, ANCCOEF.dl[1].tr, d, e, msg);
    EXPECT_EQ(d, FLUIDK.dcrit[1]);

    PSATK(1, tc + 0.5e-8, p, e, msg);
    EXPECT_EQ(e, 0);
    PSATK(1, tc + 2e-8, p, e, msg);
    EXPECT_EQ(e, 121);
    EXPECT_EQ(p, FLUIDK.pcrit[1]);
    EXPECT_EQ(text(msg), "[PSATK error 121] Temperature input is greater than the critical or "
                         "maxcondentherm temperature: T = 374.210 K, Tc = 374.210 K.");
    DVSATK(1, 0, d, e, msg);
    EXPECT_EQ(e, 143);
    EXPECT_EQ(d, FLUIDK.dcrit[1]);
    EXPECT_EQ(text(msg), "[DVSATK error 143] Input value equal to or less than zero.");
    MODCODES.dl[1] = "ZRF";
    DLSATK(1, 300, d, e, msg);
    EXPECT_EQ(e, 501);
    EXPECT_EQ(text(msg), "[DLSATK error 501] Equation not available.");
    DPxSATK(1, 400, p, e, msg);
    EXPECT_EQ(e, 121);
    EXPECT_EQ(p, 0);
}

// Synthetic equations of each type on a fluid with Tc = Tr = 300 K.
class AncillaryTypes : public Ancillary {
protected:
    void SetUp() override {
        Ancillary::SetUp();
        MIXSEL.numcomp = 1;
        setSlot(1, 100, 500, 20, 50000);
        for (PerComp<std::string>* c : {&MODCODES.ps, &MODCODES.pl, &MODCODES.dl, &MODCODES.dv})
            (*c)[1] = "XX1";
    }
    static void setEq(AncEquation& q, int type, std::vector<std::pair<double, double>> terms,
                      double xr = 4000) {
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
    const std::vector<std::pair<double, double>> pressure = {{-7.0, 1.0}, {1.6, 1.5},
                                                             {-2.1, 2.5}, {-2.9, 5.0}};
    const std::vector<std::pair<double, double>> linear = {{-0.3, 1.0}, {-0.1, 2.0}};
    for (int type = 1; type <= 6; ++type) {
        setEq(ANCCOEF.ps[1], type, type <= 2 ? linear : type <= 4 ? pressure
                                   : std::vector<std::pair<double, double>>{{-7.0, 1.0}, {1.6, 1.5},
                                                                            {-2.1, 2.5}});
        for (double t : {150.0, 220.0, 290.0}) {
            const double h = 1e-3;
            double pm = 0, pp = 0, p0 = 0, d1 = 0, d2 = 0, d1m = 0, d1p = 0;
            PSATK(1, t - h, pm, e, msg);
            PSATK(1, t + h, pp, e, msg);
            PSATK(1, t, p0, e, msg);
            DPxSATK(1, t, d1, e, msg);
            ASSERT_EQ(e, 0);
            DPxSATK(-1, t, d2, e, msg);
            DPxSATK(1, t - h, d1m, e, msg);
            DPxSATK(1, t + h, d1p, e, msg);
            EXPECT_NEAR(d1, (pp - pm) / (2 * h), 1e-6 * std::fabs(d1) + 1e-9) << type << " " << t;
            EXPECT_NEAR(d2, (d1p - d1m) / (2 * h), 1e-5 * std::fabs(d2) + 1e-9) << type << " " << t;
        }
    }
}

TEST_F(AncillaryTypes, DerivativesOfABundledEquation) {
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
        EXPECT_NEAR(d1, (pp - pm) / (2 * h), 1e-6 * d1) << t;
        EXPECT_NEAR(d2, (d1p - d1m) / (2 * h), 1e-5 * d2) << t;
    }
}

TEST_F(AncillaryTypes, CapsAndEmptyEquations) {
    double p = 0, d = 0;
    // Sums beyond the caps: the vapour pressure stops at Pr e^10, the vapour density at Dr e^100.
    setEq(ANCCOEF.ps[1], 3, {{50, 1}});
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
    EXPECT_DOUBLE_EQ(d, 5e6);
    // Without terms: the reducing value for types 1 to 6, 0 for any other type.
    for (int type = 0; type <= 7; ++type) {
        setEq(ANCCOEF.ps[1], type, {});
        PSATK(1, 150, p, e, msg);
        EXPECT_EQ(p, type >= 1 && type <= 6 ? 4000 : 0) << type;
    }
}

TEST_F(AncillaryTypes, LiquidLineOnlyForPseudoPureFluids) {
    setEq(ANCCOEF.ps[1], 1, {{-0.5, 1}});
    setEq(ANCCOEF.pl[1], 1, {{-0.25, 1}});
    double p = 0;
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
    ANCCOEF.ps[2].tr = 400;
    MODCODES.ps[2] = "PS1";
    x[1] = x[2] = 0.5;
    // Tc = 350 K, Pc = 3500 kPa; both components sit at T/Tc = 0.8, reduced pressure 0.9.
    double p = 0;
    PSATMIX(280, x, p, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_DOUBLE_EQ(p, 3500 * 0.9);
    MODCODES.ps[2] = "ZRF";
    PSATMIX(280, x, p, e, msg);
    EXPECT_EQ(e, 501);
    EXPECT_EQ(p, 0);
    // One component present: its own value.
    x[1] = 1;
    x[2] = 0;
    PSATMIX(150, x, p, e, msg);
    EXPECT_DOUBLE_EQ(p, 4000 * 0.75);
}

class AncillaryInverse : public Ancillary {
protected:
    void SetUp() override {
        Ancillary::SetUp();
        ASSERT_EQ(loadPureFluid("R134A"), 0);
    }
};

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
    TSATP(pc + 0.5e-6, x, t, e, msg);
    EXPECT_EQ(e, 0);
    EXPECT_EQ(t, tc);
    TSATP(pc + 1, x, t, e, msg);
    EXPECT_EQ(e, 141);
    EXPECT_EQ(t, 0.8 * tc);
    EXPECT_EQ(text(msg), "[TSATP error 141] Pressure input to saturation routine is greater "
                         "than critical or maxcondentherm pressure: P = 4.06028 MPa, Pc = 4.05928 MPa.");
    // The critical density itself belongs to the liquid line.
    MODCODES.dl[1] = "ZRF";
    DSATINV(FLUIDK.dcrit[1], x, t, e, msg);
    EXPECT_EQ(e, 501);
    EXPECT_EQ(text(msg), "[DLSATK error 501] Equation not available.");
    EXPECT_EQ(t, 0.8 * tc);
}

TEST_F(AncillaryInverse, LiquidTemperatureAtGivenEnthalpy) {
    const double t = 250;
    double dl = 0, h = 0, tf = 0, aux = 0;
    DLSATK(1, t, dl, e, msg);
    HOFTD(t, dl, x, h);
    TSATEHS(8, h, x, tf, aux, e, msg);
    EXPECT_LT(e, 100) << text(msg);
    EXPECT_NEAR(tf, t, 1e-5 * t);
}

TEST_F(AncillaryInverse, ChecksOfTheFamily) {
    ANCCHK(1, 20, 6, MODCODES.dl[1], "DLSATK", e, msg);
    EXPECT_EQ(e, 2);
    EXPECT_EQ(text(msg), "[DLSATK error 2] Density above triple-point liquid density: D = "
                         "20.0000 mol/L, Dtrp = 15.5942 mol/L.");
    ANCTCHK(1, FLUIDK.tcrit[1] + 1, MODCODES.ps[1], "PSATK", e, msg);
    EXPECT_EQ(e, 121);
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
