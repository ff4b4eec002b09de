// The optimiser's random source and its draws.
#pragma once

namespace orvik {

// RANDOM_SEED 0 becomes the calendar time in seconds; then the source is seeded with it.
void seed_random();
// next value mod n; n of 0 or less draws nothing and gives 0 (a guarded modulus).
int random_below(int n);

}  // namespace orvik
