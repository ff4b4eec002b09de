// Bounded search for two strands that together cover the grid, with the side flag's parity.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "double_strand.h"
#include "grid_moves.h"
#include "linking.h"
#include "orvik_state.h"

namespace orvik {

namespace {

// One path over the grid, s1 .. e1 then (without a link) s2 .. e2.
struct TwoSearch {
    int n, s1, e1, s2, e2, side;
    long budget;
    std::uint32_t salt;
    GridMoves& g;
    std::vector<char> used;
    std::vector<int> path;
    int unvisited;
    int first_len = -1;  // tubes of the first strand, once it has ended

    bool parity_ok(int len) const {
        if (side == 1) return len % 2 == 0;
        if (side == -1) return len % 2 == 1;
        return true;
    }
    bool viable(int t) {
        const bool second_open = first_len < 0 && !used[s2];
        if (g.reach(used, t, second_open ? s2 : -1) != unvisited) return false;
        for (int u = 0; u < n; ++u) {
            if (used[u]) continue;
            const int need = (u == e1 || u == e2 || u == s2) ? 1 : 2;
            if (g.ways(u, t, used) < need) return false;
        }
        return true;
    }
    void take(int u) {
        used[u] = 1;
        --unvisited;
        path.push_back(u);
    }
    void give_back(int u) {
        used[u] = 0;
        ++unvisited;
        path.pop_back();
    }
    bool run(int t) {
        if (static_cast<int>(path.size()) == n) return t == e2;
        if (--budget < 0) return false;
        if (t == e1) {  // the first strand ends here; the second starts at s2
            first_len = static_cast<int>(path.size());
            take(s2);
            if (viable(s2) && run(s2)) return true;
            give_back(s2);
            first_len = -1;
            return false;
        }
        if (!viable(t)) return false;
        std::array<std::array<int, 2>, 12> order;
        int m = 0;
        for (int i = 0; i < g.count[t]; ++i) {
            const auto [u, kind] = g.moves[t][i];
            if (used[u] || u == s2) continue;
            if (u == e2 && static_cast<int>(path.size()) != n - 1) continue;
            if (u == e1 && !parity_ok(static_cast<int>(path.size()) + 1)) continue;
            const int tie = static_cast<int>(((static_cast<std::uint32_t>(u) + 1) * 2654435761u ^ salt) >> 28);
            order[m++] = {kind * 1000 + g.free_degree(u, used) * 40 + (kind == 1) * 20 + (salt ? tie : 0), u};
        }
        std::sort(order.begin(), order.begin() + m);
        for (int i = 0; i < m; ++i) {
            take(order[i][1]);
            if (run(order[i][1])) return true;
            give_back(order[i][1]);
            if (budget < 0) return false;
        }
        return false;
    }
};

// A rule-built design is instantiated up to ten times over with the same ends, and a search
// that fails runs its whole budget each time: the outcome of the last searches is kept. It is
// a function of the arguments and the grid alone; a found pair is laid again by its links.
struct Outcome {
    int n, rows, s1, e1, s2, e2, side;
    long step_limit;
    bool found;
    int ea, eb, first_len;
    std::vector<int> path;
    bool same(int n_, int rows_, int s1_, int e1_, int s2_, int e2_, int side_, long limit_) const {
        return n == n_ && rows == rows_ && s1 == s1_ && e1 == e1_ && s2 == s2_ && e2 == e2_ && side == side_ &&
               step_limit == limit_;
    }
};
constexpr std::size_t kKept = 32;
std::vector<Outcome> kept;
std::size_t next_slot = 0;  // once full, the oldest goes

void lay(const Outcome& o) {
    link_tubes(o.s1, -1);
    link_tubes(o.s2, -1);
    for (int j = 1; j < o.n; ++j)
        if (j != o.first_len) link_tubes(o.path[j], o.path[j - 1]);
    link_tubes(-1, o.ea);
    link_tubes(-1, o.eb);
}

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
    for (const Outcome& o : kept) {
        if (!o.same(n, rows, s1, e1, s2, e2, side, step_limit)) continue;
        if (o.found) lay(o);
        return o.found;
    }
    Outcome o{n, rows, s1, e1, s2, e2, side, step_limit, false, -1, -1, -1, {}};
    constexpr int kRestarts = 8;
    GridMoves moves(rows, w);
    for (int k = 0; k < 2 * kRestarts && !o.found; ++k) {
        // Either end may close either strand.
        const int ea = k % 2 ? e2 : e1, eb = k % 2 ? e1 : e2;
        TwoSearch s{n,
                    s1,
                    ea,
                    s2,
                    eb,
                    side,
                    step_limit / (2 * kRestarts),
                    static_cast<std::uint32_t>(k / 2) * 0x9e3779b9u,
                    moves,
                    std::vector<char>(n, 0),
                    {},
                    n};
        s.take(s1);
        if (!s.run(s1)) continue;
        o.found = true;
        o.ea = ea;
        o.eb = eb;
        o.first_len = s.first_len;
        o.path = std::move(s.path);
    }
    const bool found = o.found;
    if (found) lay(o);
    if (kept.size() < kKept) {
        kept.push_back(std::move(o));
    } else {
        kept[next_slot] = std::move(o);
        next_slot = (next_slot + 1) % kKept;
    }
    return found;
}

}  // namespace orvik
