// Two strands over the grid: the two-band construction, the parity fix-up, and the checked
// search for the start and end positions that it does not serve.
#include "double_strand.h"

#include <algorithm>
#include <iostream>
#include <vector>

#include "linking.h"
#include "orvik_state.h"
#include "single_strand.h"

namespace orvik {

namespace {

// Restores the global tube and row counts on every way out, exceptions included.
struct CountGuard {
    int n = PARAMS.NUMBEROFTUBES, r = PARAMS.NUMBEROFROWS;
    ~CountGuard() {
        PARAMS.NUMBEROFTUBES = n;
        PARAMS.NUMBEROFROWS = r;
    }
};

bool wrong_parity(int count, int side) { return (side == 1 && count % 2 == 1) || (side == -1 && count % 2 == 0); }

// Builds columns c0..c1 as a grid of their own from (sr, sc) to (er, ec) (whole-grid
// positions) and stages the mapped preds. False when a band pred falls outside the band.
bool build_band(int c0, int c1, int sr, int sc, int er, int ec, std::vector<int>& staging) {
    const int R = PARAMS.NUMBEROFROWS, W = PARAMS.NUMBEROFTUBES / R;
    const int bw = c1 - c0 + 1;
    {
        CountGuard guard;
        PARAMS.NUMBEROFTUBES = bw * R;
        for (int j = 0; j < bw * R; ++j) ORVIK.current[j] = TUBE{-1, -1, 0, 0, -1};
        build_single_strand(sr * bw + sc - c0, er * bw + ec - c0);
    }
    bool ok = true;
    for (int j = 0; j < bw * R; ++j) {
        const int p = ORVIK.current[j].pred;
        const int whole = (j / bw) * W + j % bw + c0;
        if (p < 0) {
            staging[whole] = -1;
        } else if (p >= bw * R) {
            std::cout << "Warning:  Possible error in tube construction" << std::endl;
            staging[whole] = -1;  // no band value spills into another tube
            ok = false;
        } else {
            staging[whole] = (p / bw) * W + p % bw + c0;
        }
    }
    return ok;
}

void copy_staging(const std::vector<int>& staging) {
    const int n = PARAMS.NUMBEROFTUBES;
    for (int j = 0; j < n; ++j) ORVIK.current[j].succ = -1;
    for (int j = 0; j < n; ++j) {
        const int e = staging[j];
        ORVIK.current[j].pred = e;
        if (e >= 0 && e < n)
            ORVIK.current[e].succ = j;
        else if (e != -1)
            std::cout << "Warning:  Possible error in tube construction" << std::endl;
    }
}

int split_column(int p, int q, int R, int W, int side, bool& fixup) {
    const int h = W / 2;
    const bool slack = p + 1 < q;
    auto bad = [&](int j) { return wrong_parity(j * R, side); };
    fixup = false;
    if (p < h && q < h) {
        if (!bad(q)) return q;
        if (slack) return q - 1;
        fixup = true;
        return q;
    }
    if (p < h) {  // h <= q
        if (!bad(h) || !slack) {
            fixup = bad(h);
            return h;
        }
        return q == h ? h - 1 : h + 1;
    }
    if (!bad(p + 1)) return p + 1;
    if (slack) return p + 2;
    fixup = true;
    return p + 1;
}

void parity_fixup(int k, int left, int right, int a, int b) {
    const int R = PARAMS.NUMBEROFROWS, W = PARAMS.NUMBEROFTUBES / R;
    const bool cond = PARAMS.condenser_mode != 0;
    const int F = cond ? 0 : R - 1, G = cond ? 1 : R - 2;
    auto at = [&](int r, int c) { return r * W + c; };
    auto after = [&](int x, int t) { move_tube_between(x, ORVIK.current[x].succ, t); };
    auto before = [&](int x, int t) { move_tube_between(ORVIK.current[x].pred, x, t); };
    if (right != at(F, k)) {
        after(at(F, k - 1), at(F, k));
        return;
    }
    if (left != at(F, k - 1)) {
        after(at(F, k), at(F, k - 1));
        return;
    }
    if (b == k && R == 2 && a == k - 1) {
        if (k == 1) {
            if (W > 2) after(at(F, k - 1), at(F, k) + 1);  // with W = 2 there is no tube to move
        } else {
            after(at(F, k), at(F, k - 2));
        }
        return;
    }
    if (b == k && R == 2) {
        before(at(G, k), at(G, k - 1));
        return;
    }
    before(at(G, k - 1), at(G, k));
}

// The two-band construction; false when a band could not be built.
bool two_bands(int left, int right, int a, int b, int side) {
    const int R = PARAMS.NUMBEROFROWS, N = PARAMS.NUMBEROFTUBES, W = N / R;
    const int end_row = PARAMS.condenser_mode ? R - 1 : 0;
    const int cL = left % W, cR = right % W;
    const int p = std::max(cL, a), q = std::min(cR, b);
    bool fixup = false;
    const int k = split_column(p, q, R, W, side, fixup);
    std::vector<int> staging(N, -2);
    staging[left] = staging[right] = -1;
    bool ok = build_band(0, k - 1, left / W, cL, end_row, a, staging);
    ok = build_band(k, W - 1, right / W, cR, end_row, b, staging) && ok;
    copy_staging(staging);
    if (fixup) parity_fixup(k, left, right, a, b);
    return ok;
}

}  // namespace

bool double_strand_complete(int s1, int e1, int s2, int e2, int side) {
    const int n = PARAMS.NUMBEROFTUBES;
    const TubeArray& d = ORVIK.current;
    std::vector<char> seen(n, 0);
    int covered = 0;
    std::vector<int> ends;
    if (n % 2 == 1) side = 0;
    for (int s : {s1, s2}) {
        if (s < 0 || s >= n || d[s].pred != -1) return false;
        int t = s, len = 0;
        while (true) {
            if (seen[t]) return false;
            seen[t] = 1;
            ++covered;
            ++len;
            const int u = d[t].succ;
            if (u == -1) break;
            if (u < 0 || u >= n || d[u].pred != t) return false;
            t = u;
        }
        if (wrong_parity(len, side)) return false;
        ends.push_back(t);
    }
    return covered == n && ((ends[0] == e1 && ends[1] == e2) || (ends[0] == e2 && ends[1] == e1));
}

bool build_double_strand(int t, int u, int v, int w, int s) {
    CountGuard guard;
    const int N = PARAMS.NUMBEROFTUBES, R = PARAMS.NUMBEROFROWS;
    if (R < 2 || N % R != 0) return false;
    for (int x : {t, u, v, w})
        if (x < 0 || x >= N) return false;
    if (t == v || u == w || t == u || t == w || v == u || v == w) return false;
    const int W = N / R;
    auto clear = [&] {
        for (int j = 0; j < N; ++j) ORVIK.current[j] = TUBE{-1, -1, 0, 0, -1};
    };
    clear();
    // Left start: smaller column, then smaller row.
    const bool t_left = t % W < v % W || (t % W == v % W && t < v);
    const int left = t_left ? t : v, right = t_left ? v : t;
    const int a = std::min(u % W, w % W), b = std::max(u % W, w % W);
    const int cL = left % W, cR = right % W;
    const int end_row = PARAMS.condenser_mode ? R - 1 : 0;
    const bool ends_in_row = u / W == end_row && w / W == end_row;
    if (cL == cR && ends_in_row) {
        if (lay_same_column_double(left, right, a, b, s) && double_strand_complete(t, u, v, w, 0)) return true;
        clear();
    } else if (!(cL < b && a < cR) && ends_in_row) {
        if (lay_one_side_double(left, right, a, b, s) && double_strand_complete(t, u, v, w, 0)) return true;
        clear();
    } else if (ends_in_row) {
        // The bands' parity is what their rules give (with some widths no split meets it).
        two_bands(left, right, a, b, s);
        if (double_strand_complete(t, u, v, w, 0)) return true;
    }
    // Same-column and one-side positions, and anything the bands did not cover.
    clear();
    return search_double_strand(t, u, v, w, s);
}

}  // namespace orvik
