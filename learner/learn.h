// The learning driver: every class of every level, incremental learning from input rules,
// truncation of the rule sets.
#pragma once

#include "state.h"

namespace lum {

void learnrun(Concept* list);
void learnlevel(Concept* list);
void learnincremental(Concept* list);
void addrulerefs(Concept* list);
Node* eventpositives(Concept* c, Concept* list);
Node* eventnegatives(Concept* c, Concept* list);
Node* positiveset(Concept* c, Concept* list);
Node* negativeset(Concept* c, Concept* list);
Node* filterpositives(Node* list, Node* others);
Node* uncoveredevents(Node* list);
void storelearned(Concept* c, Node* rules);
// Keeps the rules that cover at least 70 % of the count of own events (t set from covered).
Node* droplowrules(Node* rules, const Node* covered, int count);
bool truncate_rules(Concept* list);

}  // namespace lum
