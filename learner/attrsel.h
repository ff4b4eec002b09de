// Attribute selection: the promise of each attribute and the selected-attribute set.
#pragma once

namespace lum {

// Builds the selected-attribute set at the end of reading.
void build_selection();
bool attr_selected(int i);
float attrpromise(int attr);

}  // namespace lum
