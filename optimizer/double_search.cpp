// Bounded search for two strands that together cover the grid, with the side flag's parity.
#include "double_strand.h"

#include "linking.h"
#include "orvik_state.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace orvik {

namespace {

// One path over the grid, s1 .. e1 then (without a link) s2 .. e2.
struct TwoSearch {
    int n, rows, w, s1, e1, s2, e2, side;
    // One count of steps for the whole search: each call of run() on an unfinished path takes one,
    // and a negative value makes the recursion unwind.
    long budget;
    std::uint32_t salt;
    std::vector<char> used;
    std::vector<int> path;
    int first_len = -1;  // tubes of the first strand, once it has ended

    void moves(int t, std::vector<std::pair<int, int>>& out) const {
        // The third value grades the move: 0 to a side neighbour, 1 diagonal, 2 two tubes along a
        // row or column.
        static const int steps[12][3] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0},
                                         {1, 1, 1}, {1, -1, 1}, {-1, 1, 1}, {-1, -1, 1},
                                         {0, 2, 2}, {0, -2, 2}, {2, 0, 2}, {-2, 0, 2}};
        const int r = t / w, c = t % w;
        for (const auto& s : steps) {
            const int rr = r + s[0], cc = c + s[1];
            if (rr < 0 || rr >= rows || cc < 0 || cc >= w) continue;
            out.push_back({rr * w + cc, s[2]});
        }
    }
    // Tests the first strand only: with an even tube count the second then has the same parity, so
    // 10 tubes split 4 and 6 or 3 and 7.
    bool parity_ok(int len) const {
        if (side == 1) return len % 2 == 0;
        if (side == -1) return len % 2 == 1;
        return true;
    }
    int free_degree(int t) const {
        std::vector<std::pair<int, int>> m;
        moves(t, m);
        int k = 0;
        for (auto [u, kind] : m)
            if (!used[u] && kind < 2) ++k;
        return k;
    }
    // Prunes a partial path ending at t: the unvisited tubes must all be reachable from t, or from
    // s2 while the second strand has not begun, and each needs enough neighbours to be entered and
    // left.
    bool viable(int t) const {
        std::vector<char> seen(n, 0);
        std::vector<int> stack{t};
        seen[t] = 1;
        if (first_len < 0 && !used[s2]) { seen[s2] = 1; stack.push_back(s2); }
        int reached = 0;
        std::vector<std::pair<int, int>> m;
        while (!stack.empty()) {
            const int x = stack.back();
            stack.pop_back();
            if (x != t && !used[x]) ++reached;
            m.clear();
            moves(x, m);
            for (auto [u, kind] : m) {
                if (used[u] || seen[u]) continue;
                seen[u] = 1;
                stack.push_back(u);
            }
        }
        int unvisited = 0;
        for (int u = 0; u < n; ++u) unvisited += !used[u];
        if (reached != unvisited) return false;
        for (int u = 0; u < n; ++u) {
            if (used[u]) continue;
            // A strand's end needs only a way in and s2 only a way out; a tube in between needs
            // both.
            const int need = (u == e1 || u == e2 || u == s2) ? 1 : 2;
            m.clear();
            moves(u, m);
            int ways = 0;
            for (auto [v, kind] : m)
                if (!used[v] || v == t) ++ways;
            if (ways < need) return false;
        }
        return true;
    }
    // The caller has already marked t used and put it on the path; on failure run() leaves used,
    // path and first_len as it found them.
    bool run(int t) {
        if (static_cast<int>(path.size()) == n) return t == e2;
        if (--budget < 0) return false;
        if (t == e1) {  // the first strand ends here; the second starts at s2
            first_len = static_cast<int>(path.size());
            used[s2] = 1;
            path.push_back(s2);
            if (viable(s2) && run(s2)) return true;
            path.pop_back();
            used[s2] = 0;
            first_len = -1;
            return false;
        }
        if (!viable(t)) return false;
        std::vector<std::pair<int, int>> m;
        moves(t, m);
        std::vector<std::array<int, 2>> order;
        for (auto [u, kind] : m) {
            if (used[u] || u == s2) continue;
            // While the first strand grows, s2 and e2 are both unvisited, so the path is too short
            // for e2 to be taken: e2 can only close the second strand.
            if (u == e2 && static_cast<int>(path.size()) != n - 1) continue;
            if (u == e1 && !parity_ok(static_cast<int>(path.size()) + 1)) continue;
            const int tie = static_cast<int>(((static_cast<std::uint32_t>(u) + 1) * 2654435761u ^ salt) >> 28);
            // Lower keys go first. The kind outweighs the free neighbours (at most 8 * 40), and
            // the tie value of 0 to 15 only reorders equal counts: a side neighbour with 3 free
            // neighbours gets 120, a diagonal one with 1 gets 1060.
            order.push_back({kind * 1000 + free_degree(u) * 40 + (kind == 1) * 20 + (salt ? tie : 0), u});
        }
        std::sort(order.begin(), order.end());
        for (const auto& o : order) {
            used[o[1]] = 1;
            path.push_back(o[1]);
            if (run(o[1])) return true;
            path.pop_back();
            used[o[1]] = 0;
            if (budget < 0) return false;
        }
        return false;
    }
};

}  // namespace

bool search_double_strand(int s1, int e1, int s2, int e2, int side, long step_limit) {
    const int n = PARAMS.NUMBEROFTUBES, rows = PARAMS.NUMBEROFROWS;
    if (rows <= 0 || n <= 0) return false;
    const int w = n / rows;
    if (w <= 0 || w * rows != n) return false;
    for (int t : {s1, e1, s2, e2})
        if (t < 0 || t >= n) return false;
    if (s1 == s2 || e1 == e2 || s1 == e1 || s1 == e2 || s2 == e1 || s2 == e2) return false;
    // Both strands of the wanted parity need an even tube count; with an odd count the side
    // flag cannot be met and the parity is left free.
    if (n % 2 == 1) side = 0;
    constexpr int kRestarts = 8;
    for (int k = 0; k < 2 * kRestarts; ++k) {
        // Either end may close either strand.
        const int ea = k % 2 ? e2 : e1, eb = k % 2 ? e1 : e2;
        // Each attempt gets a sixteenth of the step limit and a clean grid; attempts 0 and 1 both
        // have salt 0 and differ only in the ends' order.
        TwoSearch s{n, rows, w, s1, ea, s2, eb, side, step_limit / (2 * kRestarts),
                    static_cast<std::uint32_t>(k / 2) * 0x9e3779b9u, std::vector<char>(n, 0), {}};
        s.used[s1] = 1;
        s.path.push_back(s1);
        if (!s.run(s1)) continue;
        link_tubes(s1, -1);
        link_tubes(s2, -1);
        // At first_len the path goes from the first strand's end to s2, which is no link: with a
        // first strand of 4 tubes, path[3] is ea, path[4] is s2 and j = 4 is skipped.
        for (int j = 1; j < n; ++j)
            if (j != s.first_len) link_tubes(s.path[j], s.path[j - 1]);
        link_tubes(-1, ea);
        link_tubes(-1, eb);
        return true;
    }
    return false;
}

}  // namespace orvik
