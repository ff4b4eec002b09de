// Covering with stars: the rules of one class from its positives and negatives.
#pragma once

#include "state.h"

namespace lum {

Node* coverclass(Node* start, Node* pos, Node* neg);

// The rule-quality stop rule of covering: a rule well below the best quality so far counts
// as poor; covering stops after RulesBeforeQuit poor rules in a row.
struct QualityStop {
    int poor = 0;
    double best = 0.0;
    void add(double q, double tolfactor) {
        if (q > best) {
            best = q;
            poor = 0;
        } else if (best * tolfactor > q) {
            ++poor;
        } else {
            poor = 0;
        }
    }
    bool done(int rulesbeforequit) const { return rulesbeforequit != 0 && poor >= rulesbeforequit; }
};
double rulequality(const Bits& v, const Node* positives);
Node* heaviestevent(Node* pos);
Node* ordernegatives(const Node* seed, Node* negs);
// Regroups a list by the distance of each node (cint[0]), ascending from distance 1, the
// order within one distance reversed; the nodes at distance 0 go to atzero, in list order.
Node* sortbydistance(Node* list, Node*& atzero);
Node* growcpxset(Node* star, Node* seed, Node*& negs);
bool markcovering(Node* star, Node* neg);
bool sharesvalues(const Node* c, const Node* e);
Node* excludeevent(Node* seed, Node* neg);
Node* cpxproduct(Node* star, Node* ex, const Node* seed, int& count, bool noisy, int& quit, bool enable);
Node* specializecpx(const Node* c, const Node* ex, const Node* seed, int attr);
Node* reducestar(Node* star, int& count, bool extend);
void absorbcpx(Node*& star, int& count);
void extendstar(Node* star);
Node* pickbestcpx(Node* star, const Node* negs);
Node* dropcovered(Node* pos, const Node* rule);

}  // namespace lum
