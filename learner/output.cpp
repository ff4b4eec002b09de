#include "output.h"

#include "out.h"
#include "print.h"
#include "state.h"

namespace lum {

void print_ruleset() {
  ps(" RuleNo  Rule\n");
  const Concept* c = st().curconcept;
  int n = 1;
  for (const Node* r = c ? c->lrhead : nullptr; r; r = r->next, ++n) {
    pf("%5d   ", n);
    prtcpx(r, false);
    pf("  (t:%-d, u:%-d)", r->t, r->u);
    ps("\n");
  }
}

}  // namespace lum
