#include "core/unittables.h"

#include "fluidprops/setup/setup_fixture.h"

namespace veltrix {
namespace {

using testing::SetupTest;

// The first setup fills the unit tables; a later one keeps a user unit system.
TEST_F(SetupTest, FirstSetupFillsUnitTablesLaterOnesKeepThem) {
    ASSERT_EQ(unitCode(0, 1), 0);
    ASSERT_EQ(setup({"R134A"}, "DEF"), 0) << msg();
    EXPECT_EQ(unitCode(0, 1), 101);
    EXPECT_EQ(UNITTABLES.DIMCODES[1], 1);

    UNITTABLES.UNITCODES[11 * kUnitKinds + 0] = 104;  // USER set to Fahrenheit
    ASSERT_EQ(setup({"PROPANE"}, "DEF"), 0) << msg();
    EXPECT_EQ(unitCode(11, 1), 104);
}

}  // namespace
}  // namespace veltrix
