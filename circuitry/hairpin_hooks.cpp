#include "hairpin_hooks.h"

#include "design.h"

namespace orvik {

namespace {
HairpinStandIn stand_in;  // stateless
}  // namespace

int HairpinStandIn::even_depth(int t) {
    const int n = PARAMS.NUMBEROFTUBES;
    if (t < 0 || t >= n) return 0;
    if (ORVIK.current[t].pred == t || has_loop(t)) return 0;
    int depth = 0;
    // This walk has no step limit of its own and relies on the loop test above to end.
    for (int c = ORVIK.current[t].pred; c >= 0 && c < n; c = ORVIK.current[c].pred) ++depth;
    return depth % 2 == 0 ? 1 : 0;
}

HairpinHooks& hairpin_hooks() { return ORVIK.hairpin ? *ORVIK.hairpin : stand_in; }
void set_hairpin_hooks(HairpinHooks* hooks) { ORVIK.hairpin = hooks; }

}  // namespace orvik
