/*
 * Scores candidate complexes and picks the best of them by an ordered list of criteria.
 * criterionvalue turns a criterion code into an integer where lower is better, so quantities to be
 * maximized come back negated. applycriteria keeps the nodes within tolerance of the lowest score
 * and hands these ties to the next criterion; trimcpxset repeats that choice to cut a star down to
 * ScopeOfSearch nodes. The scores read the current concept, positives and snapshots from the
 * shared state, so these must be set before a call.
 */
#include "criteria.h"

#include <cmath>

#include "bits.h"
#include "nodes.h"
#include "out.h"

namespace lum {

namespace {

int covered_weight(const Node* list, const Bits& v) {
    int w = 0;
    for (; list; list = list->next)
        if (covers(list->v, v)) w += eventweight(list);
    return w;
}

int class_weight(const Concept* c, const Bits& v, int* uncovered = nullptr) {
    int w = 0, u = 0;
    if (c)
        for (const EventRef* r = c->trhead; r; r = r->next) {
            if (covers(r->ev->v, v))
                w += eventweight(r->ev);
            else
                u += eventweight(r->ev);
        }
    if (uncovered) *uncovered = u;
    return w;
}

int others_weight(const Bits& v) {
    const State& s = st();
    int w = 0;
    for (const Concept* c = s.level; c; c = c->next)
        if (c != s.curconcept) w += class_weight(c, v);
    return w;
}

// The noisy weighting of maxnew and maxtot, with single-precision operands.
int noisy_value(int v, int pc, int pu, int nc, int nu) {
    // The factor grows with the gap between the precision pc / (pc + nc) and the overall share of
    // positives. With v = -8, pc = 8, pu = 2, nc = 2 and nu = 8 it is 2 * (0.8 - 0.5), giving -4.8
    // before the conversion to int. A precision below that share flips the sign of v, which ranks
    // the complex as worse.
    float P = float(pc + pu), N = float(nc + nu);
    if (N == 0.0f || pc + nc == 0) return 0;
    float x = float(v) * ((P + N) / N) * (float(pc) / float(pc + nc) - P / (P + N));
    return static_cast<int>(static_cast<int>(x) + 0.5);
}

double h(double x) { return x > 0 ? -x * std::log(x) : 0.0; }

}  // namespace

int criterionvalue(const Node* c, const Node* negs, int code, double a, double b) {
    const State& s = st();
    const Bits& v = c->v;
    const int A = static_cast<int>(s.attrs.size());
    switch (code) {
    case 1: {
        int val = -covered_weight(s.curpos, v);
        if (!s.run->NoisyData) return val;
        int pc = 0, pu = 0, nc = 0, nu = 0;
        for (const Node* e = s.possnap; e; e = e->next) (covers(e->v, v) ? pc : pu) += eventweight(e);
        for (const Node* e = s.negsnap; e; e = e->next) (covers(e->v, v) ? nc : nu) += eventweight(e);
        return noisy_value(val, pc, pu, nc, nu);
    }
    case 2: {
        int n = 0;
        for (int i = 0; i < A; ++i)
            if (!a_all(v, i)) ++n;
        return n;
    }
    case 3: {
        int sum = 0;
        // The running total is truncated at each addition: two selected attributes of cost 1.5
        // give 1 and then 2, not 3.
        for (int i = 0; i < A; ++i)
            if (!a_all(v, i)) sum = static_cast<int>(sum + s.attrs[i].dom->cost);
        return sum;
    }
    case 4: {
        int unc = 0;
        // This weighs the concept's whole training list, where case 1 weighs only s.curpos.
        // Negating val again gives the covered weight that noisy_value takes as pc.
        int val = -class_weight(s.curconcept, v, &unc);
        if (!s.run->NoisyData) return val;
        int nc = 0, nu = 0;
        for (const Node* e = s.negsnap; e; e = e->next) (covers(e->v, v) ? nc : nu) += eventweight(e);
        return noisy_value(val, -val, unc, nc, nu);
    }
    case 5: {
        int n = 0;
        for (int i = 0; i < A; ++i)
            if (a_all(v, i)) ++n;
        return n;
    }
    // The 1 keeps the divisor above zero when no other concept is covered. The division truncates,
    // so a weight of 7 against 2 scores -7 / 3 = -2.
    case 6: return -covered_weight(s.curpos, v) / (1 + others_weight(v));
    case 7: return -class_weight(s.curconcept, v) / (1 + others_weight(v));
    case 8: {
        int n = 0;
        for (int i = 0; i < A; ++i)
            if (!a_all(v, i)) n += a_count(v, i);
        return n;
    }
    case 9: {
        if (!negs) return 0;
        auto matched = [&](const Node* e) {
            if (covers(e->v, v)) return true;
            for (int i = 0; i < A; ++i) {
                if (a_all(e->v, i)) continue;
                if (a_all(v, i) || a_subset(e->v, v, i)) return false;
            }
            return true;
        };
        double A1 = 0, B1 = 0, A2 = 0, B2 = 0;
        if (s.curconcept)
            for (const EventRef* r = s.curconcept->trhead; r; r = r->next)
                (matched(r->ev) ? A1 : B1) += eventweight(r->ev);
        for (const Node* e = negs; e; e = e->next) (matched(e) ? A2 : B2) += eventweight(e);
        double M = A1 + A2, U = B1 + B2, T = a + b;
        if (T <= 0 || M <= 0 || U <= 0 || a <= 0 || b <= 0 || A1 <= 0 || A2 <= 0 || B1 <= 0 || B2 <= 0) return 0;
        double E0 = h(a / T) + h(b / T), EM = h(A1 / M) + h(A2 / M), EU = h(B1 / U) + h(B2 / U);
        // X is the information gained by the split and D the entropy of the split itself, so the
        // score is a negated gain ratio in hundredths. With a = b = 10, A1 = B2 = 8 and B1 = A2 =
        // 2 the ratio is about 0.278 and the result -27.
        double X = E0 - (M / T) * EM - (U / T) * EU;
        double D = h(U / T) + h(M / T);
        if (D == 0) return 0;
        return static_cast<int>(-100.0 * X / D);
    }
    case 10: return others_weight(v) - covered_weight(s.curpos, v);
    case 11: {
        double p = class_weight(s.curconcept, v), q = others_weight(v);
        if (p + q <= 0) return 0;
        double d = p / (p + q), c2 = q / (p + q);
        if (d * c2 == 0) return 0;
        // Entropy in thousandths, so that it can tell complexes apart as an integer.
        return static_cast<int>(1000.0 * -(d * std::log(d) + c2 * std::log(c2)));
    }
    default: return 0;
    }
}

// Unlinks the chosen node from list and returns it, so the caller owns it afterwards. The nodes
// left behind may come out in a different order.
Node* applycriteria(Node*& list, const CritTable* table, const Node* negs, int index) {
    const State& s = st();
    int code = 0;
    // Beyond the third criterion, or from the first zero entry of the table onwards, nothing is
    // left to compare and the head of the list is taken.
    if (table && index < 3) {
        code = table->e[index].num;
        for (int k = 0; k < index; ++k)
            if (table->e[k].num == 0) code = 0;
    }
    if (code == 0 || !list) return popnode(list);
    double classsize = 0, negcount = 0;
    if (code == 9) {
        if (s.curconcept)
            for (const EventRef* r = s.curconcept->trhead; r; r = r->next) ++classsize;
        for (const Node* e = negs; e; e = e->next) ++negcount;
    }
    double mn = 0, mx = 0;
    bool first = true;
    for (Node* c = list; c; c = c->next) {
        // A node has one cache slot for all criteria, so storing a value clears the other flags. A
        // set flag means the value is reused unchecked; it must be cleared when the complex or the
        // data it was scored on changes.
        if (!c->cflags[code]) {
            c->cache = criterionvalue(c, negs, code, classsize, negcount);
            for (bool& f : c->cflags) f = false;
            c->cflags[code] = true;
        }
        double iv = std::trunc(c->cache);
        if (first || iv < mn) mn = iv;
        if (first || iv > mx) mx = iv;
        first = false;
    }
    double tol = table->e[index].tol;
    // A tolerance of zero or more is an absolute margin; a negative one is a fraction of the
    // range. With scores from -10 to -2 and tol -0.25 the threshold is -10 + 0.25 * 8 = -8.
    double threshold = tol >= 0 ? mn + std::trunc(tol) : mn + (-tol) * (mx - mn);
    Node *tied = nullptr, *tiedtail = nullptr;
    Node *keep = nullptr, *keeptail = nullptr;
    for (Node* c = list; c;) {
        Node* nx = c->next;
        if (c->cache <= threshold)
            appendnode(c, tied, tiedtail);
        else
            appendnode(c, keep, keeptail);
        c = nx;
    }
    list = keep;
    if (tied && !tied->next) return tied;
    Node* chosen = applycriteria(tied, table, negs, index + 1);
    Node* tail = list;
    if (!tail) {
        list = tied;
    } else {
        while (tail->next) tail = tail->next;
        // Ties that lost under the later criteria go back behind the rejected nodes, so they
        // remain candidates for the next call.
        tail->next = tied;
    }
    return chosen;
}

Node* trimcpxset(Node* star) {
    const State& s = st();
    Node *head = nullptr, *tail = nullptr;
    for (int i = 0; i < s.run->ScopeOfSearch; ++i) {
        // No negatives are passed, so criterion 9 scores 0 for each node here and leaves the
        // decision to the next one.
        Node* c = applycriteria(star, s.critlist, nullptr, 0);
        if (!c) {
            pf("check-trim\n");
            break;
        }
        appendnode(c, head, tail);
    }
    // The picks were unlinked one by one, so this releases just the complexes that did not make
    // it.
    freelist(star);
    return head;
}

}  // namespace lum
