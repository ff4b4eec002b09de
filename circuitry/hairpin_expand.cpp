// Expansion of a pair-level design (in the work copy) into the expanded design over the real
// tubes: each pair is entered at one tube and left at the other, the direction chosen so that
// the chain's bends meet the next pair on the side it lies.
#include "hairpin.h"
#include "user_ends.h"

namespace orvik {

namespace {

enum class Arrangement { Consecutive, InRow, CrossRow, Pattern };

// What the chain ahead of a pair asks for. defined is set when the chain reaches another major
// coordinate, value then says whether to enter at the first tube, and steps counts the links
// passed before that.
struct Lookahead {
    bool defined = false;
    bool value = false;
    int steps = 0;
};

// Holds nothing but the arrangement; the work copy, the expanded design and the pair directions
// live in ORVIK. That is why walk can go through the public link functions, which each make a
// fresh Expander.
class Expander {
public:
    explicit Expander(Arrangement a) : arr_(a) {}

    void expand_root(int a) {
        if (!valid(a) || work()[a].pred != -1) return;
        // A user inlet settles the root's direction before the walk, so link has to work with it.
        // Otherwise the root stays at direction 0 and the first link chooses for it.
        if (PARAMS.ENABLE_USER_DESIGNED_IN_OUT) {
            const int end = pair_inlet_end(a);
            if (end == 0 || end == 1) fix_root(a, end == 0 ? 1 : 2);
        }
        walk(a, 0);
        if (dir(a) == 0) fix_root(a, 1);  // a circuit of one hairpin
    }

    void link(int a, int b) {
        const bool fixed = dir(a) != 0;
        bool at_first;
        if (major(b) == major(a)) {
            // Both pairs share the major coordinate, so the side depends on where the chain goes
            // next. A loose a is turned to leave by the same end at which b is entered: at_first
            // gives it direction 2, whose exit is the first tube.
            const Lookahead la = lookahead(b);
            if (!fixed) {
                at_first = la.defined ? la.value : la.steps % 2 == 0;
                fix_root_or_direction(a, at_first ? 2 : 1);
            } else {
                at_first = la.defined ? la.value : dir(a) == 2;
            }
        } else if (major(b) > major(a)) {
            // Towards a higher coordinate a loose a is left by its second tube and b is entered at
            // its first. The exception turns b round when its chain ends there or goes back to a
            // lower coordinate.
            if (!fixed) fix_root_or_direction(a, 1);
            const int s = work()[b].succ;
            at_first = !(row_exception(a, b) && (!valid(s) || work()[b].nsucc == 0 || major(s) < major(b)));
        } else {
            // The mirror case: a loose a is left by its first tube and b is entered at its second,
            // unless the exception applies and b's chain goes on to a higher coordinate.
            if (!fixed) fix_root_or_direction(a, 2);
            const int s = work()[b].succ;
            at_first = row_exception(a, b) && valid(s) && work()[b].nsucc > 0 && major(s) > major(b);
        }
        enter(b, at_first, exit_of(a));
    }

private:
    Arrangement arr_;
    TubeArray& work() { return ORVIK.work; }
    TubeArray& exp() { return ORVIK.expanded; }
    int n() const { return PARAMS.NUMBEROFTUBES; }
    int width() const { return PARAMS.NUMBEROFROWS > 0 ? PARAMS.NUMBEROFTUBES / PARAMS.NUMBEROFROWS : 1; }
    bool valid(int p) const { return p >= 0 && p < n(); }
    bool real(int t) { return t >= 0 && t < static_cast<int>(exp().size()); }
    // 0 means not placed yet, 1 entered at the first tube, 2 entered at the second.
    int& dir(int p) { return ORVIK.pair_direction[p]; }
    // The coordinate the link rules compare, and the other one.
    int major(int p) const { return arr_ == Arrangement::CrossRow ? p / width() : p % width(); }
    int minor(int p) const { return arr_ == Arrangement::CrossRow ? p % width() : p / width(); }
    // The direction must be settled before this is asked, since a pair still at 0 would answer
    // with its first tube.
    int exit_of(int p) { return dir(p) == 1 ? pair_second_tube(p) : pair_first_tube(p); }

    // from's succ is left alone for a branch: it keeps the first successor.
    void enter(int p, bool at_first, int from, bool branch = false) {
        // Writes the pair as from, entry, other. With from = -1 the entry becomes a root and no
        // succ is touched. nsucc and sibling are not set here; rebuild_successor_lists derives
        // them from the preds.
        const int a = pair_first_tube(p), b = pair_second_tube(p);
        const int entry = at_first ? a : b, other = at_first ? b : a;
        dir(p) = at_first ? 1 : 2;
        if (!real(entry) || !real(other)) return;
        if (real(from) && !branch) exp()[from].succ = entry;
        exp()[entry].pred = from;
        exp()[entry].succ = other;
        exp()[other].pred = entry;
        exp()[other].succ = -1;
    }
    void fix_root(int p, int direction) { enter(p, direction == 1, -1); }

    // Each further pair on the same coordinate flips the side needed at b. If b is at 3 and the
    // chain goes 3, 3, 5, steps is 1 on leaving; 5 is higher and 1 is odd, so value is false and b
    // is entered at its second tube.
    Lookahead lookahead(int b) {
        Lookahead la;
        int cur = b;
        for (int k = 0; k <= n(); ++k) {
            const int next = work()[cur].succ;
            if (!valid(next) || work()[cur].nsucc == 0) return la;
            if (major(next) != major(b)) {
                la.defined = true;
                la.value = major(next) > major(b) ? la.steps % 2 == 0 : la.steps % 2 == 1;
                return la;
            }
            ++la.steps;
            cur = next;
        }
        return la;
    }

