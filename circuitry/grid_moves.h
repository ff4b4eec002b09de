// The moves the strand searches may make on a grid: orthogonal neighbours, then diagonal
// ones, then jumps over one tube; worked out once per search, with scratch for the
// reachability checks.
#pragma once

#include <array>
#include <vector>

namespace orvik {

struct GridMoves {
    struct Move {
        int to, kind;
    };  // kind 0 orthogonal, 1 diagonal, 2 jump
    std::vector<std::array<Move, 12>> moves;
    std::vector<int> count;
    std::vector<char> seen;
    std::vector<int> stack;

    GridMoves(int rows, int w) : moves(rows * w), count(rows * w, 0), seen(rows * w), stack(rows * w + 2) {
        static const int steps[12][3] = {{0, 1, 0},  {0, -1, 0},  {1, 0, 0}, {-1, 0, 0}, {1, 1, 1}, {1, -1, 1},
                                         {-1, 1, 1}, {-1, -1, 1}, {0, 2, 2}, {0, -2, 2}, {2, 0, 2}, {-2, 0, 2}};
        for (int t = 0; t < rows * w; ++t) {
            const int r = t / w, c = t % w;
            for (const auto& s : steps) {
                const int rr = r + s[0], cc = c + s[1];
                if (rr < 0 || rr >= rows || cc < 0 || cc >= w) continue;
                moves[t][count[t]++] = {rr * w + cc, s[2]};
            }
        }
    }

    int free_degree(int t, const std::vector<char>& used) const {
        int k = 0;
        for (int i = 0; i < count[t]; ++i)
            if (!used[moves[t][i].to] && moves[t][i].kind < 2) ++k;
        return k;
    }

    // Unvisited tubes reached from the given tubes through unvisited tubes.
    int reach(const std::vector<char>& used, int from1, int from2 = -1) {
        std::fill(seen.begin(), seen.end(), 0);
        int top = 0, reached = 0;
        for (int f : {from1, from2}) {
            if (f < 0 || seen[f]) continue;
            seen[f] = 1;
            stack[top++] = f;
            if (!used[f]) ++reached;
        }
        while (top > 0) {
            const int x = stack[--top];
            for (int i = 0; i < count[x]; ++i) {
                const int u = moves[x][i].to;
                if (used[u] || seen[u]) continue;
                seen[u] = 1;
                ++reached;
                stack[top++] = u;
            }
        }
        return reached;
    }

    // Ways into or out of u: unvisited tubes or t.
    int ways(int u, int t, const std::vector<char>& used) const {
        int k = 0;
        for (int i = 0; i < count[u]; ++i) {
            const int v = moves[u][i].to;
            if (!used[v] || v == t) ++k;
        }
        return k;
    }
};

}  // namespace orvik
