// The two hairpin checks the operators and design instantiation ask in hairpin mode.
// The run installs the hairpin-design checks (install_hairpin_checks); without them a
// stand-in answers, as the unit tests of the operators use it.
#pragma once

namespace orvik {

class HairpinHooks {
public:
    virtual ~HairpinHooks() = default;
    // 1 when the tube's depth (pred steps to its root) is even; 0 for -1, a self link or a loop.
    virtual int even_depth(int t) = 0;
    // Hairpin-mode check of the chain from tube t at recursion depth d.
    virtual int hairpin_chain_ok(int t, int d) = 0;
};

// even_depth on the current design; hairpin_chain_ok accepts every chain.
class HairpinStandIn : public HairpinHooks {
public:
    int even_depth(int t) override;
    int hairpin_chain_ok(int, int) override { return 1; }
};

// The hooks in force (the stand-in unless replaced).
HairpinHooks& hairpin_hooks();
void set_hairpin_hooks(HairpinHooks* hooks);  // nullptr restores the stand-in

}  // namespace orvik
