// The Helmholtz parts of the states the property routines evaluated last.
#pragma once

namespace veltrix {

// At one (T, D) of one composition: the ideal part's tau orders 0 .. 2 and the residual part's
// orders (0, 0), (0, 1), (1, 0), (1, 1), (0, 2), (2, 0), by ordId.
struct StateOrders {
    double a0[3] = {};
    double ar[16] = {};
};

// The ideal part's tau orders a routine reads, bit k for order k.
constexpr unsigned kIdealNone = 0, kIdealAll = 7, kIdealHeat = 6, kIdealEnergy = 3;

// The parts at (t, d) of x, formed through the library's own sets (the reducing values, then
// the ideal part's orders in ideal, then the residual part) unless kept; the ideal part's
// other orders are not to be read. Called where the routine's own calls would begin (after its
// gas-constant rule, if it has one); a kept state leaves the gas constant as forming it did.
// nullptr where nothing is kept (the Helmholtz caches off, a model outside the Helmholtz
// equations, a state outside the plain range): the routine forms its own.
const StateOrders* stateOrders(double t, double d, const double* x, unsigned ideal);

}  // namespace veltrix
