// Single strands with the two ends in different columns, and the strand in one column.
#include "single_strand.h"

#include <vector>

#include "orvik_state.h"
#include "strand_legs.h"

namespace orvik {

namespace {

// Ends in different columns, b in the first row and to the right of a (normalised).
void lay_different_columns(StrandLegs& g, int ra, int ca, int cb, int b) {
    const int R = g.R, W = g.W;
    // Finishes the columns from cb on: in at the bottom, up to row 1, then back along row 0 to b.
    // It relies on the legs before it having used up the columns left of cb.
    auto tail = [&] { g.link(R - 1, cb).route(1, W - 1).link(0, W - 1).route_to(b); };
    if (ra == 0) {
        if (cb == ca + 1) {
            g.route(0, 0).link(1, 0).route(R - 1, ca);  // D1
        } else if (R >= 3 && cb >= ca + 3) {
            g.route(1, 0)
                .link(2, 0)
                .route(R - 1, ca)
                .link(R - 1, ca + 1)
                .route(0, ca + 1)
                .link(0, ca + 2)
                .route(R - 1, cb - 1);  // D2
        } else if (R >= 3 && cb == ca + 2 && ca >= 2) {
            // D3 to D5 serve ends with one column between them. D3 reaches column ca - 2, so ca =
            // 0 and ca = 1 get legs of their own.
            g.link(0, ca + 1)
                .link(1, ca + 1)
                .link(1, ca)
                .link(1, ca - 1)
                .link(0, ca - 1)
                .link(0, ca - 2)
                .route(1, 0)
                .link(2, 0)
                .route(R - 1, ca + 1);  // D3
        } else if (R >= 3 && ca == 0 && cb == 2) {
            g.link(0, 1).link(1, 1).link(1, 0).link(2, 0).route(R - 1, 1);  // D4
        } else if (R >= 3 && ca == 1 && cb == 3) {
            g.link(0, 2).link(1, 2).link(1, 1).link(0, 0).link(1, 0).link(2, 0).route(R - 1, 2);  // D5
        } else if (R == 2 && cb >= ca + 3) {
            // With W = 6, ca = 1 and cb = 4 this runs 1, 0, 6, 7, 8, 2, 3, 9, and the tail adds
            // 10, 11, 5, 4.
            g.route(0, 0).link(1, 0).route(1, ca).link(1, ca + 1).link(0, ca + 1).link(0, ca + 2).route(1,
                                                                                                        cb - 1);  // D6
        } else {
            g.route(0, 0).link(1, 0).route(1, ca).link(1, ca + 1).link(0, ca + 1);  // D7
        }
        tail();
        return;
    }
    if (ra == R - 1) {
        if (ca >= 1 && cb == ca + 1) {
            g.route(R - 1, 0).route(0, 0).link(0, 1).route(R - 2, ca);  // D8
        } else if (ca >= 1) {
            g.route(R - 1, 0).link(R - 2, 0).route(0, ca).link(0, ca + 1).route(R - 1, cb - 1);  // D9
        } else if (cb >= 2) {
            g.route(0, 0).link(0, 1).route(R - 1, cb - 1);  // D10
        } else if (R == 2) {
            // With two rows, (0, 0) is one row away from the tail's first tube. With more rows
            // that step would span the whole height, so the next three cases find their own way
            // into b and return without the tail.
            g.link(0, 0);  // D14
        } else if (W >= 4) {
            g.route(R - 1, W - 1)
                .link(R - 2, W - 1)
                .route(0, W - 1)
                .link(0, W - 2)
                .route(R - 2, 2)
                .link(R - 2, 1)
                .route(1, 0)
                .link(0, 0)
                .link_to(b);  // D11
            return;
        } else if (W == 3) {
            g.route(0, 0).link(1, 1).route(R - 1, 1).link(R - 1, 2).route(0, 2).link_to(b);  // D12
            return;
        } else {
            g.route_to(b);  // D13
            return;
        }
        tail();
        return;
    }
    // a in a middle row.
    if (ca >= 1) {
        // D15 leaves a upwards and finishes in the last row beside column cb, where the tail
        // starts. D16 leaves downwards and comes back to (0, ca), because it still has the columns
        // between the ends to fill.
        if (cb == ca + 1)
            g.route(0, ca).link(0, ca - 1).route(ra, 0).link(ra + 1, 0).route(R - 1, ca);  // D15
        else
            g.route(R - 1, ca)
                .link(R - 1, ca - 1)
                .route(ra, 0)
                .link(ra - 1, 0)
                .route(0, ca)
                .link(0, ca + 1)
                .route(R - 1, cb - 1);  // D16
        tail();
        return;
    }
    if (ra == 1) {
        if (cb == 1 && W >= 3) {
            g.route(R - 1, 0).link(R - 1, 1).route(2, W - 1).link(1, W - 1).route(0, 2).link(1, 1).link(0, 0).link_to(
                b);  // D17
            return;
        }
        if (cb == 1) {
            g.route(R - 1, 0).link(R - 1, 1).route(2, 1).link(1, 1).link(0, 0).link_to(b);  // D18
            return;
        }
        if (R == 3 && cb >= 3)
            g.link(2, 0).link(2, 1).link(1, 1).link(0, 0).link(0, 1).link(0, 2).route(2, cb - 1);  // D19
        else if (cb >= 3)
            g.link(0, 0).route(0, cb - 1).link(1, cb - 1).route(1, 1).link(2, 0).route(R - 1, cb - 1);  // D20
        else if (R == 3)
            g.link(0, 0).link(0, 1).link(1, 1).link(2, 0).link(2, 1);  // D21
        else
            g.link(0, 0).link(0, 1).route(2, 1).link(2, 0).link(3, 0).route(R - 1, 1);  // D22
        tail();
        return;
    }
    // Rows 2 to R-2, first column.
    if (cb == 1) {
        // ra is at least 2 and at most R - 2 from here on, so rows ra - 2 and ra + 1 exist.
        if (W >= 4)
            g.route(R - 1, 0)
                .link(R - 1, 1)
                .route(ra, W - 1)
                .route(0, W - 1)
                .link(0, W - 2)
                .route(ra - 1, 2)
                .link(ra - 1, 1)
                .route(1, 0)
                .link(0, 0)
                .link_to(b);  // D23
        else if (W == 3)
            g.route(R - 1, 0)
                .link(R - 1, 1)
                .route(ra, 2)
                .route(0, 2)
                .link(1, 1)
                .route(ra - 1, 1)
                .link(ra - 1, 0)
                .route(1, 0)
                .link(0, 0)
                .link_to(b);  // D24
        else
            g.route(R - 1, 0).link(R - 1, 1).route(ra, 1).link(ra - 1, 1).link(ra - 1, 0).link(ra - 2, 0).route_to(
                b);  // D25
        return;
    }
    if (cb == 2) {
        // D26 uses row ra + 2 and so needs two rows below a; with a in row R - 2, D27 runs along
        // the single row below instead.
        if (ra <= R - 3)
            g.route(0, 0)
                .link(0, 1)
                .route(ra + 1, 1)
                .link(ra + 1, 0)
                .link(ra + 2, 0)
                .route(R - 1, 1)
                .link(R - 1, 2)
                .route(R - 1, W - 1)
                .link(R - 2, W - 1)
                .route_to(b);  // D26
        else
            g.route(0, 0)
                .link(0, 1)
                .route(R - 2, 1)
                .link(R - 1, 0)
                .route(R - 1, W - 1)
                .link(R - 2, W - 1)
                .route_to(b);  // D27
        return;
    }
    g.route(R - 1, 0).link(R - 1, 1).route(ra - 1, 1).link(ra - 1, 0).link(ra - 2, 0).route(0, 1).link(0, 2).route(
        R - 1, cb - 1);  // D28
    tail();
}

}  // namespace

// Lists the rows in strand order first and links neighbours in the list afterwards. With six
// tubes, a = 1 and b = 3, the order is 1, 0, 2, 4, 5, 3.
void lay_single_column(int a, int b) {
    const int R = PARAMS.NUMBEROFTUBES;  // one tube per row
    // Told for b below a; above a it is the row mirror.
    const bool mirror = b < a;
    const int ra = mirror ? R - 1 - a : a, rb = mirror ? R - 1 - b : b;
    std::vector<int> rows{ra};
    if (ra > 0) {
        // Goes up by twos and comes back on the rows between, so this sweep has no step longer
        // than two rows: ra = 4 gives 4, 2, 0, 1, 3. x stops at 0 or 1, and 1 - x is the other
        // one.
        int x = ra;
        while (x - 2 >= 0) rows.push_back(x -= 2);
        for (int y = 1 - x; y < ra; y += 2) rows.push_back(y);
    }
    for (int y = ra + 1; y < rb; ++y) rows.push_back(y);
    if (rb < R - 1) {
        // The same sweep beyond rb, starting at rb + 1 so that the way back uses the rows of rb's
        // own parity and leaves rb itself for last.
        int z = rb + 1;
        rows.push_back(z);
        while (z + 2 <= R - 1) rows.push_back(z += 2);
        for (int y = z == R - 1 ? R - 2 : R - 1; y > rb; y -= 2) rows.push_back(y);
    }
    rows.push_back(rb);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const int from = mirror ? R - 1 - rows[k - 1] : rows[k - 1];
        const int to = mirror ? R - 1 - rows[k] : rows[k];
        link_tubes(to, from);
    }
}

