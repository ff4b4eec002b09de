// Testing of rules on the test examples.
#pragma once

namespace lum {

void testevents();

}  // namespace lum
