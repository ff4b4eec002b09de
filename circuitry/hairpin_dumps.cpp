// Text dumps of design arrays: kept for inspection, with no caller.
#include <algorithm>

#include "hairpin.h"

namespace orvik {

namespace {

constexpr int kDumpSteps = 130;

bool in_design(const TubeArray& d, int t) { return t >= 0 && t < static_cast<int>(d.size()); }

// One budget of steps for the whole dump, siblings' chains included.
void sibling_chain(int t, const TubeArray& d, std::FILE* out, int& steps) {
    std::fputs("\n", out);
    while (in_design(d, t) && steps < kDumpSteps) {
        ++steps;
        std::fprintf(out, "%d->%d,", t, d[t].succ);
        const int s = d[t].sibling;
        if (in_design(d, s)) {
            std::fprintf(out, "\n%d is Sibling of %d, the pred of sibling is %d \n ", s, t, d[s].pred);
            // steps is passed by reference, so a nested chain uses up the caller's budget and a
            // looped design cannot recurse without end. A sibling that is a root has pred -1 and
            // is named but not followed.
            if (d[s].pred >= 0) sibling_chain(s, d, out, steps);
        }
        t = d[t].succ;
    }
}

}  // namespace

void dump_sibling_tree(int t, const TubeArray& design, std::FILE* out) {
    int steps = 0;
    sibling_chain(t, design, out, steps);
}

void dump_chain(int t, std::FILE* out) {
    const TubeArray& d = ORVIK.expanded;
    std::fputs("\n", out);
    // A succ of -1 ends the walk; the step limit ends it on a ring.
    for (int steps = 0; in_design(d, t) && steps < kDumpSteps; ++steps) {
        std::fprintf(out, "%d->%d,", t, d[t].succ);
        t = d[t].succ;
    }
}

void print_preds() {
    // The smaller of the two counts keeps the loop inside the array. Values are printed as stored,
    // zero-based, with -1 for a root.
    const int n = std::min<int>(PARAMS.NUMBEROFTUBES, static_cast<int>(ORVIK.current.size()));
    for (int t = 0; t < n; ++t) std::printf("%d ", ORVIK.current[t].pred);
    std::printf("\n");
}

}  // namespace orvik
