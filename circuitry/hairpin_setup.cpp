/*
 * Settles at start-up how tubes are paired and puts the user's inlets and outlets into the
 * numbering the designs will use. The seed file or the grid proposes an orientation, which is
 * tested against the grid before the tube and row counts are reduced to pair counts. The lists are
 * mapped after that, with the orientation chosen and the full width saved beforehand. Because the
 * counts in PARAMS are changed in place, the step must run once and before work that relies on
 * pair counts.
 */
#include "hairpin_setup.h"

#include <iostream>

#include "hairpin.h"
#include "user_ends.h"

namespace orvik {

namespace {

int draw_random() { return ORVIK.random.next(); }

// Orientation 0 needs an even width. Orientation 1 needs an odd width and an even number of rows,
// because the odd tube of each row pairs with the one below or above it. Orientation 2 needs only
// the even rows.
bool holds(int o, int w0, int r) {
    switch (o) {
    case 0: return w0 % 2 == 0;
    case 1: return w0 % 2 == 1 && r % 2 == 0;
    case 2: return r % 2 == 0;
    default: return false;
    }
}

int list_count(const TubeList& l) {
    int k = 0;
    while (k < kMaxTubes && l[k] != -1) ++k;
    return k;
}

int map_or_report(TubeList& out, const TubeList& in, int orientation, int w0) {
    std::vector<int> clashes;
    map_user_inlets(out, in, orientation, w0, clashes);
    if (clashes.empty()) return 0;
    std::cout << "ERROR: Inlets are so close. They should be chosen conforming the hairpin connection rules"
              << std::endl;
    for (int t : clashes) std::cout << t << " ";
    std::cout << std::endl;
    return 1;
}

}  // namespace

int choose_hairpin_orientation(int w0, int r, int seed_answer, int (*draw)()) {
    int o = -1;
    if (seed_answer == 1 || seed_answer == 2) {
        o = seed_answer;
    } else {
        // A grid 5 wide with 4 rows gets 2 here, and an even draw turns it into 1. A grid 4 wide
        // with 4 rows gets 0; an even draw makes that 1 too, but 1 needs an odd width, so the
        // fallback returns to 0.
        if (w0 % 2 == 0 && w0 >= 4) o = 0;
        if (o == -1 && w0 % 2 == 1) o = 2;
        if (r % 2 == 0 && r >= 4) {
            if (o == -1)
                o = 1;
            else if (draw() % 2 == 0)
                o = 1;
        }
    }
    if (o >= 0 && holds(o, w0, r)) return o;
    // This also serves a seed answer that does not fit: 1 on an even width becomes 0.
    for (int alt : {0, 2, 1})
        if (holds(alt, w0, r)) return alt;
    return -1;
}

int hairpin_and_user_setup() {
    ParamsArea& p = PARAMS;
    // Taken before the counts change, since the list mapping needs the full width.
    const int w0 = p.NUMBEROFROWS > 0 ? p.NUMBEROFTUBES / p.NUMBEROFROWS : 0;
    if (p.ENABLE_HAIRPIN_PATTERN_DESIGN) {
        const int seed = read_first_seed(p.full_tube_count);
        const int o = choose_hairpin_orientation(w0, p.NUMBEROFROWS, seed, draw_random);
        p.hairpin_orientation = o;
        switch (o) {
        case 0: p.NUMBEROFTUBES /= 2; break;
        // The odd width rounds up to whole pairs: 20 tubes in 4 rows give (20 + 4) / 2 = 12, or 3
        // to a row. The end pairs of odd rows are included and spliced out only at expansion.
        case 1: p.NUMBEROFTUBES = (p.NUMBEROFTUBES + p.NUMBEROFROWS) / 2; break;
        // Both counts are halved, so the width of the pair grid stays that of the full grid.
        case 2:
            p.NUMBEROFTUBES /= 2;
            p.NUMBEROFROWS /= 2;
            break;
        default:
            // No pairing fits this grid: the designs are made over single tubes.
            std::cout << "No hairpin pairing fits a coil of " << p.NUMBEROFROWS << " rows of " << w0
                      << " tubes; the designs are made over single tubes." << std::endl;
            p.ENABLE_HAIRPIN_PATTERN_DESIGN = 0;
            break;
        }
        p.construction_tube_count = p.NUMBEROFTUBES;
        if (p.ENABLE_HAIRPIN_PATTERN_DESIGN && p.ENABLE_USER_DESIGNED_IN_OUT) {
            // The lists as read keep their tube numbers: the expansion enters root pairs at the
            // designated tubes themselves.
            const TubeList in = p.work_inlets, out = p.work_outlets;
            // The mapping writes to the list it would read from, so it works from the copies.
            if (map_or_report(p.work_inlets, in, o, w0)) return 1;
            if (map_or_report(p.work_outlets, out, o, w0)) return 1;
            p.current_inlet_count = list_count(p.work_inlets);
            p.work_outlet_count = list_count(p.work_outlets);
        }
    }
    if (p.ENABLE_USER_DESIGNED_PATTERN && p.ENABLE_USER_DESIGNED_IN_OUT) {
        p.current_inlet_count = p.user_inlet_count;
        p.work_outlet_count = p.user_outlet_count;
        p.work_inlets.fill(-1);
        p.work_outlets.fill(-1);
        // A tube stands for its pair by the number of the first tube; one in no pair gives -1.
        auto pair_of = [&](int t) {
            for (const auto& pr : p.pattern_pairs) {
                if (pr[0] == t) return t;
                if (pr[1] == t) return pr[0];
            }
            return -1;
        };
        for (int k = 0; k < kMaxTubes && p.USER_DESIGNED_INLETS[k] != -1; ++k)
            p.work_inlets[k] = pair_of(p.USER_DESIGNED_INLETS[k]);
        for (int k = 0; k < kMaxTubes && p.USER_DESIGNED_OUTLETS[k] != -1; ++k)
            p.work_outlets[k] = pair_of(p.USER_DESIGNED_OUTLETS[k]);
    }
    if (p.ENABLE_HAIRPIN_DESIGN && p.ENABLE_USER_DESIGNED_IN_OUT) {
        p.current_inlet_count = p.user_inlet_count;
        p.work_outlet_count = p.user_outlet_count;
        p.work_inlets.fill(-1);
        p.work_outlets.fill(-1);
        // Here the designs are over single tubes, so the numbers are taken over unchanged.
        for (int k = 0; k < p.user_inlet_count; ++k) p.work_inlets[k] = p.USER_DESIGNED_INLETS[k];
        for (int k = 0; k < p.user_outlet_count; ++k) p.work_outlets[k] = p.USER_DESIGNED_OUTLETS[k];
    }
    return 0;
}

}  // namespace orvik
