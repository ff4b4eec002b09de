// Checking a laid strand, and the bounded search that replaces end positions without a told case.
#include "single_strand.h"

#include "linking.h"
#include "orvik_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace orvik {

// Follows succ from a and demands that each pred points back; true only when the walk ends at b
// having passed all n tubes, so a shorter strand from a to b fails.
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

// Depth-first search with backtracking over a grid of rows by w tubes. A tube is marked in used
// exactly while it stands in path, and the last tube of path is the strand's open end.
struct Search {
    int n, rows, w, a, b;
    long budget;
    std::uint32_t salt;  // tie-break of equal scores, varied between restarts
    std::vector<char> used;
    std::vector<int> path;

    // Moves from t: orthogonal neighbours, then diagonal ones, then jumps over one tube.
    void moves(int t, std::vector<std::pair<int, int>>& out) const {
        static const int steps[12][3] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0},
                                         {1, 1, 1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, 1},
                                         {0, 2, 2}, {0, -2, 2}, {2, 0, 2}, {-2, 0, 2}};
        // Row and column are checked apart so that a step cannot wrap: with w = 12, one step right
        // of tube 11 is column 12 and is dropped, not taken as tube 12.
        const int r = t / w, c = t % w;
        for (const auto& s : steps) {
            const int rr = r + s[0], cc = c + s[1];
            if (rr < 0 || rr >= rows || cc < 0 || cc >= w) continue;
            out.push_back({rr * w + cc, s[2]});
        }
    }

    // Jumps (kind 2) are not counted, so a tube that only jumps can leave scores 0 and is tried
    // early.
    int free_degree(int t) const {
        std::vector<std::pair<int, int>> m;
        moves(t, m);
        int k = 0;
        for (auto [u, kind] : m)
            if (!used[u] && kind < 2) ++k;
        return k;
    }

    // Every unvisited tube can still be reached from t through unvisited tubes, and no
    // unvisited tube other than b is left with fewer than two ways (in and out).
    bool viable(int t) const {
        std::vector<char> seen(n, 0);
        std::vector<int> stack{t};
        seen[t] = 1;
        int reached = 0;
        std::vector<std::pair<int, int>> m;
        while (!stack.empty()) {
            const int x = stack.back();
            stack.pop_back();
            m.clear();
            moves(x, m);
            for (auto [u, kind] : m) {
                if (used[u] || seen[u]) continue;
                seen[u] = 1;
                ++reached;
                stack.push_back(u);
            }
        }
        // path already holds t, so the flood must have reached exactly the n - path.size() tubes
        // still unvisited.
        if (reached != n - static_cast<int>(path.size())) return false;
        for (int u = 0; u < n; ++u) {
            if (used[u] || u == b) continue;
            m.clear();
            moves(u, m);
            int ways = 0;
            // The open end t counts as a way although it is used, since the strand can still enter
            // u from it.
            for (auto [v, kind] : m)
                if (!used[v] || v == t) ++ways;
            if (ways < 2) return false;
        }
        return true;
    }

    // Each call that has not completed the path costs one unit of budget. On success path is left
    // whole for the caller; on failure each level undoes its own step.
    bool run(int t) {
        if (static_cast<int>(path.size()) == n) return t == b;
        if (--budget < 0) return false;
        if (!viable(t)) return false;
        std::vector<std::pair<int, int>> m;
        moves(t, m);
        std::vector<std::array<int, 3>> order;  // score, tube
        for (auto [u, kind] : m) {
            if (used[u]) continue;
            // b ends the strand, so it may only be taken as the last tube.
            if (u == b && static_cast<int>(path.size()) != n - 1) continue;
            const int tie = static_cast<int>(((static_cast<std::uint32_t>(u) + 1) * 2654435761u ^ salt) >> 28);
            // The kind outweighs the rest: an orthogonal tube with 3 free neighbours scores 120, a
            // diagonal one with 1 scores 1060. The tie is 0 to 15, below the 40 of one neighbour,
            // so it only reorders equals.
            order.push_back({kind * 1000 + free_degree(u) * 40 + (kind == 1) * 20 + (salt ? tie : 0), u, 0});
        }
        std::sort(order.begin(), order.end());
        for (const auto& o : order) {
            const int u = o[1];
            used[u] = 1;
            path.push_back(u);
            if (run(u)) return true;
            path.pop_back();
            used[u] = 0;
            // A spent budget ends the whole restart, not just this branch.
            if (budget < 0) return false;
        }
        return false;
    }
};

}  // namespace

// Each restart gets an eighth of step_limit, so a limit below 8 finds nothing. The first has salt
// 0 and breaks ties by tube number.
bool search_single_strand(int a, int b, long step_limit) {
    const int n = PARAMS.NUMBEROFTUBES, rows = PARAMS.NUMBEROFROWS;
    if (rows <= 0 || n <= 0 || a < 0 || b < 0 || a >= n || b >= n || a == b) return false;
    const int w = n / rows;
    if (w <= 0 || w * rows != n) return false;
    // A few restarts with other tie-breaks do better than one long search.
    constexpr int kRestarts = 8;
    for (int k = 0; k < kRestarts; ++k) {
        Search s{n, rows, w, a, b, step_limit / kRestarts, static_cast<std::uint32_t>(k) * 0x9e3779b9u,
                 std::vector<char>(n, 0), {}};
        s.used[a] = 1;
        s.path.push_back(a);
        if (!s.run(a)) continue;
        // Linking starts only once a full path is found, so a failed search links nothing.
        link_tubes(a, -1);
        for (std::size_t j = 1; j < s.path.size(); ++j) link_tubes(s.path[j], s.path[j - 1]);
        link_tubes(-1, b);
        return true;
    }
    return false;
}

}  // namespace orvik
