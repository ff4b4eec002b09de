// The hold on the diagnostics file that lets a driver keep a model pass's messages until it
// knows whether the run ends on that pass.
#include <stdexcept>

#include "support/diagfile.h"

#include "simulator/sim_fixture.h"

namespace {

using namespace frimo;
using namespace simtest;

class DiagHoldTest : public DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        DIAGOPEN();
    }
    // Every record is flushed as it is written.
    std::string written() const { return diag(); }
};

// Taken records reach the file only when the driver writes them; an inner hold keeps its own;
// what is still held when a hold ends, on the way out of a stop too, is written in order.
TEST_F(DiagHoldTest, KeepsRecordsUntilTakenOrEnded) {
    const std::string first = std::string(kDiagFirstRecord) + "\n";
    std::vector<std::string> taken;
    {
        DiagHold outer;
        DIAGWRITE("outer 1");
        {
            DiagHold inner;
            DIAGWRITE("inner");
            taken = inner.take();
        }
        DIAGWRITE("outer 2");
        EXPECT_EQ(written(), first);
        EXPECT_EQ(taken, std::vector<std::string>{"inner"});
    }
    EXPECT_EQ(written(), first + "outer 1\nouter 2\n");
    try {
        DiagHold hold;
        DIAGWRITE("before the stop");
        throw std::runtime_error("stop");
    } catch (const std::runtime_error&) {
    }
    DIAGWRITE("after");
    EXPECT_EQ(written(), first + "outer 1\nouter 2\nbefore the stop\nafter\n");
}

}  // namespace
