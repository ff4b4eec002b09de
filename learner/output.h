// The learned rule tables.
#pragma once

namespace lum {

// The rows of the current class's learned rules (LearnedRuleset body).
void print_ruleset();

}  // namespace lum
