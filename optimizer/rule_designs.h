// Designs built from learned rules: a rule is chosen, a concrete role per tube is drawn within
// the rule's masks and counts, and design instantiation builds the circuitry.
#pragma once

#include <vector>

#include "rules.h"

namespace orvik {

struct RunArea;

// The design specification drawn from a rule: roots then branch tubes, leaves, split entries.
struct RoleLists {
    std::vector<int> roots, leaves, splits;
    std::vector<int> marks;  // planned branches per tube
};

// The rule for the k-th member built (k = member - propagated count).
int choose_rule(const std::vector<RULE>& rules, int k);
// One draw of roles within the rule; false when the draw is infeasible.
bool assign_roles(const RULE& rule, RoleLists& out);
// Builds members from the propagated count on; false when no rule can be used.
bool build_rule_designs(const std::vector<RULE>& rules, const RunArea& run);

}  // namespace orvik
