/*
 * Measures a design's pred links as distances on the tube grid, rebuilds one strand as a greedy
 * walk and tests line segments for crossings. Both constructors copy a design into the object; the
 * one with an argument also fills width, roots and leaves, and lengths_to_root runs over those
 * leaves. During a walk, strand_walk keeps the unvisited list, candidate_neighbours filters it
 * around the current tube and choose_candidate picks the next step. The segment tests use only
 * their arguments.
 */
#include "structure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>

namespace orvik {

void STRUCTURE::set_common() {
    evaporator = PARAMS.condenser_mode ? 0 : 1;
    n = PARAMS.NUMBEROFTUBES;
    rows = PARAMS.NUMBEROFROWS;
    // The first enabled switch wins, in this order; 0 means that none is set.
    kind = PARAMS.ENABLE_HAIRPIN_DESIGN           ? 1
           : PARAMS.ENABLE_HAIRPIN_PATTERN_DESIGN ? 2
           : PARAMS.ENABLE_USER_DESIGNED_PATTERN  ? 3
                                                  : 0;
}

STRUCTURE::STRUCTURE() {
    set_common();
    design.assign(ORVIK.current.begin(), ORVIK.current.begin() + std::min<std::size_t>(n, ORVIK.current.size()));
}

STRUCTURE::STRUCTURE(const TubeArray& d) {
    set_common();
    design.assign(d.begin(), d.begin() + std::min<std::size_t>(n, d.size()));
    width = rows > 0 ? n / rows : 0;
    // A tube with neither pred nor successors lands in both lists.
    for (int t = 0; t < static_cast<int>(design.size()); ++t) {
        if (design[t].pred < 0) roots.push_back(t);
        if (design[t].nsucc <= 0) leaves.push_back(t);
    }
    write_block("structure.dat", design, n);
}

void STRUCTURE::write_block(const std::string& file, const TubeArray& d, int count) {
    std::FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return;
    for (int line = 0; line < 13; ++line) {
        for (int j = 0; j < 10; ++j) {
            const int k = line * 10 + j;
            // Tubes are written counting from 1, so pred 11 prints as 12 and a root's -1 as 0;
            // slots past the design get 999, which keeps the block at 130 values.
            const int v = k < count && k < static_cast<int>(d.size()) ? d[k].pred + 1 : 999;
            std::fprintf(f, j ? ",%d" : "%d", v);
        }
        std::fputc('\n', f);
    }
    std::fclose(f);
}

double STRUCTURE::distance(int a, int b) const {
    const double dc = col_of(a) - col_of(b), dr = row_of(a) - row_of(b);
    return std::sqrt(dc * dc + dr * dr);
}

double STRUCTURE::total_length() {
    for (int i = 0; i < static_cast<int>(design.size()); ++i)
        if (design[i].pred >= 0) total += distance(design[i].pred, i);
    return total;
}

double STRUCTURE::length_to_root(int t, int& root) const {
    double sum = 0;
    root = t;
    // k bounds the climb to n steps, so a loop in the pred links ends as well; a root gives length
    // 0 and itself as root.
    for (int k = 0; t >= 0 && t < n && design[t].pred >= 0 && k < n; ++k) {
        sum += distance(t, design[t].pred);
        t = design[t].pred;
        root = t;
    }
    return sum;
}

double STRUCTURE::lengths_to_root(int r) const {
    double sum = 0;
    // Each leaf adds its whole path, so a stretch shared by two branches counts twice.
    for (int leaf : leaves) {
        std::cout << leaf << ' ';
        int root = -1;
        const double l = length_to_root(leaf, root);
        if (root == r) sum += l;
    }
    return sum;
}

bool STRUCTURE::unvisited_has(int t) const {
    return std::find(unvisited.begin(), unvisited.end(), t) != unvisited.end();
}

int STRUCTURE::candidate_neighbours(int b, int a) {
    const int w = grid();
    candidates.clear();
    auto ring = [&](std::initializer_list<std::array<int, 2>> steps) {
        for (const auto& s : steps) {
            const int r = row_of(b) + s[0], c = col_of(b) + s[1];
            if (r < 0 || r >= rows || c < 0 || c >= w) continue;
            const int t = r * w + c;
            if (unvisited_has(t)) candidates.push_back(t);
        }
    };
    // Stepping onto a ends the walk, so a ring that offers only a counts as poor while other tubes
    // are still unvisited.
    auto poor = [&] {
        return candidates.empty() || (candidates.size() == 1 && candidates[0] == a && unvisited.size() >= 2);
    };
    ring({{{0, -1}}, {{0, 1}}, {{-1, 0}}, {{1, 0}}});
    if (poor()) {
        candidates.clear();
        ring({{{-1, -1}}, {{-1, 1}}, {{1, -1}}, {{1, 1}}});
    }
    if (poor()) {
        candidates.clear();
        ring({{{0, -2}}, {{0, 2}}, {{-2, 0}}, {{2, 0}}});
    }
    if (candidates.empty()) {
        std::cout << "There is no unvisited neighbor left within distance of 2 !\n";
        std::cout << "But there are still " << unvisited.size() << " unvisited neighbors left !\n";
    }
    return static_cast<int>(candidates.size());
}

int STRUCTURE::choose_candidate(int a) const {
    if (candidates.empty()) return -1;
    double far = -1;
    // The farthest candidates from a go first; the small tolerance below keeps equal distances
    // tied despite rounding.
    for (int c : candidates) far = std::max(far, distance(c, a));
    std::vector<int> best;
    for (int c : candidates)
        if (distance(c, a) >= far - 1e-12) best.push_back(c);
    if (best.size() == 1) return best[0];
    // Fewest unvisited neighbours first, so that the walk does not strand a corner.
    int pick = best[0], score = 1 << 30;
    for (int c : best) {
        int k = 0;
        // The radius 1.5 takes in side steps (1) and diagonals (about 1.41) but not jumps of 2.
        for (int u : unvisited)
            if (u != c && distance(u, c) < 1.5) ++k;
        if (k < score) {
            score = k;
            pick = c;
        }
    }
    return pick;
}

void STRUCTURE::strand_walk(int s, int a) {
    unvisited.clear();
    visited.clear();
    // Climbs from a and leaves out the root, which has no pred; k stops a looping chain.
    for (int t = a, k = 0; t >= 0 && t < n && design[t].pred >= 0 && k < n; t = design[t].pred, ++k)
        unvisited.push_back(t);
    working = design;
    current = s;
    for (int k = 0; current != a && k <= n; ++k) {
        visited.push_back(current);
        // Taken off before the search, so that no later step returns here and the size test in
        // candidate_neighbours counts only tubes still to come.
        unvisited.erase(std::remove(unvisited.begin(), unvisited.end(), current), unvisited.end());
        candidate_neighbours(current, a);
        const int d = choose_candidate(a);
        // At a dead end the tubes not reached keep their pred from design, and the file is still
        // written.
        if (d < 0) break;
        working[d] = design[d];
        working[d].pred = current;
        current = d;
    }
    write_block("shortest_design.dat", working, n);
}

int STRUCTURE::inside_box(float a, float b, float c, float d, float e, float f) {
    // The corners may come in either order: a = 3, c = 1, e = 2 passes by the second half. The
    // comparisons are strict, so a point on the border is outside.
    const bool x = (a < e && e < c) || (c < e && e < a);
    const bool y = (b < f && f < d) || (d < f && f < b);
    return x && y ? 1 : 0;
}

bool STRUCTURE::line_intersection(float a, float b, float c, float d, float e, float f, float g, float h, float& m1,
                                  float& q1, float& m2, float& q2, float& x, float& y) {
    m1 = (d - b) / (c - a);
    q1 = b - a * m1;
    m2 = (h - f) / (g - e);
    q2 = f - e * m2;
    // Parallel lines leave x and y untouched. Otherwise, for (0,0)-(2,2) and (0,2)-(2,0), the
    // slopes 1 and -1 with intercepts 0 and 2 give x = 2 / 2 = 1 and y = 1.
    if (m1 == m2) return false;
    x = (q2 - q1) / (m1 - m2);
    y = m1 * x + q1;
    return true;
}

int STRUCTURE::segment_crossing(float a, float b, float c, float d, float e, float f, float g, float h, float& m1,
                                float& q1, float& m2, float& q2, float& x, float& y) {
    auto same = [](float p, float q, float r, float s) { return p == r && q == s; };
    // Segments that share an end point, as consecutive connections do, do not count as crossing.
    if (same(a, b, e, f) || same(a, b, g, h) || same(c, d, e, f) || same(c, d, g, h)) return 0;
    const bool v1 = c == a, v2 = g == e;
    m1 = v1 ? 200.0f : (d - b) / (c - a);
    m2 = v2 ? 200.0f : (h - f) / (g - e);
    q1 = b - a * m1;
    q2 = f - e * m2;
    if (m1 != m2) {
        // A vertical segment fixes x directly, and y is then read from the other line.
        x = v1 ? a : v2 ? e : (q2 - q1) / (m1 - m2);
        y = !v1 ? m1 * x + q1 : m2 * x + q2;
        return inside_box(a, b, c, d, x, y) && inside_box(e, f, g, h, x, y) ? 1 : 0;
    }
    if (q1 != q2) return 0;
    // One line: the overlap of the two segments along it, if any.
    auto key = [&](float px, float py) { return v1 ? py : px; };
    const float lo1 = std::min(key(a, b), key(c, d)), hi1 = std::max(key(a, b), key(c, d));
    const float lo2 = std::min(key(e, f), key(g, h)), hi2 = std::max(key(e, f), key(g, h));
    const float lo = std::max(lo1, lo2), hi = std::min(hi1, hi2);
    // Segments 0..4 and 2..6 on one line overlap in 2..4 and report the middle, 3; merely touching
    // ends do not count.
    if (!(lo < hi)) return 0;
    const float mid = (lo + hi) / 2;
    if (v1) {
        x = a;
        y = mid;
    } else {
        x = mid;
        y = m1 * mid + q1;
    }
    return 1;
}

}  // namespace orvik
