// The learner's input: the head written once per run, the example designs labelled from the
// population's fitness, and the rules of the previous learner run fed back.
#pragma once

#include <cstdio>
#include <string>

namespace orvik {

struct RunArea;

inline constexpr const char* kLearnerHead = "head.lum";
inline constexpr const char* kLearnerInput = "orviklum.in";
inline constexpr const char* kLearnerOutput = "orviklum.out";

// The head's text for the current tube count and mode.
std::string learner_head_text();
void write_learner_head();
// Appends the examples and the previous rules; 1 when the fitness has no spread (nothing
// written), else 0. Sets the propagated count and moves the good designs to the front.
int write_learner_examples(std::FILE* file, RunArea& run);
// The same examples (and the previous rules) as text; 0 when made, 1 when the population
// gives no two classes.
int learner_examples_text(std::string& out, RunArea& run);
// Copies the head to the learner input and appends the examples: 0 when prepared.
int prepare_learner_input(RunArea& run);
// Runs the learner on the prepared input; its old output goes first, so that a learner that
// fails can never hand over the previous run's rules.
// Runs the learner on the learner input; a learner that is missing, cannot start or crashes
// ends the run (RunStop).
void run_learner(RunArea& run);
// Says once, on the console and in the trace log, that the learner was stopped after its time
// limit in each of its runs: at its third such run, or at the end when it ran fewer times.
void say_learner_stops(RunArea& run);
// Ends the run (RunStop) when the learner is not beside the optimiser: checked at start, since
// the first learning generation may come hours later.
void require_learner();

}  // namespace orvik
