// Laying the legs of a strand case told in normalised positions (row, column), read through
// the row and column mirrors of the case.
#pragma once

#include "linking.h"

namespace orvik {

struct StrandLegs {
    int R, W;
    bool row_mirror = false, col_mirror = false;
    int cur = -1;  // the tube where the last leg ended

    int tube(int r, int c) const {
        if (row_mirror) r = R - 1 - r;
        if (col_mirror) c = W - 1 - c;
        return r * W + c;
    }
    StrandLegs& link(int r, int c) {  // -> (r, c)
        const int t = tube(r, c);
        link_tubes(t, cur);
        cur = t;
        return *this;
    }
    StrandLegs& route(int r, int c) {  // => (r, c)
        const int t = tube(r, c);
        route_between(cur, t, W);
        cur = t;
        return *this;
    }
    StrandLegs& link_to(int t) {
        link_tubes(t, cur);
        cur = t;
        return *this;
    }
    StrandLegs& route_to(int t) {
        route_between(cur, t, W);
        cur = t;
        return *this;
    }
};

}  // namespace orvik
