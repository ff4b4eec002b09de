/*
 * Changes the tube circuits of the current design by one operator at a time: moving, cutting,
 * joining or exchanging branches. An operator tests its arguments on the current design, edits a
 * copy in the work design, has the constraints checked there and then accepts it. A refusal gives
 * a positive code and leaves the current design as it was; 0 means accepted. Links, successor
 * counts and the sorted sibling lists must be changed together, since a tube has one sibling link
 * and so can be in only one list.
 */
#include "operators.h"

#include <cstdio>
#include <string>
#include <utility>

#include "constraints.h"
#include "design.h"
#include "hairpin_hooks.h"
#include "random.h"

namespace orvik {

namespace {

int ntubes() { return PARAMS.NUMBEROFTUBES; }
TubeArray& cur() { return ORVIK.current; }
TubeArray& wk() { return ORVIK.work; }

// An odd tube count turns the hairpin rules off even when the parameter is on.
bool hairpin_mode() { return PARAMS.ENABLE_HAIRPIN_DESIGN == 1 && ntubes() % 2 == 0; }
bool user_designation() { return PARAMS.ENABLE_USER_DESIGNED_IN_OUT != 0; }
bool condenser() { return PARAMS.condenser_mode != 0; }

bool on_list(const std::array<int, kMaxTubes>& list, int count, int t) {
    for (int k = 0; k < count && k < kMaxTubes; ++k)
        if (list[k] == t) return true;
    return false;
}
bool on_inlets(int t) { return on_list(PARAMS.work_inlets, PARAMS.user_inlet_count, t); }
bool on_outlets(int t) { return on_list(PARAMS.work_outlets, PARAMS.user_outlet_count, t); }

// A list is a successor list (head = succ of its owner) or the root list (head = root-list head).
bool list_remove(TubeArray& d, int& head, int t) {
    // The head is a reference, so removing the first tube also updates its owner's succ or the
    // root head. The removed tube keeps its old sibling link until list_insert or the caller
    // overwrites it.
    if (head == t) {
        head = d[t].sibling;
        return true;
    }
    int e = head;
    for (int k = 0; e >= 0 && k < ntubes(); ++k) {
        if (d[e].sibling == t) {
            d[e].sibling = d[t].sibling;
            return true;
        }
        e = d[e].sibling;
    }
    return false;
}

// Keeps the list in rising tube order, which the search relies on: 4 put into 2, 5, 9 goes in
// after 2. The tube must already be out of its old list, because its sibling link is overwritten.
void list_insert(TubeArray& d, int& head, int t) {
    if (head == -1 || t < head) {
        d[t].sibling = head;
        head = t;
        return;
    }
    int e = head;
    for (int k = 0; d[e].sibling != -1 && d[e].sibling < t && k < ntubes(); ++k) e = d[e].sibling;
    d[t].sibling = d[e].sibling;
    d[e].sibling = t;
}

int& list_of(TubeArray& d, int& roots, int owner) { return owner < 0 ? roots : d[owner].succ; }

void copy_to_work() {
    copy_tubes(wk(), cur());
    ORVIK.work_roots = ORVIK.current_roots;
}

// A constraint code up to tol counts as passed and gives 0. The drivers pass a tol of 0, so a
// positive code refuses the change.
int check_work(int tol) {
    int side = PARAMS.SINGLE_SIDED_MANIFOLD ? 1 : -1;
    const int code = check_constraints(ORVIK.work_roots, 0, 1, 0, side, wk());
    return code > tol ? code : 0;
}

int root_of(const TubeArray& d, int t) {
    for (int k = 0; k <= ntubes() && t >= 0 && d[t].pred >= 0; ++k) t = d[t].pred;
    return t;
}

// The hairpin test after a change: the changed design goes into the current design, which
// the saved copy restores when one of the chains fails.
bool hairpin_after(std::initializer_list<int> roots) {
    // hairpin_chain_ok is handed only a tube, so the changed design has to stand in as the current
    // one while it runs.
    copy_tubes(ORVIK.saved, cur());
    ORVIK.saved_roots = ORVIK.current_roots;
    copy_tubes(cur(), wk());
    ORVIK.current_roots = ORVIK.work_roots;
    for (int r : roots) {
        if (!hairpin_hooks().hairpin_chain_ok(r, 0)) {
            copy_tubes(cur(), ORVIK.saved);
            ORVIK.current_roots = ORVIK.saved_roots;
            return false;
        }
    }
    return true;
}

template <class... A> std::string format(const char* f, A... a) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, a...);
    return buf;
}

