// The multi-strand construction is not built yet: it answers failure, so that an
// instantiation of that kind reports 0 instead of a partial design.
#include "multi_strand.h"

namespace orvik {

int build_multi_strand(std::vector<int>&, std::vector<int>&, int, int, int) { return 0; }

}  // namespace orvik
