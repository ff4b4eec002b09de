/*
 * Describes a class from its positive events alone. The values of all training events are united
 * into one vector, and degree_of then generalises that vector attribute by attribute and returns a
 * degree for each. uniclass compares the degrees to decide which attributes stay restricted, and
 * stores the result as the concept's single rule. Because degree_of rewrites the vector it is
 * given, it has to run before the vector is copied into the rule. Depending on the choice, either
 * the rule table is printed or one line that spans a whole domain.
 */
#include "characterize.h"

#include <cmath>

#include "alloc.h"
#include "bits.h"
#include "hierarchy.h"
#include "nodes.h"
#include "out.h"
#include "print.h"

namespace lum {

namespace {

// Nodes are the hierarchy's indexes; depth guards a cyclic hierarchy.

// Present and counted values under a node.
void presentshare(const Hierarchy& h, int p, const std::vector<bool>& P, int& present, int& counted, int depth) {
    // A present value or an absent leaf counts as one; an absent inner value is replaced by what
    // lies under it. If one child is present and another is absent with one present and one absent
    // leaf, the result is 2 present of 3 counted.
    for (int k : h.children[p]) {
        const int q = h.node_of[k];
        if (P[k]) {
            ++present;
            ++counted;
        } else if (q >= 0 && q != p && depth < 64) {
            presentshare(h, q, P, present, counted, depth + 1);
        } else {
            ++counted;
        }
    }
}

// Looks strictly below p; the caller tests p's own value itself.
bool haspresentbelow(const Hierarchy& h, int p, const std::vector<bool>& P, int depth) {
    for (int k : h.children[p]) {
        if (P[k]) return true;
        const int q = h.node_of[k];
        if (q >= 0 && q != p && depth < 64 && haspresentbelow(h, q, P, depth + 1)) return true;
    }
    return false;
}

void addbelow(const Hierarchy& h, int p, std::vector<bool>& neg, int depth) {
    for (int k : h.children[p]) {
        neg[k] = true;
        const int q = h.node_of[k];
        if (q >= 0 && q != p && depth < 64) addbelow(h, q, neg, depth + 1);
    }
}

// Picks the values that represent the branch under p. A node that is present, or has nothing
// present below it, stands for its whole subtree, and everything under it goes into neg. A node
// that is absent but has something present below is left out, and its children are examined
// instead.
void skeletonize(const Hierarchy& h, int p, const std::vector<bool>& P, std::vector<bool>& skel, std::vector<bool>& neg,
                 int depth) {
    const int rank = h.nodes[p]->rank;
    if (P[rank] || !haspresentbelow(h, p, P, 0)) {
        skel[rank] = true;
        addbelow(h, p, neg, 0);
        return;
    }
    for (int k : h.children[p]) {
        const int q = h.node_of[k];
        if (q >= 0 && q != p && depth < 64)
            skeletonize(h, q, P, skel, neg, depth + 1);
        else
            skel[k] = true;
    }
}

// The values that are no node's sub-value.
std::vector<bool> top_level(const Hierarchy& h) {
    std::vector<bool> top(h.parents.size());
    for (size_t k = 0; k < top.size(); ++k) top[k] = h.parents[k].empty();
    return top;
}

}  // namespace

// The vector must hold at least one value of attribute i, because several cases divide by the
// number present. uniclass ensures this by widening empty attributes first.
double degree_of(Bits& m, int i) {
    const Domain* d = st().attrs[i].dom;
    const int V = d->maxidx + 1, top = V - 1;
    // A full attribute says nothing about the class. Returning here also means that the cases
    // below have at least one absent value to work with.
    if (a_all(m, i)) return 0.0;
    std::vector<bool> P(V);
    for (int k = 0; k < V; ++k) P[k] = a_testvalue(m, i, k);
    auto count = [&]() {
        int c = 0;
        for (bool b : P) c += b;
        return c;
    };
    auto store = [&]() {
        a_clear(m, i);
        for (int k = 0; k < V; ++k)
            if (P[k]) a_setvalue(m, i, k);
    };
    double deg = 0.0;
    switch (d->type) {
    // With 8 values of which 2 are present the degree is 3 / 2 = 1.5; with 4 present it is 0.75.
    // The value set itself is not changed, so nothing is stored.
    case NOM: deg = std::log2(double(V)) / count(); break;
    case LIN:
    case CON:
        // Both ends are present, so only the longest gap stays open and shorter ones are filled.
        // With 10 values and 0, 1 and 9 present, the gap 2 to 8 remains and the degree is 0.2 * 10
        // / 7, about 0.29.
        if (P[0] && P[top]) {
            int bs = -1, bl = 0;
            for (int k = 0; k < V;) {
                if (P[k]) {
                    ++k;
                    continue;
                }
                int e = k;
                while (e + 1 < V && !P[e + 1]) ++e;
                if (e - k + 1 > bl) {
                    bl = e - k + 1;
                    bs = k;
                }
                k = e + 1;
            }
            for (int k = 0; k < V; ++k)
                if (!P[k] && (k < bs || k >= bs + bl)) P[k] = true;
            deg = (1 - 0.8) * V / (V - count());
        } else {
            // Otherwise the values become one closed range. Of 10 values, 2 and 4 turn into 2 to
            // 4, which gives 10 / 3 * 0.4, about 1.33; a range touching either end uses the factor
            // 0.8.
            int lo = -1, hi = -1;
            for (int k = 0; k < V; ++k)
                if (P[k]) {
                    if (lo < 0) lo = k;
                    hi = k;
                }
            for (int k = lo; k <= hi; ++k) P[k] = true;
            deg = double(V) / count() * ((P[0] || P[top]) ? 0.8 : 0.4);
        }
        store();
        break;
    case CYC: {
        // Runs of absent values; the one wrapping past the top counts first.
        std::vector<std::pair<int, int>> runs;  // start, length (may wrap)
        int k = 0;
        int wraplen = 0, wrapstart = -1;
        if (!P[0] && !P[top]) {
            // With 8 values and only 2 and 3 present, e stops at 4 and f at 1, so the absent run
            // starts at 4 and has length 4 + 2 = 6. The scan below then covers only what lies
            // between the two parts.
            int e = top;
            while (e > 0 && !P[e - 1]) --e;
            int f = 0;
            while (f + 1 < V && !P[f + 1]) ++f;
            wrapstart = e;
            wraplen = (V - e) + (f + 1);
            k = f + 1;
            runs.push_back({wrapstart, wraplen});
        }
        int end = wrapstart >= 0 ? wrapstart : V;
        for (; k < end;) {
            if (P[k]) {
                ++k;
                continue;
            }
            int e = k;
            while (e + 1 < end && !P[e + 1]) ++e;
            runs.push_back({k, e - k + 1});
            k = e + 1;
        }
        // The longest absent run stays open and the others are filled. The strict comparison lets
        // the earliest run win a tie.
        size_t best = 0;
        for (size_t r = 1; r < runs.size(); ++r)
            if (runs[r].second > runs[best].second) best = r;
        for (size_t r = 0; r < runs.size(); ++r) {
            if (r == best) continue;
            for (int j = 0; j < runs[r].second; ++j) P[(runs[r].first + j) % V] = true;
        }
        deg = 0.4 * V / count();
        store();
        break;
    }
    case STR: {
        bool changed = true;
        // Shares are measured on this copy, so a node promoted in the loop does not raise the
        // share of the nodes above it.
        std::vector<bool> P0 = P;
        const Hierarchy& h = hierarchy(d);
        while (changed) {
            changed = false;
            for (size_t k = 0; k < h.nodes.size(); ++k) {
                const StructNode* p = h.nodes[k];
                if (!h.valid[k] || P[p->rank]) continue;
                int present = 0, counted = 0;
                presentshare(h, static_cast<int>(k), P0, present, counted, 0);
                if (counted > 0 && double(present) / counted >= 0.6) {
                    P[p->rank] = true;
                    changed = true;
                }
            }
        }
        std::vector<bool> top, skel, neg;
        allocating("Memory allocation error in uniclass (top_level)", [&] { top = top_level(h); });
        allocating("Memory allocation error in uniclass (skeleton)", [&] { skel.assign(V, false); });
        allocating("Memory allocation error in uniclass (negskel)", [&] { neg.assign(V, false); });
        for (int v = 0; v < V; ++v) {
            if (!top[v]) continue;
            const int p = h.node_of[v];
            if (p >= 0)
                skeletonize(h, p, P, skel, neg, 0);
            else
                skel[v] = true;
        }
        int size = 0, presentskel = 0;
        // A value under several parents can be put in the skeleton through one and excluded
        // through another; the exclusion wins. Present values outside the skeleton are dropped, as
        // a higher value already stands for them.
        for (int v = 0; v < V; ++v) {
            if (neg[v]) skel[v] = false;
            if (skel[v]) ++size;
            if (!skel[v]) P[v] = false;
            if (skel[v] && P[v]) ++presentskel;
        }
        // Four skeleton values with one present give log2(4) / 1 = 2.
        deg = presentskel > 0 && size > 0 ? std::log2(double(size)) / presentskel : 0.0;
        store();
        break;
    }
    default:  // int and ign: no degree of their own
        deg = 0.0;
        break;
    }
    return deg;
}

void uniclass(Concept* c) {
    State& s = st();
    const int A = static_cast<int>(s.attrs.size());
    Bits m;
    bitsAlloc(m);
    // An attribute that is full in an event is cleared in a copy before the union; otherwise that
    // one event would fill the attribute for the whole class.
    for (EventRef* r = c->trhead; r; r = r->next) {
        Bits v = r->ev->v;
        for (int i = 0; i < A; ++i)
            if (a_all(v, i)) a_clear(v, i);
        b_or(m, v);
    }
    for (int i = 0; i < A; ++i)
        if (a_none(m, i)) a_set(m, i);
    std::vector<double> deg;
    allocating("Memory allocation error in uniclass (deg_coverage)", [&] { deg.assign(A, 0.0); });
    for (int i = 0; i < A; ++i) deg[i] = degree_of(m, i);

    double best = 0;
    int chosen = -1;
    bool any_chosen = false;
    // Attributes with a degree of 1 or more are kept together. Below 1 only the best so far is
    // kept, and it is widened again when a better one or the first degree of 1 or more turns up.
    for (int i = 0; i < A; ++i) {
        if (deg[i] >= 1) {
            if (best < 1 && chosen >= 0) a_set(m, chosen);
            chosen = -1;
            best = 1;
        } else if (deg[i] > best) {
            if (chosen >= 0) a_set(m, chosen);
            chosen = i;
            best = deg[i];
            any_chosen = true;
        } else if (i != 0) {
            a_set(m, i);
        }
    }
    Node* cpx = newcpx();
    cpx->v = m;
    // The concept's earlier rules are released here; the new complex becomes both head and tail of
    // the list.
    freelist(c->lrhead);
    c->lrhead = c->lrtail = cpx;
    s.curconcept = c;
    if (any_chosen) {
        prttable(16, c->name);
        return;
    }
    prtname(c->name);
    ps("-characterization\n");
    // Looks for the attribute with the fewest values, counting only top-level ones for a
    // structured domain; a tie goes to the lower cost. This path only prints: the rule stored
    // above stays as it is.
    int pick = -1, pickcount = 0;
    for (int i = 0; i < A; ++i) {
        const Domain* d = s.attrs[i].dom;
        if (d->type != LIN && d->type != CYC && d->type != STR) continue;
        int n = d->maxidx + 1;
        if (d->type == STR) {
            n = 0;
            for (bool t : top_level(hierarchy(d))) n += t;
        }
        if (pick < 0 || n < pickcount || (n == pickcount && d->cost < s.attrs[pick].dom->cost)) {
            pick = i;
            pickcount = n;
        }
    }
    if (pick < 0) {
        ps("    Unable to characterize input data due to randomness of values\n");
        return;
    }
    const Domain* d = s.attrs[pick].dom;
    ps("    #   cpx\n");
    ps("    1   [");
    prtname(s.attrs[pick].name);
    ps("=");
    if (d->type == STR) {
        std::vector<bool> top = top_level(hierarchy(d));
        bool first = true;
        for (int v = 0; v <= d->maxidx; ++v)
            if (top[v]) {
                if (!first) ps(",");
                prtvalue(v, pick);
                first = false;
            }
    } else {
        prtvalue(0, pick);
        ps("..");
        prtvalue(d->maxidx, pick);
    }
    ps("]\n");
}

}  // namespace lum
