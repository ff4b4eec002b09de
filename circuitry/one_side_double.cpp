// Double strands whose two end columns lie on one side of both starts: the told constructions.
#include <vector>

#include "double_strand.h"
#include "linking.h"
#include "orvik_state.h"
#include "single_strand.h"

namespace orvik {

namespace {

bool wrong(int count, int side) { return (side == 1 && count % 2 == 1) || (side == -1 && count % 2 == 0); }

// Told positions (end row first, ends on the right) read through the row mirror (condenser)
// and the column mirror (ends on the left).
struct Told {
    int R, W;
    bool rows_mirrored, cols_mirrored;
    int ar(int r) const { return rows_mirrored ? R - 1 - r : r; }
    int ac(int c) const { return cols_mirrored ? W - 1 - c : c; }
    int at(int r, int c) const { return ar(r) * W + ac(c); }
    void route(int r1, int c1, int r2, int c2) const { route_between(at(r1, c1), at(r2, c2), W); }
    void link(int r2, int c2, int r1, int c1) const { link_tubes(at(r2, c2), at(r1, c1)); }  // (r2,c2) after (r1,c1)
    void move(int xr, int xc, int yr, int yc, int zr, int zc) const {
        move_tube_between(at(yr, yc), at(zr, zc), at(xr, xc));
    }
    void move_before_succ(int xr, int xc, int yr, int yc) const {
        const int y = at(yr, yc);
        move_tube_between(y, ORVIK.current[y].succ, at(xr, xc));
    }
    // The tail that finishes the columns beyond a from (R - 1, a + 1) to (0, b).
    void tail(int a, int b) const {
        if (b == W - 1) {
            route(R - 1, a + 1, 0, b);
        } else if (b == a + 1) {
            route(R - 1, a + 1, R - 1, W - 1);
            link(R - 2, W - 1, R - 1, W - 1);
            route(R - 2, W - 1, 0, b);
        } else if (b == a + 2) {
            route(R - 1, a + 1, 0, a + 1);
            link(1, b, 0, a + 1);
            route(1, b, R - 1, b);
            link(R - 1, b + 1, R - 1, b);
            route(R - 1, b + 1, 1, W - 1);
            link(0, W - 1, 1, W - 1);
            route(0, W - 1, 0, b);
        } else {
            route(R - 1, a + 1, 0, a + 1);
            link(0, a + 2, 0, a + 1);
            route(0, a + 2, R - 1, b - 1);
            link(R - 1, b, R - 1, b - 1);
            route(R - 1, b, 1, W - 1);
            link(0, W - 1, 1, W - 1);
            route(0, W - 1, 0, b);
        }
    }
    // The tail for ends on the left: columns 0 to b - 1 from (R - 1, b - 1) to (0, a).
    void tail_left(int a, int b) const {
        if (a == 0) {
            route(R - 1, b - 1, 0, a);
        } else if (b == a + 1) {
            route(R - 1, b - 1, R - 1, 0);
            link(R - 2, 0, R - 1, 0);
            route(R - 2, 0, 0, a);
        } else if (b == a + 2) {
            route(R - 1, b - 1, 0, b - 1);
            link(1, a, 0, b - 1);
            route(1, a, R - 1, a);
            link(R - 1, a - 1, R - 1, a);
            route(R - 1, a - 1, 1, 0);
            link(0, 0, 1, 0);
            route(0, 0, 0, a);
        } else {
            route(R - 1, b - 1, 0, b - 1);
            link(0, b - 2, 0, b - 1);
            route(0, b - 2, R - 1, a + 1);
            link(R - 1, a, R - 1, a + 1);
            route(R - 1, a, 1, 0);
            link(0, 0, 1, 0);
            route(0, 0, 0, a);
        }
    }
};

// Rows r0..r1 and columns c0..c1 (actual positions) as a grid of their own from s to e.
bool block_band(int r0, int r1, int c0, int c1, int s, int e) {
    const int N = PARAMS.NUMBEROFTUBES, R = PARAMS.NUMBEROFROWS, W = N / R;
    const int br = r1 - r0 + 1, bw = c1 - c0 + 1;
    if (br < 1 || bw < 1) return false;
    auto local = [&](int t) { return (t / W - r0) * bw + t % W - c0; };
    std::vector<TUBE> keep(ORVIK.current.begin(), ORVIK.current.begin() + br * bw);
    std::vector<int> preds(br * bw);
    bool ok = false;
    PARAMS.NUMBEROFTUBES = br * bw;
    PARAMS.NUMBEROFROWS = br;
    try {
        for (int j = 0; j < br * bw; ++j) ORVIK.current[j] = TUBE{-1, -1, 0, 0, -1};
        ok = build_single_strand(local(s), local(e));
    } catch (...) {
        PARAMS.NUMBEROFTUBES = N;
        PARAMS.NUMBEROFROWS = R;
        throw;
    }
    for (int j = 0; j < br * bw; ++j) preds[j] = ORVIK.current[j].pred;
    PARAMS.NUMBEROFTUBES = N;
    PARAMS.NUMBEROFROWS = R;
    std::copy(keep.begin(), keep.end(), ORVIK.current.begin());
    if (!ok) return false;
    for (int j = 0; j < br * bw; ++j) {
        const int whole = (j / bw + r0) * W + j % bw + c0;
        const int p = preds[j];
        ORVIK.current[whole].pred = p < 0 ? -1 : (p / bw + r0) * W + p % bw + c0;
        if (p >= 0) ORVIK.current[ORVIK.current[whole].pred].succ = whole;
    }
    ORVIK.current[e].succ = -1;
    return true;
}

// Ends on the right in the told frame f: (rl, cl) and (rr, cr) the starts, cr <= a < b.
// `mirrored_only`: the column mirror images, which exist for B, C, E, F, G, I and J only.
bool lay_right(const Told& f, int rl, int cl, int rr, int cr, int a, int b, int side, bool mirrored_only) {
    const int R = f.R, W = f.W;
    if (!mirrored_only && rl == R - 1 && rr == R - 1 && R >= 3) {  // A
        if (cl == 0) {
            f.route(R - 1, 0, 0, cr - 1);
            f.route(0, cr - 1, 0, a);
        } else if (cr == cl + 1) {
            f.route(R - 1, cl, R - 1, 0);
            f.link(R - 2, 0, R - 1, 0);
            f.route(R - 2, 0, 0, cl);
            f.route(0, cl, 0, a);
        } else {
            f.route(R - 1, cl, R - 1, 0);
            f.route(R - 1, 0, 0, 0);
            f.link(0, 1, 0, 0);
            f.route(0, 1, R - 2, cl);
            f.link(R - 1, cl + 1, R - 2, cl);
            f.route(R - 1, cl + 1, 0, cr - 1);
            f.route(0, cr - 1, 0, a);
        }
        if (b == a + 1) {
            f.route(R - 1, cr, 1, W - 1);
            f.link(0, W - 1, 1, W - 1);
            f.route(0, W - 1, 0, b);
        } else {
            f.route(R - 1, cr, 1, a);
            f.link(0, a + 1, 1, a);
            f.route(0, a + 1, R - 1, b - 1);
            f.link(R - 1, b, R - 1, b - 1);
            f.route(R - 1, b, 1, W - 1);
            f.link(0, W - 1, 1, W - 1);
            f.route(0, W - 1, 0, b);
        }
        if (wrong(R * cr + a - cr + 1, side)) f.move(1, cr, 0, cr - 1, 0, cr);
        return true;
    }
    if (R == 2 && rl == 1 && rr == 1) {  // B
        if (cr == cl + 1 && a == cr && b == a + 1) {
            f.route(1, cl, 1, 0);
            f.link(0, 0, 1, 0);
            f.route(0, 0, 0, a);
            f.route(1, cr, 1, W - 1);
            f.link(0, W - 1, 1, W - 1);
            f.route(0, W - 1, 0, b);
            if (wrong(cl + a + 2, side)) f.move(0, cl, 1, cr, 1, cr + 1);
            return true;
        }
        if (a > cr && b >= a + 2 && (cr == cl + 1 || cr > cl + 2)) {
            f.route(1, cl, 1, 0);
            f.link(0, 0, 1, 0);
            if (cr == cl + 1) {
                f.route(0, 0, 0, a);
            } else {
                f.route(0, 0, 0, cl + 1);
                f.link(1, cl + 1, 0, cl + 1);
                f.link(1, cl + 2, 1, cl + 1);
                f.route(1, cl + 2, 0, cr - 1);
                f.route(0, cr - 1, 0, a);
            }
            if (b == a + 2) {
                f.route(1, cr, 1, a);
                f.link(0, b - 1, 1, a);
            } else {
                f.route(1, cr, 1, a + 1);
                f.route(1, a + 1, 0, b - 2);
                f.link(0, b - 1, 0, b - 2);
            }
            f.link(1, b - 1, 0, b - 1);
            f.route(1, b - 1, 1, W - 1);
            f.link(0, W - 1, 1, W - 1);
            f.route(0, W - 1, 0, b);
            if (wrong(a - cr + 1, side)) f.move(0, cr, 1, cr, 1, cr + 1);
            return true;
        }
        return false;
    }
    if (rl == 0 && rr == 0 && R >= 3) {  // C
        const int c0 = f.ac(cl + 1), c1 = f.ac(b - 1);
        const int r0 = f.ar(0), r1 = f.ar(R - 2);
        if (!block_band(std::min(r0, r1), std::max(r0, r1), std::min(c0, c1), std::max(c0, c1), f.at(0, cr),
                        f.at(0, a)))
            return false;
        f.route(0, cl, R - 2, 0);
        f.link(R - 1, 0, R - 2, 0);
        f.route(R - 1, 0, R - 1, W - 1);
        f.link(R - 2, W - 1, R - 1, W - 1);
        f.route(R - 2, W - 1, 0, b);
        if (wrong((R - 1) * (b - cl - 1), side)) f.move(R - 2, cl + 1, R - 1, cl, R - 1, cl + 1);
        return true;
    }
    if (!mirrored_only && R >= 3 && rr == R - 1 && rl == R - 2 && 0 < cl && cl < a && cr < W - 1) {  // D
        f.route(R - 1, cr, R - 1, a + 1);
        f.route(rl, cl, rl, cr - 1);
        f.link(R - 1, cr - 1, rl, cr - 1);
        f.route(R - 1, cr - 1, R - 1, 0);
        f.link(rl, 0, R - 1, 0);
        f.route(rl, 0, 0, cl - 1);
        f.link(0, cl, 0, cl - 1);
        f.route(0, cl, rl - 1, cr - 1);
        f.link(rl, cr, rl - 1, cr - 1);
        f.route(rl, cr, 0, a);
        if (wrong(rr * (a + 1) + cr, side)) f.move(rl, a == cr ? cr : cr + 1, rr, cr, rr, cr + 1);
        f.tail(a, b);
        return true;
    }
    if (R == 3 && rl == 0 && rr == 2 && 0 < cl && cl < a && cr < W - 1) {  // E
        f.route(0, cl, 0, 0);
        f.link(1, 0, 0, 0);
        f.route(1, 0, 2, cl);
        if (cr > cl + 1) {
            f.link(2, cl + 1, 2, cl);
            f.route(2, cl + 1, 0, cr - 1);
            f.link(1, cr, 0, cr - 1);
        } else {
            f.link(1, cr, 2, cl);
        }
        f.route(1, cr, 0, a);
        f.route(2, cr, 2, a + 1);
        if (wrong(cr + 2 * a + 2, side)) f.move(1, cr, 2, cr, 2, cr + 1);
        f.tail(a, b);
        return true;
    }
    if (R >= 3 && rl == R - 1 && rr == R - 2 && cl == 1 && 1 < cr && cr < W - 1) {  // F
        f.route(R - 1, 1, R - 1, a + 1);
        f.route(rr, cr, rr, 1);
        f.link(R - 1, 0, rr, 1);
        if (a == cr) {
            f.route(R - 1, 0, rr - 1, 0);
            f.route(rr - 1, 0, 0, a);
        } else {
            f.route(R - 1, 0, 0, 0);
            f.link(0, 1, 0, 0);
            f.route(0, 1, rr - 1, cr);
            f.link(rr, cr + 1, rr - 1, cr);
            f.route(rr, cr + 1, 0, a);
        }
        if (wrong(R + (R - 1) * a, side)) {
            if (a == cr)
                f.move(rr, cr - 1, R - 1, cr - 1, R - 1, cr);
            else
                f.move(rr, cr + 1, R - 1, cr, R - 1, cr + 1);
        }
        f.tail(a, b);
        return true;
    }
    if (R == 2 && rl != rr && 0 < cl && cl < a && cr < W - 1) {  // G
        const int r = rl, o = 1 - rl;
        f.route(r, cl, r, 0);
        f.link(o, 0, r, 0);
        if (cr == cl + 1) {
            f.route(o, 0, o, cl);
            f.link(r, cr, o, cl);
        } else {
            f.route(o, 0, o, cl + 1);
            f.route(o, cl + 1, r, cr - 1);
            f.link(r, cr, r, cr - 1);
        }
        f.route(0, cr, 0, a);
        f.route(1, cr, 1, a + 1);
        if (wrong(a - cr + 1, side)) f.move(o, cr - 1, o, cr, o, cr + 1);
        f.tail(a, b);
        return true;
    }
    if (rl == rr && rl > 0 && rl < R - 1 && 0 < cl && cr < a && (b == W - 1 || b > a + 2)) {  // I
        const int r = rl;
        f.route(r, cl, r, cr - 1);
        f.link(r + 1, cr - 1, r, cr - 1);
        f.route(r + 1, cr - 1, R - 1, cl);
        f.link(R - 1, cl - 1, R - 1, cl);
        f.route(R - 1, cl - 1, r, 0);
        f.link(r - 1, 0, r, 0);
        f.route(r - 1, 0, 0, a);
        f.route(r, cr, R - 1, a);
        f.link(R - 1, a + 1, R - 1, a);
        if (b == W - 1) {
            f.route(R - 1, a + 1, 0, b);
        } else {
            f.route(R - 1, a + 1, 0, a + 1);
            f.link(0, a + 2, 0, a + 1);
            f.route(0, a + 2, R - 1, b - 1);
            f.route(R - 1, b - 1, R - 1, W - 1);
            f.link(R - 2, W - 1, R - 1, W - 1);
            f.route(R - 2, W - 1, 0, b);
        }
        if (wrong((R - r) * cr + r * (a + 1), side)) {
            if (r == 1)
                f.move(1, a, 0, a - 1, 0, a);
            else
                f.move_before_succ(r - 1, a + 1, r - 1, a);
        }
        return true;
    }
    if (R >= 3 && rl == R - 1 && rr == R - 2 && cl >= 2 && cr < a && cr < W - 2) {  // J
        f.route(R - 1, cl, R - 1, a + 1);
        f.route(rr, cr, rr, cl);
        f.link(rr, cl - 1, rr, cl);
        f.link(R - 1, cl - 1, rr, cl - 1);
        f.link(R - 1, cl - 2, R - 1, cl - 1);
        f.route(R - 1, cl - 2, rr, 0);
        f.route(rr, 0, 0, 0);
        f.link(0, 1, 0, 0);
        f.route(0, 1, rr - 1, cr);
        f.link(rr, cr + 1, rr - 1, cr);
        f.route(rr, cr + 1, 0, a);
        if (wrong(cl + a * (R - 1) + R - 1, side)) f.move(rr, cr + 1, R - 1, cr, R - 1, cr + 1);
        f.tail(a, b);
        return true;
    }
    return false;
}

// Ends on the left with their own constructions (A' and H); rows in the told frame.
bool lay_left(const Told& f, int rl, int cl, int rr, int cr, int a, int b, int side) {
    const int R = f.R, W = f.W;
    if (R >= 3 && rl == R - 1 && rr == R - 1) {  // A'
        f.route(R - 1, cr, R - 1, W - 1);
        f.link(R - 2, W - 1, R - 1, W - 1);
        if (cr == cl + 1) {
            f.route(R - 2, W - 1, 0, b);
        } else {
            f.route(R - 2, W - 1, 0, cr);
            f.link(0, cr - 1, 0, cr);
            f.route(0, cr - 1, R - 1, cl + 1);
            f.link(R - 2, cl, R - 1, cl + 1);
            f.route(R - 2, cl, 0, b);
        }
        f.route(R - 1, cl, R - 1, b - 1);
        if (a == 0) {
            f.route(R - 1, b - 1, 0, 0);
        } else if (b == a + 1) {
            f.route(R - 1, b - 1, 1, 0);
            f.link(0, 0, 1, 0);
            f.route(0, 0, 0, a);
        } else {
            f.route(R - 1, b - 1, 0, a + 1);
            f.link(1, a, 0, a + 1);
            f.route(1, a, R - 1, 1);
            f.link(R - 1, 0, R - 1, 1);
            f.route(R - 1, 0, 0, 0);
            f.route(0, 0, 0, a);
        }
        if (wrong(R * cr + cl - b + 1, side)) f.move(R - 2, b, R - 1, b, R - 1, b - 1);
        return true;
    }
    if (R >= 3 && rl == R - 1 && rr == R - 2 && b < cl && cr < W - 1) {  // H
        f.route(R - 1, cl, R - 1, b - 1);
        f.route(rr, cr, rr, cl + 1);
        f.link(R - 1, cl + 1, rr, cl + 1);
        f.route(R - 1, cl + 1, R - 1, W - 1);
        f.link(R - 2, W - 1, R - 1, W - 1);
        f.route(R - 2, W - 1, 0, cr + 1);
        f.link(0, cr, 0, cr + 1);
        f.route(0, cr, rr - 1, cl + 1);
        f.link(rr, cl, rr - 1, cl + 1);
        f.route(rr, cl, 0, b);
        if (wrong(R * a + cl - a + 1, side)) f.move(rr, cl - 1, R - 1, cl, R - 1, cl - 1);
        f.tail_left(a, b);
        return true;
    }
    return false;
}

}  // namespace

bool lay_one_side_double(int left, int right, int a, int b, int side) {
    const int R = PARAMS.NUMBEROFROWS, W = PARAMS.NUMBEROFTUBES / R;
    const bool cond = PARAMS.condenser_mode != 0;
    auto row = [&](int t) { return cond ? R - 1 - t / W : t / W; };
    const int rl = row(left), cl = left % W, rr = row(right), cr = right % W;
    if (cr <= a) return lay_right(Told{R, W, cond, false}, rl, cl, rr, cr, a, b, side, false);
    if (b > cl) return false;
    if (lay_left(Told{R, W, cond, false}, rl, cl, rr, cr, a, b, side)) return true;
    // The column mirror: the right start becomes the left one, b becomes a.
    return lay_right(Told{R, W, cond, true}, rr, W - 1 - cr, rl, W - 1 - cl, W - 1 - b, W - 1 - a, side, true);
}

}  // namespace orvik
