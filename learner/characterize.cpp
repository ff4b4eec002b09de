#include "characterize.h"

#include "out.h"

namespace lum {

void uniclass(Concept*) {
  pf("Single-class characterization is not available in this build of the learner.\n");
  lum_exit(3);
}

}  // namespace lum
