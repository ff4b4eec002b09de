#include "alloc.h"

#include "out.h"
#include "state.h"

namespace lum {

void allocerror(const char* message) {
    // What is printed so far goes out first: the message then needs no more storage than it had.
    flush_out();
    ps(message);
    lum_exit(kAllocErrorStatus);
}

}  // namespace lum
