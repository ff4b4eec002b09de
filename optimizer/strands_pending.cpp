// Double and multi-strand constructions are not built yet: they answer failure, so that an
// instantiation of those kinds reports 0 instead of a partial design.
#include "double_strand.h"
#include "multi_strand.h"

namespace orvik {

bool build_double_strand(int, int, int, int, int) { return false; }
int build_multi_strand(std::vector<int>&, std::vector<int>&, int, int, int) { return 0; }

}  // namespace orvik
