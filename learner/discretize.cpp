#include "discretize.h"

namespace lum {

void apply_discretization() {}

}  // namespace lum
