// A learning generation: the learner's rules for the good designs guide the new members.
#pragma once

namespace orvik {

struct RunArea;

// Runs the learner on the prepared input, builds the members from the propagated count on and
// evaluates them; the mean fitness, 0 when the learner gave no usable rule.
double learning_generation(int generation, RunArea& run);
// Evaluates members from the propagated count on (the others are carried over); the mean.
double evaluate_learning_generation(int generation, RunArea& run);

}  // namespace orvik
