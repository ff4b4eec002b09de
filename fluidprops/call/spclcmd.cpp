// Special commands: words in the input and output strings of the string-driven call that ask
// for a library action (folder, switches, spline nodes, reference state, spline fit, model
// limits) or for units and the version, instead of a state.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "veltrix.h"
#include "vxtypes.h"

#include "core/guarded.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/predefmix.h"
#include "core/refstate.h"
#include "core/splnstate.h"
#include "core/unittables.h"
#include "core/vxcall.h"

#include "fluidfile/fldsearch.h"

#include "limits/ranges.h"

#include "call/calltext.h"
#include "call/extras.h"
#include "call/spclparts.h"

namespace veltrix {

namespace {

constexpr int kPresetOutputs = 20;  // outputs every stage sets to "not set"
constexpr double kMaxMixRefMode = 2;

// Length of a command word: the text before its first run of four blanks, -1 without one.
int wordLength(std::string_view s) {
    const std::size_t p = blankRun(s, 4);
    return p == std::string_view::npos ? -1 : static_cast<int>(p);
}

// A fluid string counts as blank up to its first NUL, as the fluid-string reader takes it.
bool isBlankText(std::string_view s) { return isblank(s.substr(0, s.find('\0'))); }

// Stage 1, input-string commands; true when one was carried out.
bool inputCommand(std::string_view hFld, int L, double* Output, int& iUnit, int& errcode, std::string& errmsg) {
    VxcallArea& v = VXCALL;
    if (L == 4 || L == 5) {
        if (sameText(v.hin, "PATH")) {
            setPathText(hFld);
            newGeneration();  // the previous call's state came from the files of the old folder
            v.status = kVxFinished;
            return true;
        }
        if (sameText(v.hin, "FLAGS")) {
            // The status still holds iFlag: the value to set, -999 to ask only.
            int result = 0;
            FLAGS(v.hout, v.status, result, errcode, errmsg);
            iUnit = result;
            Output[0] = result;
            v.status = isBlankText(hFld) ? kVxFinished : kVxFlagsFluid;
            return true;
        }
    } else if (L == 11 && sameText(v.hin, "SPLINENODES")) {
        const SplndataArea& s = SPLNDATA;
        const int n = v.status, nnodes = std::clamp(s.nnodes, 0, kSplnRows);
        iUnit = nnodes;
        if (n >= 1 && n <= nnodes) {
            const int nc = ncomp();
            const auto& row = s.node[n];
            Output[0] = SEXP100(row[0]);
            for (int k = 1; k <= 3; ++k) Output[k] = SEXP100(row[nc + k]);
            for (int j = 1; j <= nc; ++j) Output[3 + j] = SEXP100(row[j]);
        }
        v.status = kVxFinished;
        return true;
    }
    return false;
}

// Stage 1, output-string commands.
void outputCommand(std::string_view hFld, int iUnits, double a, double b, double* Output, std::string& hUnits,
                   int& iUnit, std::string* unitTexts, int& errcode, std::string& errmsg) {
    VxcallArea& v = VXCALL;
    v.status = kVxGoOn;
    const std::size_t end = blankRun(v.hout, 4);
    if (end == std::string::npos || end < 4) return;
    if (sameText(v.hout, "DLL#")) {
        int version = 0;
        std::string text;
        SETUP(-1, {}, "", "DEF", version, text);
        iUnit = version;
        hUnits = fixlen(text);
        errcode = 0;
        Output[0] = kVxTextOutput;
        v.status = kVxFinished;
        return;
    }
    if (v.hout.compare(0, 4, "UNIT") == 0)
        unitCommand(hFld, iUnits, a, b, Output, hUnits, iUnit, unitTexts, errcode, errmsg);
}

// The mixture-reference mode of SETREF's first value: 1 or 2, anything else 2.
int mixRefMode(double a) {
    if (!std::isfinite(a) || std::fabs(a) > kMaxMixRefMode + 1) return 2;
    const int m = static_cast<int>(a);
    return m == 1 || m == 2 ? m : 2;
}

// SETREF: the stored code, optionally the values h0;s0;T0;P0 behind it, then the reference
// state itself. False when the values cannot be read.
bool setReference(double a, int& errcode, std::string& errmsg) {
    VxcallArea& v = VXCALL;
    StrpathArea& sp = STRPATH;
    LIBFLAGS.imixref = mixRefMode(a);
    sp.hrefcode = v.hout.substr(0, 3);
    if (const std::size_t p = v.hout.find(';'); p != std::string::npos) {
        std::string vals = v.hout.substr(p + 1);
        std::replace(vals.begin(), vals.end(), ',', '.');
        std::replace(vals.begin(), vals.end(), ';', ',');
        std::vector<std::optional<double>> items;
        const bool ok = readNumberList(vals, false, 4, items);
        if (!ok || items.size() < 4 || std::any_of(items.begin(), items.end(), [](const auto& i) { return !i; }))
            return false;
        sp.h0 = *items[0];
        sp.s0 = *items[1];
        sp.t0 = *items[2];
        sp.p0 = *items[3];
    }
    sp.remembered = blankText(kLongTextLen);  // the next call loads the fluids again
    SETREF(sp.hrefcode, LIBFLAGS.imixref, v.z.data(), sp.h0, sp.s0, sp.t0, sp.p0, errcode, errmsg);
    return true;
}

// EOSMAX: one limit of the equation of state in the caller's units.
void eosMax(int iUnits, double* Output, int& errcode, std::string& errmsg) {
    VxcallArea& v = VXCALL;
    double tmin = 0;
    MODLIMS("EOS", v.z.data(), tmin, v.t, v.d, v.p);
    int kind = 0;
    double value = 0;
    if (sameText(v.hout, "T"))
        kind = 1, value = v.t;
    else if (sameText(v.hout, "P"))
        kind = 2, value = v.p;
    else if (sameText(v.hout, "D"))
        kind = 3, value = v.d;
    if (kind == 0) return;
    std::string unit;
    Output[0] = CNVUNIT(value, iUnits, kind, v.z.data(), unit, 0, errcode, errmsg);
}

// Stage 2: commands after the load, else the parse pass of the output list.
void stageTwo(int iUnits, int L, double a, double* Output, std::string& hUnits, int& iUnit, std::string* unitTexts,
              int& errcode, std::string& errmsg) {
    VxcallArea& v = VXCALL;
    v.status = kVxGoOn;
    if (L == 6 && sameText(v.hin, "SETREF")) {
        v.status = setReference(a, errcode, errmsg) ? kVxFinished : kVxInvalid;
        return;
    }
    if (L == 6 && sameText(v.hin, "EOSMAX")) {
        eosMax(iUnits, Output, errcode, errmsg);
        v.status = kVxEosMax;  // always the warning: the three maxima are not one state
        return;
    }
    if (L == 7 && sameText(v.hin, "SATSPLN")) {
        SATSPLN(v.z.data(), errcode, errmsg);
        v.status = kVxFinished;
        return;
    }
    if (L == 9 && sameText(v.hin, "SETREFOFF")) {
        StrpathArea& sp = STRPATH;
        LIBFLAGS.imixref = 0;
        sp.remembered = blankText(kLongTextLen);
        sp.hrefcode = "DEF";
        SETREF("DEF", 2, v.z.data(), 0, 0, 0, 0, errcode, errmsg);
        v.status = kVxFinished;
        return;
    }
    // An ordinary list: parse it once; a list of fluid constants needs no flash.
    std::array<int, kVxMaxOut> dims{};
    bool noState = false;
    v.pass = 1;
    listPass(v.hout, -iUnits, -1, v.t, v.d, Output, unitTexts, dims.data(), errcode, errmsg, noState);
    hUnits = fixlen(std::string_view(unitTexts[0]).substr(0, 50));
    iUnit = dims[0];
    if (v.textMarker == 1) hUnits = fixlen(v.textValue);
    if (noState) v.status = kVxFinished;
}

}  // namespace

void setPathText(std::string_view dir) {
    std::string h = fixlen(dir);
    if (const std::size_t p = h.find('\0'); p != std::string::npos)
        std::fill(h.begin() + static_cast<std::ptrdiff_t>(p), h.end(), ' ');
    FLDPATH.hpath = h;
}

void SPCLCMD(std::string_view hFld, int iUnits, int mode, double a, double b, double* Output, std::string& hUnits,
             int& iUnit, std::string* unitTexts, int& errcode, std::string& errmsg) {
    VxcallArea& v = VXCALL;
    errcode = 0;
    iUnit = 0;
    errmsg = blankText();
    hUnits = blankText();
    std::fill(Output, Output + kPresetOutputs, kVxNotSet);
    if (v.hin.size() < kTextLen) v.hin.resize(kTextLen, ' ');
    if (v.hout.size() < kTextLen) v.hout.resize(kTextLen, ' ');
    const int L = wordLength(v.hin);
    if (UNITTABLES.DIMCODES[1] == 0) UNITINI();

    if (mode == 2) {
        stageTwo(iUnits, L, a, Output, hUnits, iUnit, unitTexts, errcode, errmsg);
        return;
    }
    if (inputCommand(hFld, L, Output, iUnit, errcode, errmsg)) return;
    outputCommand(hFld, iUnits, a, b, Output, hUnits, iUnit, unitTexts, errcode, errmsg);
}

}  // namespace veltrix
