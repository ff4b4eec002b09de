// Routines of the node module over rule and complex lists that nothing calls: kept for
// inspection and for experiments with the covering.
#pragma once

#include <string>
#include <vector>

#include "state.h"

namespace lum {

// Rule-union listing: for the first class of the concept list with three or more learned
// rules, the union of the vectors of its rule list, then of that list without its first rule,
// without its first two and so on, each shortened list recursing likewise, down to lists of
// fewer than 3 rules and at most 20 unions in all; prints one line end per union and returns
// the unions in the order they were made.
std::vector<Bits> ruleunions();

// The name of value k (from 0) of attribute attr (from 1), a blank first; the number when the
// domain names no such value.
void valuename(int attr, int k, std::string& buffer);

// Removes and releases every complex of list that covers a member of others.
Node* dropcovering(Node* list, const Node* others);

// Absorption by the four-way comparison: a complex equal to or covered by a later one is
// removed, and a later one covered by it; count follows.
void absorbcompare(Node*& list, int& count);

// Distance pick: takes out of list, by ascending distance (cint[0]) from 1, up to 11 complexes
// into the module's list (st().distpick, the earlier one released); returns the rest regrouped
// by sortbydistance, the complexes at distance 0 released.
Node* pickbydistance(Node* list);
// The same pick; returns the picked complexes followed by the rest (the module's list empty).
Node* pickbydistance_joined(Node* list);

// Copies list into a new list of complexes.
void tocomplexes(const Node* list, Node*& head, Node*& tail);

}  // namespace lum
