#include "areas/ptable.h"

namespace frimo {

namespace {

unsigned long long TABWRITES = 0;  // accesses that could change a table array

}  // namespace

unsigned long long tableWrites() { return TABWRITES; }

void countTableWrite() { ++TABWRITES; }

}  // namespace frimo
