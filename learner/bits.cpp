/*
 * Lays all attribute domains end to end in one bit vector and provides the set operations on it.
 * domAlloc computes the layout in the shared state, and the a_ functions depend on it to find an
 * attribute's bits, so it must run first. The b_ functions work on whole vectors, while the a_
 * functions mask the bytes an attribute shares with its neighbours. Two-vector operations take
 * their length from the first vector, so the second must be at least as long.
 */
#include "bits.h"

#include <string>

#include "alloc.h"
#include "out.h"
#include "syntax.h"

namespace lum {

namespace {

// Calls op(byte index, mask) for every byte of attribute i, masked to the attribute's bits.
template <class Op> inline void each_byte(int i, Op op) {
    // The walk stops as soon as op returns false, which lets a_subset and a_equal end at the first
    // differing byte. An attribute without values makes no call at all.
    const State& s = st();
    int b0 = s.start[i];
    int n = attrsize(i);
    if (n <= 0) return;
    int b1 = b0 + n - 1;
    for (int by = b0 / 8; by <= b1 / 8; ++by) {
        int lo = b0 > by * 8 ? b0 - by * 8 : 0;
        int hi = b1 < by * 8 + 7 ? b1 - by * 8 : 7;
        // With b0 = 6 and five values, b1 is 10: byte 0 gets mask 0x03 (bits 6 and 7) and byte 1
        // gets 0xE0 (bits 0 to 2).
        uint8_t mask = uint8_t((0xFF >> lo) & (0xFF << (7 - hi)));
        if (!op(by, mask)) return;
    }
}

}  // namespace

int attrstart(int i) { return st().start[i]; }
// Value indexes run from 0 to maxidx, so a maxidx of -1 means an empty domain.
int attrsize(int i) { return st().attrs[i].dom->maxidx + 1; }

void domAlloc() {
    State& s = st();
    int A = static_cast<int>(s.attrs.size());
    allocating("malloc error in domAlloc\n", [&] {
        s.start.assign(A + 1, 0);
        s.fbyte.assign(A, 0);
        // A last byte of -1 below a first byte of 0 marks an attribute without values; a_none and
        // a_all test for that before touching a vector.
        s.lbyte.assign(A, -1);
        s.fmask.assign(A, 0);
        s.lmask.assign(A, 0);
    });
    int V = 0;
    for (int i = 0; i < A; ++i) {
        s.start[i] = V;
        int n = attrsize(i);
        // Comparing with the space left, instead of adding n to V first, keeps the check itself
        // from overflowing.
        if (n > 0 && n > kMaxValueSpace - V) syntaxerror(9, 0, std::to_string(n));
        if (n > 0) V += n;
    }
    s.start[A] = V;
    for (int i = 0; i < A; ++i) {
        int n = attrsize(i);
        if (n <= 0) continue;
        int b0 = s.start[i], b1 = b0 + n - 1;
        s.fbyte[i] = b0 / 8;
        s.lbyte[i] = b1 / 8;
        s.fmask[i] = uint8_t(0xFF >> (b0 % 8));
        s.lmask[i] = uint8_t(0xFF << (7 - b1 % 8));
        // When the attribute lies within one byte, both masks become their intersection: bits 2 to
        // 4 give 0x3F & 0xF8 = 0x38.
        if (s.fbyte[i] == s.lbyte[i]) s.fmask[i] = s.lmask[i] = uint8_t(s.fmask[i] & s.lmask[i]);
    }
    s.V = V;
    // L is the bytes per vector, rounded up, and U the unused low bits of the last byte: V = 11
    // gives L = 2 and U = 5.
    s.L = V / 8 + (V % 8 ? 1 : 0);
    s.U = 8 * s.L - V;
    allocating(kBitsAllocError, [&] {
        // These scratch vectors are shared through the state, so a caller must clear what it uses
        // and not expect the contents to survive other calls.
        s.work.assign(12, Bits(s.L, 0));
        s.ignored.assign(s.L, 0);
    });
    s.laidout = true;
}

void bitsAlloc(Bits& a) {
    allocating(kBitsAllocError, [&] { a.assign(st().L, 0); });
}

bool b_empty(const Bits& a) {
    for (uint8_t c : a)
        if (c) return false;
    return true;
}
void b_copy(const Bits& a, Bits& b) { b = a; }
void b_and(Bits& a, const Bits& b) {
    for (size_t k = 0; k < a.size(); ++k) a[k] &= b[k];
}
// Each byte is read before it is written, so c may be the same vector as a or b.
void b_and3(const Bits& a, const Bits& b, Bits& c) {
    c.resize(a.size());
    for (size_t k = 0; k < a.size(); ++k) c[k] = a[k] & b[k];
}
void b_or(Bits& a, const Bits& b) {
    for (size_t k = 0; k < a.size(); ++k) a[k] |= b[k];
}
void b_or3(const Bits& a, const Bits& b, Bits& c) {
    c.resize(a.size());
    for (size_t k = 0; k < a.size(); ++k) c[k] = a[k] | b[k];
}
void b_andnot3(const Bits& a, const Bits& b, Bits& c) {
    c.resize(a.size());
    for (size_t k = 0; k < a.size(); ++k) c[k] = a[k] & uint8_t(~b[k]);
}
void b_andnot(Bits& a, const Bits& b) {
    for (size_t k = 0; k < a.size(); ++k) a[k] &= uint8_t(~b[k]);
}
bool b_equal(const Bits& a, const Bits& b) { return a == b; }
// Both subset tests run in one pass. For a = 0xC0 and b = 0xE0 only b has an extra bit, so bsub
// falls and the result is 1.
int b_compare(const Bits& a, const Bits& b) {
    bool asub = true, bsub = true;
    for (size_t k = 0; k < a.size(); ++k) {
        if (a[k] & ~b[k]) asub = false;
        if (b[k] & ~a[k]) bsub = false;
    }
    if (asub && bsub) return 3;
    if (asub) return 1;
    if (bsub) return 2;
    return 0;
}
// Stops at the first byte where a has a bit that b lacks; an a without set bits is covered by any
// b.
bool covers(const Bits& a, const Bits& b) {
    const size_t n = a.size();
    const uint8_t* pa = a.data();
    const uint8_t* pb = b.data();
    for (size_t k = 0; k < n; ++k)
        if (pa[k] & ~pb[k]) return false;
    return true;
}
bool b_testbit(const Bits& a, int byte, int bit) { return (a[byte] >> (7 - bit)) & 1; }
bool b_test(const Bits& a, int b) { return b_testbit(a, b / 8, b % 8); }
void b_setbit(Bits& a, int byte, int bit) { a[byte] |= uint8_t(0x80 >> bit); }
void b_set(Bits& a, int b) { b_setbit(a, b / 8, b % 8); }
void b_clearbit(Bits& a, int byte, int bit) { a[byte] &= uint8_t(~(0x80 >> bit)); }
void b_clear1(Bits& a, int b) { b_clearbit(a, b / 8, b % 8); }
void b_fill(Bits& a) {
    const State& s = st();
    allocating(kBitsAllocError, [&] { a.assign(s.L, 0xFF); });
    // The U padding bits stay zero, because b_equal, b_compare and b_empty look at whole bytes.
    // With U = 5 the last byte is 0xE0.
    if (s.L > 0) a[s.L - 1] = uint8_t(0xFF << s.U);
}
void b_clear(Bits& a) { std::fill(a.begin(), a.end(), 0); }
void clearflags(std::vector<uint8_t>& f) { std::fill(f.begin(), f.end(), 0); }

AttrCursor attrcursor(int i) {
    const int b = st().start[i];
    return AttrCursor{b / 8, b % 8, attrsize(i)};
}

int a_count(const Bits& a, int i) {
    int c = 0;
    each_byte(i, [&](int by, uint8_t m) {
        c += __builtin_popcount(a[by] & m);
        return true;
    });
    return c;
}
// Only the first and last bytes need masks; those between belong wholly to the attribute. Without
// values the answer is true, and a_all answers true as well.
bool a_none(const Bits& a, int i) {
    const State& s = st();
    int f = s.fbyte[i], l = s.lbyte[i];
    if (l < f) return true;
    if (f == l) return !(a[f] & s.fmask[i]);
    if (a[f] & s.fmask[i]) return false;
    for (int b = f + 1; b < l; ++b)
        if (a[b]) return false;
    return !(a[l] & s.lmask[i]);
}
bool a_all(const Bits& a, int i) {
    const State& s = st();
    int f = s.fbyte[i], l = s.lbyte[i];
    if (l < f) return true;
    if (f == l) return (a[f] & s.fmask[i]) == s.fmask[i];
    if ((a[f] & s.fmask[i]) != s.fmask[i]) return false;
    for (int b = f + 1; b < l; ++b)
        if (a[b] != 0xFF) return false;
    return (a[l] & s.lmask[i]) == s.lmask[i];
}
void a_copy(const Bits& a, Bits& b, int i) {
    each_byte(i, [&](int by, uint8_t m) {
        // Bits outside the mask belong to neighbouring attributes and are kept from b.
        b[by] = uint8_t((b[by] & ~m) | (a[by] & m));
        return true;
    });
}
bool a_subset(const Bits& a, const Bits& b, int i) {
    bool r = true;
    // The assignment both records the result and tells each_byte whether to go on.
    each_byte(i, [&](int by, uint8_t m) { return r = !(a[by] & ~b[by] & m); });
    return r;
}
bool a_equal(const Bits& a, const Bits& b, int i) {
    bool r = true;
    each_byte(i, [&](int by, uint8_t m) { return r = !((a[by] ^ b[by]) & m); });
    return r;
}
void a_andnot3(const Bits& a, const Bits& b, Bits& c, int i) {
    each_byte(i, [&](int by, uint8_t m) {
        c[by] = uint8_t((c[by] & ~m) | (a[by] & ~b[by] & m));
        return true;
    });
}
void a_or3(const Bits& a, const Bits& b, Bits& c, int i) {
    each_byte(i, [&](int by, uint8_t m) {
        c[by] = uint8_t((c[by] & ~m) | ((a[by] | b[by]) & m));
        return true;
    });
}
void a_and(Bits& a, const Bits& b, int i) {
    each_byte(i, [&](int by, uint8_t m) {
        // Or-ing in ~m puts ones outside the attribute, so the neighbours' bits in a survive the
        // and.
        a[by] = uint8_t(a[by] & (b[by] | ~m));
        return true;
    });
}
void a_and3(const Bits& a, const Bits& b, Bits& c, int i) {
    each_byte(i, [&](int by, uint8_t m) {
        c[by] = uint8_t((c[by] & ~m) | (a[by] & b[by] & m));
        return true;
    });
}
// Both ends are included and s > e sets nothing. The range is not clipped to the attribute, so the
// caller must keep it inside.
void setrange(Bits& a, int i, int s, int e) {
    int base = i >= 0 ? st().start[i] : 0;
    for (int b = s; b <= e; ++b) b_set(a, base + b);
}
void a_clear(Bits& a, int i) {
    each_byte(i, [&](int by, uint8_t m) {
        a[by] &= uint8_t(~m);
        return true;
    });
}
void a_set(Bits& a, int i) {
    each_byte(i, [&](int by, uint8_t m) {
        a[by] |= m;
        return true;
    });
}
bool a_testvalue(const Bits& a, int i, int v) { return b_test(a, st().start[i] + v); }
void a_setvalue(Bits& a, int i, int v) { b_set(a, st().start[i] + v); }

// Whole bytes that cannot hold the wanted bit are stepped over: large domains stay cheap.
int firstwith(const Bits& a, int i, bool set) {
    const int n = attrsize(i), s = st().start[i];
    const uint8_t skip = set ? 0x00 : 0xFF;
    for (int v = 0; v < n;) {
        const int b = s + v;
        // A byte may be skipped only if it starts here and all eight of its bits belong to the
        // attribute; otherwise a neighbour's bits would decide.
        if (b % 8 == 0 && v + 8 <= n && a[b / 8] == skip) {
            v += 8;
            continue;
        }
        if (b_test(a, b) == set) return v;
        ++v;
    }
    return -1;
}
int lastwith(const Bits& a, int i, bool set) {
    const int n = attrsize(i), s = st().start[i];
    const uint8_t skip = set ? 0x00 : 0xFF;
    for (int v = n - 1; v >= 0;) {
        const int b = s + v;
        // The same test mirrored: v must be at the byte's last bit with at least seven values
        // before it.
        if (b % 8 == 7 && v >= 7 && a[b / 8] == skip) {
            v -= 8;
            continue;
        }
        if (b_test(a, b) == set) return v;
        --v;
    }
    return -1;
}
int firstvalue(const Bits& a, int i) { return firstwith(a, i, true); }
int lastvalue(const Bits& a, int i) { return lastwith(a, i, true); }
// Looks strictly after v and below limit. An attribute with no value set at all gives -1 even
// though its bits are unset.
int nextunset(const Bits& a, int i, int v, int limit) {
    if (a_none(a, i)) return -1;
    int s = st().start[i];
    for (int w = v + 1; w < limit; ++w)
        if (!b_test(a, s + w)) return w;
    return -1;
}

}  // namespace lum
