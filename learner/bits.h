// The flattened value space: one bit per value of every attribute, most significant bit first.
#pragma once

#include <cstddef>

#include "state.h"

namespace lum {

// The most values one domain, and the whole value space, may hold: every event and rule
// carries a vector of the value space, so a size beyond these is refused, not allocated.
constexpr int kMaxValues = 1000000;
constexpr int kMaxValueSpace = 4 * kMaxValues;
// The most that the vectors of all events and rules may take.
constexpr size_t kMaxVectorBytes = size_t(1) << 30;
// The most that all example repetitions and rule weights read may add up to, so that every
// sum of weights (class weights, rule counts) stays an int.
constexpr long long kMaxTotalWeight = 1000000000LL;

// The message of a value vector that cannot be had.
constexpr const char* kBitsAllocError = "memory allocation error in bitsAlloc";

void domAlloc();
void bitsAlloc(Bits& a);

// Geometry of attribute i: first bit and number of values.
int attrstart(int i);
int attrsize(int i);

bool b_empty(const Bits& a);
void b_copy(const Bits& a, Bits& b);
void b_and(Bits& a, const Bits& b);
void b_and3(const Bits& a, const Bits& b, Bits& c);
void b_or(Bits& a, const Bits& b);
void b_or3(const Bits& a, const Bits& b, Bits& c);
void b_andnot3(const Bits& a, const Bits& b, Bits& c);
void b_andnot(Bits& a, const Bits& b);
bool b_equal(const Bits& a, const Bits& b);
// The four-way comparison: 3 equal, 1 a a proper subset of b, 2 b a proper subset of a, 0 neither.
int b_compare(const Bits& a, const Bits& b);
bool covers(const Bits& a, const Bits& b);  // every bit of a set in b
bool b_testbit(const Bits& a, int byte, int bit);
bool b_test(const Bits& a, int b);
void b_setbit(Bits& a, int byte, int bit);
void b_set(Bits& a, int b);
void b_clearbit(Bits& a, int byte, int bit);
void b_clear1(Bits& a, int b);
void b_fill(Bits& a);
void b_clear(Bits& a);
void clearflags(std::vector<uint8_t>& f);

// Walks the bits of attribute i: its position (byte, bit) and its number of values n.
struct AttrCursor {
    int byte = 0, bit = 0, n = 0;
    void advance() {
        if (++bit == 8) {
            bit = 0;
            ++byte;
        }
    }
};
AttrCursor attrcursor(int i);

int a_count(const Bits& a, int i);
bool a_none(const Bits& a, int i);
bool a_all(const Bits& a, int i);
void a_copy(const Bits& a, Bits& b, int i);
bool a_subset(const Bits& a, const Bits& b, int i);
bool a_equal(const Bits& a, const Bits& b, int i);
void a_andnot3(const Bits& a, const Bits& b, Bits& c, int i);
void a_or3(const Bits& a, const Bits& b, Bits& c, int i);
void a_and(Bits& a, const Bits& b, int i);
void a_and3(const Bits& a, const Bits& b, Bits& c, int i);
void setrange(Bits& a, int i, int s, int e);  // i < 0: absolute bit numbers
void a_clear(Bits& a, int i);
void a_set(Bits& a, int i);
bool a_testvalue(const Bits& a, int i, int v);
void a_setvalue(Bits& a, int i, int v);

int firstvalue(const Bits& a, int i);
int lastvalue(const Bits& a, int i);
// The first and last value of attribute i whose bit is (set) or is not (!set) set; -1 if none.
int firstwith(const Bits& a, int i, bool set);
int lastwith(const Bits& a, int i, bool set);
int nextunset(const Bits& a, int i, int v, int limit);

// Bits of an attribute-flag or sub-value set (same bit order).
inline bool flag_test(const std::vector<uint8_t>& f, int k) { return (f[k / 8] >> (7 - k % 8)) & 1; }
inline void flag_set(std::vector<uint8_t>& f, int k) { f[k / 8] |= uint8_t(0x80 >> (k % 8)); }
inline void flag_clear(std::vector<uint8_t>& f, int k) { f[k / 8] &= uint8_t(~(0x80 >> (k % 8))); }

}  // namespace lum
