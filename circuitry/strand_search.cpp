// Checking a laid strand, and the bounded search that replaces end positions without a told case.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "grid_moves.h"
#include "linking.h"
#include "orvik_state.h"
#include "single_strand.h"

namespace orvik {

bool strand_complete(int a, int b) {
    const int n = PARAMS.NUMBEROFTUBES;
    const TubeArray& d = ORVIK.current;
    if (a < 0 || a >= n || d[a].pred != -1) return false;
    std::vector<char> seen(n, 0);
    int t = a, count = 0;
    while (true) {
        if (seen[t]) return false;
        seen[t] = 1;
        ++count;
        const int s = d[t].succ;
        if (s == -1) break;
        if (s < 0 || s >= n || d[s].pred != t) return false;
        t = s;
    }
    return t == b && count == n;
}

namespace {

struct Search {
    int n, a, b;
    long budget;
    std::uint32_t salt;  // tie-break of equal scores, varied between restarts
    GridMoves& g;
    std::vector<char> used;
    std::vector<int> path;
    int unvisited;

    // Every unvisited tube can still be reached from t through unvisited tubes, and every
    // unvisited tube other than b keeps two ways (in and out).
    bool viable(int t) {
        if (g.reach(used, t) != unvisited) return false;
        for (int u = 0; u < n; ++u)
            if (!used[u] && u != b && g.ways(u, t, used) < 2) return false;
        return true;
    }

    bool run(int t) {
        if (static_cast<int>(path.size()) == n) return t == b;
        if (--budget < 0) return false;
        if (!viable(t)) return false;
        std::array<std::array<int, 2>, 12> order;
        int m = 0;
        for (int i = 0; i < g.count[t]; ++i) {
            const auto [u, kind] = g.moves[t][i];
            if (used[u]) continue;
            if (u == b && static_cast<int>(path.size()) != n - 1) continue;
            const int tie = static_cast<int>(((static_cast<std::uint32_t>(u) + 1) * 2654435761u ^ salt) >> 28);
            order[m++] = {kind * 1000 + g.free_degree(u, used) * 40 + (kind == 1) * 20 + (salt ? tie : 0), u};
        }
        std::sort(order.begin(), order.begin() + m);
        for (int i = 0; i < m; ++i) {
            const int u = order[i][1];
            used[u] = 1;
            --unvisited;
            path.push_back(u);
            if (run(u)) return true;
            path.pop_back();
            ++unvisited;
            used[u] = 0;
            if (budget < 0) return false;
        }
        return false;
    }
};

}  // namespace

bool search_single_strand(int a, int b, long step_limit) {
    const int n = PARAMS.NUMBEROFTUBES, rows = PARAMS.NUMBEROFROWS;
    if (rows <= 0 || n <= 0 || a < 0 || b < 0 || a >= n || b >= n || a == b) return false;
    const int w = n / rows;
    if (w <= 0 || w * rows != n) return false;
    // A few restarts with other tie-breaks do better than one long search.
    constexpr int kRestarts = 8;
    GridMoves moves(rows, w);
    for (int k = 0; k < kRestarts; ++k) {
        Search s{n,
                 a,
                 b,
                 step_limit / kRestarts,
                 static_cast<std::uint32_t>(k) * 0x9e3779b9u,
                 moves,
                 std::vector<char>(n, 0),
                 {},
                 n - 1};
        s.used[a] = 1;
        s.path.push_back(a);
        if (!s.run(a)) continue;
        link_tubes(a, -1);
        for (std::size_t j = 1; j < s.path.size(); ++j) link_tubes(s.path[j], s.path[j - 1]);
        link_tubes(-1, b);
        return true;
    }
    return false;
}

}  // namespace orvik
