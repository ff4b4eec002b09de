#include "alloc.h"

#include "out.h"
#include "state.h"

namespace lum {

void allocerror(const char* message) {
  ps(message);
  lum_exit(kAllocErrorStatus);
}

}  // namespace lum
