// The start-up's hairpin and user-designation step: the hairpin orientation, the pair grid's
// tube and row counts, and the user lists in the numbering of the designs.
#pragma once

#include <vector>

namespace orvik {

// The orientation for a grid of width w0 and r rows: the seed file's answer (1 or 2, else -1),
// then the grid's own choice; draw() is asked once, only when both a row and a cross-row
// pairing would do. A choice whose pair grid does not hold falls back to one that does
// (0, then 2, then 1); -1 when none does.
int choose_hairpin_orientation(int w0, int r, int seed_answer, int (*draw)());
// Runs the step; 0, or the exit code 1 after the clash message.
int hairpin_and_user_setup();

}  // namespace orvik
