// Discretization of continuous attributes into intervals.
#pragma once

namespace lum {

// Gives every continuous domain without value names the intervals found for it.
void apply_discretization();

}  // namespace lum
