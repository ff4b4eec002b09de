/*
 * Converts the working design in ORVIK.current to and from a packed bit string, and answers
 * questions about its tree of tubes. Only pred is packed; unpack_design rebuilds the succ and
 * sibling lists, nsucc and the root list from it. The loop and position checks climb through pred,
 * while the subtree functions descend through succ and sibling, so those need lists that match
 * pred. Sizes come from the global PARAMS and ORVIK, which must be set before any call here.
 */
#include "design.h"

#include <cmath>
#include <cstring>

namespace orvik {

// Straight-line distance in grid steps, with tubes numbered row by row: at width 10, tubes 0 and
// 43 are 3 columns and 4 rows apart, giving 5.
double tube_distance(int a, int b) {
    const int w = grid_width();
    if (w <= 0) return 0;
    const double dc = a % w - b % w, dr = a / w - b / w;
    return std::sqrt(dc * dc + dr * dr);
}

void pack_design(std::uint8_t* buffer) {
    const int n = PARAMS.NUMBEROFTUBES, b = ORVIK.bits_per_tube;
    std::memset(buffer, 0, ORVIK.packed_length);
    for (int t = 0; t < n; ++t) {
        const int pred = ORVIK.current[t].pred;
        // A root is stored as n, one past the last tube, so bits_per_tube must be wide enough for
        // n itself.
        const unsigned v = pred < 0 ? static_cast<unsigned>(n) : static_cast<unsigned>(pred);
        for (int j = 0; j < b; ++j) {
            if (!((v >> (b - 1 - j)) & 1u)) continue;
            // Bits run on across byte borders, highest first: with 7 bits per tube, tube 1 starts
            // at bit 7, the lowest bit of byte 0.
            const long k = static_cast<long>(t) * b + j;
            buffer[k / 8] |= static_cast<std::uint8_t>(1u << (7 - k % 8));
        }
    }
}

void unpack_design(const std::uint8_t* packed) {
    const int n = PARAMS.NUMBEROFTUBES, b = ORVIK.bits_per_tube;
    TubeArray& d = ORVIK.current;
    for (int t = 0; t < n; ++t) d[t] = TUBE{-1, -1, 0, 0, -1};
    ORVIK.current_roots = -1;
    for (int t = 0; t < n; ++t) {
        unsigned v = 0;
        for (int j = 0; j < b; ++j) {
            const long k = static_cast<long>(t) * b + j;
            v = (v << 1) | ((packed[k / 8] >> (7 - k % 8)) & 1u);
        }
        if (v < static_cast<unsigned>(n)) {
            d[t].pred = static_cast<int>(v);
            ++d[v].nsucc;
        } else {
            d[t].pred = -1;
        }
    }
    // Prepending from the highest tube down leaves each list in ascending order: if 2 and 5 both
    // hang from 0, succ of 0 is 2 and its sibling is 5.
    for (int t = n - 1; t >= 0; --t) {
        if (d[t].pred < 0) {
            d[t].sibling = ORVIK.current_roots;
            ORVIK.current_roots = t;
        } else {
            TUBE& p = d[d[t].pred];
            d[t].sibling = p.succ;
            p.succ = t;
        }
    }
}

int copy_tubes(TubeArray& dst, const TubeArray& src) {
    const int n = PARAMS.NUMBEROFTUBES;
    if (static_cast<int>(dst.size()) < n) dst.resize(n);
    for (int t = 0; t < n; ++t) dst[t] = src[t];
    return n;
}

int same_design(const std::uint8_t* a, const std::uint8_t* b) {
    for (int k = 0; k < ORVIK.packed_length; ++k)
        if (a[k] != b[k]) return 0;
    return 1;
}

int copy_design(std::uint8_t* dst, const std::uint8_t* src) {
    std::memcpy(dst, src, ORVIK.packed_length);
    return ORVIK.packed_length;
}

// Also true when t merely leads into a loop without being on it.
bool has_loop(int t) {
    const int n = PARAMS.NUMBEROFTUBES;
    std::vector<char> seen(n, 0);
    while (t >= 0 && t < n) {
        if (seen[t]) return true;
        seen[t] = 1;
        t = ORVIK.current[t].pred;
    }
    return false;
}

int relative_position(int a, int b) {
    const int n = PARAMS.NUMBEROFTUBES;
    const TubeArray& d = ORVIK.current;
    int steps = 0;
    int c = a;
    while (c >= 0 && c < n && c != b && steps <= n) {
        c = d[c].pred;
        ++steps;
    }
    // Reached when b lies on the way up from a, and also when a equals b.
    if (c == b) return -1;
    if (steps > n) return 2;
    c = b;
    while (c >= 0 && c < n && c != a && steps <= n) {
        c = d[c].pred;
        ++steps;
    }
    if (c == a) return 1;
    return steps > n ? 2 : 0;
}

namespace {

// Tubes below t; bounded by the tube count so that a damaged list cannot run away.
int below(const TubeArray& d, int t, int& budget) {
    int sum = 0;
    for (int s = d[t].succ; s >= 0 && budget-- > 0; s = d[s].sibling) sum += below(d, s, budget) + 1;
    return sum;
}

// Counts depth first, skipping a whole branch when it is too small. If t has children 2 and 5, and
// 2 has child 3, n = 3 starts with k = 2; branch 2 uses up two, so 5 is returned.
int nth_below(const TubeArray& d, int t, int n, int& budget) {
    int k = n - 1;
    int s = d[t].succ;
    while (s >= 0 && budget-- > 0) {
        if (k == 0) return s;
        int b2 = PARAMS.NUMBEROFTUBES;
        const int m = below(d, s, b2);
        if (m >= k) return nth_below(d, s, k, budget);
        k -= m + 1;
        s = d[s].sibling;
    }
    return -1;  // n beyond the tubes below t
}

}  // namespace

int subtree_tube(int t, int n) {
    const TubeArray& d = ORVIK.current;
    if (d[t].nsucc == 0) return 0;
    int budget = PARAMS.NUMBEROFTUBES;
    if (n >= 1) return nth_below(d, t, n, budget);
    return below(d, t, budget);
}

// Reads the working design, so member m must already be unpacked there. A tube with neither pred
// nor successors counts as both root and leaf.
void count_member_ends(int m) {
    int roots = 0, leaves = 0;
    for (int t = 0; t < PARAMS.NUMBEROFTUBES; ++t) {
        if (ORVIK.current[t].pred < 0) ++roots;
        if (ORVIK.current[t].nsucc == 0) ++leaves;
    }
    ORVIK.population[m].root_count = roots;
    ORVIK.population[m].leaf_count = leaves;
}

int count_roots() {
    int roots = 0;
    for (int t = 0; t < PARAMS.NUMBEROFTUBES; ++t)
        if (ORVIK.current[t].pred < 0) ++roots;
    return roots;
}

}  // namespace orvik
