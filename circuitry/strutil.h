// Small text helpers of the optimiser.
#pragma once

#include <string>
#include <string_view>

namespace orvik {

std::string copy_path(std::string_view text);
std::string int_to_string(int v);
std::string int_to_string2(int v);
std::string real_to_string(double v);

}  // namespace orvik
