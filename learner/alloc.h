// Allocation failures: the message of the routine whose storage could not be had, then the end
// of the program. The learner's own bounds on work storage end it the same way.
#pragma once

#include <cstddef>
#include <new>
#include <stdexcept>

namespace lum {

// Status with which an allocation failure, or a bound on storage reached, ends the program.
constexpr int kAllocErrorStatus = 1;

// Prints the message as it stands (with or without its line end) and ends the program.
[[noreturn]] void allocerror(const char* message);
// Ends the program with the message when bytes exceed the bound: beyond it the storage would
// be refused by the machine, or starve it, long after the input could have been refused.
inline void allocbound(size_t bytes, size_t bound, const char* message) {
    if (bytes > bound) allocerror(message);
}
// Runs f; storage that cannot be had inside it ends the program with the message.
template <class F> decltype(auto) allocating(const char* message, F&& f) {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        allocerror(message);
    } catch (const std::length_error&) {
        allocerror(message);
    }
}

}  // namespace lum
