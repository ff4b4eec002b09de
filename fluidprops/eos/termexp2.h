// 2^x of the terms of the Helmholtz sums, one value or two SSE2 lanes at a time.
//
// x = k/128 + r, |r| <= 1/256: 2^(k/128) = H_j 2^(k div 128) (1 + T_j), j = k mod 128, with H_j
// the nearest double and T_j its relative remainder, and 2^r - 1 a degree-5 polynomial; the
// result H 2^(k div 128) (1 + (T_j + p(r))) is within 0.52 ulp. The lane and scalar forms take
// the same operations in the same order, so each lane is the value the scalar form gives.
// For |x| <= 512 only (the callers clamp to [-100, 100]); a NaN gives a NaN.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

namespace veltrix::termexp2 {

typedef double V2 __attribute__((vector_size(16)));

// T_j, and the bits of H_j less j << 45 (so that adding k << 45 puts k div 128 into the exponent).
struct alignas(16) Entry {
    std::uint64_t tail, bits;
};
extern const std::array<Entry, 128> kTable;

// 1.5 2^52 / 128: x + kShift rounds x to a multiple of 1/128 and leaves k in the low bits.
inline constexpr double kShift = 0x1.8p52 / 128;
// p(r): the Taylor series of 2^r - 1 to r^5, each coefficient (ln 2)^k / k! rounded to the
// nearest double; the first term left out is below 5e-18 of the result for |r| <= 1/256.
inline constexpr double kC1 = 0x1.62e42fefa39efp-1, kC2 = 0x1.ebfbdff82c58fp-3, kC3 = 0x1.c6b08d704a0c0p-5,
                        kC4 = 0x1.3b2ab6fba4e77p-7, kC5 = 0x1.5d87fe78a6731p-10;

// scale (1 + tail + p(r)) as scale + scale tmp; T is double or V2.
template <class T> inline T combine(T r, T tail, T scale) {
    const T r2 = r * r;
    const T tmp = tail + r * kC1 + r2 * (kC2 + r * kC3) + r2 * r2 * (kC4 + r * kC5);
    return scale + scale * tmp;
}

inline double exp2Term(double x) {
    double kd = x + kShift;
    std::uint64_t ki;
    std::memcpy(&ki, &kd, sizeof ki);
    kd -= kShift;
    const Entry& e = kTable[ki % 128];
    const std::uint64_t sbits = e.bits + (ki << 45);
    double tail, scale;
    std::memcpy(&tail, &e.tail, sizeof tail);
    std::memcpy(&scale, &sbits, sizeof scale);
    return combine(x - kd, tail, scale);
}

inline __m128d loadEntry(std::uint32_t j) {
    return _mm_castsi128_pd(_mm_load_si128(reinterpret_cast<const __m128i*>(&kTable[j])));
}

inline V2 exp2Pair(V2 x) {
    const V2 kd = x + kShift;
    const __m128i ki = _mm_castpd_si128(kd);
    const auto j0 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(ki)) % 128;
    const auto j1 = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(ki, ki))) % 128;
    const __m128d e0 = loadEntry(j0), e1 = loadEntry(j1);
    const V2 tail = _mm_unpacklo_pd(e0, e1);
    const __m128i bits = _mm_castpd_si128(_mm_unpackhi_pd(e0, e1));
    const V2 scale = _mm_castsi128_pd(_mm_add_epi64(bits, _mm_slli_epi64(ki, 45)));
    return combine<V2>(x - (kd - kShift), tail, scale);
}

}  // namespace veltrix::termexp2
