// Message buffers for inner calls whose texts are never read. A routine leases one for the
// length of a call: leases go by depth, so a routine re-entered through its callees gets a
// buffer of its own, and the buffers keep their storage between calls, so no call allocates.
#pragma once

#include <array>
#include <string>

namespace veltrix {

struct ScratchTextArea {
    std::array<std::string, 8> text;
    int used = 0;  // leases held
};
inline ScratchTextArea SCRATCHTEXT;

class ScratchText {
public:
    ScratchText() {
        ScratchTextArea& a = SCRATCHTEXT;
        const bool pooled = a.used >= 0 && a.used < static_cast<int>(a.text.size());
        text_ = pooled ? &a.text[a.used] : &own_;
        ++a.used;
    }
    ~ScratchText() { --SCRATCHTEXT.used; }
    ScratchText(const ScratchText&) = delete;
    ScratchText& operator=(const ScratchText&) = delete;
    std::string& operator*() { return *text_; }

private:
    std::string own_;  // beyond the pool's depth
    std::string* text_ = nullptr;
};

}  // namespace veltrix
