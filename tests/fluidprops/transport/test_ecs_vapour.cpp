// Corresponding-states viscosity of the bundled and R-143a in the vapour, against a
// hand evaluation of the method (ecs_hand/ecs_vapour.py, which takes the equations of state and
// the reference fluids' correlations straight from the source collection): the dilute gas is
// the Chapman-Enskog value with each fluid's own Lennard-Jones parameters, and the density
// dependence comes from the conformal state, which at gas-like states keeps the critical-ratio
// defaults and elsewhere is the Newton solution of equal Z and residual Helmholtz energy.
#include <string>

#include <gtest/gtest.h>

#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

struct DiluteCase {
    const char* file;
    double t;
    double eta0;  // 0.026692 sqrt(M T) / (sigma^2 Omega22(T / eps)), uPa s
};

// M, sigma, epsilon/k: R-32 52.024, 0.4098 nm, 289.65 K (Huber et al. 2003); R-22 86.468,
// 0.4666 nm, 284.72 K and R-143a 84.041, 0.5025 nm, 267.1 K (Klein et al. 1997).
const DiluteCase kDilute[] = {
    {"R32", 150, 6.2562822100162},     {"R32", 250, 10.538052174487598},  {"R32", 400, 16.833767360760607},
    {"R22", 150, 6.274425330317261},   {"R22", 250, 10.575124609038523},  {"R22", 400, 16.86844952860109},
    {"R143A", 170, 6.251454803058602}, {"R143A", 250, 9.296431587575835}, {"R143A", 400, 14.741387737506459},
};

class EcsDilute : public TrnTest, public ::testing::WithParamInterface<DiluteCase> {};

TEST_P(EcsDilute, IsChapmanEnskogWithTheFluidsOwnParameters) {
    const DiluteCase c = GetParam();
    loadWithReference(c.file);
    PureX z;
    double eta = 0, tcx = 0;
    int ec = 0;
    std::string em;
    TRNPRP(c.t, 0, z.x, eta, tcx, ec, em);
    EXPECT_EQ(ec, 0) << em;
    EXPECT_NEAR(eta / c.eta0, 1, 1e-10) << eta;
    EXPECT_NEAR(trnParts().eta0[1] / c.eta0, 1, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Fluids, EcsDilute, ::testing::ValuesIn(kDilute), [](const auto& info) {
    return std::string(info.param.file) + "_" + std::to_string(static_cast<int>(info.param.t));
});

struct StateCase {
    const char* name;
    const char* file;
    double t, d;            // K, mol/L
    double eta0, t0, rho0;  // dilute part (uPa s); conformal state of the reference fluid
    double eta;             // uPa s
};

// Saturated vapour at three temperatures (the reference tables' states: gas-like, so the
// conformal state is the critical-ratio one, T0 = T Tc0/Tc, rho0 = D Dc0/Dc) and one compressed
// liquid (Newton solution). The reference fluids are R-134a (R-22, R-143a) and propane.
const StateCase kStates[] = {
    {"R32_vap234", "R32", 233.56268181818183, 0.09909634955976364, 9.824387449776022, 245.95379532740398,
     0.06079467540727348, 9.767976616169399},
    {"R32_vap289", "R32", 288.8962909090909, 0.6917700621920613, 12.219182295671116, 304.22299766370196,
     0.424394405790623, 12.29725328509494},
    {"R32_vap344", "R32", 344.22990000000004, 3.969535630790574, 14.561538599044082, 362.4922, 2.4352726539737852,
     18.505830334738246},
    {"R32_liq244", "R32", 244.0, 22.15365499224115, 10.277582947963197, 241.81873559633823, 12.915962998254038,
     212.35641904444358},
    {"R22_vap230", "R22", 230.35686363636364, 0.04983552674661736, 9.71981189984415, 233.42271609787196,
     0.04127078233717112, 9.608907247212928},
    {"R22_vap296", "R22", 296.1329818181818, 0.4837510278343576, 12.569608326933631, 300.074258048936,
     0.4006134715228973, 12.41024995357879},
    {"R22_vap362", "R22", 361.9091, 3.0765875115636927, 15.330675568402492, 366.7258, 2.54784451615378,
     21.71605567124721},
    {"R22_liq243", "R22", 242.5, 15.994193676633188, 10.248659018228373, 254.3512966895818, 13.31418970417475,
     311.64713013263975},
    {"R143A_vap229", "R143A", 229.10358545454545, 0.06528117356061096, 8.4993721206692, 247.88526099788479,
     0.06386317652619873, 8.3806146126988},
    {"R143A_vap292", "R143A", 291.86717090909093, 0.571523500826323, 10.875177907709782, 315.7941404276649,
     0.5591092229408897, 10.906153702270114},
    {"R143A_vap339", "R143A", 338.93986, 2.536551163163511, 12.601292648779248, 366.72579999999994, 2.4814537770287286,
     17.907148747685},
    {"R143A_liq254", "R143A", 253.5, 12.990334538397407, 9.429524388359573, 277.0313011068913, 12.611581396473905,
     171.20492977946301},
};

class EcsStates : public TrnTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(EcsStates, FollowTheConformalStateOfTheHandEvaluation) {
    const StateCase c = GetParam();
    loadWithReference(c.file);
    PureX z;
    double eta = 0, tcx = 0;
    int ec = 0;
    std::string em;
    TRNPRP(c.t, c.d, z.x, eta, tcx, ec, em);
    EXPECT_EQ(ec, 0) << em;
    // f = T / T0 and h = rho0 / D as the mapping left them.
    EXPECT_NEAR(ecsShapeF(1) / (c.t / c.t0), 1, 1e-10);
    EXPECT_NEAR(ecsShapeH(1) / (c.rho0 / c.d), 1, 1e-10);
    EXPECT_NEAR(trnParts().eta0[1] / c.eta0, 1, 1e-10);
    EXPECT_NEAR(eta / c.eta, 1, 1e-10) << eta;
}

INSTANTIATE_TEST_SUITE_P(Fluids, EcsStates, ::testing::ValuesIn(kStates),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace veltrix::testing
