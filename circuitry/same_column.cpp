// Single strands whose two ends lie in one column of a grid at least two tubes wide.
#include "orvik_state.h"
#include "single_strand.h"
#include "strand_legs.h"

namespace orvik {

namespace {

// b in the first row, a = (ra, c) below it (told positions; the column mirror is set here).
void lay_end_in_first_row(StrandLegs& g, int ra, int c, int b) {
    const int R = g.R, W = g.W;
    // Brings a column in the right half over to the left, so the legs are written for one side
    // only. With W = 5, c = 3 becomes 1, while the middle column 2 stays unmirrored because 2 * 2
    // < 5.
    auto rule_h = [&] {
        if (2 * c >= W) {
            g.col_mirror = true;
            c = W - 1 - c;
        }
    };
    auto edge = [&] {
        if (c == W - 1) {
            g.col_mirror = true;
            c = 0;
        }
    };
    if (ra == 1) {
        if (c == 0 || c == W - 1) {
            edge();
            g.route(R - 1, 0).link(R - 1, 1).route(R - 1, W - 1).link(R - 2, W - 1).route(0, 1).link_to(b);  // S1, S2
        } else if (R >= 3) {
            // The block left of c is taken in two parts, rows 0 and 1 and then row 2 onwards,
            // which is why a third row is needed.
            g.link(0, c - 1)
                .route(1, 0)
                .link(2, 0)
                .route(R - 1, c)
                .link(R - 1, c + 1)
                .route(R - 1, W - 1)
                .link(R - 2, W - 1)
                .route(0, c + 1)
                .link_to(b);  // S3
        } else {
            // Two rows leave no row below a, so the strand steps over a from column c - 1 to c +
            // 1. With W = 5 and c = 2 it runs 7, 1, 0, 5, 6, 8, 9, 4, 3, 2.
            g.link(0, c - 1)
                .route(0, 0)
                .link(1, 0)
                .route(1, c - 1)
                .link(1, c + 1)
                .route(1, W - 1)
                .link(0, W - 1)
                .route(0, c + 1)
                .link_to(b);  // S4
        }
        return;
    }
    if (ra == R - 1) {
        if (W == 2) {
            g.link(R - 1, 1 - c).link(R - 2, 1 - c).route_to(b);  // S10
        } else if (c == 0 || c == W - 1) {
            edge();
            g.link(R - 1, 1)
                .route(R - 1, W - 1)
                .route(0, W - 1)
                .link(0, W - 2)
                .route(R - 2, 1)
                .link(R - 2, 0)
                .route(1, 0)
                .link_to(b);  // S5, S6
        } else if (W == 3) {
            // S11 leaves the middle column at row R - 3, which with three rows would be b itself.
            // S12 therefore runs 7, 6, 3, 0, 4, 8, 5, 2, 1.
            if (R >= 4)
                g.link(R - 1, 2)
                    .link(R - 2, 2)
                    .link(R - 2, 1)
                    .link(R - 1, 0)
                    .route(0, 0)
                    .link(1, 1)
                    .route(R - 3, 1)
                    .link(R - 3, 2)
                    .route(0, 2)
                    .link_to(b);  // S11
            else
                g.link(2, 0).route(0, 0).link(1, 1).link(2, 2).route(0, 2).link_to(b);  // S12
        } else if (c == 1 || c == W - 2) {
            // c is 1 after this. S8 ends in rows 0 to R - 4 of the two left columns, so it needs a
            // fourth row; for W = 4, S9 runs 9, 8, 4, 0, 5, 6, 10, 11, 7, 3, 2, 1.
            rule_h();
            if (R >= 4)
                g.link(R - 1, 0)
                    .link(R - 2, 0)
                    .link(R - 2, 1)
                    .link(R - 2, 2)
                    .link(R - 1, 2)
                    .link(R - 1, 3)
                    .route(R - 2, W - 1)
                    .route(0, W - 1)
                    .link(0, W - 2)
                    .route(R - 3, 2)
                    .link(R - 3, 1)
                    .link(R - 3, 0)
                    .link(R - 4, 0)
                    .route_to(b);  // S8
            else
                g.link(2, 0)
                    .link(1, 0)
                    .link(0, 0)
                    .link(1, 1)
                    .link(1, 2)
                    .link(2, 2)
                    .link(2, 3)
                    .route(1, W - 1)
                    .link(0, W - 1)
                    .route_to(b);  // S9
        } else {
            rule_h();
            // c lies between 2 and W - 3 with or without the mirror, so columns c - 2 and c + 1
            // are both there to use. Row 0 left of c is kept back for the way into b.
            g.route(R - 1, W - 1)
                .route(0, W - 1)
                .link(0, W - 2)
                .route(R - 2, c + 1)
                .link(R - 2, c)
                .route(1, c)
                .link(1, c - 1)
                .route(R - 1, c - 1)
                .link(R - 1, c - 2)
                .route(1, 0)
                .link(0, 0)
                .route_to(b);  // S7
        }
        return;
    }
    // 2 <= ra <= R-2
    if (W == 2) {
        g.route(R - 1, c).link(R - 1, 1 - c).route(ra - 1, 1 - c).route_to(b);  // S18
    } else if (c == 0 || c == W - 1) {
        edge();
        g.route(R - 1, 0)
            .link(R - 1, 1)
            .route(ra, W - 1)
            .route(0, W - 1)
            .link(0, W - 2)
            .route(ra - 1, 1)
            .link(ra - 1, 0)
            .route(1, 0)
            .link_to(b);  // S13, S14
    } else if (W == 3) {
        // The left column carries the strand past a up to row 0, which keeps the middle and right
        // columns above a for the way to b.
        g.link(ra, 2)
            .route(R - 1, 2)
            .link(R - 1, 1)
            .route(ra + 1, 0)
            .route(0, 0)
            .link(1, 1)
            .route(ra - 1, 1)
            .link(ra - 1, 2)
            .route(0, 2)
            .link_to(b);  // S19
    } else if (c == 1 || c == W - 2) {
        rule_h();
        // S17 uses row ra - 3, which is -1 when ra is 2, so that row has legs of its own.
        if (ra == 2)
            g.link(2, 0)
                .link(3, 0)
                .route(R - 1, 1)
                .link(R - 1, 2)
                .route(2, W - 1)
                .route(0, W - 1)
                .link(0, W - 2)
                .route(1, 2)
                .link(1, 1)
                .link(1, 0)
                .link(0, 0)
                .link_to(b);  // S16
        else
            g.route(R - 1, 1)
                .link(R - 1, 0)
                .route(ra - 1, 0)
                .link(ra - 1, 1)
                .link(ra - 1, 2)
                .route(R - 1, 2)
                .link(R - 1, 3)
                .route(ra - 1, W - 1)
                .route(0, W - 1)
                .link(0, W - 2)
                .route(ra - 2, 2)
                .link(ra - 2, 1)
                .link(ra - 2, 0)
                .link(ra - 3, 0)
                .route_to(b);  // S17
    } else {
        rule_h();
        g.route(R - 1, c)
            .link(R - 1, c + 1)
            .route(ra, W - 1)
            .route(0, W - 1)
            .link(0, W - 2)
            .route(ra - 1, c + 1)
            .link(ra - 1, c)
            .route(1, c)
            .link(1, c - 1)
            .route(R - 1, c - 1)
            .link(R - 1, c - 2)
            .route(1, 0)
            .link(0, 0)
            .route_to(b);  // S15
    }
}

// b in a middle row rb, a in the first row or below b (told positions).
void lay_end_in_middle_row(StrandLegs& g, int ra, int rb, int c, int b) {
    const int R = g.R, W = g.W;
    // Unlike the rule for b in the first row, this one also mirrors the middle column of an odd
    // width: with W = 5, c = 2 stays 2 but the legs change sides.
    auto rule_q = [&] {
        if (c >= W / 2) {
            g.col_mirror = true;
            c = W - 1 - c;
        }
    };
    auto edge = [&] {
        if (c == W - 1) {
            g.col_mirror = true;
            c = 0;
        }
    };
    if (ra == 0) {
        if (c == 0 || c == W - 1) {
            edge();
            g.route(rb - 1, W - 1).route(R - 1, W - 1).link(R - 1, W - 2).route_to(b);  // M1, M2
        } else if (W >= 4) {
            // With three columns, c + 1 would be the last column, which the strand has already
            // climbed. Nothing is laid then, and build_single_strand goes on to its check and
            // search.
            rule_q();
            g.route(rb - 1, 0)
                .link(rb, 0)
                .route(R - 1, c - 1)
                .link(R - 1, c)
                .route(rb + 1, W - 1)
                .route(0, W - 1)
                .link(0, W - 2)
                .route(rb, c + 1)
                .link_to(b);  // M3
        }
        return;
    }
    if (ra == rb + 1) {
        if (c == 0 || c == W - 1) {
            edge();
            g.route(R - 1, 0).link(R - 1, 1).route(ra, W - 1).route(0, W - 1).link(0, W - 2).route_to(b);  // M4, M5
        } else if (W >= 4) {
            rule_q();
            g.route(R - 1, c)
                .route(R - 1, 0)
                .link(R - 2, 0)
                .route(0, c - 1)
                .link(0, c)
                .route(ra - 2, W - 1)
                .route(R - 1, W - 1)
                .link(R - 1, W - 2)
                .route(ra - 1, c + 1)
                .link_to(b);  // M6
        }
        return;
    }
    // Here a lies two or more rows below b and not in the last row, which lay_same_column sees to,
    // so row ra + 1 exists. An end column or fewer than four columns gets no legs.
    if (c >= 1 && c <= W - 2 && W >= 4) {
        rule_q();
        g.route(R - 1, c)
            .route(R - 1, 0)
            .link(R - 2, 0)
            .route(0, c - 1)
            .link(0, c)
            .route(rb - 1, W - 1)
            .route(R - 1, W - 1)
            .link(R - 1, W - 2)
            .route(ra + 1, c + 1)
            .link(ra, c + 1)
            .route(ra, W - 2)
            .link(ra - 1, W - 2)
            .route_to(b);  // M7
    }
}

}  // namespace

void lay_same_column(int a, int b) {
    const int N = PARAMS.NUMBEROFTUBES, R = PARAMS.NUMBEROFROWS, W = N / R;
    const int ra = a / W, rb = b / W, c = a % W;
    StrandLegs g{R, W};
    g.cur = a;
    // Rows are counted from the other side where that puts b in the first row, or else a in the
    // first row or below b. With R = 4, rows 1 and 2 for a and b become 2 and 1; rows 3 and 1
    // become 0 and 2.
    if (rb == R - 1)
        g.row_mirror = true;
    else if (rb > 0 && (ra == R - 1 || (ra > 0 && ra < rb)))
        g.row_mirror = true;
    // Only the rows handed on are mirrored; b stays a real tube number, because the last leg links
    // to it directly.
    const int nra = g.row_mirror ? R - 1 - ra : ra, nrb = g.row_mirror ? R - 1 - rb : rb;
    if (nrb == 0)
        lay_end_in_first_row(g, nra, c, b);
    else
        lay_end_in_middle_row(g, nra, nrb, c, b);
}

}  // namespace orvik
