// One pair's mixing rule set by hand, and the queries of pairs and model definitions.
#include <algorithm>
#include <array>
#include <string>

#include "core/bncpairs.h"
#include "core/cubick.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/inputcheck.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/refstate.h"

#include "setup/hmxsetup.h"

namespace veltrix {

namespace {

// Cubic mixtures keep their pair parameters in CUBICK, so SETKTV and GETKTV branch on this before
// touching BNCPAIRS.
bool prMixture() { return MIXSEL.kfammix == kFamPR || MIXSEL.kfammix == kFamPR3; }

// A short name up to its first two blanks.
std::string shortName(int i) {
    const std::string& s = FLDINFO.hname[static_cast<std::size_t>(i)];
    // Single blanks stay in the name; without a double blank the whole string is returned.
    return s.substr(0, std::min(s.find("  "), s.size()));
}

// Rule number that a model code's leading letters give, as the binary-parameter file reads it.
int ruleOf(const std::string& code) {
    // Matching is case-sensitive and 0 means no rule: "KW0" gives 3000, "kw0" gives 0, which
    // SETKTV refuses.
    const std::string two = code.substr(0, 2);
    if (two == "KW" || two == "GG") return 3000;
    if (two == "XR") return 4000;
    if (code[0] == 'B') return 5000;
    if (two == "LJ") return 1000;
    if (two == "TR") return 3;
    if (two == "i=") return 2;
    return 0;
}

// The pair takes the departure model of the definition with code (none when no definition
// has it); its parameters stay as set.
void newModel(int a, int b, const std::string& code) {
    // Expects code padded to three characters, since the definitions are cut to that length before
    // comparing. The order flag iorder is not touched.
    BncpairsArea& bp = BNCPAIRS;
    bp.hmodel[a][b] = fixlen(code);
    bp.irule[a][b] = bp.idepr[a][b] = ruleOf(code);
    bp.idepmod[a][b] = 0;
    bp.n1[a][b] = bp.n2[a][b] = bp.n3[a][b] = 0;
    TermTable& term = termFor(a, b);
    term = TermTable{};
    const int nm = std::clamp(bp.nmxm, 0, kMaxMxm);
    for (int m = 1; m <= nm; ++m) {
        const MxmModel& d = bp.mxm[static_cast<std::size_t>(m)];
        if (fixlen(d.hcode, 3) != code) continue;
        bp.idepmod[a][b] = m;
        bp.n1[a][b] = d.n1;
        bp.n2[a][b] = d.n2;
        bp.n3[a][b] = d.n3;
        const int rows = std::min(d.n1 + d.n2 + d.n3, kTermRows);
        for (int row = 1; row <= rows; ++row) term[row] = d.term[row];
        break;
    }
}

// Returns a pointer into the BNCPAIRS table, not a copy, so it is meant for use before the table
// is loaded again; null when no definition has the code.
const MxmModel* definition(const std::string& code) {
    const BncpairsArea& bp = BNCPAIRS;
    const int nm = std::clamp(bp.nmxm, 0, kMaxMxm);
    for (int m = 1; m <= nm; ++m)
        if (fixlen(bp.mxm[static_cast<std::size_t>(m)].hcode, 3) == code) return &bp.mxm[static_cast<std::size_t>(m)];
    return nullptr;
}

void notFound(std::string_view routine) {
    // GETKTV and GETFIJ have no error arguments, so code and text go to locals here, and their
    // callers see only outputs that were not filled.
    int e = 0;
    std::string m;
    RECERR(kErrNoMixingRule, 0, routine, "", 0, 0, 0, e, m);
}

}  // namespace

void SETKTV(int comp1, int comp2, std::string_view paircode, const double* params, std::string_view bncfile,
            int& errcode, std::string& errmsg) {
    (void)bncfile;
    clearErr(errcode, errmsg);
    newGeneration();  // new pair parameters: nothing computed with the old ones stands
    // The tables are indexed with the smaller number first; comp1 and comp2 are kept as given
    // because their order carries meaning below.
    const int a = std::min(comp1, comp2), b = std::max(comp1, comp2);
    const int n = ncomp();
    if (refuseWithoutSystem("SETKTV", errcode, errmsg)) return;
    if (n < 2) {
        RECERR(kErrPureFluidInUse, 0, "SETKTV", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    if (a == b || a < 1 || b > n) {
        RECERR(kErrKtvPair, 0, "SETKTV", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    const std::string code = fixlen(paircode.substr(0, paircode.find('\0')), 3);
    // A pair parameter that is not a number would make every later state of the mixture wrong.
    if (code != "RST" && code != "rst" && refuseValues("SETKTV", "params", params, 0, 6, errcode, errmsg)) return;
    // A code of no mixing rule would only fail at the mixture's every later state (301 there).
    if (!prMixture() && code != "RST" && code != "rst" && ruleOf(code) == 0) {
        RECERR(kErrNoMixingRule, 0, "SETKTV", code, 0, 0, 0, errcode, errmsg);
        return;
    }
    CLRSTATE(0);
    if (prMixture()) {
        MODFAM(code);
        CubickArea& c = CUBICK;
        c.pairset = true;
        // params counts from 0, the tables from 1. The working copy follows only when the k_ij
        // switch is 0; otherwise the new values rest in fprkij alone.
        for (int m = 1; m <= 6; ++m) {
            c.fprkij[m][comp1][comp2] = c.fprkij[m][comp2][comp1] = params[m - 1];
            if (LIBFLAGS.ikijzero == 0) c.kij[m][comp1][comp2] = c.kij[m][comp2][comp1] = params[m - 1];
        }
        return;
    }
    REFSTATE.mixflaglast = 0;
    BncpairsArea& bp = BNCPAIRS;
    // A reset rebuilds every pair, not just this one. Entry 0 still holds the file name, while a
    // pair's own entry may say that it was estimated.
    if (code == "RST" || code == "rst") {
        SETHMX(bp.hpairsrc[0], errcode, errmsg);
        return;
    }
    const int order = bp.iorder[a][b];
    // The fluids must be named in the order the parameters are defined in. With iorder[1][2] = 1
    // the call has to be (2, 1); PAIRORDER returns 1 for the order accepted here.
    if ((order == 1 && comp1 < comp2) || (order == 0 && comp1 > comp2)) {
        RECERR(kErrKtvOrder, 0, "SETKTV", "", 0, 0, 0, errcode, errmsg);
        return;
    }
    Six& P = bp.p[a][b];
    Six& R = bp.r[a][b];
    // All six parameters are replaced, and R is reset so that no factor from an earlier reversed
    // pair remains.
    for (int m = 1; m <= 6; ++m) {
        P[m] = params[m - 1];
        R[m] = m <= 4 ? 1 : 0;
    }
    // For a reversed pair the asymmetric factors belong in R: params[0] = 0.98 ends as R[1] = 0.98
    // and P[1] = 1. GETKTV undoes this when reading.
    if (comp1 > comp2) {
        for (int m : {1, 3}) {
            R[m] = P[m];
            P[m] = 1;
        }
    }
    bp.hpairref[static_cast<std::size_t>(pairNumber(a, b, n))] = fixlen(
        "The binary parameter(s) for (" + shortName(a) + "+" + shortName(b) +
        ") have been modified from their original values.");
    // With an unchanged code the pair keeps its rule and terms, and only the parameters differ.
    if (fixlen(bp.hmodel[a][b], 3) != code) newModel(a, b, code);
    // Has to come last: the squares, cross terms and departure slots depend on both the parameters
    // and the model set above.
    PAIRCONST();
}

void GETKTV(int comp1, int comp2, std::string& paircode, double* params, std::string& bncfile,
            std::array<std::string, 6>& paramnames, std::string& reftext, std::string& modeltext) {
    paramnames.fill(std::string(8, ' '));
    const BncpairsArea& bp = BNCPAIRS;
    if (prMixture()) {
        paircode = fixlen(MIXSEL.heos, 3);
        const bool inRange = comp1 >= 1 && comp1 <= kMaxComp && comp2 >= 1 && comp2 <= kMaxComp;
        // The range is that of the table, not of the loaded components; outside it the parameters
        // come back as 0.
        for (int m = 1; m <= 6; ++m) params[m - 1] = inRange ? CUBICK.fprkij[m][comp1][comp2] : 0;
        bncfile = fixlen(bp.hpairsrc[0]);
        paramnames[0] = fixlen("kij", 8);
        reftext = blankText();
        modeltext = blankText();
        return;
    }
    static constexpr double kTrivial[6] = {1, 1, 1, 1, 0, 0};
    // Written first so that params holds neutral values on the early returns below.
    std::copy(kTrivial, kTrivial + 6, params);
    const int a = std::min(comp1, comp2), b = std::max(comp1, comp2);
    const int n = ncomp();
    if (a < 1 || b > n) {
        notFound("GETKTV");
        return;
    }
    reftext = fixlen("trivial case-identical components");
    // Entry 0 serves identical components and holds the name of the pair file.
    const std::size_t pair = a < b ? static_cast<std::size_t>(pairNumber(a, b, n)) : 0;
    if (a < b) reftext = fixlen(bp.hpairref[pair].substr(0, 251));
    paircode = fixlen(bp.hmodel[a][b].substr(0, 3), 3);
    bncfile = fixlen(bp.hpairsrc[pair]);
    const int dm = bp.idepmod[a][b];
    // Without a definition the parameter names stay blank and params stays neutral, whatever the
    // pair's own values are.
    if (dm < 1 || dm > std::min(bp.nmxm, kMaxMxm)) {
        notFound("GETKTV");
        return;
    }
    const MxmModel& d = bp.mxm[static_cast<std::size_t>(dm)];
    modeltext = fixlen(fixlen(d.htext, 254));
    for (int m = 1; m <= 6; ++m) {
        paramnames[static_cast<std::size_t>(m - 1)] = fixlen(d.hpname[static_cast<std::size_t>(m)], 8);
        params[m - 1] = bp.p[a][b][m];
    }
    const int rule = bp.irule[a][b];
    // Brings the factors moved to R back to their places, so the caller sees the values in the
    // order of the record.
    if ((rule == 3000 || rule == 4000 || rule == 5000) && bp.iorder[a][b] == 1) {
        params[0] = bp.r[a][b][1];
        params[2] = bp.r[a][b][3];
    }
}

void GETFIJ(std::string_view modelcode, double* params, std::array<std::string, 6>& paramnames,
            std::string& modeltext) {
    // Gives the default parameters of the definition itself, independent of any loaded pair.
    const MxmModel* d = definition(fixlen(modelcode.substr(0, modelcode.find('\0')), 3));
    if (d == nullptr) {
        notFound("GETFIJ");
        return;
    }
    modeltext = fixlen(d->htext);
    for (int m = 1; m <= 6; ++m) {
        paramnames[static_cast<std::size_t>(m - 1)] = fixlen(d->hpname[static_cast<std::size_t>(m)], 8);
        params[m - 1] = d->pdef[m];
    }
}

void PAIRORDER(int comp1, int comp2, std::string& hash1, std::string& hash2, int& order, int& errcode,
               std::string& errmsg) {
    clearErr(errcode, errmsg);
    // This value stands when both numbers name the same component.
    order = 1;
    auto hash = [](int i) {
        return i >= 1 && i <= kMaxComp ? fixlen(FLDINFO.hhash[static_cast<std::size_t>(i)], 10) : blankText(10);
    };
    // Filled before the range checks, so a refused component still gets a blank hash rather than
    // old text.
    hash1 = hash(comp1);
    hash2 = hash(comp2);
    if (refuseComponent("PAIRORDER", comp1, errcode, errmsg) || refuseComponent("PAIRORDER", comp2, errcode, errmsg)) {
        order = static_cast<int>(units::kNotSet);
        return;
    }
    // iorder exists for the smaller number first, so a call in that order returns its complement:
    // iorder 0 gives 1 for (1, 2) and 0 for (2, 1).
    const BncpairsArea& bp = BNCPAIRS;
    if (comp1 > comp2)
        order = bp.iorder[comp2][comp1];
    else if (comp1 < comp2)
        order = 1 - bp.iorder[comp1][comp2];
}

}  // namespace veltrix
