/*
 * Seeds the shared random source and reduces its draws to a range.
 */
#include "random.h"

#include <ctime>

#include "orvik_state.h"

namespace orvik {

void seed_random() {
    // The clock value is stored back, so the parameters hold the seed actually used.
    if (PARAMS.RANDOM_SEED == 0) PARAMS.RANDOM_SEED = static_cast<int>(static_cast<std::uint32_t>(std::time(nullptr)));
    ORVIK.random.seed(static_cast<std::uint32_t>(PARAMS.RANDOM_SEED));
}

int random_below(int n) {
    if (n <= 0) return 0;
    return ORVIK.random.next() % n;
}

}  // namespace orvik
