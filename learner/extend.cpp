// Widening of the selectors of a noisy star's complexes while their quality grows.
#include "bits.h"
#include "cover.h"
#include "hierarchy.h"
#include "nodes.h"

namespace lum {

namespace {

// Candidates and the complex they start from are rated at the same st().curpos, which is what
// makes their qualities comparable.
double quality(const Bits& v) { return rulequality(v, st().curpos); }

// Tries widenings of one selector; the first whose quality exceeds q is accepted.
bool extendselector(const Bits& V, int attr, double q, Bits& out, double& outq) {
    const Domain* d = st().attrs[attr].dom;
    const int n = d->maxidx + 1, top = n - 1;
    // Strictly greater is required, so an equal rating is refused. As candidates only add values,
    // extendstar's repeated rounds must come to an end. out and outq are written only on success.
    auto accept = [&](const Bits& cand) {
        double cq = quality(cand);
        if (cq > q) {
            out = cand;
            outq = cq;
            return true;
        }
        return false;
    };
    if (d->type == STR) {
        const Hierarchy& h = hierarchy(d);
        // A node is tried only if its own value is absent and its sub-values are partly present.
        // With sub-values 2, 3 and 4 and only 2 in V, the candidate gains 3, 4 and the node's
        // value.
        for (size_t k = 0; k < h.nodes.size(); ++k) {
            const int rank = h.nodes[k]->rank;
            if (!h.valid[k] || a_testvalue(V, attr, rank)) continue;
            bool in = false, out_ = false;
            for (int c : h.children[k]) (a_testvalue(V, attr, c) ? in : out_) = true;
            if (!in || !out_) continue;
            Bits cand = V;
            a_setvalue(cand, attr, rank);
            addsubtree(cand, attr, static_cast<int>(k));
            if (accept(cand)) return true;
        }
    } else if (d->type == LIN || d->type == INT || d->type == CYC || d->type == CON) {
        int L = firstvalue(V, attr);
        if (L >= 0) {
            Bits cand = V;
            // Grows downward from the lowest value one step at a time: with V = {3,6} the trials
            // are {2,3,6}, {1,2,3,6} and {0,1,2,3,6}.
            for (int k = L - 1; k >= 0; --k) {
                a_setvalue(cand, attr, k);
                if (accept(cand)) return true;
            }
            // In a cyclic domain 0 is next to top, so the downward growth goes on from the top
            // until it meets a value already present.
            if (d->type == CYC)
                for (int k = top; k > L && !a_testvalue(cand, attr, k); --k) {
                    a_setvalue(cand, attr, k);
                    if (accept(cand)) return true;
                }
            cand = V;
            // Each gap above L is filled from its lower edge, then from its upper one. For V =
            // {3,6} the gap is 4..5: up tries 4, then 4 and 5; the second loop tries 5 alone.
            for (int g0 = L + 1; g0 <= top; ++g0) {
                if (a_testvalue(V, attr, g0)) continue;
                int g1 = g0;
                while (g1 + 1 <= top && !a_testvalue(V, attr, g1 + 1)) ++g1;
                Bits up = cand;
                for (int k = g0; k <= g1; ++k) {
                    a_setvalue(up, attr, k);
                    if (accept(up)) return true;
                }
                if (d->type == CYC && g1 == top)
                    for (int k = 0; k < n && !a_testvalue(up, attr, k); ++k) {
                        a_setvalue(up, attr, k);
                        if (accept(up)) return true;
                    }
                for (int k = g1; k > g0; --k) {
                    a_setvalue(cand, attr, k);
                    if (accept(cand)) return true;
                }
                g0 = g1;
            }
        }
    }
    // Last trial: the whole selector. It is the only one for an empty selector or a domain type
    // not handled above.
    Bits all = V;
    a_set(all, attr);
    return accept(all);
}

}  // namespace

void extendstar(Node* star) {
    const int A = static_cast<int>(st().attrs.size());
    for (Node* c = star; c; c = c->next) {
        double q = quality(c->v);
        for (;;) {
            bool found = false;
            Bits best;
            double bestq = 0.0;
            // Each round takes the best widening over the attributes and starts again from it; on
            // a tie the lower attribute index stays.
            for (int i = 0; i < A; ++i) {
                if (a_all(c->v, i)) continue;
                Bits v;
                double vq = 0.0;
                if (extendselector(c->v, i, q, v, vq) && (!found || vq > bestq)) {
                    found = true;
                    best = v;
                    bestq = vq;
                }
            }
            if (!found) break;
            c->v = best;
            for (bool& f : c->cflags) f = false;
            q = bestq;
        }
    }
}

}  // namespace lum
