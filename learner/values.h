// Look-ups into a domain's value list that stay fast for large domains.
#pragma once

#include <string>

#include "state.h"

namespace lum {

// Entry i of the list (counted from 0), or none.
ValueEntry* value_entry(const Domain* d, long i);
// The position of the first entry of that name, or -1.
int value_named(const Domain* d, const std::string& name);
// The number of entries whose number lies below x (for a continuous domain, x's interval).
int values_below(const Domain* d, double x);

}  // namespace lum
