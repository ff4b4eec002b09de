// Truncation of a class's rule set by weighted flexible matching.
#include "alloc.h"
#include "bits.h"
#include "nodes.h"
#include "output.h"
#include "testing.h"

namespace lum {

namespace {

// The sign test is needed on its own: in C++ -3 / 8 is 0, which would pass the size test. A set of
// 2 bytes accepts b from 0 to 15.
bool bit_ok(const Bits& set, int b) { return b >= 0 && b / 8 < static_cast<int>(set.size()); }

}  // namespace

namespace {

// The weights of rule r of the current concept at the current level.
std::vector<double> rule_weights(const Node* r) {
    const int A = static_cast<int>(st().attrs.size());
    std::vector<double> wt(A, 0.0);
    Node* parts = splitcpx(r);
    double sum = 0;
    std::vector<std::pair<int, double>> raw;
    for (Node* p = parts; p; p = p->next) {
        int attr = -1;
        // The condition is credited to the first attribute it restricts.
        for (int i = 0; i < A && attr < 0; ++i)
            if (!a_all(p->v, i)) attr = i;
        // A condition that covers nothing has no precision: weight 0.
        double x = p->t - p->n == 0 ? 0.0 : double(p->t) / double(p->t - p->n);
        raw.push_back({attr, x});
        // The sum has to be complete before any weight is set: precisions 0.9 and 0.6 become
        // weights 0.6 and 0.4. A part that restricts no attribute still adds to it, so the weights
        // can then come to less than 1.
        sum += x;
    }
    freelist(parts);
    for (auto [attr, x] : raw)
        if (attr >= 0) wt[attr] = sum > 0 ? x / sum : 0.0;
    return wt;
}

// Weights of the rules of list (at level): all of them afresh, or only those w lacks.
void add_weights(Concept* list, Concept* level, Weights& w, bool recurse, bool afresh, const char* nomemory) {
    // rule_weights is given only the rule, so concept and level are passed through the shared
    // state and put back at the end. In the recursion a list of sub-concepts serves as its own
    // level.
    State& s = st();
    Concept* savedc = s.curconcept;
    Concept* savedl = s.level;
    for (Concept* c = list; c; c = c->next) {
        s.curconcept = c;
        s.level = level;
        for (Node* r = c->lrhead; r; r = r->next)
            if (afresh || w.find(r) == w.end()) allocating(nomemory, [&] { w[r] = rule_weights(r); });
        if (recurse && c->subs) add_weights(c->subs, c->subs, w, true, afresh, nomemory);
    }
    s.curconcept = savedc;
    s.level = savedl;
}

}  // namespace

void assignweights(Concept* list, Concept* level, Weights& w, bool recurse) {
    add_weights(list, level, w, recurse, true, "Memory allocation error in assignweights - program aborted\n");
}

bool trunc(Concept* cls, Concept* list) {
    Weights w;
    return trunc(cls, list, w);
}

// Tries to drop the rules of cls one by one, from the last to the first. A rule goes when each
// training event that depends on it is matched best by another rule of cls, in competition with
// the rules of the whole list. Nothing is changed until all its events have passed, so a rule that
// stays leaves counts and flags as they were. A rule without dependent events goes at once.
bool trunc(Concept* cls, Concept* list, Weights& w) {
    for (Concept* c = list; c; c = c->next)
        for (Node* r = c->lrhead; r; r = r->next) {
            // Done for the whole list, not just cls, because t settles ties below between rules of
            // different classes.
            std::fill(r->strict.begin(), r->strict.end(), 0);
            r->t = 0;
            for (EventRef* e = c->trhead; e; e = e->next) {
                if (e->ev->kind != 0 || !covers(e->ev->v, r->v)) continue;
                int b = e->ev->number - 1;
                if (bit_ok(r->strict, b)) flag_set(r->strict, b);
                r->t += eventweight(e->ev);
            }
        }
    static const char* const kNoWeights = "Memory allocation error in trunc (weights) - program aborted\n";
    add_weights(list, list, w, false, false, kNoWeights);
    // The loop below unlinks nodes, so it runs over a copy of the pointers; it frees only the rule
    // in hand, which leaves the remaining entries valid.
    std::vector<Node*> rules;
    allocating(kNoWeights, [&] {
        for (Node* r = cls->lrhead; r; r = r->next) rules.push_back(r);
    });
    bool removed = false;
    for (size_t k = rules.size(); k-- > 0;) {
        Node* X = rules[k];
        std::vector<std::pair<EventRef*, Node*>> noted;
        bool failed = false;
        for (EventRef* e = cls->trhead; e && !failed; e = e->next) {
            if (e->ev->kind != 0) continue;
            int b = e->ev->number - 1;
            // An event depends on X if it is covered by X with a count of 1, or if it is flagged
            // among X's flexible matches.
            bool strict = covers(e->ev->v, X->v) && e->count == 1;
            bool flex = X->hasflex && bit_ok(X->flex, b) && flag_test(X->flex, b);
            if (!strict && !flex) continue;
            Node* best = nullptr;
            Concept* bestc = nullptr;
            double bestd = -1;
            for (Concept* c = list; c; c = c->next)
                for (Node* r = c->lrhead; r; r = r->next) {
                    if (r == X) continue;
                    double d = flexdegree(r, e->ev, WFLEX, &w, 0);
                    // Equal degrees go to the larger t: at 0.7 each, a rule with t 9 beats one
                    // with t 5. If t is equal too, the earlier rule stays.
                    if (!best || d > bestd || (d == bestd && r->t > best->t)) {
                        best = r;
                        bestc = c;
                        bestd = d;
                    }
                }
            if (best && bestc == cls)
                allocating("Memory allocation error in trunc (ftmp) - program aborted\n", [&] {
                    noted.push_back({e, best});
                });
            else
                failed = true;
        }
        if (failed) continue;
        // Lowered before the next rule is tried: an event at count 2 drops to 1, and now holds the
        // other rule that covers it.
        for (EventRef* e = cls->trhead; e; e = e->next)
            if (e->ev->kind == 0 && covers(e->ev->v, X->v)) --e->count;
        for (auto [e, best] : noted) {
            // A strict match is already in the rule's t, so only the others are added to its
            // flexible matches.
            if (covers(e->ev->v, best->v)) continue;
            int b = e->ev->number - 1;
            if (bit_ok(best->flex, b)) flag_set(best->flex, b);
            best->f += eventweight(e->ev);
        }
        Node* prev = nullptr;
        for (Node* r = cls->lrhead; r; prev = r, r = r->next)
            if (r == X) {
                Node* cur = r;
                w.erase(X);  // its node may come back as another rule
                freenode(unlinknode(cls->lrhead, prev, cur));
                break;
            }
        cls->lrtail = cls->lrhead;
        while (cls->lrtail && cls->lrtail->next) cls->lrtail = cls->lrtail->next;
        removed = true;
    }
    return removed;
}

}  // namespace lum
