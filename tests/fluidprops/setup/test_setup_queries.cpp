/*
 * Drives the setup queries, the GERG08 switch and the component selection through their calls,
 * then reads the outcome from the shared global state, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include "core/libstate.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

class SetupQueries : public testing::LibTest {};

TEST_F(SetupQueries, VersionAndComponentCount) {
    int code = 0;
    std::string msg;
    MIXSEL.numcomp = 3;
    // A count of -1 asks for the version, as text in msg and as a number in code, and leaves
    // numcomp at 3.
    SETUP(-1, {}, "", "", code, msg);
    EXPECT_EQ(code, 100000);
    EXPECT_EQ(std::string(rtrim(msg)), "10.0");
    EXPECT_EQ(MIXSEL.numcomp, 3);
    SETUP(-2, {}, "", "", code, msg);
    EXPECT_EQ(code, 3);
}

TEST_F(SetupQueries, GergStateMachine) {
    int code = 0;
    std::string msg;
    GERG08(1, code, msg);
    EXPECT_EQ(SETUPAREA.igerg08, 1);
    EXPECT_EQ(SETUPSTATUS.needsetup, 1);
    // Switching off from 2 must end at -1, not 0.
    SETUPAREA.igerg08 = 2;
    GERG08(0, code, msg);
    EXPECT_EQ(SETUPAREA.igerg08, -1);
    AGA8STATE.laga8 = -1;
    // Starting from 0 shows that the refused request, error 809, leaves the state unchanged.
    SETUPAREA.igerg08 = 0;
    GERG08(1, code, msg);
    EXPECT_EQ(code, 809);
    EXPECT_EQ(SETUPAREA.igerg08, 0);
}

TEST_F(SetupQueries, SelpureAndNcset) {
    MODFAM("FEQ");
    NCSET(2);
    EXPECT_EQ(MIXSEL.heos, "HMX");
    SELPURE(2);
    EXPECT_EQ(MIXSEL.ipure, 2);
    // A component the system does not hold marks the selection refused, 0 takes it back.
    SELPURE(21);
    // ipure becomes -1 while ipurebad keeps the number asked for.
    EXPECT_EQ(MIXSEL.ipure, -1);
    EXPECT_EQ(MIXSEL.ipurebad, 21);
    SELPURE(0);
    EXPECT_EQ(MIXSEL.ipure, 0);
}

}  // namespace
}  // namespace veltrix
