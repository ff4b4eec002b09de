// Two strands over the whole current grid between two starts and two ends.
#pragma once

namespace orvik {

// Side flag: 1 even strand lengths, -1 odd, 0 free. True when both strands cover every tube
// once between the given starts and ends (which end each start reaches is the construction's
// choice). NUMBEROFTUBES and NUMBEROFROWS are as on entry when it returns.
bool build_double_strand(int s1, int e1, int s2, int e2, int side);

}  // namespace orvik
