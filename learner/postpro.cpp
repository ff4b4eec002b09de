/*
 * Turns the rules learned for a class into the ones that are printed. finishclass drops rules that
 * add nothing, sorts the rest, fits them to the requested generality and counts again before
 * printing. The steps share the rule list, whose tail is found afresh after removals and sorting,
 * and the covering counts kept in the event refs, which must be 0 whenever counting starts.
 */
#include "postpro.h"

#include "bits.h"
#include "hierarchy.h"
#include "nodes.h"
#include "out.h"
#include "print.h"

namespace lum {

// Sets t, u, n and amb afresh for each rule. n and amb stay 0 unless the run is noisy, and amb is
// the part of n that comes from conflicting events. countunique then uses the counts gathered here
// and clears them for the next call.
void countrule(Concept* c) {
    State& s = st();
    const bool noisy = s.run->NoisyData;
    for (Node* r = c->lrhead; r; r = r->next) {
        r->t = r->u = r->n = r->amb = 0;
        for (EventRef* e = c->trhead; e; e = e->next)
            if (covers(e->ev->v, r->v)) {
                ++e->count;
                r->t += eventweight(e->ev);
            }
        if (noisy)
            for (Concept* o = s.level; o; o = o->next) {
                if (o == c) continue;
                for (EventRef* e = o->trhead; e; e = e->next)
                    if (covers(e->ev->v, r->v)) {
                        r->n += eventweight(e->ev);
                        if (e->ev->conflict) r->amb += eventweight(e->ev);
                    }
            }
    }
    countunique(c);
}

// Each event covered by exactly one rule adds its weight to that rule's unique weight; the
// events' counts of covering rules start again from 0.
void countunique(Concept* c) {
    for (EventRef* e = c->trhead; e; e = e->next) {
        // With a count of 1 the first covering rule found is the sole one, so the search can stop.
        // An event of weight 3 adds 3 to its rule's u; under two rules it adds nothing.
        if (e->count == 1)
            for (Node* r = c->lrhead; r; r = r->next)
                if (covers(e->ev->v, r->v)) {
                    r->u += eventweight(e->ev);
                    break;
                }
        e->count = 0;
    }
}

// Removes one rule at a time and recounts, because a removal can give another rule unique weight.
// Of two identical rules both start with u 0; the later goes, and the earlier then keeps its
// place. Removing both at once would lose their events.
void dropredundant(Concept* c) {
    for (;;) {
        countrule(c);
        Node *last = nullptr, *lastprev = nullptr, *prev = nullptr;
        for (Node* r = c->lrhead; r; prev = r, r = r->next)
            if (r->u == 0) {
                last = r;
                lastprev = prev;
            }
        if (!last) break;
        Node* cur = last;
        freenode(unlinknode(c->lrhead, lastprev, cur));
        c->lrtail = c->lrhead;
        while (c->lrtail && c->lrtail->next) c->lrtail = c->lrtail->next;
    }
}

// Joins the values of the events. The union is kept if at least two attributes remain restricted
// and at most 80% are full: with 5 attributes, 3 full ones pass but 4 do not. Otherwise it is
// rebuilt without the attributes an event leaves unrestricted, as these would fill the union.
void genmask(const std::vector<Node*>& events, Bits& m) {
    const int A = static_cast<int>(st().attrs.size());
    bitsAlloc(m);
    for (const Node* e : events) b_or(m, e->v);
    int all = 0;
    for (int i = 0; i < A; ++i)
        if (a_all(m, i)) ++all;
    if (A - all >= 2 && A > 0 && double(all) / A <= 0.8) return;
    b_clear(m);
    for (const Node* e : events) {
        Bits v = e->v;
        for (int i = 0; i < A; ++i)
            if (a_all(v, i)) a_clear(v, i);
        b_or(m, v);
    }
    // An attribute to which no event contributed is made full, since an empty one would admit no
    // value.
    for (int i = 0; i < A; ++i)
        if (a_none(m, i)) a_set(m, i);
}

void climbstructure(Bits& rule, Bits& mask, int attr) {
    // A node joins the mask once any of its sub-values is in it; a node the rule holds brings
    // its sub-values along. Each value is looked at once.
    const Domain* d = st().attrs[attr].dom;
    const Hierarchy& h = hierarchy(d);
    std::vector<bool> used(h.nodes.size(), false);
    std::vector<int> todo;
    for (int x = 0; x <= d->maxidx; ++x)
        if (a_testvalue(mask, attr, x)) todo.push_back(x);
    auto join = [&](int x) {
        if (a_testvalue(mask, attr, x)) return;
        a_setvalue(mask, attr, x);
        todo.push_back(x);
    };
    while (!todo.empty()) {
        const int x = todo.back();
        todo.pop_back();
        for (int k : h.parents[x]) {
            // A node with several sub-values in the mask is reached once for each, but handled
            // once.
            if (used[k] || !h.valid[k]) continue;
            used[k] = true;
            const int rank = h.nodes[k]->rank;
            join(rank);
            if (a_testvalue(rule, attr, rank))
                for (int c : h.children[k]) join(c);
        }
    }
    // The mask has only grown, and the rule can only lose values here.
    a_and(rule, mask, attr);
}

void applygenlevel(Concept* c) {
    const State& s = st();
    const int A = static_cast<int>(s.attrs.size());
    const std::string& gl = s.run->GenLevel;
    std::vector<Node*> work;
    for (EventRef* e = c->trhead; e; e = e->next) work.push_back(e->ev);
    for (Node* r = c->lrhead; r; r = r->next) {
        std::vector<Node*> mine, rest;
        // An event goes to the first rule covering it and is then gone for later ones, so rule
        // order affects the masks. dropredundant has left each rule an event of its own, so none
        // ends up without events.
        for (Node* e : work) (covers(e->v, r->v) ? mine : rest).push_back(e);
        work.swap(rest);
        Bits m;
        genmask(mine, m);
        for (int i = 0; i < A; ++i) {
            const Domain* d = s.attrs[i].dom;
            bool sel = !a_all(r->v, i);
            // "mini" narrows conditions the rule already has; "spec" also adds one wherever the
            // mask is restricted.
            if ((gl == "mini" && sel) || (gl == "spec" && (sel || !a_all(m, i)))) {
                if (d->type == LIN || d->type == CON) {
                    // Fills the gaps between the extremes: seen values 2 and 5 become 2 to 5.
                    int lo = firstvalue(m, i), hi = lastvalue(m, i);
                    if (lo >= 0) setrange(m, i, lo, hi);
                }
                a_and(r->v, m, i);
            }
            if ((gl == "gen" || gl == "mini") && d->type == STR) climbstructure(r->v, m, i);
        }
    }
}

void finishclass(Concept* c) {
    State& s = st();
    dropredundant(c);
    c->lrhead = sortcpx(c->lrhead, 1);
    applygenlevel(c);
    if (s.run->RuleWtsToPrint != "no") {
        // The rules may have been narrowed since the last count, so the weights and the order by
        // weight are renewed before they are printed.
        countrule(c);
        c->lrhead = sortcpx(c->lrhead, 1);
    }
    c->lrtail = c->lrhead;
    while (c->lrtail && c->lrtail->next) c->lrtail = c->lrtail->next;
    // Must precede the printing, as print_ruleset takes its rules from the current concept.
    s.curconcept = c;
    prttable(12, c->name);
}

}  // namespace lum