    // The turned entry applies only when a and b differ in the minor coordinate as well. In the
    // row and pattern arrangements a pair in the last column is left out of it.
    bool row_exception(int a, int b) {
        if (arr_ == Arrangement::CrossRow || minor(a) == minor(b)) return false;
        if ((arr_ == Arrangement::InRow || arr_ == Arrangement::Pattern) && b % width() == width() - 1) return false;
        return true;
    }

    void link_pairs(int a, int b) {
        switch (arr_) {
        case Arrangement::Consecutive: return link_pairs_consecutive(a, b);
        case Arrangement::InRow: return link_pairs_in_row(a, b);
        case Arrangement::CrossRow: return link_pairs_cross_row(a, b);
        case Arrangement::Pattern: return link_pairs_pattern(a, b);
        }
    }

    // Only a root pair can still be loose when it is left.
    void fix_root_or_direction(int a, int direction) {
        if (work()[a].pred < 0)
            fix_root(a, direction);
        else
            dir(a) = direction;
    }

    // Follows first successors in the loop and branches by recursion. A successor that already has
    // a direction ends the walk, which also stops it on a ring.
    void walk(int a, int depth) {
        if (depth > n()) return;
        int cur = a;
        for (int k = 0; k <= n(); ++k) {
            const int d = work()[cur].succ;
            if (!valid(d) || work()[cur].nsucc == 0 || dir(d) != 0) return;
            // This must come before the siblings are placed: it settles the direction of cur, and
            // exit_of(cur) below depends on that.
            link_pairs(cur, d);
            int e = work()[d].sibling;
            for (int j = 0; valid(e) && j < n(); ++j, e = work()[e].sibling) {
                if (dir(e) != 0) continue;
                bool at_first;
                // A branch cannot turn cur any more, so its entry side is chosen to suit the exit
                // cur already has.
                if (dir(cur) == 1) {
                    const Lookahead la = lookahead(e);
                    at_first = major(e) > major(cur) ||
                               (major(e) == major(cur) && (la.defined ? la.value : la.steps % 2 == 1));
                } else {
                    at_first = major(e) >= major(cur);
                }
                enter(e, at_first, exit_of(cur), true);
                walk(e, depth + 1);
            }
            cur = d;
        }
    }
};

void expand_with(Arrangement arr, int a) {
    // The directions are reset here only when the array is too short, because the circuits of one
    // design share it. Before a new design clear_expanded has to reset them, or old directions
    // would end the walks at once.
    if (static_cast<int>(ORVIK.pair_direction.size()) < PARAMS.NUMBEROFTUBES)
        ORVIK.pair_direction.assign(PARAMS.NUMBEROFTUBES, 0);
    Expander(arr).expand_root(a);
}

}  // namespace

void clear_expanded() {
    const int full = PARAMS.full_tube_count;
    if (static_cast<int>(ORVIK.expanded.size()) < full) ORVIK.expanded.resize(full);
    for (int t = 0; t < full; ++t) ORVIK.expanded[t] = TUBE{-1, -1, 0, 0, -1};
    // Directions are counted in pairs, while the loop above runs over the full number of tubes.
    ORVIK.pair_direction.assign(PARAMS.NUMBEROFTUBES, 0);
}

void link_pairs_consecutive(int a, int b) { Expander(Arrangement::Consecutive).link(a, b); }
void link_pairs_in_row(int a, int b) { Expander(Arrangement::InRow).link(a, b); }
void link_pairs_cross_row(int a, int b) { Expander(Arrangement::CrossRow).link(a, b); }
void link_pairs_pattern(int a, int b) { Expander(Arrangement::Pattern).link(a, b); }

void expand_pairs_consecutive(int a, int) { expand_with(Arrangement::Consecutive, a); }
void expand_pairs_in_row(int a, int) { expand_with(Arrangement::InRow, a); }
void expand_pairs_cross_row(int a, int) { expand_with(Arrangement::CrossRow, a); }
void expand_pairs_pattern(int a, int) { expand_with(Arrangement::Pattern, a); }

void expand_work_copy() {
    const int n = PARAMS.NUMBEROFTUBES;
    void (*expand)(int, int) = nullptr;
    // The user pattern takes precedence over the orientation. Here and in orientation 1 the
    // surplus pairs are spliced out first, so that the walk along succ never meets them.
    if (PARAMS.ENABLE_USER_DESIGNED_PATTERN) {
        drop_pattern_gaps();
        expand = expand_pairs_pattern;
    } else {
        switch (PARAMS.hairpin_orientation) {
        case 0: expand = expand_pairs_consecutive; break;
        case 1:
            drop_row_end_pairs();
            expand = expand_pairs_in_row;
            break;
        case 2: expand = expand_pairs_cross_row; break;
        default: break;
        }
    }
    if (!expand) return;
    // Spliced pairs carry pred 10000, so the test for -1 passes over them as well as over pairs
    // that have a pred.
    for (int a = 0; a < n; ++a)
        if (ORVIK.work[a].pred == -1) expand(a, 0);
}

}  // namespace orvik
