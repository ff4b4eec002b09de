/*
 * Checks a tube layout against the design rules and names the first fault reported. Circuits are
 * stored as trees: succ leads to a tube's first successor, sibling to the next branch or, at the
 * top, the next circuit. A recursive walk yields a rule code, 0 for none; link lengths, the number
 * of circuits and the optional end patterns are tested only after a walk that gave 0.
 */
#include "constraints.h"

#include <algorithm>
#include <string>

#include "design.h"
#include "user_ends.h"

namespace orvik {

int check_constraints(int first, int depth, int top, int count, int& side, TubeArray& tubes) {
    const ParamsArea& p = PARAMS;
    const int n = p.NUMBEROFTUBES, r = p.NUMBEROFROWS, w = grid_width();
    const bool cond = p.condenser_mode != 0;
    // These scans need the whole array, so they run once, at the top call, before any link is
    // followed.
    if (top == 1) {
        for (int t = 0; t < n; ++t)
            if (tubes[t].pred == t) return 8;
        for (int t = 0; t < n; ++t)
            if (tubes[t].nsucc > p.MAX_FED) return 7;
        for (int t = 0; t < n; ++t)
            if (tubes[t].pred < 0 && tubes[t].nsucc > 1) return 5;
    }
    ++depth;
    int result = 0;
    if (top == 1) side = p.SINGLE_SIDED_MANIFOLD ? 1 : -1;
    auto is_root = [&](int t) { return t >= 0 && t < n && tubes[t].pred < 0; };
    // A list longer than the tube count, or a tube number outside the grid, is a damaged design.
    int budget = n;
    for (int t = first; t != -1; t = tubes[t].sibling) {
        if (t < 0 || t >= n || budget-- <= 0) return 8;
        // Splits are counted per circuit and handed down by value: the first split makes count 1
        // and passes, another below it makes 2 and gives rule 4.
        if (top == 1) count = 0;
        if (tubes[t].mark) return 8;
        tubes[t].mark = 1;
        const int s = tubes[t].succ;
        // A tube without a predecessor is the root of a circuit; its own end rules apply only in
        // condenser mode.
        if (cond && p.TORVO_EXIT_ADJACENT && result == 0 && tubes[t].pred < 0 && s >= 0 && tube_distance(t, s) >= 1.5)
            result = 1;
        if (cond && p.TORVO_EXIT_FRONT && result < 2 && tubes[t].pred < 0 && t >= w) result = 2;
        if (s == -1) {
            // The side is shared by all circuits through the reference. While it is -1, the first
            // outlet sets it: at depth 4 parity is 0 and side becomes 1, so a later outlet at
            // depth 5 gives rule 6.
            const int parity = depth % 2;
            if ((side == 0 || side == 1) && parity == side) return 6;
            if (side == -1) side = 1 - parity;
            // For a condenser with 3 rows and 36 tubes, outlets must be numbered 24 or higher;
            // otherwise they must lie below w.
            const bool wrong_row = cond ? t < ((r - 1) * n) / std::max(r, 1) : t >= w;
            if (wrong_row && result < 2) result = 2;
            if (p.INLET_EXIT_ADJACENT && result < 3) {
                const int c = w > 0 ? t % w : 0;
                // The column tests stop a wrap to the next row: with w = 12, tubes 11 and 12 are
                // consecutive but not neighbours.
                if ((is_root(t - 1) && c > 0) || (is_root(t + 1) && c < w - 1) ||
                    (r > 1 && t < n - w && is_root(t + w)) || (r > 1 && t >= w && is_root(t - w)))
                    result = 3;
            }
            if (p.PREDECESSOR_EXIT_ADJACENT && result == 0 && tubes[t].pred >= 0 &&
                tube_distance(t, tubes[t].pred) >= 1.5)
                result = 1;
        } else {
            if (tubes[t].nsucc > 1 && ++count > 1) result = 4;
            const int sub = check_constraints(s, depth, 0, count, side, tubes);
            result = std::max(result, sub);
        }
        tubes[t].mark = 0;
    }
    return result;
}

std::string design_rule_fault() {
    const ParamsArea& p = PARAMS;
    const int n = p.NUMBEROFTUBES;
    TubeArray copy = ORVIK.current;  // the check marks the array it walks
    int side = p.SINGLE_SIDED_MANIFOLD ? 1 : -1;
    const int code = check_constraints(ORVIK.current_roots, 0, 1, 0, side, copy);
    if (code) {
        // Indexed by the code from check_constraints, so the order must follow its return values.
        static const char* const rules[] = {
            "",
            "an end tube not beside its neighbour in the circuit",
            "an end tube outside its row",
            "an outlet beside an inlet",
            "two splits on one path",
            "a circuit that splits at its inlet",
            "a circuit of the wrong manifold side",
            "a tube feeding more than MAX_FED tubes",
            "a loop",
        };
        return std::string(rules[code]) + " (rule " + std::to_string(code) + ")";
    }
    for (int t = 0; t < n; ++t) {
        const int q = ORVIK.current[t].pred;
        // A link of exactly MAX_DIST is already refused.
        if (q >= 0 && tube_distance(t, q) >= p.MAX_DIST)
            return "a link from tube " + std::to_string(q + 1) + " to tube " + std::to_string(t + 1) +
                   " longer than MAX_DIST";
    }
    const int roots = count_roots();
    if (roots < p.MIN_INLETS || roots > p.MAX_INLETS)
        return std::to_string(roots) + " circuits, outside MIN_INLETS to MAX_INLETS";
    if (p.ENABLE_USER_DESIGNED_IN_OUT && !meets_user_ends()) return "ends other than the user-designated ones";
    if (p.ENABLE_HAIRPIN_PATTERN_DESIGN && !cross_row_ends_ok()) return "hairpin ends that do not meet across the rows";
    // An empty string means that no rule was broken.
    return {};
}

}  // namespace orvik
