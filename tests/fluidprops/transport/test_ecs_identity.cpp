// A fluid mapped onto itself: the conformal state is the state itself (f = h = 1), and the
// corresponding-states values are the reference fluid's own transport values.
#include <cmath>

#include <gtest/gtest.h>

#include "transport/etapure.h"
#include "transport/tcxpure.h"

#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

struct State {
    const char* name;
    double t, d;
};

class SelfMapping : public TrnTest, public ::testing::WithParamInterface<State> {};

TEST_P(SelfMapping, GivesUnitRatiosAndTheReferenceValues) {
    const State st = GetParam();
    loadSelfReferenced(false);
    PureX c;

    double etaRef = 0, tcxRef = 0;
    int ec = 0;
    std::string em;
    ETAKSUM(kMaxSlot, st.t, st.d, etaRef, ec, em);
    ASSERT_EQ(ec, 0) << em;
    TCXKSUM(kMaxSlot, st.t, st.d, tcxRef, ec, em);
    ASSERT_EQ(ec, 0) << em;

    double eta = 0, tcx = 0;
    TRNECS(st.t, st.d, c.x, eta, tcx, ec, em);
    EXPECT_EQ(ec, 0) << em;
    EXPECT_NEAR(ecsShapeF(1), 1, 1e-12);
    EXPECT_NEAR(ecsShapeH(1), 1, 1e-12);
    EXPECT_NEAR(eta / etaRef, 1, 1e-10) << eta << " vs " << etaRef;
    EXPECT_NEAR(tcx / tcxRef, 1, 1e-10) << tcx << " vs " << tcxRef;
    // The parts add up and the reference's dilute part is the component's.
    EXPECT_NEAR(trnParts().eta0[1] + trnParts().etar[1], eta, 1e-12 * eta);
    EXPECT_NEAR(trnParts().tcx0[1] + trnParts().tcxr[1] + trnParts().tcxc[1], tcx, 1e-12 * tcx);

    // The driver takes the same path for a fluid whose models are corresponding states.
    double eta2 = 0, tcx2 = 0;
    TRNPRP(st.t, st.d, c.x, eta2, tcx2, ec, em);
    EXPECT_EQ(ec, 0) << em;
    EXPECT_DOUBLE_EQ(eta2, eta);
    EXPECT_DOUBLE_EQ(tcx2, tcx);
}

INSTANTIATE_TEST_SUITE_P(States, SelfMapping,
                         ::testing::Values(State{"liquid", 250, 13.0}, State{"vapour", 300, 0.1},
                                           State{"dense_supercritical", 400, 6.0}, State{"dilute", 330, 0.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrnTest, ConformalStateOfTheSelfMappingIsTheStateItself) {
    loadSelfReferenced(false);
    PureX c;
    double eta = 0, tcx = 0;
    int ec = 0;
    std::string em;
    TRNECS(260, 12.5, c.x, eta, tcx, ec, em);
    EXPECT_NEAR(lastConformalT0(), 260, 1e-9);
    EXPECT_NEAR(lastConformalRho0(), 12.5, 1e-9);
}

}  // namespace
}  // namespace veltrix::testing
