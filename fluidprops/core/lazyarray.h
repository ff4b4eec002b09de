// A fixed-size array of records that exists only once it is used: a large area of records
// with text fields cannot start zero like one of numbers, and constructing it would touch all
// its pages in every program, though most runs never read the file it holds.
#pragma once

#include <array>
#include <cstddef>
#include <memory>

namespace veltrix {

template <class T, std::size_t N> class LazyArray {
public:
    LazyArray() = default;
    LazyArray(const LazyArray& o) : d_(o.d_ ? std::make_unique<std::array<T, N>>(*o.d_) : nullptr) {}
    LazyArray& operator=(const LazyArray& o) {
        if (this != &o) d_ = o.d_ ? std::make_unique<std::array<T, N>>(*o.d_) : nullptr;
        return *this;
    }

    // Every element reads as a value-initialized T until written.
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    auto begin() { return data().begin(); }
    auto end() { return data().end(); }
    auto begin() const { return data().begin(); }
    auto end() const { return data().end(); }
    static constexpr std::size_t size() { return N; }

private:
    std::array<T, N>& data() const {
        if (!d_) d_ = std::make_unique<std::array<T, N>>();
        return *d_;
    }
    mutable std::unique_ptr<std::array<T, N>> d_;
};

}  // namespace veltrix
