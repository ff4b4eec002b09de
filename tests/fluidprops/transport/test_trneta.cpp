// The viscosity alone: TRNETA gives TRNPRP's viscosity bit for bit, for blends and pure fluids
// by their own models and by corresponding states, and its code leaves out what only the
// conductivity had to say.
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {
namespace {

struct Case {
    const char* name;
    std::vector<std::string> fluids;
    std::vector<double> z;
    double t, d;
    int codeBoth, codeEta;  // TRNPRP's code, TRNETA's
};

const std::vector<double> kR410a = {0.697615, 0.302385};
const std::vector<double> kR407c = {0.38110941995399333, 0.17955888866201603, 0.4393316913839906};

const Case kCases[] = {
    {"R410A bubble liquid", {"R32", "R125"}, kR410a, 280.3, 15.71, 0, 0},
    {"R410A dew vapour", {"R32", "R125"}, kR410a, 280.4, 0.5306, 0, 0},
    {"R410A near its critical point", {"R32", "R125"}, kR410a, 345, 6.5, 0, 0},
    {"R407C bubble liquid", {"R32", "R125", "R134A"}, kR407c, 291.8, 13.5, 0, 0},
    {"R32 by corresponding states", {"R32"}, {1.0}, 280, 15, 0, 0},
    {"R134A by its own models", {"R134A"}, {1.0}, 250, 13, 0, 0},
    // Both ranges exceeded: the viscosity's own message.
    {"R125 above both density limits", {"R125"}, {1.0}, 200, 17, 74, 75},
    // Inside the dome the conductivity fails; the viscosity does not.
    {"R134A conductivity not formed", {"R134A"}, {1.0}, 250, 8, 561, 0},
    {"R134A viscosity not formed", {"R134A"}, {1.0}, 400, 15.7, 561, 561},
};

class ViscosityAlone : public InDataFolderTest, public ::testing::WithParamInterface<Case> {};

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_P(ViscosityAlone, IsTheViscosityOfBoth) {
    const Case& c = GetParam();
    int code = 0;
    std::string msg;
    setupNamed(c.fluids, code, msg);
    ASSERT_LE(code, 0) << msg;
    double x[kMaxComp + 1] = {};
    for (std::size_t i = 0; i < c.z.size(); ++i) x[i + 1] = c.z[i];

    // Each from emptied caches: a held neighbouring state would otherwise stand in for the
    // state asked.
    CLRSTATE(0);
    double eta = 0, tcx = 0;
    int ec = 0;
    std::string em;
    TRNPRP(c.t, c.d, x, eta, tcx, ec, em);
    EXPECT_EQ(ec, c.codeBoth) << em;

    CLRSTATE(0);
    double eta1 = 0;
    int ec1 = 0;
    std::string em1;
    TRNETA(c.t, c.d, x, eta1, ec1, em1);
    EXPECT_EQ(ec1, c.codeEta) << em1;
    EXPECT_EQ(em1.size(), 255u);
    EXPECT_TRUE(sameBits(eta1, eta)) << eta1 << " " << eta;
    if (c.codeEta == 75) {
        EXPECT_EQ(em1.rfind("[TRNPRP error 75] Inputs to the viscosity correlation are out of range", 0), 0u) << em1;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ViscosityAlone, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string s = info.param.name;
    for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return s;
});

TEST_F(InDataFolderTest, ViscosityAloneRefusesWhatTrnprpRefuses) {
    int code = 0;
    std::string msg;
    setupNamed({"R32", "R125"}, code, msg);
    ASSERT_LE(code, 0) << msg;
    double x[kMaxComp + 1] = {0, 0.7, 0.3};
    double eta = 0, tcx = 0, eta1 = 0;
    int ec = 0, ec1 = 0;
    std::string em, em1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    TRNPRP(nan, 5, x, eta, tcx, ec, em);
    TRNETA(nan, 5, x, eta1, ec1, em1);
    EXPECT_EQ(ec1, 941);
    EXPECT_EQ(em1.rfind("[TRNETA error 941] Input is not a finite number: T = NaN", 0), 0u) << em1;
    EXPECT_EQ(eta1, eta);
    TRNETA(0, 5, x, eta1, ec1, em1);
    EXPECT_EQ(ec1, 942) << em1;
}

}  // namespace
}  // namespace veltrix::testing
