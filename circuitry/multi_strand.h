// More than two strands, built band by band over the columns of the grid, or grown from both
// ends of every strand when no column separates them.
#pragma once

#include <vector>

namespace orvik {

// 1 when the count strands cover every tube of the current grid (each start with pred -1,
// each end with succ -1); 0 on failure. NUMBEROFTUBES is as on entry when it returns.
int build_multi_strand(std::vector<int>& starts, std::vector<int>& ends, int count, int repair, int side);
// The free (mark 0) tube nearest to t, a random one among equally near ones; -1 when none.
int select_extend(int t);
double real_abs(double x);
// Walks a strand back from the pred of its end tube: fills its interior tubes (from the end
// side) and returns its length, or -1 when the walk meets a cycle. A walk longer than the tube
// count is stopped there; with report set it says so on the console.
int strand_interior(int end, std::vector<int>& interior, bool report = false);

}  // namespace orvik
