// The hairpin checks on the current design: depth parity, hairpin-adjacent tubes, and the
// chains of hairpin mode.
#include <cstdlib>

#include "design.h"
#include "hairpin.h"
#include "hairpin_hooks.h"

namespace orvik {

namespace {

int ntubes() { return PARAMS.NUMBEROFTUBES; }
bool in_grid(int t) { return t >= 0 && t < ntubes(); }
TUBE& cur(int t) { return ORVIK.current[t]; }

class HairpinChecks : public HairpinHooks {
public:
    int even_depth(int t) override { return orvik::even_depth(t); }
    int hairpin_chain_ok(int t, int d) override { return orvik::hairpin_chain_ok(t, d); }
};

HairpinChecks checks;

}  // namespace

int even_depth(int t) {
    // The loop tests come first because a depth counted round a ring of preds has no meaning. A
    // root has depth 0 and gives 1; its successor has depth 1 and gives 0.
    if (!in_grid(t) || cur(t).pred == t || has_loop(t)) return 0;
    int depth = 0;
    for (int c = cur(t).pred; in_grid(c) && depth <= ntubes(); c = cur(c).pred) ++depth;
    return depth % 2 == 0 ? 1 : 0;
}

// With w = 4, tubes 1 and 6 are diagonal neighbours, and the other two corners of their square are
// u = 5 and v = 2.
int hairpin_adjacent(int x, int y) {
    const int w = grid_width();
    if (!in_grid(x) || !in_grid(y) || w <= 0 || x == y) return 0;
    const int rx = x / w, cx = x % w, ry = y / w, cy = y % w;
    if (std::abs(rx - ry) > 1 || std::abs(cx - cy) >= 2) return 0;
    if (rx == ry || cx == cy) return 1;
    // A diagonal hairpin must not cross one made by the other two tubes of the square.
    const int u = ry * w + cx, v = rx * w + cy;
    auto linked = [](int p, int s) { return cur(s).pred == p && cur(p).succ == s; };
    // The other diagonal blocks this one only when it leaves an even-depth tube, as those are the
    // links held to the hairpin rule.
    if (linked(u, v)) return even_depth(u) ? 0 : 1;
    if (linked(v, u)) return even_depth(v) ? 0 : 1;
    return 1;
}

// Each link leaving an even-depth tube must be the only one and reach an adjacent tube. Odd-depth
// tubes may branch: the loop follows the first successor and each sibling gets a recursive call. A
// walk still going after n steps is a loop and fails.
int hairpin_chain_ok(int t, int d) {
    if (d > 100 || !in_grid(t)) return 0;
    const int n = ntubes();
    for (int k = 0; k < n; ++k) {
        const int s = cur(t).succ;
        if (s == t) return 0;
        if (!in_grid(s) || cur(t).nsucc == 0) return 1;
        if (even_depth(t)) {
            if (cur(t).nsucc > 1 || !hairpin_adjacent(t, s)) return 0;
        } else if (cur(t).nsucc > 1) {
            int e = cur(s).sibling;
            for (int j = 0; in_grid(e) && j < n; ++j, e = cur(e).sibling)
                if (!hairpin_chain_ok(e, d + 1)) return 0;
        }
        t = s;
    }
    return 0;
}

// Tests every second link: in the chain 0, 1, 2, 3 it looks at 0-1 and 2-3 but not at 1-2.
int chain_adjacent(int t) {
    const int n = ntubes();
    for (int k = 0; in_grid(t) && k <= n; ++k) {
        const int s = cur(t).succ;
        if (!in_grid(s)) return 1;
        if (!hairpin_adjacent(t, s)) return 0;
        t = cur(s).succ;
    }
    return in_grid(t) ? 0 : 1;
}

void install_hairpin_checks() { set_hairpin_hooks(&checks); }

}  // namespace orvik
