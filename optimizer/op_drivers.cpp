// Drivers that draw the operators' arguments, the operator odds and modify_member.
#include "design.h"
#include "operators.h"
#include "random.h"

namespace orvik {

namespace {

int ntubes() { return PARAMS.NUMBEROFTUBES; }
TubeArray& cur() { return ORVIK.current; }
constexpr int kAttempts = 100;

int count_roots_now() {
    int c = 0;
    for (int t = 0; t < ntubes(); ++t)
        if (cur()[t].pred < 0) ++c;
    return c;
}

// Roots count from 0 in tube order; -1 when there are k or fewer.
int nth_root(int k) {
    for (int t = 0; t < ntubes(); ++t)
        if (cur()[t].pred < 0 && k-- == 0) return t;
    return -1;
}

template <class Apply> int try_with_root(Apply apply) {
    // a stays fixed while the root is redrawn. The count c holds for all attempts, since a refused
    // operator leaves the current design as it was.
    const int a = random_below(ntubes());
    const int c = count_roots_now();
    // Both operators take a circuit away: none below MIN_INLETS, the fewest a design may have.
    if (c <= 1 || c <= PARAMS.MIN_INLETS) return 0;
    for (int k = 0; k < kAttempts; ++k)
        if (apply(a, nth_root(random_below(c)), 0) == 0) return 1;
    return 0;
}

template <class Apply> int try_with_other(Apply apply) {
    if (ntubes() < 2) return 0;
    const int a = random_below(ntubes());
    for (int k = 0; k < kAttempts; ++k) {
        // Drawing from one fewer and stepping over a leaves a out without a redraw: with 5 tubes
        // and a = 2, draws 0, 1, 2, 3 become 0, 1, 3, 4.
        int b = random_below(ntubes() - 1);
        if (b >= a) ++b;
        if (apply(a, b, 0) == 0) return 1;
    }
    return 0;
}

}  // namespace

int random_leaf_below(const TubeArray& design, int t) {
    // At a split the walk goes along the sibling list to a random branch. The step limit ends it
    // if the links form a loop; a negative t comes back unchanged.
    for (int k = 0; t >= 0 && design[t].succ >= 0 && k < ntubes(); ++k) {
        int s = design[t].succ;
        if (design[t].nsucc > 1)
            for (int n = random_below(design[t].nsucc); n > 0 && design[s].sibling >= 0; --n) s = design[s].sibling;
        t = s;
    }
    return t;
}

int try_spl() {
    const int n = ntubes();
    if (n < 1) return 0;
    int t;
    if (!PARAMS.condenser_mode) {
        t = random_below(n);
    } else {
        // Without this test the redraw below would never end on a design where no tube has a
        // successor.
        bool any = false;
        for (int x = 0; x < n; ++x) any = any || cur()[x].succ >= 0;
        if (!any) return 0;
        int drawn;
        do drawn = random_below(n);
        while (cur()[drawn].succ < 0);
        t = drawn;
        int below = -1;
        // Climbs to the nearest split at or above the drawn tube; with 3 branches there, the try
        // goes on for one draw in three. t becomes the split's first successor when the split
        // itself was drawn, else the branch climbed through. With no split, t stays the drawn
        // tube.
        for (int c = drawn, k = 0; c >= 0 && k < n; below = c, c = cur()[c].pred, ++k) {
            if (cur()[c].nsucc < 2) continue;
            if (random_below(cur()[c].nsucc) != 0) return 0;
            t = c == drawn ? cur()[drawn].succ : below;
            break;
        }
    }
    const int m = subtree_tube(t, -1);
    if (m <= 1) return 0;
    for (int k = 0; k < kAttempts; ++k)
        if (apply_spl(t, subtree_tube(t, random_below(m) + 1), 0) == 0) return 1;
    return 0;
}

int try_br() { return apply_br(random_below(ntubes()), 0) == 0 ? 1 : 0; }
int try_com() { return try_with_root(apply_com); }
int try_ins() { return try_with_root(apply_ins); }
int try_swap() { return apply_swap(random_below(ntubes()), 0) == 0 ? 1 : 0; }
int try_ic() { return try_with_other(apply_ic); }
int try_ns() { return try_with_other(apply_ns); }

int try_ms() {
    int splits = 0;
    for (int t = 0; t < ntubes(); ++t)
        if (cur()[t].nsucc >= 2) ++splits;
    if (splits == 0) return 0;
    int pick = random_below(splits), x = -1;
    for (int t = 0; t < ntubes() && x < 0; ++t)
        if (cur()[t].nsucc >= 2 && pick-- == 0) x = t;
    int a = cur()[x].succ;
    for (int k = random_below(cur()[x].nsucc); k > 0 && cur()[a].sibling >= 0; --k) a = cur()[a].sibling;
    // Each refusal widens the reach on its own side by 2: upward -2, -4 and so on, downward 2, 4
    // and so on. The steps stay even because apply_ms refuses an odd v in hairpin mode.
    int up = 0, down = 0;
    for (int k = 0; k < kAttempts; ++k) {
        if (ORVIK.random.next() % 2 == 0) {
            if (apply_ms(a, up - 2, 0) == 0) return 1;
            up -= 2;
        } else {
            if (apply_ms(a, down + 2, 0) == 0) return 1;
            down += 2;
        }
    }
    return 0;
}

std::array<int, 8> set_operator_odds(int m) {
    const ParamsArea& p = PARAMS;
    const int l = ORVIK.population[m].leaf_count, r = ORVIK.population[m].root_count;
    const int uo = p.ENABLE_USER_DESIGNED_IN_OUT ? p.user_outlet_count : 0;
    const int ui = p.ENABLE_USER_DESIGNED_IN_OUT ? p.user_inlet_count : 0;
    const bool free_inlets = p.MAX_INLETS != p.MIN_INLETS;
    const int mf = p.MAX_FED;
    // T holds running upper bounds, so an operator's odds are the gap to the bound before it, and
    // a zero gap is never drawn. With l = 5, r = 3, mf = 4, uo = 8, ui = 4 and free inlets, T is 6
    // at index 1 after 3 at index 0, then 8, 11, 36, 76, 101, 103.
    std::array<int, 8> T{};
    T[0] = (l >= 64 || l >= mf * r || l >= uo || mf == 1) ? 0 : (l == mf * r - 1 ? 2 : 3);
    T[1] = (r != 32 && l != 64 && l < uo && r < ui && free_inlets) ? T[0] + 3 : T[0];
    if (r == 1 || !free_inlets)
        T[2] = T[3] = T[1];
    else if (r == 2)
        T[2] = T[1] + 1, T[3] = T[1] + 2;
    else if (r == 3)
        T[2] = T[1] + 2, T[3] = T[1] + 5;
    else
        T[2] = T[1] + 3, T[3] = T[1] + 8;
    // As many leaves as roots means that no circuit splits, so apply_ms would have no branch to
    // move.
    T[4] = T[3] + (l == r ? 0 : l == r + 1 ? 15 : l == r + 2 ? 25 : 35);
    T[5] = T[4] + 40;
    T[6] = T[5] + (l > 1 ? 25 : 0);
    T[7] = T[6] + ((l < uo && r < ui && free_inlets) ? 2 : 0);
    return T;
}

void modify_member(int m, std::uint8_t* design) {
    const auto T = set_operator_odds(m);
    unpack_design(design);
    // A member whose own design runs into a loop is left as it is.
    for (int t = 0; t < ntubes(); ++t)
        if (has_loop(t)) return;
    // The order must match the bands of set_operator_odds. The band is the first whose bound
    // exceeds the draw: in a table ending 11, 36, 76, 101, 103, a draw of 50 gives index 5,
    // try_swap.
    int (*const drivers[8])() = {try_spl, try_br, try_com, try_ins, try_ms, try_swap, try_ic, try_ns};
    bool applied = false;
    for (int k = 0; k < PARAMS.ORVIKPERSIST && !applied; ++k) {
        int band;
        if (T[7] > 0) {
            const int x = random_below(T[7]);
            band = 0;
            while (x >= T[band]) ++band;
        } else {
            band = random_below(8);  // every band empty: a uniform choice
        }
        for (int j = 0; j < PARAMS.NUM_OPTRIES && !applied; ++j) applied = drivers[band]() == 1;
    }
    if (!applied) {
        // Reached when each drawn band used up its tries; the design is then packed back without a
        // change.
        ORVIK.operator_text = "NO-OP";
        if (PARAMS.TRACE) {
            ORVIK.trace.write("NO-OP\n");
            ORVIK.trace.cycle();
        }
    }
    pack_design(design);
    if (m == 0) ORVIK.member0_text = ORVIK.operator_text;
}

}  // namespace orvik
