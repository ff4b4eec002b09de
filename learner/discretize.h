// Discretization of continuous attributes into intervals by chi-square merging.
#pragma once

#include <vector>

#include "state.h"

namespace lum {

// Cut points of one attribute's training values (K classes, N training examples).
std::vector<double> discretize(const std::vector<RealValue>& values, int K, int N, double scope);
float chiquantile(float s, float k);
float incgamma(float a, float x);
float loggamma(float x);

// First pass: records a continuous cell of the current training row.
void collect_real(int attr, const std::string& text);
// First pass: the row's class is known.
void collect_class(int cls);
// Gives every continuous domain without value names the intervals found for it.
void apply_discretization();
// After the first pass: the cut points of every attribute to discretize; false when none.
bool compute_cuts();

}  // namespace lum