// Some positions come back with the end marks only, so a caller that needs a full strand goes
// through build_single_strand.
void lay_single_strand(int a, int b) {
    const int N = PARAMS.NUMBEROFTUBES, R = PARAMS.NUMBEROFROWS;
    const int W = R > 0 ? N / R : 0;
    link_tubes(a, -1);
    link_tubes(-1, b);
    if (W <= 0 || a == b) return;
    if (W == 1) {
        lay_single_column(a, b);
        return;
    }
    const int ra = a / W, ca = a % W, rb = b / W, cb = b % W;
    if (ca == cb) {
        lay_same_column(a, b);
        return;
    }
    if (rb > 0 && rb < R - 1) return;  // no told construction: only the end marks
    StrandLegs g{R, W};
    // The grid is read so that b is in the first row and right of a. With R = 3, W = 4, a = 2 and
    // b = 8, a is told as (2, 1) and b as (0, 3), which leads to D9.
    g.row_mirror = rb != 0;
    g.col_mirror = cb < ca;
    g.cur = a;
    const int nra = g.row_mirror ? R - 1 - ra : ra;
    const int nca = g.col_mirror ? W - 1 - ca : ca, ncb = g.col_mirror ? W - 1 - cb : cb;
    lay_different_columns(g, nra, nca, ncb, b);
}

// A laid strand counts only once it passes the check, which also sends positions without legs to
// the search. The bound is NUMBEROFTUBES, which band lowers to its own size for the call; equal
// ends are refused before a link is written.
bool build_single_strand(int a, int b) {
    const int N = PARAMS.NUMBEROFTUBES;
    if (a < 0 || b < 0 || a >= N || b >= N || a == b) return false;
    lay_single_strand(a, b);
    if (strand_complete(a, b)) return true;
    return search_single_strand(a, b);
}

}  // namespace orvik
