// The checks around the transport driver: model availability, the range gate with its soft
// and hard limits, the merging of the step errors and the rejection of unusable values.
#include <functional>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "core/libflags.h"

#include "eos/tdprops.h"

#include "transport/etapure.h"
#include "transport/tcxpure.h"

#include "fluidprops/transport/trn_support.h"

namespace veltrix::testing {
namespace {

enum class Src { Own, Ecs, None };  // where a property comes from

// One row of the driver table: the setup bends the loaded R-134a state, t and d ask for a point,
// and the rest is what TRNPRP must answer. The name also becomes the test's name, so it keeps to
// letters, digits and underscores.
struct Case {
    const char* name;
    std::function<void()> setup;  // applied to R-134a with its own models (tmax 400 K viscosity)
    double t, d;
    int code;
    const char* text;  // the start of errmsg
    Src eta, tcx;
};

// Runs TRNPRP on one row, then calls the routines for the possible sources directly and compares,
// so a row states where a value comes from and not its number.
class DriverChecks : public TrnTest, public ::testing::WithParamInterface<Case> {};

TEST_P(DriverChecks, CodeTextAndSources) {
    const Case& c = GetParam();
    loadSelfReferenced(true);
    // The setup has to follow the load, which resets the transport areas and writes the models and
    // limits that the setup changes.
    c.setup();
    PureX z;
    double eta = 0, tcx = 0;
    int ec = 0;
    std::string em;
    TRNPRP(c.t, c.d, z.x, eta, tcx, ec, em);
    EXPECT_EQ(ec, c.code) << em;
    // With position 0, rfind tests only the start of the message. The text " " therefore just asks
    // for a message that begins blank, as it does when the code is 0.
    EXPECT_EQ(em.rfind(c.text, 0), 0u) << em;
    EXPECT_EQ(em.size(), 255u);

    // The values the driver should have taken, computed without it.
    int e2 = 0;
    // e2 and m2 are overwritten by each call and not checked, because some rows break one of these
    // routines on purpose.
    std::string m2;
    double etaOwn = 0, tcxOwn = 0, etaEcs = 0, tcxEcs = 0;
    ETAKSUM(1, c.t, c.d, etaOwn, e2, m2);
    TCXKSUM(1, c.t, c.d, tcxOwn, e2, m2);
    TRNECS(c.t, c.d, z.x, etaEcs, tcxEcs, e2, m2);
    auto expected = [](Src s, double own, double ecs) {
        return s == Src::Own ? own : s == Src::Ecs ? ecs : kNotComputed;
    };
    EXPECT_DOUBLE_EQ(eta, expected(c.eta, etaOwn, etaEcs));
    EXPECT_DOUBLE_EQ(tcx, expected(c.tcx, tcxOwn, tcxEcs));
}

void nothing() {}
// Gives the conductivity the viscosity's limit of 400 K. At 700 K both are beyond 1.5 x 400 = 600
// K with identical range texts, which the message must then carry once.
void sameLimits() { TRNLIMS.tcx[1] = TRNLIMS.eta[1]; }
// With 450 K for the conductivity the hard limits are 600 K and 675 K. A state at 700 K breaks
// both, but the texts differ in Tmax, so both have to appear.
void otherLimits() { setLimits(TRNLIMS.tcx[1], 170, 450, 16, 70000); }
// Covers two spellings of a missing model, the code NUL and a blank code.
void noModels() {
    MODCODES.eta[1] = "NUL";
    MODCODES.tcx[1] = "   ";
}
// Only the two residual coefficients are scaled; the dilute and initial-density parts stay as they
// were. The row's 250 K and 13 mol/L lie inside the limits, so the 561 comes from the size of the
// value and not from the range gate, and the conductivity is still delivered.
void hugeViscosity() { setViscosityModel(1, 1e8); }
// A zero molar mass in slot 41 is enough to make the reference count as not loaded. The component
// is switched to corresponding states first, so that it needs that reference.
void noReference() {
    setEcsComponent(1);
    FLUIDK.wmas[kMaxSlot] = 0;
}
// The reference fluid's viscosity fails while corresponding states supply the conductivity.
void ecsStepFails() {
    // The component keeps its own viscosity model, so its viscosity is still expected from there.
    // The conductivity from corresponding states is also kept, although the step reports an error.
    MODCODES.tcx[1] = "ECS";
    MODCODES.eta[kMaxSlot] = "NUL";
}
void noConductivityModel() { MODCODES.tcx[1] = "NUL"; }
// The reference keeps its viscosity model, so the viscosity from corresponding states is still
// delivered and only the conductivity is left uncomputed.
void referenceWithoutConductivity() {
    setEcsComponent(1);
    MODCODES.tcx[kMaxSlot] = "NUL";
}
// A code that is neither NUL nor known gives 502, where a missing model gives 501.
void unknownConductivityModel() { MODCODES.tcx[1] = "TC9"; }

// The temperature rows follow from the viscosity's upper limit of 400 K. At 410 K it is exceeded
// but 1.5 x 400 = 600 K is not, so the own value stays with warning -75; at 610 K the hard limit
// is passed, and corresponding states supply the viscosity with error 75. The conductivity's limit
// of 700 K leaves it unaffected in both rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriverChecks,
    ::testing::Values(Case{"inside", nothing, 300, 12, 0, " ", Src::Own, Src::Own},
                      Case{"soft_viscosity_limit", nothing, 410, 1, -75,
                           "[TRNPRP warning -75] Inputs to the viscosity correlation are out of range - results "
                           "may be in error; Temperature above upper limit: T = 410",
                           Src::Own, Src::Own},
                      Case{"hard_viscosity_limit", nothing, 610, 1, 75,
                           "[TRNPRP error 75] Inputs to the viscosity correlation are out of range - results may "
                           "be in error; Temperature above 1.5x(upper limit): T = 610",
                           Src::Ecs, Src::Own},
                      Case{"both_hard_same_text_once", sameLimits, 700, 1, 74,
                           "[TRNPRP error 74] Inputs to the viscosity and thermal conductivity correlations are "
                           "out of range. Temperature above 1.5x(upper limit): T = 700.000 K, Tmax = 400.000 K.     ",
                           Src::Ecs, Src::Ecs},
                      Case{"both_hard_two_texts", otherLimits, 700, 1, 74,
                           "[TRNPRP error 74] Inputs to the viscosity and thermal conductivity correlations are "
                           "out of range. Temperature above 1.5x(upper limit): T = 700.000 K, Tmax = 400.000 K. "
                           "Temperature above 1.5x(upper limit): T = 700.000 K, Tmax = 450.000 K.",
                           Src::Ecs, Src::Ecs},
                      Case{"zero_density_has_no_range_error", nothing, 700, 0, 0, " ", Src::Own, Src::Own},
                      Case{"no_models", noModels, 300, 1, 540,
                           "[TRNPRP error 540] Transport equations are not available for one or more of the "
                           "fluids.",
                           Src::None, Src::None},
                      Case{"value_above_1e6", hugeViscosity, 250, 13, 561,
                           "[TRNPRP error 561] Pure fluid correlation produced an erroneous value for either "
                           "viscosity or thermal conductivity.",
                           Src::None, Src::Own},
                      Case{"empty_reference_slot", noReference, 300, 1, 512,
                           "[TRNPRP error 512] Pure fluid correlation for the reference fluid was not loaded, "
                           "transport properties will not be calculated.",
                           Src::None, Src::None},
                      Case{"ecs_error_passed_on", ecsStepFails, 300, 1, 510,
                           "[TRNPRP warning -510] Pure fluid correlation out of range; attempted to use ECS "
                           "method, it generated error: [ETAKR error 502] Unknown model specified: NUL",
                           Src::Own, Src::Ecs},
                      // A slot without a conductivity model must not report its enhancement alone (0) as
                      // its conductivity, and says that it has none, at any density (it has no range
                      // that corresponding states could stand in for).
                      Case{"no_conductivity_model_at_zero_density", noConductivityModel, 300, 0, 501,
                           "[TCXKSUM error 501] Equation not available: ", Src::Own, Src::None},
                      Case{"no_conductivity_model_in_the_gas", noConductivityModel, 300, 1, 501,
                           "[TCXKSUM error 501] Equation not available: ", Src::Own, Src::None},
                      Case{"unknown_conductivity_model", unknownConductivityModel, 300, 0, 502,
                           "[TCXKSUM error 502] Unknown model specified: TC9", Src::Own, Src::None},
                      // Nor may corresponding states pass off the dilute part alone.
                      Case{"reference_without_conductivity_model", referenceWithoutConductivity, 300, 1, 510,
                           "[TRNPRP warning -510] Pure fluid correlation out of range; attempted to use ECS "
                           "method, it generated error: [TCXKB error 502] Unknown model specified: NUL",
                           Src::Ecs, Src::None}),
    [](const auto& info) { return std::string(info.param.name); });

// States without transport properties are refused before any model check, naming the input.
TEST_F(TrnTest, NoStateBelowZeroTemperatureOrDensityIsChecked) {
    loadSelfReferenced(true);
    noModels();  // would give 540 if any check ran
    PureX z;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double t, d;
        int code;
        const char* head;
    } cases[] = {
        {0, 1, 942, "[TRNPRP error 942] Input T must be above zero: T = 0 K."},
        {300, -1, 2, "[TRNPRP error 2] Density below zero"},
        {nan, 1, 941, "[TRNPRP error 941] Input is not a finite number: T = NaN."},
        {300, -std::numeric_limits<double>::infinity(), 941,
         "[TRNPRP error 941] Input is not a finite number: D = -inf."},
    };
    // The row with minus infinity as density expects 941 and not 2, so the test for finite input
    // has to come before the test for a density below zero.
    for (const Case& c : cases) {
        double eta = 0, tcx = 0;
        // Starts at a code that no row expects, so a driver that left it untouched would fail.
        int ec = 5;
        std::string em;
        TRNPRP(c.t, c.d, z.x, eta, tcx, ec, em);
        EXPECT_EQ(ec, c.code) << c.t << " K " << c.d << " mol/L";
        EXPECT_EQ(em.rfind(c.head, 0), 0u) << em;
        EXPECT_EQ(eta, kNotComputed);
        EXPECT_EQ(tcx, kNotComputed);
    }
}

