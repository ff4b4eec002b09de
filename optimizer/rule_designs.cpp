/*
 * Fills the population slots after the propagated members with designs drawn from learned rules.
 * For a member, choose_rule picks a rule, assign_roles narrows the rule's masks to one role per
 * tube in a RoleLists, and instantiate_design builds the circuitry from that. A result is accepted
 * only when design_rule_fault returns an empty text. Drawing and building can both fail, so they
 * are retried within fixed bounds, and a member left without a design repeats another.
 */
#include "rule_designs.h"

#include <algorithm>

#include "constraints.h"
#include "design.h"
#include "evaluation.h"
#include "instantiate.h"
#include "random.h"

namespace orvik {

namespace {

// Bounds of the search for one member: a rule that admits no feasible assignment, or whose
// designs never instantiate, must not hold the run.
constexpr int kAssignmentDraws = 200;
constexpr int kMemberRounds = 20;

int sum_weights(const std::vector<RULE>& rules) {
    long s = 0;
    for (const RULE& r : rules) s += r.weight > 0 ? r.weight : 0;
    return s > 32767 * 1000L ? 32767 * 1000 : static_cast<int>(s);
}

}  // namespace

// The first 2 * n members take the rules in turn, whatever their weights; later ones draw by
// weight. With 3 rules, k = 0 to 5 gives 0, 1, 2, 0, 1, 2. Returns -1 for an empty list, or when a
// draw is due and no weight is positive.
int choose_rule(const std::vector<RULE>& rules, int k) {
    const int n = static_cast<int>(rules.size());
    if (n == 0) return -1;
    if (n == 1) return 0;
    if (k < 2 * n) return k % n;
    const int total = sum_weights(rules);
    if (total <= 0) return -1;
    int r = random_below(total);
    // Walks down from the last rule. With weights 5, 3, 2 and r = 6: 6 - 2 = 4, 4 - 3 = 1, and 1 <
    // 5 chooses rule 0.
    for (int i = n - 1; i >= 0; --i) {
        const int w = rules[i].weight > 0 ? rules[i].weight : 0;
        if (r < w) return i;
        r -= w;
    }
    return 0;
}

// Roots are settled first, then leaves, then branches, because each step removes bits from the
// masks that the next one counts. Needs rule.count to be the tally of rule.mask. On success
// out.roots and out.leaves have equal length, since the R roots are followed by L - R split
// entries.
bool assign_roles(const RULE& rule, RoleLists& out) {
    const int n = PARAMS.NUMBEROFTUBES, mf = PARAMS.MAX_FED;
    if (static_cast<int>(rule.mask.size()) != n) return false;
    std::vector<int> role = rule.mask;
    std::array<int, 32> c = rule.count;
    auto set_role = [&](int t, int v) {
        --c[role[t]];
        role[t] = v;
        ++c[v];
    };
    auto nth = [&](auto pred, int j) {  // the j-th tube (from 1) in tube order that pred accepts
        for (int t = 0; t < n; ++t)
            if (pred(role[t]) && --j == 0) return t;
        return -1;
    };
    auto how_many = [&](auto pred) {
        int k = 0;
        for (int t = 0; t < n; ++t) k += pred(role[t]) ? 1 : 0;
        return k;
    };

    // Roots: the rule's range within the user's bounds on the circuits.
    const int rmin = std::max(rule.min_roots, PARAMS.MIN_INLETS), rmax = std::min(rule.max_roots, PARAMS.MAX_INLETS);
    if (rmax < rmin || rmin < 1) return false;
    const int R = rmin == rmax ? rmin : rmin + random_below(rmax - rmin + 1);
    auto may_root = [](int m) { return m % 2 == 1 && m > 1; };
    while (how_many([](int m) { return m == kRoot; }) < R) {
        const int k = how_many(may_root);
        if (k == 0) return false;
        set_role(nth(may_root, random_below(k) + 1), kRoot);
    }
    // Tubes not drawn lose their root bit. One that could be root or leaf is now a leaf outright,
    // so need can only be computed after this.
    for (int t = 0; t < n; ++t)
        if (may_root(role[t])) set_role(t, role[t] - kRoot);

    // Leaves.
    const int lmin = std::max(rule.min_leaves, R), lmax = std::min(rule.max_leaves, mf * R);
    if (lmax < lmin) return false;
    // A root has at least one leaf and at most MAX_FED: R = 2 and MAX_FED = 3 allow 2 to 6, before
    // the rule's own limits.
    const int L = lmin == lmax ? lmax : lmin + random_below(lmax - lmin + 1);
    auto may_leaf = [](int m) { return m != kLeaf && (m & kLeaf) && !(m & kRoot); };
    const int need = L - c[kLeaf];
    if (need < 0 || need > how_many(may_leaf)) return false;
    for (int k = 0; k < need; ++k) set_role(nth(may_leaf, random_below(how_many(may_leaf)) + 1), kLeaf);
    for (int t = 0; t < n; ++t)
        if (may_leaf(role[t])) set_role(t, role[t] - kLeaf);

    // Extra branches: splits carry one, multisplits up to MAX_FED - 1.
    const int S = L - R;
    // Index 4 is a split, 8 a multisplit, 12 either of them; 16 added means the tube may also stay
    // regular and so needs no branch. A split takes 1 extra branch, a multisplit at least 2.
    const int smin = c[4] + 2 * c[8] + c[12];
    const int smax = c[4] + c[20] + (mf - 1) * (c[8] + c[12] + c[24] + c[28]);
    if (S < smin || S > smax) return false;
    std::vector<int> mark(n, 1);
    for (int t = 0; t < n; ++t) mark[t] = role[t] == 8 ? 3 : role[t] == 12 ? 2 : 1;
    // A split-or-multisplit tube is at least a split, so its branch is taken from S at once.
    int rem = S - (c[4] + 2 * c[8] + c[12]);
    if (rem > mf * (c[28] + c[24] + c[12]) + (mf - 2) * c[8] + c[20]) return false;
    auto branching = [](int m) { return m == 8 || m == 12 || m == 20 || m == 24 || m == 28; };
    int budget = 500;
    while (rem > 0) {
        const int k = how_many(branching);
        if (k == 0) return false;
        const int t = nth(branching, random_below(k) + 1);
        // Whether another tube, or t itself if it has room for two, could take a single branch
        // after t has taken one.
        auto other_room = [&] {
            for (int u = 0; u < n; ++u) {
                if (u == t && mf - mark[t] <= 1) continue;
                if ((role[u] == 8 && mark[u] < mf) || (role[u] == 24 && mark[u] >= 2 && mark[u] <= mf - 1)) return true;
            }
            return false;
        };
        const int open = c[12] + c[20] + c[28];
        bool placed = false;
        if (role[t] == 8 && mark[t] < mf) {
            if (rem % 2 == 1 || open > 0 || other_room()) {
                ++mark[t];
                --rem;
                placed = true;
            }
        } else if (role[t] == 20 || role[t] == 28) {
            // Tubes at 24 take two branches or none, so an even rem must not be broken up
            // carelessly. With rem = 2, one tube at 20 and one at 24, a branch for the 20 would
            // leave 1 that fits nowhere; the draw is passed over so that the 24 can take both.
            if (rem % 2 == 1 || role[t] == 28 || open > 1 || other_room()) {
                mark[t] = 2;
                --rem;
                set_role(t, role[t] - kRegular);
                placed = true;
            }
        } else if (role[t] == 12) {
            if (rem % 2 == 1 || mf > 3 || open > 1 || other_room()) {
                mark[t] = 3;
                --rem;
                set_role(t, 8);
                placed = true;
            }
        } else if (role[t] == 24) {
            if (rem >= 2) {
                mark[t] = 3;
                rem -= 2;
                set_role(t, 8);
                placed = true;
            }
        }
        // A multisplit already at MAX_FED successors takes no more.
        if (!placed && --budget <= 0) return false;
    }
    // Tubes that received no branch become regular. A 12 settles for a split, whose one branch was
    // already taken from S.
    for (int t = 0; t < n; ++t) {
        if (role[t] == 20 || role[t] == 24 || role[t] == 28)
            set_role(t, kRegular);
        else if (role[t] == 12)
            set_role(t, kSplit);
    }
    if (R < c[kSplit] + c[kMulti]) return false;

    out = RoleLists{};
    out.marks.assign(n, 1);
    for (int t = 0; t < n; ++t) {
        if (role[t] == kRoot)
            out.roots.push_back(t);
        else if (role[t] == kLeaf)
            out.leaves.push_back(t);
        else if (role[t] == kSplit) {
            out.splits.push_back(t);
            out.marks[t] = 2;
        } else if (role[t] == kMulti) {
            // One entry per extra branch: mark 4 gives 3 entries, while marks holds 3 for a
            // multisplit of whatever size.
            for (int k = 1; k < mark[t]; ++k) out.splits.push_back(t);
            out.marks[t] = 3;
        }
    }
    // Every root and branch tube and every leaf is a tube of its own.
    const int nroots = static_cast<int>(out.roots.size());
    if (nroots + static_cast<int>(out.splits.size()) > n || static_cast<int>(out.leaves.size()) > n) return false;
    // The first entry of a tube puts that tube among the roots. Each repeat gets a random tube
    // that is neither a leaf nor in the list so far: splits 7 7 add 7 and one drawn tube.
    for (std::size_t j = 0; j < out.splits.size(); ++j) {
        out.roots.push_back(out.splits[j]);
        if (j == 0 || out.splits[j] != out.splits[j - 1]) continue;
        const std::size_t at = out.roots.size() - 1;
        bool ok = false;
        for (int tries = 0; tries < 10000 && !ok; ++tries) {
            const int v = random_below(n);
            ok = true;
            for (int l : out.leaves) ok = ok && l != v;
            for (std::size_t i = 0; i < at && ok; ++i) ok = out.roots[i] != v;
            out.roots[at] = v;
        }
        if (!ok) return false;
    }
    return static_cast<int>(out.leaves.size()) == L && nroots == R;
}

namespace {

std::string failure_line(const RoleLists& s) {
    std::string t = "failure using in:*/";
    auto list = [&t](const std::vector<int>& v) {
        for (int r : v) {
            t += ' ';
            t += std::to_string(r);
        }
    };
    list(s.roots);
    t += " spl:*/";
    list(s.splits);
    t += " out:*/";
    list(s.leaves);
    t += '\n';
    return t;
}

// One try of member m from rule k: a feasible assignment within the bound, then up to ten
// instantiations.
bool build_from_rule(const RULE& rule, int m) {
    RoleLists s;
    bool feasible = false;
    // The first feasible draw serves all ten attempts below; only a new round in
    // build_rule_designs draws other roles.
    for (int d = 0; d < kAssignmentDraws && !feasible; ++d) feasible = assign_roles(rule, s);
    if (!feasible) return false;
    const int n = PARAMS.NUMBEROFTUBES;
    const int leaves = static_cast<int>(s.leaves.size()), roots = leaves - static_cast<int>(s.splits.size());
    for (int k = 0; k < 10; ++k) {
        for (int t = 0; t < n; ++t) ORVIK.current[t].mark = s.marks[t];
        const int ok = instantiate_design(s.roots, s.leaves, s.splits, leaves, roots, static_cast<int>(s.splits.size()),
                                          0, m);
        if (ok) {
            Member& mem = ORVIK.population[m];
            // Packing comes before the check, so a discarded design stays in population[m] until a
            // later attempt or the repeat in build_rule_designs overwrites it.
            pack_design(mem.packed);
            unpack_design(mem.packed);
            // A rule says which roles the tubes take, not that the circuitry meets the design
            // rules: it is held to the same check as the operators' designs.
            const std::string fault = design_rule_fault();
            if (fault.empty()) {
                count_member_ends(m);
                ORVIK.trace.cycle();
                return true;
            }
            if (PARAMS.TRACE) ORVIK.trace.write("/* the design has " + fault + "; discarded */\n");
        }
        if (PARAMS.TRACE) ORVIK.trace.write(failure_line(s));
        ORVIK.trace.cycle();
    }
    return false;
}

}  // namespace

bool build_rule_designs(const std::vector<RULE>& rules, const RunArea& run) {
    auto& pop = ORVIK.population;
    const int size = static_cast<int>(pop.size()), pc = run.propagated;
    if (rules.empty()) return false;
    for (int m = pc; m < size; ++m) {
        bool built = false;
        for (int round = 0; round < kMemberRounds && !built; ++round) {
            // For the first 2 * n members each round gets the same rule again; after that a round
            // may draw another.
            const int k = choose_rule(rules, m - pc);
            if (k < 0) return false;
            built = build_from_rule(rules[k], m);
        }
        if (built) continue;
        // No rule gave this member a design within the bound: it repeats a good design.
        const int from = pc > 0 ? (m - pc) % pc : 0;
        // With 3 propagated members, m = 7 gives (7 - 3) % 3 = 1, so repeats rotate through the
        // propagated designs.
        pop[m].packed = pop[from].packed;
        unpack_design(pop[m].packed);
        count_member_ends(m);
        if (PARAMS.TRACE) {
            ORVIK.trace.write("/* no design from the rules for member " + std::to_string(m + 1) + "; member " +
                              std::to_string(from + 1) + " is repeated */\n");
            ORVIK.trace.cycle();
        }
    }
    return true;
}

}  // namespace orvik
