// The rules the learner printed for the class Pos, as allowed tube roles and end-count ranges.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace orvik {

// Role bits of a tube: root, leaf, split (merge), multisplit (multimerge), regular.
enum RoleBit { kRoot = 1, kLeaf = 2, kSplit = 4, kMulti = 8, kRegular = 16, kAnyRole = 31 };

struct RULE {
    std::vector<int> mask;        // allowed roles per tube
    std::array<int, 32> count{};  // tubes per mask value
    int min_roots = 1, max_roots = 1;
    int min_leaves = 1, max_leaves = 1;
    int weight = 0;
};

// One rule line ("    1   [x3=inlet or outlet] ... (t:7, u:0, ...)") for the current tube count
// and mode; false when the line holds no rule.
bool parse_rule_line(const std::string& line, RULE& rule);
// The Pos rules of a learner output, in the order printed; empty when there are none.
std::vector<RULE> read_rules(const std::string& path);

}  // namespace orvik
