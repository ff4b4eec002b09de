#include "properties/memos.h"

namespace frimo {

namespace {

PropertyMemos MEMOS;

}  // namespace

PropertyMemos& propertyMemos() { return MEMOS; }

void resetPropertyMemos() { MEMOS = PropertyMemos{}; }

}  // namespace frimo
