// Items and the structured cells: example cells, integer lists and rule cells.
#pragma once

#include <string>

#include "state.h"

namespace lum {

enum ItemType {
    IT_ROW = 0,
    IT_TEXT = 1,
    IT_INT = 2,
    IT_REAL = 3,
    IT_RULE = 4,
    IT_TCPX = 5,
    IT_LIST = 6,
    IT_AEXPR = 7,
    IT_LEXPR = 8
};

void readitem(int type);
void setexamplecell(const std::string& text, Bits& v, int attr, int code);
void readrule(Node* cpx);

}  // namespace lum
