/*
 * Converts between pair numbers and real tubes and keeps the successor lists right while designs
 * move between the two forms. Before an expansion, pairs with no tubes of their own are spliced
 * out of the work copy; afterwards the lists of the expanded design are rebuilt from its preds,
 * and a design over real tubes can be reduced to pairs in the current design. The conversions
 * depend on the orientation and grid counts in PARAMS, so these must be set first. The seed reader
 * turns one-based text into the zero-based preds used here.
 */
#include <cctype>
#include <fstream>

#include <platform.h>

#include <recio.h>

#include "hairpin.h"
#include "hairpin_hooks.h"

namespace orvik {

namespace {

int full_width() { return PARAMS.full_row_count > 0 ? PARAMS.full_tube_count / PARAMS.full_row_count : 0; }
int pair_width() { return PARAMS.NUMBEROFROWS > 0 ? PARAMS.NUMBEROFTUBES / PARAMS.NUMBEROFROWS : 0; }
bool pattern() { return PARAMS.ENABLE_USER_DESIGNED_PATTERN != 0; }

// Orientation 1: the end pair of a row runs down when its pred's pair row is even (a root
// counts as even).
bool end_pair_pred_row_even(int p) {
    const int P = pair_width();
    // Reads the work copy, so in orientation 1 the order of an end pair's two tubes changes when
    // its pred changes.
    const int q = p >= 0 && p < static_cast<int>(ORVIK.work.size()) ? ORVIK.work[p].pred : -1;
    if (q < 0 || P <= 0) return true;
    return (q / P) % 2 == 0;
}

int pattern_second(int p) {
    for (const auto& pr : PARAMS.pattern_pairs)
        if (pr[0] == p) return pr[1];
    return -1;
}

}  // namespace

// In orientation 1 with full width 5 there are 3 pairs to a row. Pair 4 is in row 1, so base is 8
// - 1 = 7 and it holds tubes 7 and 8. Pair 2 ends row 0 and holds tubes 4 and 9, one above the
// other; with a pred in an odd pair row, 9 comes first.
int pair_first_tube(int p) {
    if (pattern()) return p;
    const int W0 = full_width(), P = pair_width();
    switch (PARAMS.hairpin_orientation) {
    case 0: return 2 * p;
    case 1: {
        const int r = P > 0 ? p / P : 0, base = 2 * p - r;
        if (P > 0 && p % P == P - 1 && !end_pair_pred_row_even(p)) return base + W0;
        return base;
    }
    // With 4 tubes to a row, pair 5 lies in pair row 1 and column 1: its first tube is 2 * 1 * 4 +
    // 1 = 9 and its second is 13.
    case 2: return P > 0 ? 2 * (p / P) * W0 + p % P : p;
    default: return p;
    }
}

int pair_second_tube(int p) {
    if (pattern()) return pattern_second(p);
    const int W0 = full_width(), P = pair_width();
    switch (PARAMS.hairpin_orientation) {
    case 0: return 2 * p + 1;
    case 1: {
        const int r = P > 0 ? p / P : 0, base = 2 * p - r;
        // Has to be the opposite choice to pair_first_tube, so that both functions together name
        // each of the two tubes once.
        if (P > 0 && p % P == P - 1) return end_pair_pred_row_even(p) ? base + W0 : base;
        return base + 1;
    }
    case 2: return P > 0 ? (2 * (p / P) + 1) * W0 + p % P : p;
    default: return p;
    }
}

int tube_to_pair(int t, int orientation, int W0) {
    if (t < 0 || W0 <= 0) return -1;
    switch (orientation) {
    case 0: return t / 2;
    case 1: {
        const int P = (W0 + 1) / 2, row = t / W0, col = t % W0;
        // The last tube of an odd row belongs to the end pair of the row above. With W0 = 5, tube
        // 9 gives (1 - 1) * 3 + 2 = pair 2.
        if (row % 2 == 1 && col == W0 - 1) return (row - 1) * P + P - 1;
        return row * P + col / 2;
    }
    case 2: return (t / W0 / 2) * W0 + t % W0;
    default: return t;
    }
}

int tube_to_pair(int t) {
    // A pattern pair goes by the number of its first tube; a tube listed in no pair keeps its own
    // number.
    if (pattern()) {
        if (t < 0) return -1;
        for (const auto& pr : PARAMS.pattern_pairs) {
            if (pr[0] == t) return t;
            if (pr[1] == t) return pr[0];
        }
        return t;
    }
    return tube_to_pair(t, PARAMS.hairpin_orientation, full_width());
}

int relink(TubeArray& d, int n) {
    int roots = -1;
    for (int t = 0; t < n; ++t) {
        d[t].succ = -1;
        d[t].sibling = -1;
        d[t].nsucc = 0;
    }
    // Each tube is put at the head of its list, so going downwards leaves the lists ascending. If
    // 2 and 5 share a pred, 5 goes in first and then 2 in front of it. Roots are chained through
    // sibling in the same way.
    for (int t = n - 1; t >= 0; --t) {
        const int p = d[t].pred;
        if (p < 0) {
            d[t].sibling = roots;
            roots = t;
        } else if (p < n) {
            d[t].sibling = d[p].succ;
            d[p].succ = t;
            ++d[p].nsucc;
        }
    }
    return roots;
}

namespace {

// Removes x from the successor list of p.
void unlink_successor(TubeArray& d, int p, int x) {
    // The sibling of x must still be intact here, as it closes the gap that x leaves.
    if (d[p].succ == x) {
        d[p].succ = d[x].sibling;
    } else {
        for (int e = d[p].succ, k = 0; e >= 0 && k < static_cast<int>(d.size()); e = d[e].sibling, ++k)
            if (d[e].sibling == x) {
                d[e].sibling = d[x].sibling;
                break;
            }
    }
    if (d[p].nsucc > 0) --d[p].nsucc;
}

// Splices pair x out of the work copy; its successors take its place.
void splice_out(int x) {
    TubeArray& d = ORVIK.work;
    const int n = PARAMS.NUMBEROFTUBES;
    // 10000 marks a pair already spliced out, so a second call leaves it alone.
    if (x < 0 || x >= n || d[x].pred == 10000) return;
    const int p = d[x].pred;
    if (p < 0) {
        // Every successor of a spliced root starts a circuit of its own.
        for (int s = d[x].succ, k = 0; s >= 0 && s < n && k < n; ++k) {
            const int next = d[s].sibling;
            d[s].pred = -1;
            s = next;
        }
    } else if (p < n) {
        if (d[x].succ < 0 || d[x].nsucc == 0) {
            unlink_successor(d, p, x);
        } else {
            int last = d[x].succ;
            for (int s = d[x].succ, k = 0; s >= 0 && s < n && k < n; s = d[s].sibling, ++k) {
                d[s].pred = p;
                last = s;
            }
            // The successors of x take its position in the list of p: the last one points to x's
            // old sibling, and whatever pointed to x now points to the first one.
            d[last].sibling = d[x].sibling;
            if (d[p].succ == x) d[p].succ = d[x].succ;
            for (int t = 0; t < n; ++t)
                if (d[t].sibling == x) d[t].sibling = d[x].succ;
            // x itself goes and its successors come in: a p with 2 successors, one of them an x
            // with 2, ends with 2 + 2 - 1 = 3.
            d[p].nsucc += d[x].nsucc - 1;
        }
    }
    d[x].pred = d[x].succ = 10000;
}

}  // namespace

void drop_row_end_pairs() {
    const int P = pair_width(), R = PARAMS.NUMBEROFROWS;
    // The end pair of an odd row would claim a tube that the end pair above already holds. With 3
    // pairs to a row and 4 rows, pairs 5 and 11 go.
    for (int r = 1; r < R; r += 2) splice_out(r * P + P - 1);
}

void drop_pattern_gaps() {
    for (int s : PARAMS.pattern_second_tubes)
        if (s != 999 && s >= 0) splice_out(s);
}

void rebuild_successor_lists() {
    TubeArray& e = ORVIK.expanded;
    const int n = std::min<int>(PARAMS.full_tube_count, static_cast<int>(e.size()));
    // Counts come from the preds alone, since the expansion writes only pred and succ.
    for (int t = 0; t < n; ++t) e[t].nsucc = 0;
    for (int t = 0; t < n; ++t)
        if (e[t].pred >= 0 && e[t].pred < n) ++e[e[t].pred].nsucc;
    for (int i = 0; i < n; ++i) {
        if (e[i].nsucc <= 1) continue;
        int last = e[i].succ;
        if (last < 0 || last >= n) continue;
        for (int t = 0; t < n; ++t) {
            // The successor already in succ stays at the head, and the others follow it in
            // ascending order.
            if (t == e[i].succ || e[t].pred != i) continue;
            e[last].sibling = t;
            e[t].sibling = -1;
            last = t;
        }
    }
}

// Of a pair's two tubes, one has its partner as pred, which maps back to i and is ignored; the
// other gives the pair's pred. In orientation 0, if tube 7 follows 6 and 6 follows 1, pair 3 gets
// pred 0. Only pred is written, so the successor lists of the current design need rebuilding
// afterwards.
int reduce_to_pairs() {
    const int n = PARAMS.NUMBEROFTUBES;
    const TubeArray& e = ORVIK.expanded;
    const int full = static_cast<int>(e.size());
    auto pred_of = [&](int t) { return t >= 0 && t < full ? e[t].pred : -1; };
    for (int i = 0; i < n; ++i) {
        const int u = tube_to_pair(pred_of(pair_first_tube(i)));
        const int v = tube_to_pair(pred_of(pair_second_tube(i)));
        ORVIK.current[i].pred = -1;
        if (u != i) ORVIK.current[i].pred = u;
        if (v != i) ORVIK.current[i].pred = v;
    }
    return n;
}

int pairs_consistent() {
    const int n = PARAMS.NUMBEROFTUBES;
    const TubeArray& e = ORVIK.expanded;
    const int full = static_cast<int>(e.size());
    for (int i = 0; i < n; ++i) {
        const int a = pair_first_tube(i), b = pair_second_tube(i);
        if (a < 0 || b < 0 || a >= full || b >= full) return 0;
        // The partners may be linked in either direction, as a pair can be entered at either tube.
        if (e[a].pred != b && e[b].pred != a) return 0;
    }
    return 1;
}

bool read_seed_tokens(const std::string& line, int count, std::vector<int>& preds, std::vector<std::string>* typed) {
    // A line with too few tokens leaves the remaining tubes at -1.
    preds.assign(count, -1);
    if (typed) typed->assign(count, "");
    std::size_t p = 0;
    for (int t = 0; t < count; ++t) {
        while (p < line.size() && !std::isdigit(static_cast<unsigned char>(line[p])) && line[p] != 'I' &&
               line[p] != 'O')
            ++p;
        if (p >= line.size()) return false;
        if (line[p] == 'I' || line[p] == 'O') {
            preds[t] = -1;
            if (typed) (*typed)[t] = line[p];
            ++p;
            continue;
        }
        const std::size_t from = p > 0 && (line[p - 1] == '-' || line[p - 1] == '+') ? p - 1 : p;
        long v = 0;
        while (p < line.size() && std::isdigit(static_cast<unsigned char>(line[p]))) {
            // Digits past this limit are read but no longer added, so a long number cannot
            // overflow.
            if (v < 100000) v = v * 10 + (line[p] - '0');
            ++p;
        }
        // Tubes are written from 1, so 3 becomes pred 2 and 0 becomes -1, a root. A sign does not
        // change the value.
        preds[t] = static_cast<int>(v - 1);
        if (typed) (*typed)[t] = line.substr(from, p - from);
    }
    return true;
}

int read_first_seed(int count, std::vector<int>* out) {
    const std::string& name = PARAMS.INITPOPFILE;
    if (name.empty() || name == "none") return -1;
    const auto path = platform::resolve_existing(name);
    if (!path) return -1;
    std::ifstream in(*path, std::ios::binary);
    std::string line;
    if (!in || !recio::readTextLine(in, line)) return -1;
    if (line.size() > 900) line.resize(900);
    if (line.empty()) return -1;
    std::vector<int> preds;
    // The result is not needed: a short line still counts as a seed, with -1 for the tubes it
    // lacks.
    read_seed_tokens(line, count, preds);
    if (out) *out = preds;
    // A link between the first two tubes, either way round, shows pairing within a row. A line
    // starting with 2 gives preds[0] = 1 and so orientation 1.
    return (count > 0 && preds[0] == 1) || (count > 1 && preds[1] == 0) ? 1 : 2;
}

}  // namespace orvik