// At 610 K and 1 mol/L the gate would normally replace the viscosity with the corresponding-states
// value, as in the hard_viscosity_limit row. With the flag at -777 the component's own model must
// answer instead.
TEST_F(TrnTest, TrnflagOffDisablesTheRangeGateAndIsKept) {
    loadSelfReferenced(true);
    int v = 0, ec = 0;
    std::string em;
    FLAGS("TRNFLAG", -777, v, ec, em);
    PureX z;
    double eta = 0, tcx = 0;
    TRNPRP(610, 1, z.x, eta, tcx, ec, em);
    double etaOwn = 0;
    int e2 = 0;
    ETAKSUM(1, 610, 1, etaOwn, e2, em);
    EXPECT_DOUBLE_EQ(eta, etaOwn);  // the gate let the own model through
    // The call must leave this setting in place, so that it also holds for later calls.
    EXPECT_EQ(LIBFLAGS.itrnflag, -777);
    // Written straight into the shared area, past FLAGS. An ordinary call then has to bring this
    // value back to 0, unlike -777, which is kept.
    LIBFLAGS.itrnflag = 12;
    TRNPRP(300, 12, z.x, eta, tcx, ec, em);
    EXPECT_EQ(LIBFLAGS.itrnflag, 0);
}

}  // namespace
}  // namespace veltrix::testing
