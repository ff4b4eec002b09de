// Linking primitives of design construction: they write pred and succ of the current design.
#pragma once

namespace orvik {

// x after y: x.pred = y, y.succ = x; a side outside 0..N-1 is left alone. May throw TB.
void link_tubes(int a, int b);
// Takes t out of its chain and puts it between a and b (b = a's successor or -1).
void move_tube_between(int a, int b, int t);
// A chain from a to b over every tube of their rectangle, rows w tubes wide.
void route_between(int a, int b, int w);

}  // namespace orvik
