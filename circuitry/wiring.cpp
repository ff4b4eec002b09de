// Hanging the further strands of a design on its root strands at the split (merge) tubes,
// with the parity balance of the strand lengths.
#include "wiring.h"

#include <string>

#include "design.h"
#include "linking.h"
#include "timer.h"

namespace orvik {

namespace {

int ntubes() { return PARAMS.NUMBEROFTUBES; }
TUBE& tb(int t) { return ORVIK.current[t]; }
bool in_grid(int t) { return t >= 0 && t < ntubes(); }
std::string num(int t) { return std::to_string(t + 1); }

void set_pred(int t, int p) {
    if (in_grid(t)) tb(t).pred = p;
}
void set_succ(int t, int s) {
    if (in_grid(t)) tb(t).succ = s;
}

// Two successors of r, the lower one first.
void two_successors(int r, int x, int y) {
    // Successors form a chain: succ names the lowest index and sibling leads to the next higher
    // one. With x = 12 and y = 7, r's succ becomes 7, tube 7's sibling 12, and the chain ends at
    // 12.
    const int lo = x < y ? x : y, hi = x < y ? y : x;
    set_succ(r, lo);
    if (in_grid(lo)) tb(lo).sibling = hi;
    if (in_grid(hi)) tb(hi).sibling = -1;
}

// The tube `pos` places after t along succ, or -1 when the strand ends first.
int advance(int t, int pos) {
    for (int k = 0; k < pos && in_grid(t); ++k) t = tb(t).succ;
    return in_grid(t) ? t : -1;
}

// Strand length along succ from t; -1 when the walk runs longer than the tube count.
int strand_length(int t, bool ask_timer) {
    int k = 0;
    while (in_grid(t)) {
        if (ask_timer) check_instantiation_time();
        // A strand without a loop cannot hold more tubes than exist, so passing that count means
        // the links run in a circle. Both wiring functions treat the -1 as a length too small and
        // give up.
        if (++k > ntubes()) return -1;
        t = tb(t).succ;
    }
    return k;
}

int last_tube(int t) {
    for (int k = 0; in_grid(t) && in_grid(tb(t).succ) && k <= ntubes(); ++k) t = tb(t).succ;
    return t;
}

// r (a strand start) hangs after s; false when s has no successor to hand over.
bool insertion(int s, int r) {
    // Afterwards s leads to r, and r to both s1 and r1. The strand through s grows by r, while r's
    // own strand keeps its length.
    const int s1 = tb(s).succ, r1 = tb(r).succ;
    if (!in_grid(s1)) return false;
    set_pred(r, s);
    set_succ(s, r);
    set_pred(s1, r);
    two_successors(r, s1, r1);
    return true;
}

// Like insertion, but s1 changes strands: s leads to r, r to s1 and s2, and s1 to r1. The strand
// through s loses s1 and gains r, so its length stays, while r's strand grows by one. The choice
// between the two routines thus decides which length changes parity.
bool crossing(int s, int r) {
    const int s1 = tb(s).succ, r1 = tb(r).succ;
    if (!in_grid(s1)) return false;
    const int s2 = tb(s1).succ;
    set_pred(r, s);
    set_succ(s, r);
    set_pred(s1, r);
    if (in_grid(s2)) {
        set_pred(s2, r);
        two_successors(r, s1, s2);
    } else {
        set_succ(r, s1);
        tb(s1).sibling = -1;
    }
    set_pred(r1, s1);
    set_succ(s1, r1);
    return true;
}

// Keeps r's siblings in ascending order with succ at the lowest, as two_successors does: adding 9
// to 4 and 12 gives 4, 9, 12.
void insert_successor(int r, int t) {
    int& head = tb(r).succ;
    if (head == -1 || t < head) {
        tb(t).sibling = head;
        head = t;
        return;
    }
    int e = head;
    for (int k = 0; in_grid(tb(e).sibling) && tb(e).sibling < t && k < ntubes(); ++k) e = tb(e).sibling;
    tb(t).sibling = tb(e).sibling;
    tb(e).sibling = t;
}

void repack(int member) {
    auto& buf = ORVIK.population[member].packed;
    buf.resize(ORVIK.packed_length);
    pack_design(buf);
    unpack_design(buf);
}

// The receiver (the shorter strand by L; q on equal lengths) takes the donor's second tube
// right after its own first tube. False when the donor has no second tube.
bool pair_off(int p, int q, const std::vector<int>& inl, const std::vector<int>& len) {
    // One moved tube changes the parity of both strands: lengths 6 and 8 become 7 and 7. len is
    // not updated here, so a caller must not weigh the same pair again.
    const int receiver = len[p] < len[q] ? p : q;
    const int donor = receiver == p ? q : p;
    const int first = inl[receiver], second = tb(inl[donor]).succ;
    if (!in_grid(second)) return false;
    move_tube_between(first, tb(first).succ, second);
    return true;
}

}  // namespace

int wire_single_root(std::vector<int>& inl, std::vector<int>& outl, int outbp, int side, int member,
                     const char* opening) {
    const int n = ntubes();
    const bool cond = PARAMS.condenser_mode != 0;
    repack(member);
    std::vector<int> len(outbp);
    for (int p = 0; p < outbp; ++p) {
        len[p] = strand_length(inl[p], false);
        if (len[p] < 1) return 0;
        outl[p] = last_tube(inl[p]);
    }
    // Strand 1 starts at the split tube R, whose successors will be the rest of strand 0, the rest
    // of strand 1 and the outbp - 2 further strands.
    const int R = inl[1];
    tb(R).nsucc = outbp;

    // The tube of strand 0 that R hangs after.
    int best_tube = -1;
    double best = 10000;
    const bool even = (len[0] + len[1]) % 2 == 0;
    int examined = 0;
    if (even) {
        // With an even sum R goes in by a crossing, which leaves len[0] - pos - 2 tubes after R on
        // strand 0 and len[1] on strand 1; even positions give both the same parity. Lengths 8 and
        // 6 with pos 2 leave 4 and 6. Stopping before len[0] - 2 keeps a tube on strand 0 behind
        // R.
        for (int pos = 0; pos < len[0] - 2; pos += 2) {
            check_instantiation_time();
            const int c = advance(inl[0], pos);
            ++examined;
            const double score = tube_distance(c, R) + (cond ? examined : 0);
            if (score < best) {
                best = score;
                best_tube = c;
            }
        }
    } else {
        for (int c = tb(inl[0]).succ; in_grid(c) && in_grid(tb(c).succ) && 2 * examined < n;) {
            check_instantiation_time();
            ++examined;
            const double score = tube_distance(c, R) + (cond ? examined : 0);
            if (score < best) {
                best = score;
                best_tube = c;
            }
            const int s = tb(c).succ;
            c = in_grid(s) ? tb(s).succ : -1;
        }
    }
    if (best_tube < 0) return 0;
    // From the odd positions searched for an odd sum, both operations leave branches of equal
    // parity after R. The choice here makes len[1] end odd for side -1 and even otherwise.
    const bool cross = even || (side == -1 && len[1] % 2 == 0) || (side != -1 && len[1] % 2 == 1);
    if (cross) {
        if (!crossing(best_tube, R)) return 0;
        ++len[1];
    } else {
        if (!insertion(best_tube, R)) return 0;
        ++len[0];
    }

    // len[1] counts R while the further strands start behind it, so a strand with the parity of
    // len[1] is the unbalanced one. With len[1] = 7 there are 6 tubes after R, and a further
    // strand of 5 counts towards U.
    auto count_same = [&] {
        int u = 0;
        for (int p = 2; p < outbp; ++p) u += len[p] % 2 == len[1] % 2;
        return u;
    };
    int U = count_same();
    if (U % 2 == 1) {
        // Strands are corrected two at a time below, so U must be even. Changing len[1] and
        // len[bp] by one turns U into outbp - 2 - U, plus or minus 1: outbp 6 and U = 1 give 2 or
        // 4, but with an odd outbp the result would stay odd.
        if (outbp % 2 == 1) return 0;
        // The nearest pair of a tube x on a further strand and a tube O on branch 1.
        double dbest = 10000;
        int bx = -1, bo = -1, bp = -1;
        for (int p = 2; p < outbp; ++p) {
            std::vector<int> strand;
            for (int t = inl[p], k = 0; in_grid(t) && k < n; t = tb(t).succ, ++k) strand.push_back(t);
            for (int i = static_cast<int>(strand.size()) - 2; i >= 0; --i) {
                const int x = strand[i];
                int o = tb(outl[1]).pred;
                // The walk starts before the outlet and stops short of the tube next to R, so
                // neither of them can leave branch 1 and O has a neighbour on both sides to be
                // joined.
                for (int k = 0; in_grid(o) && tb(o).pred != R && o != R && k < n; ++k, o = tb(o).pred) {
                    const double d = tube_distance(o, x);
                    if (d < dbest) {
                        dbest = d;
                        bx = x;
                        bo = o;
                        bp = p;
                    }
                }
            }
        }
        if (bo < 0) return 0;
        // O leaves branch 1.
        const int op = tb(bo).pred, os = tb(bo).succ;
        set_pred(os, op);
        set_succ(op, os);
        // V: the first tube after R on branch 1; Q: R's other successor.
        int v = outl[1];
        for (int k = 0; in_grid(v) && tb(v).pred != R && k < n; ++k) v = tb(v).pred;
        if (!in_grid(v) || tb(v).pred != R) return 0;
        // R has just two successors here, since the further strands are hung later, so the other
        // one is either V's sibling or the head of the chain.
        int q = tb(R).succ == v ? tb(v).sibling : tb(R).succ;
        if (!in_grid(q) || q == v) return 0;
        const int q1 = tb(q).succ;
        if (!in_grid(q1)) return 0;
        set_pred(q1, R);
        set_pred(v, q);
        set_succ(q, v);
        two_successors(R, q, q1);
        // O after x on strand P.
        const int xs = tb(bx).succ;
        set_pred(bo, bx);
        set_succ(bo, xs);
        set_pred(xs, bo);
        set_succ(bx, bo);
        ++len[bp];
        --len[1];
        U = count_same();
    }
    for (int p = 2; p < outbp; ++p) {
        set_pred(inl[p], R);
        insert_successor(R, inl[p]);
    }
    int next = 2;
    // Each round flips two strands that still match len[1]. The search resumes past q because len
    // keeps the old values of a treated pair; starting over would pick it again.
    while (U > 0) {
        check_instantiation_time();
        int p = -1, q = -1;
        for (int k = next; k < outbp && q < 0; ++k) {
            if (len[k] % 2 != len[1] % 2) continue;
            if (p < 0)
                p = k;
            else
                q = k;
        }
        if (q < 0) return 0;
        if (!pair_off(p, q, inl, len)) return 0;
        next = q + 1;
        U -= 2;
    }

    std::string t = opening;
    if (!cond) {
        t += "split design from tube " + num(inl[0]) + " to tubes " + num(outl[0]);
        for (int k = 1; k <= outbp - 2; ++k) t += ", " + num(outl[k]);
        t += " and " + num(outl[outbp - 1]) + ", splitting after tube " + num(inl[1]) + " */\n";
    } else {
        t += "merging design from tubes " + num(outl[0]);
        for (int k = 1; k <= outbp - 2; ++k) t += ", " + num(outl[k]);
        t += " and " + num(outl[outbp - 1]) + " to tube " + num(inl[0]) + ", merging before tube " + num(inl[1]) +
             " */\n";
    }
    trace_write(t);
    return 1;
}

int wire_splits(std::vector<int>& inl, std::vector<int>& outl, const std::vector<int>& spls, int outbp, int incnt,
                int side, int member, const char* opening) {
    const bool cond = PARAMS.condenser_mode != 0;
    repack(member);
    std::vector<int> len(outbp);
    int X = -1;
    for (int p = 0; p < outbp; ++p) {
        len[p] = strand_length(inl[p], true);
        if (len[p] < 2) return 0;
        if ((side == 1 && len[p] % 2 == 1) || (side == -1 && len[p] % 2 == 0)) X = p;
    }
    std::vector<char> used(incnt, 0);
    auto own_split = [&](int k) { return inl[k] == spls[k - incnt]; };

    // X has to be a strand that starts at its split tube. If it is not, its second tube moves to
    // the cheapest place on such a strand; both lengths change parity and the receiver becomes X.
    // Testing X < incnt first keeps own_split from indexing before the start of spls.
    if (X >= 0 && (X < incnt || !own_split(X))) {
        const int target = tb(inl[X]).succ;
        if (!in_grid(target)) return 0;
        double best = 10000;
        int s_best = -1, t_best = -1;
        for (int t = incnt; t < outbp; ++t) {
            if (!own_split(t)) continue;
            int examined = 0;
            for (int pos = 0; pos < len[t] - 2; ++pos) {
                check_instantiation_time();
                const int c = advance(inl[t], pos);
                ++examined;
                if (c < 0) break;
                const double score = tube_distance(c, target) + (cond ? examined : 0);
                if (score < best) {
                    best = score;
                    s_best = c;
                    t_best = t;
                }
            }
        }
        if (s_best < 0) return 0;
        move_tube_between(s_best, tb(s_best).succ, target);
        ++len[t_best];
        --len[X];
        X = t_best;
    }

    const int last = spls[outbp - incnt - 1];
    for (int k = incnt; k < outbp; ++k) {
        const int j0 = k - incnt;
        if (spls[j0] == last && X >= 0 && X < incnt && !used[X])
            for (int j = 0; j < incnt; ++j) used[j] = j != X;
        // Equal split tubes must stand next to each other in spls: the first strand of a group
        // brings the split tube into a root strand, and the others are hung behind it in the last
        // loop.
        if (k != incnt && spls[j0] == spls[j0 - 1]) continue;
        double best = 10000;
        int s_best = -1, t_best = -1;
        for (int j = 0; j < incnt; ++j) {
            if (used[j]) continue;
            // Equal parity starts at 0 and leads to a crossing, unequal parity at 1 and leads to
            // an insertion; either way both branches behind the split tube get the same parity. A
            // root strand of 9 and a strand of 6, joined at pos 3, leave 5 tubes each.
            for (int pos = len[j] % 2 == len[k] % 2 ? 0 : 1; pos < len[j] - 2; pos += 2) {
                check_instantiation_time();
                const int c = advance(inl[j], pos);
                if (c < 0) break;
                const double score = tube_distance(c, inl[k]) + (cond ? pos + 2 : 0);
                if (score < best) {
                    best = score;
                    s_best = c;
                    t_best = j;
                }
            }
        }
        // A root strand is used up by one split tube, so having more distinct split tubes than
        // root strands ends here.
        if (s_best < 0) return 0;
        tb(inl[k]).nsucc = 2;
        used[t_best] = 1;
        if (len[t_best] % 2 == len[k] % 2) {
            if (!crossing(s_best, inl[k])) return 0;
            ++len[k];
        } else {
            if (!insertion(s_best, inl[k])) return 0;
            ++len[t_best];
        }
    }

    int waiting = -1;
    for (int k = incnt + 1; k < outbp; ++k) {
        if (own_split(k)) continue;
        int j = k - 1;
        while (j >= 0 && inl[j] != spls[k - incnt]) --j;
        if (j < 0) return 0;  // no strand starts at this split tube
        set_pred(inl[k], inl[j]);
        insert_successor(inl[j], inl[k]);
        // Strand j counts the split tube and strand k does not, so different parities mean
        // balance. A matching strand waits for the next one, possibly at another split tube, and a
        // single moved tube then corrects both.
        if (len[k] % 2 != len[j] % 2) continue;
        if (waiting < 0) {
            waiting = k;
            continue;
        }
        // The waiting strand receives on equal lengths.
        const int receiver = len[k] < len[waiting] ? k : waiting;
        const int donor = receiver == k ? waiting : k;
        const int second = tb(inl[donor]).succ;
        if (!in_grid(second)) return 0;
        move_tube_between(inl[receiver], tb(inl[receiver]).succ, second);
        waiting = -1;
    }

    // For a condenser the trace swaps the lists, naming outl as the inlets and inl as the outlets.
    const auto& first = cond ? outl : inl;
    const auto& second = cond ? inl : outl;
    const int nfirst = cond ? outbp : incnt, nsecond = cond ? incnt : outbp;
    std::string t = opening;
    t += incnt == 2 ? "double-strand design from inlet tubes " : "multi-strand design from inlet tubes ";
    if (!cond && incnt == 2)
        t += num(first[0]) + " and " + num(first[1]) + "\n";
    else
        t += tube_list(first, 0, nfirst - 1) + "and " + num(first[nfirst - 1]) + "\n";
    t += "   to outlet tubes ";
    if (cond && incnt == 2)
        t += num(second[0]) + " and " + num(second[1]) + ", ";
    else
        t += tube_list(second, 0, nsecond - 1) + "and " + num(second[nsecond - 1]) + ", ";
    std::vector<int> distinct{spls[0]};
    for (int k = 1; k < outbp - incnt; ++k)
        if (spls[k] != spls[k - 1]) distinct.push_back(spls[k]);
    const int m = static_cast<int>(distinct.size());
    const char* one = cond ? "with a merge at tube " : "with a split after tube ";
    const char* many = cond ? "with merges at tubes " : "with splits after tubes ";
    if (m == 1)
        t += one + num(distinct[0]) + " */\n";
    else if (m == 2)
        t += many + num(distinct[0]) + " and " + num(distinct[1]) + " */\n";
    else
        t += many + tube_list(distinct, 0, m - 1) + "and " + num(distinct[m - 1]) + " */\n";
    trace_write(t);
    return 1;
}

}  // namespace orvik
