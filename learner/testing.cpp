#include "testing.h"

#include "out.h"

namespace lum {

void testevents() {
  pf("Testing of rules is not available in this build of the learner.\n");
  lum_exit(3);
}

bool trunc(Concept*, Concept*) { return false; }

}  // namespace lum
