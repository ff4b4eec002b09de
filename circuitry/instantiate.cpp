/*
 * Builds a complete circuit design in ORVIK.current from lists of inlets, outlets and split
 * points, and answers 1 only if it holds together. instantiate_design checks the arguments, then
 * instantiate clears the design and picks a builder by the numbers of strands and roots. Strands
 * are built separately and must cover the grid before wiring joins them into fewer circuits. The
 * hairpin check and a count of roots and leaves come last. After a 0 the current design may be
 * left half built and should not be used.
 */
#include "instantiate.h"

#include <cstdio>
#include <string>

#include "design.h"
#include "double_strand.h"
#include "hairpin_hooks.h"
#include "multi_strand.h"
#include "random.h"
#include "single_strand.h"
#include "timer.h"
#include "wiring.h"

namespace orvik {

void trace_write(const std::string& text) {
    if (PARAMS.TRACE && ORVIK.trace.is_open()) ORVIK.trace.write(text);
}

// Takes the half-open range from..to and writes one-based numbers, each followed by a comma, so
// the caller adds the last one itself.
std::string tube_list(const std::vector<int>& v, int from, int to) {
    std::string s;
    for (int k = from; k < to; ++k) s += std::to_string(v[k] + 1) + ", ";
    return s;
}

int count_leaves() {
    int k = 0;
    for (int t = 0; t < PARAMS.NUMBEROFTUBES; ++t)
        if (ORVIK.current[t].nsucc == 0) ++k;
    return k;
}

namespace {

std::string num(int t) { return std::to_string(t + 1); }

// The strands from the given starts cover every tube exactly once, as chains along succ.
bool strands_cover(const std::vector<int>& starts, int count) {
    const int n = PARAMS.NUMBEROFTUBES;
    std::vector<char> seen(n, 0);
    int covered = 0;
    for (int k = 0; k < count; ++k) {
        int t = starts[k];
        if (t < 0 || t >= n || ORVIK.current[t].pred != -1) return false;
        while (true) {
            // A tube met twice means a ring or two strands that share it; without this test a ring
            // would never end the loop.
            if (seen[t]) return false;
            seen[t] = 1;
            ++covered;
            const int s = ORVIK.current[t].succ;
            if (s == -1) break;
            // Both directions of a link must agree, or later steps that follow pred would see
            // another design than those that follow succ.
            if (s < 0 || s >= n || ORVIK.current[s].pred != t) return false;
            t = s;
        }
    }
    return covered == n;
}

// The preds form a forest over every tube with the wanted numbers of roots and leaves.
bool design_sound(int roots, int leaves) {
    const int n = PARAMS.NUMBEROFTUBES;
    std::vector<int> fed(n, 0);
    int r = 0;
    for (int t = 0; t < n; ++t) {
        const int p = ORVIK.current[t].pred;
        if (p == -1) {
            ++r;
            continue;
        }
        if (p < 0 || p >= n) return false;
        ++fed[p];
    }
    int l = 0;
    for (int t = 0; t < n; ++t) {
        if (fed[t] == 0) ++l;
        // A ring adds neither a root nor a leaf, so the counts alone would let it through.
        if (has_loop(t)) return false;
    }
    return r == roots && l == leaves;
}

// Remainder 0 gives -1 and remainder 1 gives 1.
int random_side() { return 2 * (ORVIK.random.next() % 2) - 1; }

bool hairpin_accepts(const std::vector<int>& inl, int incnt) {
    // Hairpins use tubes two by two, so with an odd tube count the check is passed over.
    if (PARAMS.ENABLE_HAIRPIN_DESIGN != 1 || PARAMS.NUMBEROFTUBES % 2 != 0) return true;
    // Only the first incnt inlets are roots; the other strands hang from these by now.
    for (int j = 0; j < incnt; ++j) {
        if (!hairpin_hooks().hairpin_chain_ok(inl[j], 0)) {
            if (ORVIK.trace.is_open()) ORVIK.trace.write("/*Discard the design*/\n\n");
            return false;
        }
    }
    if (ORVIK.trace.is_open()) ORVIK.trace.write("/*Accept the design*/\n\n");
    return true;
}

int instantiate(std::vector<int>& inl, std::vector<int>& outl, const std::vector<int>& spls, int outbp, int incnt,
                int mode, int member) {
    const ParamsArea& p = PARAMS;
    const int n = p.NUMBEROFTUBES;
    const bool cond = p.condenser_mode != 0;
    // mode changes the wording of the trace and nothing else in this function.
    const char* opening = mode ? "/* generating " : "/* instantiating ";

    for (int t = 0; t < n; ++t) ORVIK.current[t] = TUBE{-1, -1, 0, 0, -1};
    ORVIK.current_roots = -1;

    // incnt is 1 here as well, since the caller refuses more roots than strands.
    if (outbp == 1) {
        // In condenser mode the trace swaps the two ends, while the design is built from inl to
        // outl either way.
        trace_write(std::string(opening) + "single strand design from tube " + num(cond ? outl[0] : inl[0]) +
                    " to tube " + num(cond ? inl[0] : outl[0]) + " */\n");
        if (!build_single_strand(inl[0], outl[0])) return 0;
        return hairpin_accepts(inl, incnt) && design_sound(1, 1) ? 1 : 0;
    }
    if (incnt == 1) {
        // An odd tube count gives side 0, and a single-sided manifold fixes side 1. Only the
        // remaining case uses up a random number.
        const int side = n % 2 ? 0 : p.SINGLE_SIDED_MANIFOLD == 1 ? 1 : random_side();
        if (outbp == 2) {
            if (!build_double_strand(inl[0], outl[0], inl[1], outl[1], -side)) return 0;
        } else if (!build_multi_strand(inl, outl, outbp, n % 2 ? 0 : 1, side)) {
            return 0;
        }
        // This has to come before the wiring: it wants every strand start without a pred, while
        // the finished design may have one root only.
        if (!strands_cover(inl, outbp)) return 0;
        if (!wire_single_root(inl, outl, outbp, side, member, opening)) return 0;
        // One root with outbp strands must end in outbp leaves.
        return hairpin_accepts(inl, incnt) && design_sound(1, outbp) ? 1 : 0;
    }
    if (outbp == 2) {
        const auto& first = cond ? outl : inl;
        const auto& second = cond ? inl : outl;
        trace_write(std::string(opening) + "double strand design from inlet tubes " + num(first[0]) + " and " +
                    num(first[1]) + "\n" + "   to outlet tubes " + num(second[0]) + " and " + num(second[1]) + " */\n");
        if (!build_double_strand(inl[0], outl[0], inl[1], outl[1], p.SINGLE_SIDED_MANIFOLD)) return 0;
        if (!strands_cover(inl, 2)) return 0;
        return hairpin_accepts(inl, incnt) && design_sound(2, 2) ? 1 : 0;
    }
    // As many roots as strands: nothing is joined, so no wiring step follows.
    if (outbp == incnt) {
        // The tests apply in this order: an odd tube count gives -1 even with a single-sided
        // manifold, and an odd number of strands gives 1 without a draw.
        const int side = n % 2 ? -1 : p.SINGLE_SIDED_MANIFOLD == 1 ? 1 : outbp % 2 == 0 ? random_side() : 1;
        const auto& first = cond ? outl : inl;
        const auto& second = cond ? inl : outl;
        trace_write(std::string(opening) + "multi-strand design from inlet tubes " + tube_list(first, 0, incnt - 1) +
                    "and " + num(first[incnt - 1]) + "\n" + "   to outlet tubes " + tube_list(second, 0, outbp - 1) +
                    "and " + num(second[outbp - 1]) + " */\n");
        if (!build_multi_strand(inl, outl, outbp, 1, side)) return 0;
        if (!strands_cover(inl, outbp)) return 0;
        return hairpin_accepts(inl, incnt) && design_sound(incnt, outbp) ? 1 : 0;
    }
    const int side = p.SINGLE_SIDED_MANIFOLD == 1 ? 1 : n % 2 ? 1 : outbp % 2 == 0 ? random_side() : 1;
    if (!build_multi_strand(inl, outl, outbp, n % 2 ? 0 : 1, side)) return 0;
    if (!strands_cover(inl, outbp)) return 0;
    // Joins the surplus strands to the circuits of the first incnt roots. With 5 strands and 3
    // roots, two are joined on, and design_sound below expects 3 roots and 5 leaves.
    if (!wire_splits(inl, outl, spls, outbp, incnt, side, member, opening)) return 0;
    return hairpin_accepts(inl, incnt) && design_sound(incnt, outbp) ? 1 : 0;
}

}  // namespace

int instantiate_design(std::vector<int>& inl, std::vector<int>& outl, const std::vector<int>& spls, int outbp,
                       int incnt, int nsplits, int mode, int member) {
    const int n = PARAMS.NUMBEROFTUBES;
    // The number of splits must be exactly the strands beyond the roots: 5 strands from 3 roots
    // need nsplits = 2.
    if (outbp < 1 || incnt < 1 || incnt > outbp || nsplits != outbp - incnt) return 0;
    // The split list is read only when several roots carry further strands.
    const int nspls = incnt >= 2 ? outbp - incnt : 0;
    if (static_cast<int>(inl.size()) < outbp || static_cast<int>(outl.size()) < outbp ||
        static_cast<int>(spls.size()) < nspls)
        return 0;
    if (member < 0 || member >= static_cast<int>(ORVIK.population.size())) return 0;
    // Checked before building because these numbers are used as indexes into the current design.
    // Entries past outbp are neither checked nor needed to be valid.
    for (int k = 0; k < outbp; ++k)
        if (inl[k] < 0 || inl[k] >= n || outl[k] < 0 || outl[k] >= n) return 0;
    for (int k = 0; k < nspls; ++k)
        if (spls[k] < 0 || spls[k] >= n) return 0;
    if (static_cast<int>(ORVIK.current.size()) < n) return 0;
    // instantiate clears the current design before it builds, so a time limit that strikes midway
    // leaves a partial design behind the 0.
    try {
        return instantiate(inl, outl, spls, outbp, incnt, mode, member);
    } catch (const TB&) {
        return 0;  // the time limit ends this instantiation only
    }
}

}  // namespace orvik
