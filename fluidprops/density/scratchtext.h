// Message buffers for inner calls whose texts are never read. A routine leases one for the
// length of a call: leases go by depth, so a routine re-entered through its callees gets a
// buffer of its own, and the buffers keep their storage between calls, so no call allocates.
#pragma once

#include <string>

namespace veltrix {

class ScratchText {
public:
    ScratchText();
    ~ScratchText();
    ScratchText(const ScratchText&) = delete;
    ScratchText& operator=(const ScratchText&) = delete;
    std::string& operator*() { return *text_; }

private:
    std::string own_;  // beyond the pool's depth
    std::string* text_ = nullptr;
};

}  // namespace veltrix
