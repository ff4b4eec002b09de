// Attribute selection: the promise of each attribute and the selected-attribute set.
#pragma once

#include <vector>

namespace lum {

// Builds the selected-attribute set at the end of reading.
void build_selection();
bool attr_selected(int i);
// Threshold mode: the attribute is selected when its promise reaches the setting's number.
void selectattrs(int attr, float promise);
// The attribute numbers by decreasing promise, equal promises in attribute order.
std::vector<int> sortpromise();
float attrpromise(int attr);

}  // namespace lum
