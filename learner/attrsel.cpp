#include "attrsel.h"

#include "bits.h"
#include "state.h"

namespace lum {

void build_selection() {
  State& s = st();
  int A = static_cast<int>(s.attrs.size());
  s.selected.assign((A + 7) / 8, 0);
  s.promise.assign(A, 0.0);
  for (int i = 0; i < A; ++i) flag_set(s.selected, i);
}

bool attr_selected(int i) {
  const State& s = st();
  return i / 8 < static_cast<int>(s.selected.size()) && flag_test(s.selected, i);
}

}  // namespace lum
