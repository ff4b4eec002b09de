#include "multi_strand.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "design.h"
#include "double_strand.h"
#include "linking.h"
#include "single_strand.h"

namespace orvik {

double real_abs(double x) { return x < 0 ? -x : x; }

int select_extend(int t) {
    const int n = PARAMS.NUMBEROFTUBES;
    double best = 10000;
    int first = -1, ties = 0;
    for (int j = 0; j < n; ++j) {
        if (ORVIK.current[j].mark != 0) continue;
        const double d = tube_distance(j, t);
        if (d < best) {
            best = d;
            first = j;
            ties = 1;
        } else if (d == best)
            ++ties;
    }
    if (ties == 0) {
        std::cout << "Error in select_extend! -- no tubes available" << std::endl;
        return -1;
    }
    const int m = ties == 1 ? 1 : ORVIK.random.next() % ties + 1;
    if (m == 1) return first;
    int k = 1;
    for (int j = first + 1; j < n; ++j) {
        if (ORVIK.current[j].mark != 0 || real_abs(tube_distance(j, t) - best) >= 0.001) continue;
        if (++k == m) return j;
    }
    std::cout << "Error in select_extend!" << std::endl;
    return first;
}

int strand_interior(int end, std::vector<int>& interior, bool report) {
    const int n = PARAMS.NUMBEROFTUBES;
    interior.clear();
    auto valid = [&](int t) { return t >= 0 && t < n; };
    int len = 2;
    int c = valid(end) ? ORVIK.current[end].pred : -1;
    while (valid(c) && valid(ORVIK.current[c].pred)) {
        if (ORVIK.current[ORVIK.current[c].pred].pred == c) return -1;  // a cycle
        if (len > n) {
            // A longer cycle: the walk would go on for ever, so it ends where it has visited
            // more tubes than there are.
            if (report) std::cout << "warning:  search out of range" << std::endl;
            return -1;
        }
        interior.push_back(c);
        ++len;
        c = ORVIK.current[c].pred;
    }
    return len;
}

namespace {

struct CountGuard {
    int n = PARAMS.NUMBEROFTUBES;
    ~CountGuard() { PARAMS.NUMBEROFTUBES = n; }
};

// Column first, then row.
bool before(int x, int y, int h) { return x % h < y % h || (x % h == y % h && x / h < y / h); }

void exchange_sort(std::vector<int>& v, int h) {
    for (std::size_t g = 0; g < v.size(); ++g)
        for (std::size_t k = g + 1; k < v.size(); ++k)
            if (before(v[k], v[g], h)) std::swap(v[k], v[g]);
}

// The sequence-growing construction over the caller's pairing.
int grow_sequences(const std::vector<int>& starts, const std::vector<int>& ends, int count, int side) {
    const int n = PARAMS.NUMBEROFTUBES;
    TubeArray& d = ORVIK.current;
    for (int t = 0; t < n; ++t) d[t] = TUBE{-1, -1, 0, 0, -1};
    std::vector<int> seq(n, -1), bound(count, n);
    seq[0] = starts[0];
    seq[n - 1] = ends[count - 1];
    const int per = n / count;
    for (int j = 0; j < count - 1; ++j) {
        const int r = ORVIK.random.next() % (per == 2 ? 2 : per - 2);
        int b = (2 * j + 1) * n / (2 * count) + 1 + r;
        if ((side == 1 && b % 2 == 1) || (side == -1 && (b + j) % 2 == 0)) b += b < (j + 1) * n / count ? 1 : -1;
        // Boundaries must leave every strand two places of its own.
        if (b - 1 <= (j ? bound[j - 1] : 0) || b >= n - 1 || seq[b - 1] != -1 || seq[b] != -1) return 0;
        bound[j] = b;
        seq[b - 1] = ends[j];
        seq[b] = starts[j + 1];
    }
    for (int j = 0; j < count; ++j) {
        d[starts[j]].mark = d[ends[j]].mark = 1;
        d[ends[j]].succ = -1;
        d[starts[j]].pred = -1;
    }
    auto region_start = [&](int j) { return j == 0 ? 0 : bound[j - 1]; };
    auto region_end = [&](int j) { return j == count - 1 ? n - 1 : bound[j] - 1; };
    int left = n - 2 * count;
    for (int s = 1; left > 0; ++s) {
        if (s > n) return 0;  // no progress left to make
        for (int j = 0; j < count; ++j) {
            const int pos = region_end(j) - s;
            if (pos <= region_start(j) || seq[pos] != -1) continue;
            const int next = seq[pos + 1];
            const int t = select_extend(next);
            if (t < 0) return 0;
            seq[pos] = t;
            d[t].mark = 1;
            d[t].succ = next;
            d[next].pred = t;
            --left;
            if (seq[pos - 1] != -1) {
                d[t].pred = seq[pos - 1];
                d[seq[pos - 1]].succ = t;
            }
        }
        for (int j = 0; j < count; ++j) {
            const int pos = region_start(j) + s;
            if (pos >= region_end(j) || seq[pos] != -1) continue;
            const int prev = seq[pos - 1];
            const int t = select_extend(prev);
            if (t < 0) return 0;
            seq[pos] = t;
            d[t].mark = 1;
            d[t].pred = prev;
            d[prev].succ = t;
            --left;
            if (seq[pos + 1] != -1) {
                d[t].succ = seq[pos + 1];
                d[seq[pos + 1]].pred = t;
            }
        }
    }
    for (int t = 0; t < n; ++t)
        if (d[t].pred >= n) std::cout << "Warning:  Error in tube construction" << std::endl;
    return 1;
}

}  // namespace

int build_multi_strand(std::vector<int>& starts_in, std::vector<int>& ends_in, int count, int repair, int side) {
    CountGuard guard;
    const int N = PARAMS.NUMBEROFTUBES, rows = PARAMS.NUMBEROFROWS;
    if (count < 3 || rows < 1 || N % rows != 0 || N < 2 * count) return 0;
    if (static_cast<int>(starts_in.size()) < count || static_cast<int>(ends_in.size()) < count) return 0;
    std::vector<int> starts(starts_in.begin(), starts_in.begin() + count);
    std::vector<int> ends(ends_in.begin(), ends_in.begin() + count);
    {
        std::vector<char> seen(N, 0);
        for (const auto* v : {&starts, &ends})
            for (int t : *v) {
                if (t < 0 || t >= N || seen[t]) return 0;
                seen[t] = 1;
            }
    }
    const int h = N / rows;
    std::vector<int> ss = starts, se = ends;
    exchange_sort(ss, h);
    exchange_sort(se, h);
    auto cs = [&](int k) { return ss[k] % h; };
    auto ce = [&](int k) { return se[k] % h; };
    auto separable = [&](int k) {
        return cs(k) < ce(k + 1) && ce(k) < cs(k + 1) && cs(k) < cs(k + 1) && ce(k) < ce(k + 1);
    };
    char kind = 'D';
    int I = -1;
    if (separable(0)) {
        kind = 'A';
        I = 0;
    } else if (separable(count - 2)) {
        kind = 'B';
        I = count - 2;
    } else {
        for (int k = 1; k <= count - 3 && I < 0; ++k)
            if (separable(k)) {
                kind = 'C';
                I = k;
            }
    }
    if (kind == 'D') {
        if (!grow_sequences(starts, ends, count, side)) return 0;
        for (int e : ends) ORVIK.current[e].succ = -1;
        return 1;
    }

    const int lo = std::max(cs(I), ce(I)), hi = std::min(cs(I + 1), ce(I + 1));
    const int G = kind == 'B' ? (count - 1) * h / count : (I + 1) * h / count;
    auto width = [&](int H) { return kind == 'B' ? h - H : H; };
    auto wrong = [&](int H) {
        const int c = width(H) * rows;
        if (side == 1) return c % 2 == 1;
        if (side == -1) return kind == 'C' ? c % 2 == I % 2 : c % 2 == 0;
        return false;
    };
    const bool room = lo + 1 < hi && rows % 2 == 1;
    int H;
    int F = 0;
    if (lo < G && hi < G) {
        H = hi;
        if (wrong(H)) {
            if (room)
                H = hi - 1;
            else
                F = 1;
        }
    } else if (lo < G) {
        H = G;
        if (wrong(H) && room)
            H = hi < G + 1 ? G - 1 : G + 1;
        else if (side == 0 ? (width(H) * rows) % 2 == 1 : wrong(H))
            F = 1;
    } else {
        H = lo + 1;
        if (wrong(H)) {
            if (room)
                H = lo + 2;
            else
                F = 1;
        }
    }
    if (H <= lo || H > hi) return 0;

    std::vector<int> newpred(N, -1);
    const int sub_repair = repair != F ? 1 : 0;
    for (int band = 0; band < 2; ++band) {
        const int c0 = band == 0 ? 0 : H, wb = band == 0 ? H : h - H;
        const int k0 = band == 0 ? 0 : I + 1, k1 = band == 0 ? I : count - 1;
        const int m = k1 - k0 + 1;
        auto local = [&](int t) { return (t / h) * wb + t % h - c0; };
        std::vector<int> bs, be;
        for (int k = k0; k <= k1; ++k) {
            bs.push_back(local(ss[k]));
            be.push_back(local(se[k]));
        }
        PARAMS.NUMBEROFTUBES = wb * rows;
        for (int j = 0; j < wb * rows; ++j) ORVIK.current[j] = TUBE{-1, -1, 0, 0, -1};
        bool ok;
        if (m == 1)
            ok = build_single_strand(bs[0], be[0]);
        else if (m == 2)
            ok = build_double_strand(bs[0], be[0], bs[1], be[1], sub_repair ? side : 0);
        else
            ok = build_multi_strand(bs, be, m, sub_repair, side) != 0;
        if (!ok) return 0;
        for (int b = 0; b < wb * rows; ++b) {
            const int p = ORVIK.current[b].pred;
            const int whole = (b / wb) * h + b % wb + c0;
            if (p >= wb * rows) {
                std::cout << "Warning:  Possible error in tube construction" << std::endl;
                return 0;  // a band value would spill into other tubes' bits
            }
            newpred[whole] = p < 0 ? -1 : (p / wb) * h + p % wb + c0;
        }
        PARAMS.NUMBEROFTUBES = N;
    }
    PARAMS.NUMBEROFTUBES = N;
    for (int t = 0; t < N; ++t) ORVIK.current[t] = TUBE{-1, -1, 0, 0, -1};
    for (int t = 0; t < N; ++t) {
        ORVIK.current[t].pred = newpred[t];
        if (newpred[t] >= 0) ORVIK.current[newpred[t]].succ = t;
    }

    const bool fix = F == 1 && repair == 1 && (side == 1 || (side == -1 && (kind == 'C' || N % 2 == 1)));
    if (fix) {
        std::vector<int> interior;
        auto wrong_len = [&](int len) { return side == 1 ? len % 2 == 1 : len % 2 == 0; };
        auto lowest = [&](const std::vector<int>& v) {
            int best = -1;
            for (int t : v)
                if (best < 0 || t % h < best % h) best = t;
            return best;
        };
        auto highest = [&](const std::vector<int>& v) {
            int best = -1;
            for (int t : v)
                if (best < 0 || t % h > best % h) best = t;
            return best;
        };
        // The first wrong strand from `from` on; -1 when none. Cycles end the call.
        bool cycle = false;
        // Only the first search of case A with side flag -1 reports a walk out of range.
        bool report = kind == 'A' && side == -1;
        auto first_wrong = [&](int from, int& tube_pick, bool low) {
            for (int k = from; k < count; ++k) {
                const int len = strand_interior(se[k], interior, report);
                if (len < 0) {
                    cycle = true;
                    return -1;
                }
                if (wrong_len(len) && !interior.empty()) {
                    tube_pick = low ? lowest(interior) : highest(interior);
                    return k;
                }
            }
            return -1;
        };
        int altcol = -1;
        const int wk = first_wrong(kind == 'A' ? 1 : 0, altcol, kind == 'A');
        report = false;
        if (cycle || wk < 0) return 0;
        int altrow = -1;
        if (kind == 'A')
            altrow = (altcol / h) * h + H - 1;
        else if (kind == 'B')
            altrow = (altcol / h) * h + H;
        else {
            int pick = -1;
            if (first_wrong(I + 1, pick, true) < 0 || cycle) return 0;
            altrow = pick;
        }
        if (kind != 'C' && tube_distance(altrow, altcol) > PARAMS.MAX_DIST) {
            const int t0 = altcol;
            int tried = -1;
            if (kind == 'A') {
                for (int k = 1; k < count; ++k) {
                    if (side == 1 && k == count - 1) return 0;
                    if (strand_interior(se[k], interior) < 0) return 0;
                    tried = k;
                    if (interior.empty()) continue;
                    altcol = lowest(interior);
                    if (tube_distance(altrow, altcol) <= PARAMS.MAX_DIST) break;
                }
            } else {
                for (int k = count - 2; k >= 0; --k) {
                    if (strand_interior(se[k], interior) < 0) return 0;
                    tried = k;
                    if (interior.empty()) continue;
                    altcol = highest(interior);
                    if (tube_distance(altrow, altcol) <= PARAMS.MAX_DIST) break;
                }
            }
            if (tried < 0 || strand_interior(se[tried], interior) < 0) return 0;
            // T0 goes into the strand last tried, after its tube nearest in column.
            std::vector<int> strand = interior;
            strand.push_back(ss[tried]);
            int near = -1;
            for (int t : strand)
                if (t != t0 && (near < 0 || std::abs(t % h - t0 % h) < std::abs(near % h - t0 % h))) near = t;
            if (near < 0 || near == altcol) return 0;
            move_tube_between(near, ORVIK.current[near].succ, t0);
        }
        if (altcol < 0 || altcol == altrow) return 0;
        const int reference = kind == 'A' ? starts[0] : starts[count - 1];
        if (altrow == reference)
            move_tube_between(altrow, ORVIK.current[altrow].succ, altcol);
        else
            move_tube_between(ORVIK.current[altrow].pred, altrow, altcol);
    }
    for (int e : ends) ORVIK.current[e].succ = -1;
    return 1;
}

}  // namespace orvik
