// Two strands over the whole current grid between two starts and two ends.
#pragma once

namespace orvik {

// Side flag: 1 even strand lengths, -1 odd, 0 free. True when both strands cover every tube
// once between the given starts and ends (which end each start reaches is the construction's
// choice). NUMBEROFTUBES and NUMBEROFROWS are as on entry when it returns.
bool build_double_strand(int s1, int e1, int s2, int e2, int side);

}  // namespace orvik

namespace orvik {

// Bounded search for the two strands (either end for either start); true when found.
bool search_double_strand(int s1, int e1, int s2, int e2, int side, long step_limit = 200000);
// Both strands from s1 and s2 cover every tube once, end at e1 and e2 (in either order) and,
// when the tube count allows it, hold tube counts of the side flag's parity.
bool double_strand_complete(int s1, int e1, int s2, int e2, int side);
// The told constructions for two starts in one column; false where none is told.
bool lay_same_column_double(int lower, int upper, int a, int b, int side);
// The told constructions for both end columns on one side of both starts.
bool lay_one_side_double(int left, int right, int a, int b, int side);

}  // namespace orvik
