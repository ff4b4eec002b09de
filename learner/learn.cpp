#include "learn.h"

#include "out.h"

namespace lum {

void learnrun(Concept*) {
  // Rule learning is not built yet; saying so beats printing an empty rule set.
  pf("Rule learning is not available in this build of the learner.\n");
  lum_exit(3);
}

}  // namespace lum
