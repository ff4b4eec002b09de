#include "core/keptstate.h"

#include <vector>

namespace veltrix {

namespace {

struct Entry {
    const char* name;
    KeptState::Reset reset;
};

// Reached through a function: the registrars of other files run during static
// initialisation, in an order no file controls.
std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}

}  // namespace

KeptState::KeptState(const char* name, Reset reset) { registry().push_back({name, reset}); }

void resetKeptState() {
    for (const Entry& e : registry()) e.reset();
}

}  // namespace veltrix
