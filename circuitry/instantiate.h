// Turning a design specification into a complete circuitry in the current design.
#pragma once

#include <vector>

namespace orvik {

// inl: incnt roots, then the starts of the further strands; outl: outbp leaves; spls: the
// outbp - incnt split tubes. mode 1: random specification, 0: rule-guided. member: the
// population member whose packed buffer serves as scratch. Not 0 on success.
int instantiate_design(std::vector<int>& inl, std::vector<int>& outl, const std::vector<int>& spls, int outbp,
                       int incnt, int nsplits, int mode, int member);
int count_leaves();

}  // namespace orvik
