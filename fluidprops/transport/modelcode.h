// A model code's first three characters, read in place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrix {

// The code as fixlen(code, 3) gives it (blank-padded), without forming a string: the drivers
// test a slot's codes on every call.
class Code3 {
public:
    explicit Code3(const std::string& s) {
        for (std::size_t i = 0; i < 3; ++i) c_[i] = i < s.size() ? s[i] : ' ';
    }
    std::string_view view() const { return {c_, 3}; }
    bool operator==(std::string_view v) const { return view() == v; }
    bool startsEc() const { return c_[0] == 'E' && c_[1] == 'C'; }

private:
    char c_[3];
};

}  // namespace veltrix