int accept(std::string text, bool line_end = true) {
    // The marks are cleared before the copy, so that none reach the current design.
    for (int t = 0; t < ntubes(); ++t) wk()[t].mark = 0;
    copy_tubes(cur(), wk());
    ORVIK.current_roots = ORVIK.work_roots;
    ORVIK.operator_text = std::move(text);
    if (PARAMS.TRACE) {
        ORVIK.trace.write(ORVIK.operator_text + (line_end ? "\n" : ""));
        ORVIK.trace.cycle();
    }
    return 0;
}

}  // namespace

// Moves a, with what follows it, from below t to t's own predecessor P, making a and t siblings.
// In the chain 1-2-3-4-5, t = 2 and a = 4 leave 1 followed by both 2-3 and 4-5.
int apply_spl(int t, int a, int tol) {
    const int P = cur()[t].pred;
    if (user_designation()) {
        // Outside condenser mode a's old predecessor may be left as a leaf, so it has to be a
        // listed outlet.
        if (condenser() ? !on_inlets(cur()[a].succ) : !on_outlets(cur()[a].pred)) return 7;
    }
    if (hairpin_mode()) {
        HairpinHooks& h = hairpin_hooks();
        if (condenser() ? (h.even_depth(a) || h.even_depth(t))
                        : (h.even_depth(P) || (h.even_depth(a) == 0 && !h.hairpin_chain_ok(a, 0))))
            return 6;
    }
    if (relative_position(t, a) != 1) return 1;
    if (P < 0) return 2;
    if (cur()[a].pred == t) return 3;
    copy_to_work();
    TubeArray& d = wk();
    const int pa = d[a].pred;
    list_remove(d, d[pa].succ, a);
    --d[pa].nsucc;
    d[a].pred = P;
    // Giving up halfway does no harm to the current design, as only the work copy has been edited.
    if (++d[P].nsucc > PARAMS.MAX_FED) return 4;
    list_insert(d, d[P].succ, a);
    if (const int c = check_work(tol); c) return 5;
    return accept(format(condenser() ? "MER(%d, %d)" : "SPL(%d, %d)", t + 1, a + 1));
}

// Cuts a from its predecessor and makes it a root, adding one circuit: 1-2-3-4 cut at 3 gives 1-2
// and 3-4. With user designation outside condenser mode, a must therefore be a listed inlet and
// its predecessor a listed outlet.
int apply_br(int a, int tol) {
    const int p = cur()[a].pred;
    if (p < 0) return 1;
    if (user_designation()) {
        if (condenser() ? (!on_outlets(a) || !on_inlets(cur()[a].succ)) : (!on_inlets(a) || !on_outlets(p))) return 4;
    }
    if (hairpin_mode()) {
        HairpinHooks& h = hairpin_hooks();
        if ((condenser() ? h.even_depth(a) : h.even_depth(p)) == 1 && !h.hairpin_chain_ok(a, 0)) return 3;
    }
    copy_to_work();
    TubeArray& d = wk();
    list_remove(d, d[p].succ, a);
    --d[p].nsucc;
    d[a].pred = -1;
    list_insert(d, ORVIK.work_roots, a);
    if (check_work(tol)) return 2;
    return accept(format("BR(%d)", a + 1));
}

// Hangs the root b below a, which takes one circuit away. Any position other than 0 is refused,
// since joining a root to a tube of its own circuit would close a loop.
int apply_com(int a, int b, int tol) {
    if (hairpin_mode()) {
        HairpinHooks& h = hairpin_hooks();
        if ((condenser() ? h.even_depth(a) : h.even_depth(cur()[a].pred)) == 1) return 5;
    }
    if (cur()[b].pred >= 0) return 1;
    if (relative_position(a, b) != 0) return 2;
    copy_to_work();
    TubeArray& d = wk();
    list_remove(d, ORVIK.work_roots, b);
    d[b].pred = a;
    if (++d[a].nsucc > PARAMS.MAX_FED) return 3;
    list_insert(d, d[a].succ, b);
    if (check_work(tol)) return 4;
    // The text carries its own line end, so accept must not add a second one to the trace.
    return accept(format("COM(%d, %d)\n", a + 1, b + 1), false);
}

