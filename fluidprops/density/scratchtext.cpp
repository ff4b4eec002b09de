/*
 * Leases message strings by a shared depth count; leases must end in reverse order, or two live
 * holders could get the same slot.
 */
#include "density/scratchtext.h"

#include <array>

namespace veltrix {

namespace {

struct ScratchTextArea {
    std::array<std::string, 8> text;
    int used = 0;  // leases held
};
ScratchTextArea SCRATCHTEXT;

}  // namespace

ScratchText::ScratchText() {
    ScratchTextArea& a = SCRATCHTEXT;
    const bool pooled = a.used >= 0 && a.used < static_cast<int>(a.text.size());
    text_ = pooled ? &a.text[static_cast<std::size_t>(a.used)] : &own_;
    // Leases on own_ count too, to balance the destructor's decrement: the ninth nested one makes
    // it 9.
    ++a.used;
}

ScratchText::~ScratchText() { --SCRATCHTEXT.used; }

}  // namespace veltrix
