// The table printer and the text, value, selector and complex printers it shares.
#pragma once

#include <string>

#include "state.h"

namespace lum {

void prtname(const std::string& text);
void prtnamepad(const std::string& text, int width);
void prtvalue(int v, int attr);
void prtblanks(int n);
// The number formed by the digits from the first digit within positions 0 to 21, read up to
// position 21; 0 when no digit stands there.
int leadingint(const std::string& text);

// Groups of attributes printed as one selector: group[i] holds i and the later attributes of
// its domain with an equal selector; an attribute that joined an earlier group has none.
void groupattrs(const Bits& v, std::vector<std::vector<uint8_t>>& group);
void prtsel(const Bits& v, int attr, const std::vector<uint8_t>* group);
void prtcpx(const Node* cpx, bool counts);
void prttable(int kind, const std::string& name);

const ValueEntry* value_entry(const Domain* d, int v);
const char* typekeyword(int type);

}  // namespace lum
