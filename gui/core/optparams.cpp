/*
 * Tidies and validates the optimiser parameters edited in the dialog. The exchanger type, 3 or 12,
 * picks the captions and the wording of most failure messages, while the tests themselves are the
 * same for both. Check changes no member, and its tests build on each other: later ones rely on a
 * row count and a minimum already found to be in range. Hairpin and rule members hold 0 for the
 * chosen state.
 */
#include "optparams.h"

#include <cmath>

namespace korvex {

// Takes over the source's values except the captions and the pattern path, which are saved first
// because the whole-struct assignment overwrites them. OnOptSeedDesigns copies into a fresh
// object, so its path stays empty.
void Orvik_ParamsDlg::CopyFrom(const Orvik_ParamsDlg& o) {
    std::string minCaption = m_strMinCaption, maxCaption = m_strMaxCaption, fedCaption = m_strFedCaption,
                pattern = m_strPatternPath;
    *this = o;
    m_strMinCaption = minCaption;
    m_strMaxCaption = maxCaption;
    m_strFedCaption = fedCaption;
    m_strPatternPath = pattern;
}

bool Orvik_ParamsDlg::LabelBounds() {
    if (m_nHxType == 3) {
        m_strMinCaption = "Minimum number of inlets (1-10)";
        m_strMaxCaption = "Maximum number of inlets (1-10)";
        m_strFedCaption = "Maximum number of tubes fed from a single tube (1-8)";
        return true;
    }
    if (m_nHxType == 12) {
        m_strMinCaption = "Minimum number of outlets (1-10)";
        m_strMaxCaption = "Maximum number of outlets (1-10)";
        m_strFedCaption = "Maximum number of tubes merging to a single tube (1-8)";
        return true;
    }
    return false;
}

void Orvik_ParamsDlg::NormaliseHairpins() {
    int* order[4] = {&m_nNoHairpins, &m_nPredefinedPattern, &m_nFreeHairpins, &m_nUserPattern};
    // The first zero in this order wins: with m_nPredefinedPattern and m_nUserPattern both 0, the
    // former stays and the latter becomes -1. Losers get 1 when free hairpins win and -1
    // otherwise, both meaning not chosen. With no zero, nothing changes.
    for (int* chosen : order) {
        if (*chosen != 0) continue;
        int others = chosen == &m_nFreeHairpins ? 1 : -1;
        for (int* o : order)
            if (o != chosen) *o = others;
        return;
    }
}

std::string Orvik_ParamsDlg::WindowCaption() const {
    return m_nHxType == 3 ? "Orvik Control Parameters - Evaporator" : "Orvik Control Parameters - Condenser";
}

bool Orvik_ParamsDlg::Check(std::string& message, int* control) const {
    message.clear();
    int at = 0;
    // Captures at by reference, so a failure reports the edit set most recently before it. On
    // success control is left unwritten.
    auto fail = [&](const char* inlet, const char* outlet) {
        message = m_nHxType == 3 ? inlet : m_nHxType == 12 ? outlet : "";
        if (control) *control = at;
        return false;
    };
    // These two speak of neither inlets nor outlets: their message stands for every type.
    auto failAll = [&](const char* text, int edit) {
        message = text;
        if (control) *control = edit;
        return false;
    };
    if (m_nGenerations < 1 || m_nGenerations > 100000000)
        return failAll("The number of generations must be an integer greater than 0.", 1102);
    if (m_nTrace < 0 || m_nTrace > 2) return failAll("The output level of detail must be 0, 1, or 2.", 1104);
    const int T = m_nTubes, R = m_nRows;
    // Whole tubes per row, rounded down: 130 tubes in 5 rows give 26.
    const int perRow = R > 0 ? T / R : 0;
    at = 1111;
    if (m_nMinInlets < 1)
        return fail("The minimum number of inlets must be greater than or equal to 1.",
                    "The minimum number of outlets must be greater than or equal to 1.");
    // Skipped without rows, where perRow is 0 and would reject every minimum; the missing rows are
    // reported further down.
    if (R > 0 && m_nMinInlets > perRow)
        return fail("The minimum number of inlets must be less than or equal to the number of tubes per row.",
                    "The minimum number of outlets must be less than or equal to the number of tubes per row.");
    at = 1112;
    if (m_nMaxInlets < m_nMinInlets)
        return fail("The maximum number of inlets must be greater than or equal to the minimum number of inlets.",
                    "The maximum number of outlets must be greater than or equal to the minimum number of outlets.");
    // Without rows there is no row length to bound the inlets by.
    if (R <= 0) return fail(kNoDepthRows, kNoDepthRows);
    if (m_nMaxInlets > perRow)
        return fail("The maximum number of inlets must be less than or equal to the number of tubes per row.",
                    "The maximum number of outlets must be less than or equal to the number of tubes per row.");
    // Zero means a rule is on. The whole-number quarter matters for shallow coils: 40 tubes in 2
    // rows allow 20 per row but only 10 here.
    if (m_nPredecessorAdjacent == 0 && m_nInletExitApart == 0 && m_nSingleSided == 0 && m_nMaxInlets > T / 4)
        return fail(
            "The maximum number of inlets must be less than or equal to one-fourth of the total number of "
            "tubes when all three input restrictions are turned on.",
            "The maximum number of outlets must be less than or equal to one-fourth of the total number of "
            "tubes when all three input restrictions are turned on.");
    at = 1113;
    if (m_nMaxFed < 1 || m_nMaxFed > 8)
        return fail("The maximum number of tubes fed must be an integer between 1 and 8 (inclusive).",
                    "The maximum number of tubes merged must be an integer between 1 and 8 (inclusive).");
    // The minimum is at most perRow by now, so this limit is at least 1.
    if (m_nMaxFed > perRow - m_nMinInlets + 1)
        return fail(
            "The maximum number of tubes fed must be less than or equal to one plus the number of tubes per "
            "row minus the minimum number of inlets.",
            "The maximum number of tubes merged must be less than or equal to one plus the number of tubes "
            "per row minus the minimum number of outlets.");
    // For 16 tubes and a minimum of 1 the limit is 8 - 6 = 2, so 3 fails. The minimum is already
    // known to be at least 1, so the division is defined.
    if (m_nInletExitApart == 0 && R == 2 &&
        static_cast<double>(m_nMaxFed) > static_cast<double>(T / 2) - std::floor(6.0 / m_nMinInlets))
        return fail(
            "The maximum number of tubes fed must be smaller to satisfy the constraint that all exit tubes "
            "are in the first row and inlet and outlet tubes are not adjacent.",
            "The maximum number of tubes merged must be smaller to satisfy the constraint that all exit "
            "tubes are in the first row and inlet and outlet tubes are not adjacent.");
    if (m_nSingleSided == 0 && T % 2 != 0 && m_nMaxFed == 1)
        return fail(
            "With a single-sided manifold and an odd number of tubes, the maximum number of tubes fed must "
            "be 2 or more.",
            "With a single-sided manifold and an odd number of tubes, the maximum number of tubes merged "
            "must be 2 or more.");
    return true;
}

}  // namespace korvex
