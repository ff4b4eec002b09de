/*
 * Fits designs to the inlet and outlet tubes the user has listed, and checks the result. The
 * impose functions exchange tubes within the tree by editing pred links alone, then call relink,
 * because successors and the leaf tests read succ, sibling and nsucc. Inlets and outlets are
 * imposed on ORVIK.work, the later outlet correction acts on ORVIK.expanded, and the checks read
 * ORVIK.current. Lists in PARAMS are bounded by a count or ended by -1.
 */
#include "user_ends.h"

#include <cstdlib>

#include "design.h"
#include "hairpin.h"
#include "random.h"

namespace orvik {

namespace {

bool on_list(const TubeList& list, int count, int t) {
    for (int k = 0; k < count && k < kMaxTubes; ++k)
        if (list[k] == t) return true;
    return false;
}

bool neighbours(int a, int b) {
    const int w = grid_width();
    if (w <= 0) return false;
    // Covers the eight surrounding tubes and the tube itself.
    return std::abs(a / w - b / w) <= 1 && std::abs(a % w - b % w) <= 1;
}

// Successors of t in d, from its succ and sibling chain.
std::vector<int> successors(const TubeArray& d, int t, int n) {
    std::vector<int> s;
    // k stops a sibling chain that runs in a circle.
    for (int e = d[t].succ, k = 0; e >= 0 && e < n && k < n; e = d[e].sibling, ++k) s.push_back(e);
    return s;
}

// The tube taken for `wrong` from the free ones: the first neighbour in list order, else a
// random one; it leaves the free list (the last entry takes its place).
int take_free(std::vector<int>& free, int wrong) {
    std::size_t at = free.size();
    for (std::size_t k = 0; k < free.size() && at == free.size(); ++k)
        if (neighbours(free[k], wrong)) at = k;
    // The list must not be empty here; both callers test that in their loop condition.
    if (at == free.size()) at = static_cast<std::size_t>(random_below(static_cast<int>(free.size())));
    const int u = free[at];
    free[at] = free.back();
    free.pop_back();
    return u;
}

}  // namespace

// Translates the inlets to pairs, keeping one entry per pair. When two inlets fall into the same
// pair, the second goes to clashes under its tube number. The result counts the entries read, so
// those two give 2 with one pair written.
int map_user_inlets(TubeList& out, const TubeList& in, int orientation, int W0, std::vector<int>& clashes) {
    out.fill(-1);
    clashes.clear();
    int read = 0, written = 0;
    for (; read < kMaxTubes && in[read] != -1; ++read) {
        const int t = in[read];
        const int p = tube_to_pair(t, orientation, W0);
        if (on_list(out, written, p))
            clashes.push_back(t);
        else
            out[written++] = p;
    }
    return read;
}

// 0 when the pair's first tube is a listed inlet, 1 for its second, -1 for neither; the earliest
// list entry decides.
int pair_inlet_end(int p) {
    const int a = pair_first_tube(p), b = pair_second_tube(p);
    for (int k = 0; k < kMaxTubes && PARAMS.USER_DESIGNED_INLETS[k] != -1; ++k) {
        if (PARAMS.USER_DESIGNED_INLETS[k] == a) return 0;
        if (PARAMS.USER_DESIGNED_INLETS[k] == b) return 1;
    }
    return -1;
}

int user_outlet_end(int t) {
    const int full = static_cast<int>(ORVIK.expanded.size());
    // A root's pred of -1 cannot match, since the loop ends at the first -1; -2 marks a tube
    // outside the design.
    const int pred = t >= 0 && t < full ? ORVIK.expanded[t].pred : -2;
    for (int k = 0; k < kMaxTubes && PARAMS.USER_DESIGNED_OUTLETS[k] != -1; ++k) {
        if (PARAMS.USER_DESIGNED_OUTLETS[k] == t) return 0;
        if (PARAMS.USER_DESIGNED_OUTLETS[k] == pred) return 1;
    }
    return -1;
}

void impose_user_inlets() {
    const ParamsArea& p = PARAMS;
    const int n = p.NUMBEROFTUBES;
    TubeArray& d = ORVIK.work;
    ORVIK.work_roots = relink(d, n);
    std::vector<int> free;
    for (int k = 0; k < p.current_inlet_count && k < kMaxTubes; ++k) {
        const int t = p.work_inlets[k];
        // Only listed inlets that are not yet roots are available for an exchange.
        if (t >= 0 && t < n && d[t].pred >= 0) free.push_back(t);
    }
    for (int o = 0; o < n && !free.empty(); ++o) {
        if (d[o].pred >= 0 || on_list(p.work_inlets, p.current_inlet_count, o)) continue;
        const int u = take_free(free, o);
        const std::vector<int> so = successors(d, o, n), su = successors(d, u, n);
        const int pu = d[u].pred;
        // Here u and o trade places: in 0 -> 1 -> 2 -> 3 with o = 0 and u = 2, the chain becomes 2
        // -> 1 -> 0 -> 3.
        if (pu != o) {
            d[u].pred = -1;
            if (!so.empty()) d[so[0]].pred = u;
            d[o].pred = pu;
            for (int s : su) d[s].pred = o;
        } else {
            // With u directly behind o, the branch above would make o its own pred. Instead 0 -> 1
            // -> 2 with u = 1 becomes 1 -> 0 -> 2.
            d[u].pred = -1;
            d[o].pred = u;
            for (int s : su) d[s].pred = o;
        }
        ORVIK.work_roots = relink(d, n);
    }
    std::vector<int> free_out;
    for (int k = 0; k < p.work_outlet_count && k < kMaxTubes; ++k) {
        const int t = p.work_outlets[k];
        // Listed outlets that still feed another tube, and so are not yet circuit ends.
        if (t >= 0 && t < n && d[t].nsucc > 0) free_out.push_back(t);
    }
    for (int w = 0; w < n && !free_out.empty(); ++w) {
        if (d[w].nsucc != 0 || on_list(p.work_outlets, p.work_outlet_count, w)) continue;
        const int v = take_free(free_out, w);
        const std::vector<int> sv = successors(d, v, n);
        const int pw = d[w].pred, pv = d[v].pred;
        // When v feeds w directly, a plain exchange would link w to itself, so v is hung behind w:
        // 0 -> 1 -> 2 with v = 1 becomes 0 -> 2 -> 1.
        if (pw == v) {
            d[w].pred = pv;
            for (int s : sv)
                if (s != w) d[s].pred = w;
            d[v].pred = w;
        } else {
            // Plain exchange: in 0 -> 1 -> 2 -> 3 with w = 3 and v = 1, the chain becomes 0 -> 3
            // -> 2 -> 1.
            d[w].pred = pv;
            for (int s : sv) d[s].pred = w;
            d[v].pred = pw;
        }
        ORVIK.work_roots = relink(d, n);
    }
}

int impose_user_outlets() {
    TubeArray& e = ORVIK.expanded;
    const int full = std::min<int>(PARAMS.full_tube_count, static_cast<int>(e.size()));
    std::vector<int> leaves;
    for (int t = 0; t < full; ++t)
        if (e[t].succ == -1) leaves.push_back(t);
    // More circuit ends than designated outlets: the design cannot meet them all; leave it.
    if (static_cast<int>(leaves.size()) > PARAMS.work_outlet_count) return static_cast<int>(leaves.size());
    for (int a : leaves) {
        // Acts only where the tube before the end is the listed one. The two are swapped, so ppp
        // -> pp -> a becomes ppp -> a -> pp, and the other successors of pp move to a.
        if (user_outlet_end(a) != 1) continue;
        const int pp = e[a].pred;
        if (pp < 0 || pp >= full) continue;
        const std::vector<int> sp = successors(e, pp, full);
        const int ppp = e[pp].pred;
        e[a].pred = ppp;
        e[pp].pred = a;
        for (int s : sp)
            if (s != a) e[s].pred = a;
        relink(e, full);
    }
    return static_cast<int>(leaves.size());
}

// Follows succ from r twice, first for a listed outlet and then for a listed inlet; both must
// occur on the path.
int chain_meets_user_ends(int r) {
    const ParamsArea& p = PARAMS;
    const int n = p.NUMBEROFTUBES;
    const TubeArray& d = ORVIK.current;
    bool outlet = false;
    int steps = 0;
    for (int t = r; t >= 0 && t < n; t = d[t].succ) {
        // The step limit ends a path that runs in a circle; reaching a 131st tube counts as
        // failure.
        if (++steps > 130) return 0;
        if (on_list(p.work_outlets, p.work_outlet_count, t)) {
            outlet = true;
            break;
        }
    }
    if (!outlet) return 0;
    steps = 0;
    for (int t = r; t >= 0 && t < n; t = d[t].succ) {
        if (++steps > 130) return 0;
        if (on_list(p.work_inlets, p.current_inlet_count, t)) return 1;
    }
    return 0;
}

// Rejects self links, lone tubes, links out of range and listed inlets that feed nothing, then
// asks chain_meets_user_ends about every root.
int meets_user_ends() {
    const ParamsArea& p = PARAMS;
    const int n = p.NUMBEROFTUBES;
    const TubeArray& d = ORVIK.current;
    for (int t = 0; t < n; ++t)
        if (d[t].pred == t || d[t].succ == t) return 0;
    for (int t = 0; t < n; ++t)
        if (d[t].pred < 0 && d[t].nsucc == 0) return 0;
    for (int t = 0; t < n; ++t)
        if (d[t].pred < -1 || d[t].pred >= n || d[t].succ < -1 || d[t].succ >= n) return 0;
    for (int t = 0; t < n; ++t)
        if (d[t].nsucc == 0 && on_list(p.work_inlets, p.current_inlet_count, t)) return 0;
    for (int t = 0; t < n; ++t)
        if (d[t].pred < 0 && !chain_meets_user_ends(t)) return 0;
    return 1;
}

int cross_row_ends_ok() {
    const int n = PARAMS.NUMBEROFTUBES, R = PARAMS.NUMBEROFROWS;
    if (PARAMS.hairpin_orientation != 2 || R >= 3 || R <= 0) return 1;
    // The last tubes of the first and last rows: n = 20 in two rows gives 9 and 19. With one row
    // they coincide and the test passes.
    const int P = n / R, a = P - 1, b = n - 1;
    if (a < 0 || b < 0 || a == b) return 1;
    const TubeArray& d = ORVIK.current;
    // True when the two tubes form a complete circuit by themselves, which is refused in either
    // direction.
    auto alone = [&](int feeder, int fed) {
        return d[fed].pred == feeder && d[feeder].pred < 0 && d[feeder].nsucc == 1 && d[fed].nsucc == 0;
    };
    return alone(a, b) || alone(b, a) ? 0 : 1;
}

}  // namespace orvik
