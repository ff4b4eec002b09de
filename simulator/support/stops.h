// The ways a run of the simulator ends, each with its exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace frimo {

// Exit statuses a caller or script can tell apart. The optimiser scores a design by the quiet
// build's capacity file, not by the status.
enum class Ending : int {
    Completed = 0,     // converged run
    InputError = 1,    // input or data file missing, unreadable or without physical sense; fluid set-up failed
    NotConverged = 2,  // the run went to its end but did not meet its targets
    RunFailed = 3,     // stopped where the model cannot go on (negative pressure, NaN, critical pressure, ...)
};

constexpr int exitStatus(Ending e) { return static_cast<int>(e); }

// A stop of the program: thrown so that files close on the way out; the program exits with
// the status of its kind.
class Stop : public std::runtime_error {
public:
    Stop(Ending kind, const std::string& why) : std::runtime_error(why), kind_(kind) {}
    Ending kind() const { return kind_; }
    int status() const { return exitStatus(kind_); }

private:
    Ending kind_;
};

// A refrigerant pressure below zero in the coil march. It ends the run with its messages unless
// the driver that called the coil model lowers the flow and goes on (frimohxLink()).
class PressureBelowZero : public Stop {
public:
    PressureBelowZero() : Stop(Ending::RunFailed, "refrigerant pressure below zero") {}
};

}  // namespace frimo