// Puts the whole circuit b in a's place and hangs a below a random leaf of b. With 1-2-3 and 5-6,
// a = 2 and b = 5 give 1-5-6-2-3.
int apply_ins(int a, int b, int tol) {
    const int leaf = random_leaf_below(cur(), b);
    if (cur()[b].pred >= 0) return 1;
    if (relative_position(a, b) != 0) return 2;
    const int pa = cur()[a].pred;
    // These are the two new connections; a distance equal to MAX_DIST is already refused.
    if ((pa >= 0 && tube_distance(b, pa) >= PARAMS.MAX_DIST) || tube_distance(leaf, a) >= PARAMS.MAX_DIST) return 3;
    const int r = root_of(cur(), a);
    copy_to_work();
    TubeArray& d = wk();
    // When a was a root, b is in the root list already and only a leaves it. Otherwise b replaces
    // a below pa, so pa's successor count stays the same.
    if (pa < 0) {
        list_remove(d, ORVIK.work_roots, a);
    } else {
        list_remove(d, ORVIK.work_roots, b);
        d[b].pred = pa;
        list_insert(d, d[pa].succ, b);
        list_remove(d, d[pa].succ, a);
    }
    d[a].sibling = -1;
    d[a].pred = leaf;
    d[leaf].nsucc = 1;
    d[leaf].succ = a;
    if (check_work(tol)) return 4;
    if (hairpin_mode() && !hairpin_after({r})) return 5;
    return accept(format("INS(%d, %d)", a + 1, b + 1));
}

// Moves the branch a from its split P to another tube x. For v = -2, x lies two tubes above P; for
// v = 2 it is the second tube of another branch of P. Neither way leads below a, so no loop can
// arise.
int apply_ms(int a, int v, int tol) {
    const int P = cur()[a].pred;
    if (hairpin_mode() && (hairpin_hooks().even_depth(a) == 1 || v % 2 != 0)) return 6;
    if (P < 0) return 1;
    if (cur()[P].nsucc <= 1) return 2;
    int x = P;
    if (v <= 0) {
        for (int k = 0; k < -v; ++k) {
            x = cur()[x].pred;
            if (x < 0) return 3;
        }
    } else {
        // k picks among the other branches only: the walk passes over a without counting it.
        const int s = cur()[P].nsucc - 1;
        const int k = s > 1 ? random_below(s) : 0;
        x = -1;
        int place = 0;
        for (int e = cur()[P].succ, g = 0; e >= 0 && g < ntubes(); e = cur()[e].sibling, ++g) {
            if (e == a) continue;
            if (place++ == k) {
                x = e;
                break;
            }
        }
        if (x < 0) return 3;
        for (int k2 = 0; k2 < v - 1; ++k2) {
            x = cur()[x].succ;  // only -1 means no successor: tube 0 is a tube
            if (x < 0) return 3;
        }
    }
    copy_to_work();
    TubeArray& d = wk();
    // Counting down first matters for v = 0, where x is P: a split already at MAX_FED would
    // otherwise be refused.
    --d[P].nsucc;
    if (++d[x].nsucc > PARAMS.MAX_FED) return 4;
    list_remove(d, d[P].succ, a);
    d[a].pred = x;
    list_insert(d, d[x].succ, a);
    if (check_work(tol)) return 5;
    return accept(condenser() ? format("MM(%d, %d)", a + 1, -v) : format("MS(%d, %d)", a + 1, v));
}

// Exchanges a's predecessor P with P's own predecessor G: H-G-P-a becomes H-P-G-a. Each takes over
// the other's remaining successors, so the distances tested first are those of the connections
// that will be new.
int apply_swap(int a, int tol) {
    const TubeArray& c = cur();
    const int P = c[a].pred;
    if (P < 0) return 1;
    const int G = c[P].pred;
    if (G < 0) return 1;
    const int H = c[G].pred;
    const double md = PARAMS.MAX_DIST;
    for (int s = c[P].succ, k = 0; s >= 0 && k < ntubes(); s = c[s].sibling, ++k)
        if (tube_distance(s, G) >= md) return 2;
    for (int s = c[G].succ, k = 0; s >= 0 && k < ntubes(); s = c[s].sibling, ++k)
        if (s != P && tube_distance(s, P) >= md) return 2;
    if (H >= 0 && tube_distance(P, H) >= md) return 2;
    {
        bool found = false;
        for (int s = H < 0 ? ORVIK.current_roots : c[H].succ, k = 0; s >= 0 && k < ntubes(); s = c[s].sibling, ++k)
            if (s == G) {
                found = true;
                break;
            }
        if (!found) return 5;
    }
    const int r = root_of(c, a);
    copy_to_work();
    TubeArray& d = wk();
    // The counts can simply change places: P leaves G's list and G enters P's, which cancel out.
    // If G had P and one more tube, and P had only a, then P ends with 2 and G with 1.
    std::swap(d[P].nsucc, d[G].nsucc);
    for (int s = d[P].succ, k = 0; s >= 0 && k < ntubes(); s = d[s].sibling, ++k) d[s].pred = G;
    // P must be out of G's list before the heads are exchanged, or P would end up in its own
    // successor list.
    list_remove(d, d[G].succ, P);
    for (int s = d[G].succ, k = 0; s >= 0 && k < ntubes(); s = d[s].sibling, ++k) d[s].pred = P;
    std::swap(d[P].succ, d[G].succ);
    int& upper = list_of(d, ORVIK.work_roots, H);
    // G leaves the upper list before it goes below P, because both lists use its one sibling link.
    list_remove(d, upper, G);
    list_insert(d, upper, P);
    list_insert(d, d[P].succ, G);
    d[P].pred = H;
    d[G].pred = P;
    if (check_work(tol)) return 3;
    if (hairpin_mode()) {
        if (!condenser() && H < 0) return 4;
        if (!hairpin_after({r})) return 4;
    }
    return accept(format("SWAP(%d)", a + 1));
}

