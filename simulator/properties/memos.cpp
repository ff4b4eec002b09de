/*
 * Keeps one process-wide set of property memos behind an accessor.
 */
#include "properties/memos.h"

namespace frimo {

namespace {

PropertyMemos MEMOS;

}  // namespace

// The reference is mutable: what one caller stores, later callers see.
PropertyMemos& propertyMemos() { return MEMOS; }

}  // namespace frimo
