// The library's kept state: each private area that a state reset must empty registers its
// reset beside its definition, with a KeptState object in its own .cpp, and CLRSTATE runs
// them all. An area left off a hand-kept list would outlive the reset unnoticed; one defined
// with its registrar cannot. Caches keyed on everything they depend on (the library
// generation, the fluid's own data) need none.
#pragma once

namespace veltrix {

// Registers reset under name at static initialisation; defined at namespace scope beside the
// area it resets, e.g.  const KeptState kept("SATMIXWK", [] { SATMIXWK = {}; });
// A file the program does not link keeps nothing, and registers nothing.
class KeptState {
public:
    using Reset = void (*)();
    KeptState(const char* name, Reset reset);
};

// Runs every registered reset, in registration order (the resets are independent).
void resetKeptState();

}  // namespace veltrix
