// Fixed and random hairpin layouts and the bias curve: kept for inspection, with no caller.
#include "hairpin_patterns.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "design.h"
#include "evaluation.h"
#include "hairpin.h"
#include "random.h"

namespace orvik {

namespace {

// The current design made of the pairs: each pair's lower tube a root feeding the other; a
// tube without a partner a circuit of its own.
void link_pairs(const std::vector<int>& partner) {
    const int n = PARAMS.NUMBEROFTUBES;
    for (int t = 0; t < n; ++t) ORVIK.current[t].pred = partner[t] >= 0 && partner[t] < t ? partner[t] : -1;
    ORVIK.current_roots = relink(ORVIK.current, n);
}

void join(std::vector<int>& partner, int a, int b) {
    partner[a] = b;
    partner[b] = a;
}

// pair_with_neighbour with a bound on how many displaced tubes are paired again, so that a
// chain of displacements cannot go round for ever.
void pair_tube(int t, std::vector<int>& partner, int budget) {
    const int n = PARAMS.NUMBEROFTUBES, w = grid_width();
    if (w <= 0 || t < 0 || t >= n || budget < 0) return;
    const int u = free_neighbour(t, partner);
    if (u >= 0) {
        const int a = (t / w) * w + u % w, b = (u / w) * w + t % w;  // the crossing diagonal
        if (t / w != u / w && t % w != u % w && partner[a] == b) {
            join(partner, t, a);
            join(partner, u, b);
        } else {
            join(partner, t, u);
        }
        return;
    }
    const int next = t % w == w - 1 ? t + PARAMS.NUMBEROFROWS : t + 1;
    if (next >= n) return;
    const int displaced = partner[next];
    join(partner, t, next);
    if (displaced >= 0 && displaced != t) {
        partner[displaced] = -1;
        pair_tube(displaced, partner, budget - 1);
    }
}

}  // namespace

void pattern_consecutive_pairs() {
    const int n = PARAMS.NUMBEROFTUBES;
    std::vector<int> partner(n, -1);
    for (int k = 0; 2 * k + 1 < n; ++k) join(partner, 2 * k, 2 * k + 1);
    link_pairs(partner);
    write_evaluation_files();
}

void pattern_row_pairs() {
    const int n = PARAMS.NUMBEROFTUBES, rows = PARAMS.NUMBEROFROWS, w = grid_width();
    std::vector<int> partner(n, -1);
    if (ORVIK.random.next() % 2 != 0) {
        for (int r = 0; r < rows; ++r)
            for (int j = 0; j + 1 < w; j += 2) join(partner, r * w + j, r * w + j + 1);
        if (w % 2 != 0)
            for (int r = 0; r + 1 < rows; r += 2) join(partner, r * w + w - 1, (r + 1) * w + w - 1);
    } else {
        for (int r = 0; r + 1 < rows; r += 2)
            for (int c = 0; c < w; ++c) join(partner, r * w + c, (r + 1) * w + c);
    }
    link_pairs(partner);
    write_evaluation_files();
}

std::vector<int> pattern_random_pairs() {
    const int n = PARAMS.NUMBEROFTUBES;
    std::vector<int> partner(n, -1);
    for (int t = 0; t < n; ++t)
        if (partner[t] < 0) pair_with_neighbour(t, partner);
    link_pairs(partner);
    return partner;
}

void pair_with_neighbour(int t, std::vector<int>& partner) { pair_tube(t, partner, PARAMS.NUMBEROFTUBES); }

int free_neighbour(int t, const std::vector<int>& partner) {
    const int n = PARAMS.NUMBEROFTUBES, rows = PARAMS.NUMBEROFROWS, w = grid_width();
    if (w <= 0 || t < 0 || t >= n) return -1;
    int free[8], count = 0;
    const int r = t / w, c = t % w;
    for (int i = std::max(0, r - 1); i <= std::min(rows - 1, r + 1); ++i)
        for (int j = std::max(0, c - 1); j <= std::min(w - 1, c + 1); ++j) {
            const int u = i * w + j;
            if (u != t && u < n && partner[u] < 0) free[count++] = u;
        }
    return count ? free[random_below(count)] : -1;
}

double bias_curve(double x) {
    const double b = std::pow(x, std::log(0.5) / std::log(2.0 / 3.0));
    return b * (1 - b);
}

}  // namespace orvik
