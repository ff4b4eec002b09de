/*
 * Learns rules for one class by covering. coverclass takes a positive event as seed and lets
 * growcpxset build a star, a list of candidate complexes, by excluding the negatives one after
 * another. The best candidate becomes a rule, the positives it covers are removed, and the next
 * seed is taken from the rest. rulequality depends on the totals and snapshots that coverclass
 * puts into the shared state, so these must be set before any star is grown. Lists are mostly
 * passed by ownership: a function that takes a star or an event list releases it or returns its
 * nodes in a new list.
 */
#include "cover.h"

#include <algorithm>

#include "attrsel.h"
#include "bits.h"
#include "criteria.h"
#include "hierarchy.h"
#include "nodes.h"

namespace lum {

namespace {

int total_weight(const Node* list) {
    int w = 0;
    for (; list; list = list->next) w += eventweight(list);
    return w;
}

// Counts the attributes on which the two vectors have no value in common; 0 means that no
// attribute can separate them. The result passes through the shared scratch vector work[3].
int attrdistance(const Node* a, const Node* b) {
    const int A = static_cast<int>(st().attrs.size());
    Bits& w = st().work[3];
    b_and3(a->v, b->v, w);
    int d = 0;
    for (int i = 0; i < A; ++i)
        if (a_none(w, i)) ++d;
    return d;
}

}  // namespace

// Weighs the share of positives covered against the gain in precision over the class's base rate.
// With P = N = 10, a rule covering 5 positives and no negatives scores 0.5 * 2 * (1 - 0.5) = 0.5.
// Covering all positives and no negatives gives 1, a precision equal to the base rate gives 0, and
// a lower one is negative. The negatives come from the snapshot, as the working list is altered
// while stars grow.
double rulequality(const Bits& v, const Node* positives) {
    const State& s = st();
    double P = s.P, N = s.N;
    if (P <= 0 || N <= 0) return 0.0;
    double p = 0, n = 0;
    for (const Node* e = positives; e; e = e->next)
        if (covers(e->v, v)) p += eventweight(e);
    for (const Node* e = s.negsnap; e; e = e->next)
        if (covers(e->v, v)) n += eventweight(e);
    if (p + n <= 0) return 0.0;
    return (p / P) * ((P + N) / N) * (p / (p + n) - P / (P + N));
}

// Without merged repetitions the head of the list is the seed. Otherwise the heaviest event is,
// and the earliest one on a tie.
Node* heaviestevent(Node* pos) {
    if (!st().train_reps) return pos;
    Node* best = pos;
    for (Node* e = pos; e; e = e->next)
        if (eventweight(e) > eventweight(best)) best = e;
    return best;
}

// Negatives at distance 0 from the seed cannot be excluded and are released, so the caller's list
// is shorter for later seeds too. The caller must replace its pointer with the result.
Node* ordernegatives(const Node* seed, Node* negs) {
    for (Node* n = negs; n; n = n->next) n->cint[0] = attrdistance(seed, n);
    Node* same = nullptr;
    Node* result = sortbydistance(negs, same);
    freelist(same);
    return result;
}

Node* sortbydistance(Node* list, Node*& atzero) {
    const int A = static_cast<int>(st().attrs.size());
    // Distance buckets in list order; each is pushed onto the result, so the result ascends in
    // distance and reverses the order within a distance.
    std::vector<std::vector<Node*>> bucket(A + 1);
    for (Node* n = list; n;) {
        Node* nx = n->next;
        n->next = nullptr;
        bucket[std::clamp(n->cint[0], 0, A)].push_back(n);
        n = nx;
    }
    Node* result = nullptr;
    // Distances a=2, b=1, c=2 come out as b, c, a. The bucket for 0 is walked backwards below, so
    // that list keeps its original order.
    for (int d = A; d >= 1; --d)
        for (Node* n : bucket[d]) pushnode(n, result);
    atzero = nullptr;
    for (auto it = bucket[0].rbegin(); it != bucket[0].rend(); ++it) pushnode(*it, atzero);
    return result;
}

// Tells whether complex c still admits event e. A single attribute without a common value settles
// it as no, unless the domain is structured: there the values are compared again after closing
// them over the hierarchy. The closures are made on copies, so neither node changes.
bool sharesvalues(const Node* c, const Node* e) {
    State& s = st();
    const int A = static_cast<int>(s.attrs.size());
    Bits& w = s.work[4];
    b_and3(c->v, e->v, w);
    for (int i = 0; i < A; ++i) {
        if (!a_none(w, i)) continue;
        if (s.attrs[i].dom->type != STR || !s.attrs[i].dom->structs) return false;
        Bits ev = e->v, cv = c->v;
        closedown(ev, i);
        closeup(ev, i);
        closedown(cv, i);
        Bits both;
        b_and3(ev, cv, both);
        if (a_none(both, i)) return false;
    }
    return true;
}

// The marks are the input of cpxproduct, which specialises only marked complexes. A false result
// means this negative is already excluded and needs no step.
bool markcovering(Node* star, Node* neg) {
    bool any = false;
    for (Node* c = star; c; c = c->next) {
        c->mark = sharesvalues(c, neg);
        any = any || c->mark;
    }
    return any;
}

namespace {

// The selectors of the exclusion complex ex on attribute i (of n values), by domain type.
void excludenominal(const Node* neg, Node* ex, int i, int n) {
    for (int k = 0; k < n; ++k)
        if (!a_testvalue(neg->v, i, k)) a_setvalue(ex->v, i, k);
}

// The selector is the side of the negative on which the seed lies: seed 4 against negative 7 gives
// 0 to 6. If the seed lies between the negative's values, the selector grows from it in both
// directions until it meets one: seed 4 against 2 and 7 gives 3 to 6.
void excludelinear(const Node* seed, const Node* neg, Node* ex, int i, int top) {
    int lo = firstvalue(neg->v, i), hi = lastvalue(neg->v, i);
    int slo = firstvalue(seed->v, i), shi = lastvalue(seed->v, i);
    if (slo >= 0 && slo < lo) {
        setrange(ex->v, i, 0, lo - 1);
    } else if (shi > hi) {
        setrange(ex->v, i, hi + 1, top);
    } else if (slo >= 0) {
        for (int k = slo; k <= top && !a_testvalue(neg->v, i, k); ++k) a_setvalue(ex->v, i, k);
        for (int k = slo - 1; k >= 0 && !a_testvalue(neg->v, i, k); --k) a_setvalue(ex->v, i, k);
    }
}

void excludeinterval(const Node* seed, const Node* neg, Node* ex, int i, int top) {
    int lo = firstvalue(neg->v, i), hi = lastvalue(neg->v, i);
    int slo = firstvalue(seed->v, i);
    if (!(slo >= 0 && slo < lo))
        setrange(ex->v, i, hi + 1, top);
    else
        setrange(ex->v, i, 0, lo - 1);
}

// The downward closures stay in the seed and the negative; the upward one is the negative's only here.
void excludestructured(Node* seed, Node* neg, Node* ex, int i, int n) {
    closedown(neg->v, i);
    Bits up = neg->v;
    closeup(up, i);
    closedown(seed->v, i);
    Bits both;
    b_and3(seed->v, up, both);
    // If the closures meet, the selector stays empty, and specializecpx then yields nothing for
    // this attribute.
    if (a_none(both, i))
        for (int k = 0; k < n; ++k)
            if (!a_testvalue(up, i, k)) a_setvalue(ex->v, i, k);
}

}  // namespace

// Builds the complex whose selectors each exclude the negative while leaving room for the seed.
// Attributes that cannot separate the two are left as newcpx made them, and cpxproduct skips those
// that are full.
Node* excludeevent(Node* seed, Node* neg) {
    State& s = st();
    const int A = static_cast<int>(s.attrs.size());
    Node* ex = newcpx();
    for (int i = 0; i < A; ++i) {
        const Domain* d = s.attrs[i].dom;
        if (!attr_selected(i) || d->type == IGN) continue;
        Bits& w = s.work[5];
        b_and3(seed->v, neg->v, w);
        if (!a_none(w, i)) continue;
        const int n = d->maxidx + 1, top = n - 1;
        int type = d->type;
        // The linear cut looks only at the seed's outer values. A seed with 1 and 8 against
        // negative 5 would get 0 to 4 and lose the 8; the nominal selector keeps both.
        if ((type == LIN || type == CON) && a_count(seed->v, i) >= 2) type = NOM;
        a_clear(ex->v, i);
        switch (type) {
        case NOM:
        case CYC: excludenominal(neg, ex, i, n); break;
        case LIN:
        case CON: excludelinear(seed, neg, ex, i, top); break;
        case INT: excludeinterval(seed, neg, ex, i, top); break;
        case STR: excludestructured(seed, neg, ex, i, n); break;
        default: break;
        }
    }
    return ex;
}

// Returns a new complex, owned by the caller, that narrows c on one attribute, or null if no value
// is left there. c itself is not changed.
Node* specializecpx(const Node* c, const Node* ex, const Node* seed, int attr) {
    Node* r = newcpx();
    r->v = c->v;
    a_and(r->v, ex->v, attr);
    if (a_none(r->v, attr)) {
        freenode(r);
        return nullptr;
    }
    const Domain* d = st().attrs[attr].dom;
    if (d->type == CYC) {
        const int n = d->maxidx + 1;
        // Checks that the values equal to want form one block without wrapping. It is asked for
        // absent values too, because a present run may pass the top: of 8 values, 0, 1 and 7 are
        // accepted since the absent ones, 2 to 6, are contiguous.
        auto contiguous = [&](bool want) {
            int lo = -1, hi = -1;
            for (int k = 0; k < n; ++k)
                if (a_testvalue(r->v, attr, k) == want) {
                    if (lo < 0) lo = k;
                    hi = k;
                }
            for (int k = lo; k >= 0 && k <= hi; ++k)
                if (a_testvalue(r->v, attr, k) != want) return false;
            return true;
        };
        if (!contiguous(true) && !contiguous(false)) {
            int b = firstvalue(r->v, attr), cc = lastvalue(r->v, attr);
            int g = b;
            while (g + 1 <= cc && a_testvalue(r->v, attr, g + 1)) ++g;
            bool seedin = false;
            for (int k = b; k <= g; ++k)
                if (a_testvalue(seed->v, attr, k)) seedin = true;
            int from = seedin ? b : g, to = seedin ? g : cc;
            for (int k = 0; k < n; ++k)
                if (k < from || k > to) b_clear1(r->v, attrstart(attr) + k);
        }
    }
    return r;
}

// Replaces each marked complex by its specialisations, one per usable selector of ex, and passes
// unmarked ones on. Both star and ex are consumed, and count is set afresh. In noisy mode a
// specialisation enters only if its quality beats that of its parent, so a negative may stay
// covered.
Node* cpxproduct(Node* star, Node* ex, const Node* seed, int& count, bool noisy, int& quit, bool enable) {
    const State& s = st();
    const int A = static_cast<int>(s.attrs.size());
    const bool nm = noisy && enable;
    Node* out = nullptr;
    count = 0;
    double best = 0.0;
    bool improved = false;
    while (star) {
        Node* c = popnode(star);
        if (!c->mark) {
            pushnode(c, out);
            ++count;
            continue;
        }
        double q0 = 0.0;
        if (nm) {
            q0 = rulequality(c->v, s.curpos);
            if (q0 > best) {
                best = q0;
                improved = false;
            }
        }
        bool entered = false;
        // Going down the attributes while pushing onto the front leaves the specialisations in
        // ascending attribute order.
        for (int i = A - 1; i >= 0; --i) {
            if (a_all(ex->v, i)) continue;
            Node* sp = specializecpx(c, ex, seed, i);
            if (!sp) continue;
            if (!nm) {
                pushnode(sp, out);
                ++count;
                entered = true;
                continue;
            }
            double q = rulequality(sp->v, s.curpos);
            if (q > q0) {
                pushnode(sp, out);
                ++count;
                entered = true;
                if (q > best) {
                    best = q;
                    improved = true;
                }
            } else {
                freenode(sp);
            }
        }
        // No specialisation was better, so the parent survives with its mark cleared. In the
        // strict mode a parent without specialisations simply disappears, which can empty the
        // star.
        if (nm && !entered) {
            c->mark = false;
            pushnode(c, out);
            ++count;
        } else {
            freenode(c);
        }
    }
    freenode(ex);
    // Counts the negatives in a row that brought no better quality; growcpxset compares it with
    // NegsBeforeQuit.
    if (nm) quit = improved ? 0 : quit + 1;
    return out;
}

// Removes every complex that lies within another. Of two equal ones the later goes, because b is
// tested against a first. unlinknode moves the pointer it is given on to the next node, which is
// why the walk continues from cur.
void absorbcpx(Node*& star, int& count) {
    Node* prevA = nullptr;
    for (Node* a = star; a;) {
        bool a_removed = false;
        Node* prevB = a;
        for (Node* b = a->next; b;) {
            if (covers(b->v, a->v)) {
                Node* cur = b;
                Node* gone = unlinknode(star, prevB, cur);
                b = cur;
                freenode(gone);
                --count;
                continue;
            }
            if (covers(a->v, b->v)) {
                Node* cur = a;
                Node* gone = unlinknode(star, prevA, cur);
                a = cur;
                freenode(gone);
                --count;
                a_removed = true;
                break;
            }
            prevB = b;
            b = b->next;
        }
        if (!a_removed) {
            prevA = a;
            a = a->next;
        }
    }
}

// Brings the star down to ScopeOfSearch complexes. Absorbing comes first so that redundant
// complexes do not take up places, and the count is taken again after trimming.
Node* reducestar(Node* star, int& count, bool extend) {
    const Run* r = st().run;
    if (r->ScopeOfSearch > 1) absorbcpx(star, count);
    if (extend) extendstar(star);
    if (count > r->ScopeOfSearch) {
        star = trimcpxset(star);
        count = listlength(star);
    }
    return star;
}

Node* growcpxset(Node* star, Node* seed, Node*& negs) {
    const State& s = st();
    const Run* r = s.run;
    // After this the negatives nearest to the seed come first, so the earliest exclusions have the
    // fewest attributes to choose from.
    negs = ordernegatives(seed, negs);
    int quit = 0, count = listlength(star);
    Node* noisycopy = nullptr;
    int noisycount = 0;
    for (Node* n = negs; n; n = n->next) {
        if (r->NegsBeforeQuit != 0 && quit >= r->NegsBeforeQuit) break;
        if (!star) break;
        if (!markcovering(star, n)) continue;
        Node* ex = excludeevent(seed, n);
        // The copy does not exist before the first exclusion, so that one is strict even with
        // noisy data; quality decides from the second on.
        star = cpxproduct(star, ex, seed, count, noisycopy != nullptr, quit, true);
        if (r->NoisyData) {
            freelist(noisycopy);
            noisycopy = copylist(star, false);
            noisycount = count;
        }
        star = reducestar(star, count, false);
    }
    if (r->NoisyData && noisycopy) {
        // With noisy data the result comes from the last star before its reduction, which is now
        // extended and reduced once.
        freelist(star);
        star = reducestar(noisycopy, noisycount, true);
    }
    return star;
}

Node* pickbestcpx(Node* star, const Node* negs) {
    Node* best = applycriteria(star, st().critlist, negs, 0);
    freelist(star);
    return best;
}

// Covered positives are released; the others keep their order, which matters because heaviestevent
// prefers the earliest.
Node* dropcovered(Node* pos, const Node* rule) {
    Node *head = nullptr, *tail = nullptr;
    while (pos) {
        Node* e = popnode(pos);
        if (covers(e->v, rule->v))
            freenode(e);
        else
            appendnode(e, head, tail);
    }
    return head;
}

// Takes ownership of start, pos and neg and returns the rules in the order they were found. A null
// start means an unrestricted beginning. Positives still uncovered when the search stops are
// released without a rule.
Node* coverclass(Node* start, Node* pos, Node* neg) {
    State& s = st();
    const Run* r = s.run;
    // The totals are fixed here and stay the base of every quality, although pos shrinks with each
    // rule.
    s.P = total_weight(pos);
    s.N = total_weight(neg);
    QualityStop stop;
    freelist(s.possnap);
    freelist(s.negsnap);
    s.possnap = s.negsnap = nullptr;
    if (r->NoisyData || r->RulesBeforeQuit > 0) {
        s.possnap = copylist(pos, true);
        s.negsnap = copylist(neg, true);
    }
    if (!start) start = newcpx();
    Node *rules = nullptr, *tail = nullptr;
    // With no negatives there is nothing to exclude, so the starting complex itself is the only
    // rule.
    if (!neg) {
        freelist(pos);
        appendnode(start, rules, tail);
        s.curpos = nullptr;
        return rules;
    }
    while (pos) {
        if (stop.done(r->RulesBeforeQuit)) break;
        // cpxproduct reads the remaining positives through this pointer, so it is renewed for each
        // seed.
        s.curpos = pos;
        Node* seed = heaviestevent(pos);
        bool separable = false;
        for (const Node* n = neg; n && !separable; n = n->next) separable = attrdistance(seed, n) > 0;
        if (!separable) {
            // No negative can be told apart from this seed (its values are unknown where they
            // differ): a rule for it would cover every negative. The seed goes without a rule and
            // the negatives stay for the other seeds.
            Node* prev = nullptr;
            for (Node* e = pos; e; prev = e, e = e->next)
                if (e == seed) {
                    Node* cur = e;
                    freenode(unlinknode(pos, prev, cur));
                    break;
                }
            continue;
        }
        Node* star = newcpx();
        copynode(star, start, false);
        star = growcpxset(star, seed, neg);
        if (!star) break;  // nothing can cover the seed: keep the rules found so far
        Node* rule = pickbestcpx(star, neg);
        if (!rule) break;
        // The quality has to be taken before dropcovered removes the positives that count in the
        // rule's favour.
        if (r->RulesBeforeQuit > 0) stop.add(rulequality(rule->v, pos), r->tolfactor);
        appendnode(rule, rules, tail);
        // Each round must remove at least one positive or leave the loop, otherwise the same seed
        // would be chosen again without end.
        int before = listlength(pos);
        pos = dropcovered(pos, rule);
        if (listlength(pos) == before) {
            // The rule misses its own seed: drop the seed so that covering moves on.
            Node* prev = nullptr;
            for (Node* e = pos; e; prev = e, e = e->next)
                if (e == seed) {
                    Node* cur = e;
                    freenode(unlinknode(pos, prev, cur));
                    break;
                }
        }
    }
    s.curpos = nullptr;
    freenode(start);
    freelist(pos);
    freelist(neg);
    freelist(s.possnap);
    freelist(s.negsnap);
    s.possnap = s.negsnap = nullptr;
    return rules;
}

}  // namespace lum
