// More than two strands, built band by band over the columns of the grid.
#pragma once

#include <vector>

namespace orvik {

// 1 when the count strands from starts to ends cover every tube; 0 on failure.
int build_multi_strand(std::vector<int>& starts, std::vector<int>& ends, int count, int repair, int side);

}  // namespace orvik
