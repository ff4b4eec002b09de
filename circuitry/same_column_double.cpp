// Double strands whose two starts lie in one column: the constructions told for them.
#include <vector>

#include "double_strand.h"
#include "linking.h"
#include "orvik_state.h"
#include "single_strand.h"

namespace orvik {

namespace {

// Lets one set of told positions serve both modes, with the end row told as row 0. With R = 3, W =
// 4 and mirror set, (0, 1) is tube 9.
struct Frame {
    int R, W;
    bool mirror;  // condenser: every row read as R - 1 - r
    int at(int r, int c) const { return (mirror ? R - 1 - r : r) * W + c; }
    void route(int r1, int c1, int r2, int c2) const { route_between(at(r1, c1), at(r2, c2), W); }
    void link(int r2, int c2, int r1, int c1) const { link_tubes(at(r2, c2), at(r1, c1)); }  // (r2,c2) after (r1,c1)
    void move(int t, int a, int b) const { move_tube_between(a, b, t); }
};

// True when count has the parity that side rules out: 1 wants an even count, -1 an odd one, and
// other values accept both. wrong(3, 1) is true, wrong(3, -1) false.
bool wrong(int count, int side) { return (side == 1 && count % 2 == 1) || (side == -1 && count % 2 == 0); }

// Builds columns c0..c1 from the whole-grid tubes s to e as a grid of its own and writes its
// links into the whole grid; false when the band's strand is not complete.
bool band(const Frame& f, int c0, int c1, int s, int e) {
    if (c1 < c0) return true;
    const int R = f.R, W = f.W, bw = c1 - c0 + 1;
    std::vector<int> preds(bw * R);
    {
        const int n = PARAMS.NUMBEROFTUBES;
        // build_single_strand works on the first tubes of ORVIK.current and takes its width from
        // NUMBEROFTUBES, so both are lent to the band and put back before its links are written
        // out.
        std::vector<TUBE> keep(ORVIK.current.begin(), ORVIK.current.begin() + bw * R);
        PARAMS.NUMBEROFTUBES = bw * R;
        for (int j = 0; j < bw * R; ++j) ORVIK.current[j] = TUBE{-1, -1, 0, 0, -1};
        bool ok = false;
        try {
            // Columns are renumbered from c0: with W = 5, c0 = 3 and a width of 2, tube 13 becomes
            // 4, and the last loop turns 4 back into 13.
            ok = build_single_strand((s / W) * bw + s % W - c0, (e / W) * bw + e % W - c0);
        } catch (...) {
            PARAMS.NUMBEROFTUBES = n;
            throw;
        }
        // The links must be copied out before the saved tubes overwrite them.
        for (int j = 0; j < bw * R; ++j) preds[j] = ORVIK.current[j].pred;
        std::copy(keep.begin(), keep.end(), ORVIK.current.begin());
        PARAMS.NUMBEROFTUBES = n;
        if (!ok) return false;
    }
    for (int j = 0; j < bw * R; ++j) {
        const int whole = (j / bw) * W + j % bw + c0;
        const int p = preds[j];
        // The band's start gets pred -1 here, so a caller may link it to the tube before it only
        // after the band is built.
        ORVIK.current[whole].pred = p < 0 ? -1 : (p / bw) * W + p % bw + c0;
        if (p >= 0) ORVIK.current[ORVIK.current[whole].pred].succ = whole;
    }
    ORVIK.current[e].succ = -1;
    return true;
}

}  // namespace

// Lays the told construction for starts (rl, c) below (rr, c) in the told frame (end row
// first); false when the positions have no told construction or a band fails.
bool lay_same_column_double(int lower, int upper, int a, int b, int side) {
    const int R = PARAMS.NUMBEROFROWS, W = PARAMS.NUMBEROFTUBES / R;
    const bool cond = PARAMS.condenser_mode != 0;
    Frame f{R, W, cond};
    auto row = [&](int t) { return cond ? R - 1 - t / W : t / W; };
    int rl = row(lower), rr = row(upper);
    if (rl > rr) std::swap(rl, rr);
    const int c = lower % W;
    auto P = [&](int r, int cc) { return f.at(r, cc); };
    auto link_start = [&](int t) { link_tubes(t, -1); };
    // The starts are marked before the case is chosen, so a false return can leave links behind.
    link_start(P(rl, c));
    link_start(P(rr, c));
    if (c == a) {
        if (c != 0 || b != 1 || rr != rl + 1 || rl < 1) return false;
        if (!cond) {
            f.route(rl, 0, 0, 0);
            f.route(rr, 0, R - 1, 0);
            f.link(R - 1, 1, R - 1, 0);
            f.route(R - 1, 1, rl, W - 1);
            f.link(rl - 1, W - 1, rl, W - 1);
            f.route(rl - 1, W - 1, 0, 1);
        } else {
            f.route(rr, 0, R - 1, 0);
            f.route(rl, 0, 0, 0);
            f.link(R - 1, 1, R - 1, 0);
            f.route(R - 1, 1, rr, W - 1);
            f.link(rl, W - 1, rr, W - 1);
            f.route(rl, W - 1, 0, 1);
        }
        link_tubes(-1, P(0, 0));
        link_tubes(-1, P(0, 1));
        // The first strand has rl + 1 tubes in column 0. With rl = 2 and side 1, three is odd, so
        // (1, 1) comes over from the second strand.
        if (wrong(rl + 1, side)) f.move(P(1, 1), P(1, 0), P(0, 0));
        return true;
    }
    if (c == b) return false;
    if (c == 0) {  // 0 < a < b
        if (rl != 0) return false;
        if (!band(f, a + 1, W - 1, P(R - 1, a + 1), P(0, b))) return false;
        f.route(0, 0, rr - 1, 0);
        f.link(rr - 1, 1, rr - 1, 0);
        f.route(rr - 1, 1, 0, a);
        link_tubes(-1, P(0, a));
        f.route(rr, 0, R - 1, a);
        // The strand from row 0 fills rr rows of a + 1 columns; rr = 2 and a = 2 give 6, so side
        // -1 makes it take a tube from row rr.
        if (wrong(rr * (a + 1), side)) f.move(P(rr, 1), P(rr - 1, 0), P(rr - 1, 1));
        f.link(R - 1, a + 1, R - 1, a);
        return true;
    }
    if (c == W - 1) {  // a < b < W - 1
        if (rl != 0) return false;
        if (!band(f, 0, b - 1, P(R - 1, b - 1), P(0, a))) return false;
        f.route(0, W - 1, rr - 1, W - 1);
        f.route(rr - 1, W - 2, 0, b);
        f.route(rr, W - 1, R - 1, b);
        f.link(rr - 1, W - 2, rr - 1, W - 1);
        f.link(R - 1, b - 1, R - 1, b);
        link_tubes(-1, P(0, b));
        if (wrong(rr * (W - b), side)) f.move(P(rr, W - 2), P(rr - 1, W - 1), P(rr - 1, W - 2));
        return true;
    }
    if (a < c && c < b) {
        // The left band ends at (0, a). When a is c - 1 the usual start would be that same tube,
        // and build_single_strand refuses equal ends, so it starts in row 1.
        const int e = a == c - 1 ? P(1, c - 1) : P(0, c - 1);
        if (R == 2) {
            if (!band(f, c + 1, W - 1, P(1, c + 1), P(0, b))) return false;
            if (!band(f, 0, c - 1, e, P(0, a))) return false;
            f.link(1, c + 1, 1, c);
            // The strand from (0, c) has 1 + 2 * c tubes, which is odd, so side 1 calls for one
            // from the right. When b is c + 1, (0, c + 1) is the other strand's end and (1, c + 1)
            // is taken instead.
            if (side == 1)
                f.move(b == c + 1 ? P(1, c + 1) : P(0, c + 1), P(0, c), e);
            else
                link_tubes(e, P(0, c));
            return true;
        }
        if (cond || rl == 0 || rr != R - 1) return false;
        if (!band(f, c + 1, W - 1, P(rl + 1, c + 1), P(0, b))) return false;
        if (!band(f, 0, c - 1, e, P(0, a))) return false;
        f.route(rl, c, 0, c);
        link_tubes(e, P(0, c));
        f.route(R - 1, c, rl + 1, c);
        f.link(rl + 1, c + 1, rl + 1, c);
        if (wrong(rl + 1 + c * R, side)) {
            const int x = P(R - 1, c);
            // The successor is read only now because it depends on rl: (rl + 1, c + 1) when rl is
            // R - 2, otherwise the next tube in column c.
            f.move(P(R - 1, c - 1), x, ORVIK.current[x].succ);
        }
        return true;
    }
    if (a > c) {  // both end columns right of c
        if (c + 2 > a) return false;
        if (R == 2) {
            if (!band(f, a + 1, W - 1, P(1, a + 1), P(0, b))) return false;
            f.link(1, c - 1, 0, c);
            f.route(1, c - 1, 1, 0);
            f.link(0, 0, 1, 0);
            f.route(0, 0, 0, c - 1);
            f.link(0, c + 1, 0, c - 1);
            // The count now belongs to the strand from (1, c); its band adds two tubes per column
            // and cannot change the parity. In the other branch (1, c + 1) changes strands, so a
            // must be at least c + 2.
            if (!wrong(a - c + 1, side)) {
                f.route(1, c, 1, a);
                f.link(0, c + 2, 0, c + 1);
            } else {
                f.link(1, c + 2, 1, c);
                f.route(1, c + 2, 1, a);
                f.link(1, c + 1, 0, c + 1);
                f.link(0, c + 2, 1, c + 1);
            }
            f.route(0, c + 2, 0, a);
            link_tubes(-1, P(0, a));
            f.link(1, a + 1, 1, a);
            return true;
        }
        if (rr != R - 1 || rl != R - 2) return false;
        if (!band(f, a + 1, W - 1, P(R - 1, a + 1), P(0, b))) return false;
        f.link(rr, c - 1, rl, c);
        f.route(rr, c - 1, rl, 0);
        f.link(rl - 1, 0, rl, 0);
        f.route(rl - 1, 0, 0, c - 1);
        f.link(0, c, 0, c - 1);
        f.route(0, c, rl - 1, c);
        f.link(rl, c + 1, rl - 1, c);
        f.route(rl, c + 1, 0, a);
        link_tubes(-1, P(0, a));
        f.route(rr, c, rr, a);
        // These links replace some of those laid above, so they must come after them. The strand
        // from rr skips (rr, c + 1), and the other strand takes it in on its way from (rl - 1, c)
        // to (rl, c + 1).
        if (wrong(R * (W - a - 1) + a - c + 1, side)) {
            f.link(rr, c + 2, rr, c);
            f.link(rr, c + 1, rl - 1, c);
            f.link(rl, c + 1, rr, c + 1);
        }
        f.link(R - 1, a + 1, R - 1, a);
        return true;
    }
    // Both end columns left of c.
    if (R == 2) {
        if (b >= c - 1) return false;
        if (!band(f, 0, b - 1, P(1, b - 1), P(0, a))) return false;
        f.link(1, c + 1, 0, c);
        f.route(1, c + 1, 1, W - 1);
        f.link(0, W - 1, 1, W - 1);
        f.route(0, W - 1, 0, c + 1);
        f.link(0, c - 1, 0, c + 1);
        if (!wrong(c - b + 1, side)) {
            f.route(1, c, 1, b);
            f.link(0, c - 2, 0, c - 1);
        } else {
            f.link(1, c - 2, 1, c);
            f.route(1, c - 2, 1, b);
            f.link(1, c - 1, 0, c - 1);
            f.link(0, c - 2, 1, c - 1);
        }
        f.route(0, c - 2, 0, b);
        link_tubes(-1, P(0, b));
        f.link(1, b - 1, 1, b);
        return true;
    }
    if (rr != R - 1 || rl != R - 2 || b > c - 2) return false;
    if (!band(f, 0, b - 1, P(R - 1, b - 1), P(0, a))) return false;
    f.link(rr, c + 1, rl, c);
    f.route(rr, c + 1, rl, W - 1);
    f.link(rl - 1, W - 1, rl, W - 1);
    f.route(rl - 1, W - 1, 0, c + 1);
    f.link(0, c, 0, c + 1);
    f.route(0, c, rl - 1, c);
    f.link(rl, c - 1, rl - 1, c);
    f.route(rl, c - 1, 0, b);
    link_tubes(-1, P(0, b));
    f.route(rr, c, rr, b);
    // R * b is the left band and the rest the run along row rr: with R = 3, b = 2 and c = 5 that
    // is 6 + 4 = 10, so side -1 moves (rr, c - 1) to the strand ending at b.
    if (wrong(R * b + c - b + 1, side)) {
        f.link(rr, c - 2, rr, c);
        f.link(rr, c - 1, rl - 1, c);
        f.link(rl, c - 1, rr, c - 1);
    }
    f.link(R - 1, b - 1, R - 1, b);
    return true;
}

}  // namespace orvik