namespace {
// Follows first successors only, which is enough: the walk stops at the first split, and up to
// there each tube has a single successor.
bool split_on_chain(int t) {
    for (int k = 0; t >= 0 && k < ntubes(); t = cur()[t].succ, ++k)
        if (cur()[t].nsucc > 1) return true;
    return false;
}
}  // namespace

// Exchanges a and b with all that follows them: 1-2-3 and 4-5-6 with a = 2 and b = 5 become 1-5-6
// and 4-2-3. Equal predecessors, two roots included, are refused because the exchange would change
// nothing.
int apply_ic(int a, int b, int tol) {
    if (relative_position(a, b) != 0) return 1;
    const int pa = cur()[a].pred, pb = cur()[b].pred;
    if (pa == pb) return 2;
    if (split_on_chain(a) != split_on_chain(b)) return 3;
    const double md = PARAMS.MAX_DIST;
    if ((pa >= 0 && tube_distance(b, pa) >= md) || (pb >= 0 && tube_distance(a, pb) >= md)) return 4;
    const int ra = root_of(cur(), a), rb = root_of(cur(), b);
    copy_to_work();
    TubeArray& d = wk();
    // Both tubes come out before either goes in, as an insertion overwrites the sibling link that
    // a removal needs. Each list loses one and gains one, so no successor count changes.
    list_remove(d, list_of(d, ORVIK.work_roots, pa), a);
    list_remove(d, list_of(d, ORVIK.work_roots, pb), b);
    list_insert(d, list_of(d, ORVIK.work_roots, pa), b);
    list_insert(d, list_of(d, ORVIK.work_roots, pb), a);
    d[a].pred = pb;
    d[b].pred = pa;
    if (check_work(tol)) return 5;
    if (hairpin_mode() && !hairpin_after({ra, rb})) return 6;
    return accept(format("IC(%d, %d)", a + 1, b + 1));
}

// Moves a, with what follows it, below b. Unlike in apply_com, the moved tube need not be a root;
// when it is one, a circuit disappears.
int apply_ns(int a, int b, int tol) {
    const int rp = relative_position(a, b);
    if (rp == 1 || rp == 2) return 1;
    if (tube_distance(a, b) >= PARAMS.MAX_DIST) return 2;
    if (user_designation()) {
        if (PARAMS.user_inlet_count == 1 || PARAMS.user_outlet_count == 1 || !on_inlets(b) ||
            !on_inlets(cur()[b].succ) || !on_outlets(a))
            return 7;
    }
    if (hairpin_mode() && hairpin_hooks().even_depth(a) == 1 && hairpin_hooks().even_depth(b) == 1) return 6;
    copy_to_work();
    TubeArray& d = wk();
    const int pa = d[a].pred;
    if (pa < 0) {
        list_remove(d, ORVIK.work_roots, a);
    } else {
        list_remove(d, d[pa].succ, a);
        --d[pa].nsucc;
    }
    d[a].pred = b;
    if (++d[b].nsucc > PARAMS.MAX_FED) return 3;
    list_insert(d, d[b].succ, a);
    // Leaves are counted after the move, since a's old predecessor may have become one and b may
    // have ceased to be one; 64 are still accepted.
    int leaves = 0;
    for (int t = 0; t < ntubes(); ++t)
        if (d[t].nsucc == 0) ++leaves;
    if (leaves > 64) return 4;
    if (check_work(tol)) return 5;
    if (hairpin_mode() && !hairpin_after({root_of(d, b)})) return 6;
    return accept(format(condenser() ? "ND(%d, %d)" : "NS(%d, %d)", a + 1, b + 1));
}

}  // namespace orvik
