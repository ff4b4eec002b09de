// The optimiser parameter file "Orvik.par": 30 lines of key, blank and value, read by position.
#include <cstdlib>

#include "coildoc.h"
#include "guistate.h"
#include "textfile.h"

namespace korvex {

namespace {

int yes(int rule) { return rule == 0 ? 1 : 0; }  // rules hold 0 for Yes

}  // namespace

// The order of these lines is the format: ReadOptimizerParams finds values by index, not by key,
// so inserting or moving a line here means renumbering there. It takes values from indexes 2 to 22
// only; the file names, pattern path and marked tubes after them are not read back.
bool CCoilDoc::WriteOptimizerParams(const fs::path& folder) {
    const Orvik_ParamsDlg& p = m_dlgOptParams;
    const bool evaporator = p.m_nHxType == 3;
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\r\n"; };
    line(strprintf("NUMBEROFTUBES %d", p.m_nTubes));
    line(strprintf("NUMBEROFROWS %d", p.m_nRows));
    line(strprintf("DUAL_MODE %d", GUI.g_nDualMode));
    line(strprintf("DUAL_MODE_CONDENSER_W %f", p.m_dDualWeight));
    line(strprintf("MAX_DIST %f", p.m_dMaxDist));
    line(strprintf("POPULATIONSIZE %d", p.m_nPopulation));
    line(strprintf("NUMGENS %d", p.m_nGenerations));
    line(strprintf("NUM-OPTRIES %d", p.m_nOpTries));
    line(strprintf("TRACE %d", p.m_nTrace));
    line(strprintf("GA_PROBE %d", p.m_nProbeLimit));
    line(strprintf("SL_PROBE %d", p.m_nLearnLimit));
    line(strprintf("ORVIKPERSIST %d", p.m_nPersist));
    line(strprintf("MIN_INLETS %d", p.m_nMinInlets));
    line(strprintf("MAX_INLETS %d", p.m_nMaxInlets));
    line(strprintf("MAX_FED %d", p.m_nMaxFed));
    // Members hold 0 for the chosen option, so the flag is inverted. The no-hairpins choice has no
    // line of its own: it shows as all three flags at 0.
    line(strprintf("ENABLE_HAIRPIN_DESIGN %d", p.m_nFreeHairpins == 0 ? 1 : 0));
    line(strprintf("ENABLE_HAIRPIN_PATTERN_DESIGN %d", p.m_nPredefinedPattern == 0 ? 1 : 0));
    line(strprintf("ENABLE_USER_DESIGNED_PATTERN %d", p.m_nUserPattern == 0 ? 1 : 0));
    // The adjacency rules trade places with the type: for an evaporator the predecessor rule goes
    // here and the successor rule four lines down, otherwise the reverse. Reading swaps them by
    // the same test, so the type must match the one used for writing.
    line(
        strprintf("PREDECESSOR_EXIT_ADJACENT %d", yes(evaporator ? p.m_nPredecessorAdjacent : p.m_nSuccessorAdjacent)));
    line(strprintf("INLET_EXIT_ADJACENT %d", yes(p.m_nInletExitApart)));
    line(strprintf("SINGLE_SIDED_MANIFOLD %d", yes(p.m_nSingleSided)));
    line(strprintf("TORVO_EXIT_FRONT %d", yes(p.m_nExitFront)));
    line(strprintf("TORVO_EXIT_ADJACENT %d", yes(evaporator ? p.m_nSuccessorAdjacent : p.m_nPredecessorAdjacent)));
    line("DT1_FILE tubeset.dt1");
    line("DT3_FILE tubeset.dt3");
    line("INITPOPFILE seeds.txt");
    line("USER_DESIGN_PATTERN " + p.m_strPatternPath);
    std::string inlets, outlets;
    for (auto [tube, mark] : m_userInOut) {
        if (mark == 1) inlets += strprintf("%d ", tube);
        if (mark == 2) outlets += strprintf("%d ", tube);
    }
    // Needs both the document's switch and at least one marked tube. The lists are written either
    // way, so switching it off still leaves the tubes in the file.
    bool marked = m_bUserInOut && !(inlets.empty() && outlets.empty());
    line(marked ? "ENABLE_USER_DESIGNED_IN_OUT 1 " : "ENABLE_USER_DESIGNED_IN_OUT 0 ");
    line("USER_DESIGNED_INLETS \" " + inlets + "\" ");
    line("USER_DESIGNED_OUTLETS \" " + outlets + "\" ");
    if (!writeBytes(pathForCreate("Orvik.par", folder), out)) {
        messages().show("Could Not Save Orvik.par File");
        return false;
    }
    return true;
}

bool CCoilDoc::ReadOptimizerParams(const fs::path& folder) {
    auto found = findPath("Orvik.par", folder);
    auto lines = found ? readLines(*found) : std::nullopt;
    if (!lines) {
        messages().show("Could Not Open Orvik.par File");
        return false;
    }
    Orvik_ParamsDlg& p = m_dlgOptParams;
    const bool evaporator = p.m_nHxType == 3;
    // The value from the first blank or tab on; nothing when the line holds no number there.
    auto text = [&](std::size_t k) -> const std::string* {
        return k < lines->size() && !(*lines)[k].empty() ? &(*lines)[k] : nullptr;
    };
    // An empty or absent line leaves the target alone, while a line without a number after its
    // blank gives the fallback. At index 12, "MIN_INLETS 4" gives 4 and a bare "MIN_INLETS" gives
    // 1.
    auto intAt = [&](std::size_t k, int& target, int fallback) {
        const std::string* l = text(k);
        if (!l) return;
        std::size_t blank = l->find_first_of(" \t");
        std::optional<int> v = blank == std::string::npos ? std::nullopt : scanInt(*l, blank);
        target = v ? *v : fallback;
    };
    auto realAt = [&](std::size_t k, double& target, double fallback) {
        const std::string* l = text(k);
        if (!l) return;
        std::size_t blank = l->find_first_of(" \t");
        // The full written precision, not a float's.
        std::optional<double> v = blank == std::string::npos ? std::nullopt : readReal(*l, blank);
        target = v ? *v : fallback;
    };
    // Undoes yes(): 1 in the file becomes 0. The early return matters, because on an absent line v
    // would keep its 1 and turn the rule to Yes.
    auto ruleAt = [&](std::size_t k, int& rule) {
        int v = 1;
        const std::string* l = text(k);
        if (!l) return;
        intAt(k, v, 1);
        rule = v == 0 ? 1 : 0;
    };

    // Counts come from the coil, not the file: a stored 130 is ignored when the coil has 84 tubes.
    if (text(0)) p.m_nTubes = m_dlgCoilData.TotalTubes();
    if (text(1)) p.m_nRows = m_dlgCoilData.m_nDepthRows;
    intAt(2, p.m_nDualMode, 0);
    realAt(3, p.m_dDualWeight, 0.7);
    realAt(4, p.m_dMaxDist, 5.0);
    intAt(5, p.m_nPopulation, 20);
    intAt(6, p.m_nGenerations, 300);
    intAt(7, p.m_nOpTries, 5);
    intAt(8, p.m_nTrace, 0);
    intAt(9, p.m_nProbeLimit, 2);
    intAt(10, p.m_nLearnLimit, 1);
    intAt(11, p.m_nPersist, 500);
    intAt(12, p.m_nMinInlets, 1);
    intAt(13, p.m_nMaxInlets, 3);
    intAt(14, p.m_nMaxFed, 2);
    // Seeded from the current choice so that absent lines keep it; must run before the members are
    // reset below.
    int freeHp = p.m_nFreeHairpins == 0, predefined = p.m_nPredefinedPattern == 0, user = p.m_nUserPattern == 0;
    intAt(15, freeHp, 1);
    intAt(16, predefined, 1);
    intAt(17, user, 1);
    ruleAt(18, evaporator ? p.m_nPredecessorAdjacent : p.m_nSuccessorAdjacent);
    ruleAt(19, p.m_nInletExitApart);
    ruleAt(20, p.m_nSingleSided);
    ruleAt(21, p.m_nExitFront);
    ruleAt(22, evaporator ? p.m_nSuccessorAdjacent : p.m_nPredecessorAdjacent);

    p.m_nNoHairpins = p.m_nPredefinedPattern = p.m_nFreeHairpins = p.m_nUserPattern = 1;
    // Exactly one member ends at 0 even if several flags are set. Flags 1, 1, 0 at indexes 15 to
    // 17 choose the predefined pattern over free hairpins.
    if (user)
        p.m_nUserPattern = 0;
    else if (predefined)
        p.m_nPredefinedPattern = 0;
    else if (freeHp)
        p.m_nFreeHairpins = 0;
    else
        p.m_nNoHairpins = 0;
    return true;
}

}  // namespace korvex
