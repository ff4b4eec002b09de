// ALLPROPS: the output list of the string-driven call, parsed once per call and evaluated in
// the parse, bulk and phase passes (or once, for ONEPROP).
#include "call/allprops.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/textutil.h"
#include "core/units.h"
#include "core/unittables.h"

#include "call/allprops_text.h"
#include "call/propbycd.h"

namespace veltrix {

namespace {

// The parsed output list; it outlives a call so that the later passes reuse it. The phase
// marks and the number of outputs live in VXCALL.
struct AllpropsList {
    std::array<int, kVxMaxOut> number{};  // > 0 property, < 0 fluid-information key, 0 none
    std::array<int, kVxMaxOut> comp{};    // component index, 0 for none
    std::string rest;                     // what is left of the upper-cased list
    int lineUp = 0;                       // a per-component output was spread over more than one component
    int noState = 0;                      // the parse pass found no output that needs a state
};
AllpropsList ALLPROPSLIST;

}  // namespace

bool allpropsNoState() { return ALLPROPSLIST.noState != 0; }
int allpropsNumber(int i) { return ALLPROPSLIST.number[static_cast<std::size_t>(i)]; }
void resetAllpropsList() { ALLPROPSLIST = {}; }

namespace {

constexpr int kOutTextLen = 50;
constexpr int kPerComp = 420;    // numbers above stand for one value per component
constexpr int kTextFirst = 471;  // text outputs 471..509
constexpr int kTextLast = 509;

// The list upper-cased, without its trailing blanks (the blank padding means nothing here).
std::string upperList(std::string_view s) {
    std::string u(rtrim(s.substr(0, std::min(s.size(), kLongTextLen))));
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

// The next name of the list and what follows it. The separator is the first ",", else ";",
// else "|", else a blank; leading blanks of what is left are not a name of their own.
std::string nextName(std::string& rest) {
    const std::size_t lead = rest.find_first_not_of(' ');
    rest.erase(0, lead == std::string::npos ? rest.size() : lead);
    std::size_t sep = rest.find(',');
    if (sep == std::string::npos) sep = rest.find(';');
    if (sep == std::string::npos) sep = rest.find('|');
    if (sep == std::string::npos) sep = rest.find(' ');
    std::string name = rest.substr(0, sep);
    rest.erase(0, sep == std::string::npos ? rest.size() : sep + 1);
    return name;
}

// Reads an integer written between the parentheses; false when the text is not one.
bool readIndex(std::string_view t, int& value) {
    const std::size_t b = t.find_first_not_of(' ');
    if (b == std::string_view::npos) return false;
    const std::size_t e = t.find_last_not_of(' ');
    const std::string s(t.substr(b, e - b + 1));
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + s.size() || v > 1000000 || v < -1000000) return false;
    value = static_cast<int>(v);
    return true;
}

void setUnitText(std::string& place, std::string_view text) {
    place.assign(text.substr(0, std::min<std::size_t>(text.size(), kOutTextLen)));
    place.resize(kOutTextLen, ' ');
}

bool blankRest(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

int dimOf(int number) {
    const int a = std::abs(number);
    return a < kDimProps ? UNITTABLES.DIMCODES[a] : 0;
}

// One evaluation of a list: the per-call work of ALLPROPS.
struct Run {
    int iUnits, unitMode, pass, side, n;
    double t, d, q;  // q: the quality in the call's basis
    const double* zm;
    double* values;
    std::string* unitTexts;
    int* dimCodes;
    int& errcode;
    std::string& errmsg;
    int work = 0;
    std::string workmsg = blankText();
    std::array<int, kVxMaxOut> request{};
    bool stop = false;  // error 804 of a text output ends the call at once

    bool unitsOnly() const { return unitMode == 2; }
    bool twoPhaseState() const { return q >= 0 && q <= 1; }

    void setWork(int number, std::string_view text) {
        work = number;
        workmsg = fixlen(text);
    }

    // Evaluates place u (0-based) of the list in this pass; onlyOne: the list has one output.
    void place(int u, bool onlyOne) {
        AllpropsList& pl = ALLPROPSLIST;
        VxcallArea& vx = VXCALL;
        const int number = pl.number[u];
        const int mark = vx.phaseMark[u];
        const int a = std::abs(number);
        bool evaluated = false;
        if (side == 0)
            evaluated = mark == 0;
        else if (side == 1)
            evaluated = mark == 1 || (mark == 2 && !twoPhaseState());
        else
            evaluated = mark == 2 || (mark == 1 && !twoPhaseState());
        dimCodes[u] = dimOf(number);
        const bool kept = evaluated && (pass == 0 || (pass == 1 && number <= 0) || (pass >= 2 && number >= 0));
        request[u] = 0;
        if (unitsOnly()) {
            request[u] = pl.comp[u] * 10000 + number;
            message(u);
            return;
        }
        if (kept && number != 0) {
            request[u] = pl.comp[u] * 10000 + number;
            const bool flag = vx.twoPhase;
            if ((a == 9 || a == 10) && !(flag && twoPhaseState()) && isblank(workmsg))
                setWork(onlyOne ? kWarnSinglePhaseNoQuality : kErrNone,
                        "State is single phase, quality not calculated");
            if (flag && q > 0 && q < 1) {
                request[u] = 0;
                switch (a) {
                case 1: values[u] = t; break;
                case 2: values[u] = vx.pmix; break;
                case 3: values[u] = d; break;
                case 4: values[u] = SDIVFLAG(1.0, d); break;
                case 5: values[u] = vx.emix; break;
                case 6: values[u] = vx.hmix; break;
                case 7: values[u] = vx.smix; break;
                default: break;
                }
            }
            if (flag && twoPhaseState() && (a == 9 || a == 10)) {
                values[u] = a == 9 ? vx.qmole : vx.qmass;
                request[u] = 0;
            }
            if (flag && q > 0 && q < 1 && values[u] == kVxNotSet) {
                if (a == 8) {
                    int e = 0;
                    std::string m;
                    RECERR(kErrQualityBasis, 0, "", "", 0, 0, 0, e, m);
                    KEEPERR(errcode, e, errmsg, m);
                } else if ((a < 410 || a > 420) && a < kTextFirst) {
                    // (The state texts PHASE and the phase fluid strings hold in two phases too.)
                    int e = 0;
                    std::string m;
                    if (onlyOne)
                        RECERR(kErrTwoPhaseUndefined, 0, "error 810", "", 0, 0, 0, e, m);
                    else
                        RECERR(kWarnTwoPhaseUndefined, 0, "warning -810", "", 0, 0, 0, e, m);
                    setWork(e, m);
                }
            }
        }
        if (kept && a >= kTextFirst && a <= kTextLast) {
            request[u] = 0;
            values[u] = kVxTextOutput;
            const int k = (n == 1 || pl.comp[u] == 0) ? 1 : pl.comp[u];
            if (!textOutput(a, k, u)) return;
        }
        message(u);
    }

    // A text output of component k into place u; false after error 804, which ends the call.
    bool textOutput(int a, int k, int u) {
        VxcallArea& vx = VXCALL;
        if (a == 480) {
            const int i = componentFromDouble(t, n), j = componentFromDouble(d, n);
            if (i == 0 || j == 0) return fail804();
            std::string code, bnc, ref, model;
            std::array<std::string, 6> names;
            double prm[6] = {};
            GETKTV(i, j, code, prm, bnc, names, ref, model);
            std::copy(prm, prm + 6, values);
            setUnitText(unitTexts[u], code.substr(0, 3));
            return true;
        }
        if (k > n || k < 1) return fail804();
        bool isLong = false;
        const std::string text = fluidText(a, k, isLong);
        if (a == 475 || a == 489 || a == 490 || a >= 507) return true;  // the special outputs
        setUnitText(unitTexts[u], text);
        if (isLong) {
            vx.textValue = fixlen(text);
            vx.textMarker = u + 1;
            if (isblank(errmsg)) errmsg = fixlen(text);
        }
        return true;
    }

    bool fail804() {
        int e = 0;
        std::string m;
        RECERR(kErrComponentRange, 0, "", "", 0, 0, 0, e, m);
        setWork(e, m);
        stop = true;
        return false;
    }

    void message(int u) {
        if (work == 0) return;
        KEEPERR(errcode, work, errmsg, workmsg);
        if (errcode > 0 || (errcode < 0 && isblank(unitTexts[u]))) {
            int e = errcode;
            std::string m = errmsg;
            ERRTEXT(e, m);
            const std::size_t b = m.find(']');
            if (b != std::string::npos) setUnitText(unitTexts[u], TRIMLEFT(m.substr(b + 1)));
        }
    }
};

}  // namespace

void ALLPROPS(std::string_view list, int iUnits, int basis, int unitMode, double t, double d, const double* z,
              double* values, std::string* unitTexts, int* dimCodes, int& errcode, std::string& errmsg) {
    VxcallArea& vx = VXCALL;
    AllpropsList& pl = ALLPROPSLIST;
    clearErr(errcode, errmsg);
    vx.textMarker = 0;
    pl.noState = 0;
    const int n = MIXSEL.numcomp > 0 ? std::min(MIXSEL.numcomp, kMaxComp) : 1;
    std::array<double, kMaxComp + 1> zm{};
    if (basis > 0) {
        double wm = 0;
        MAS2MOL(z, zm.data(), wm);
    } else {
        std::copy(z + 1, z + 1 + n, zm.begin() + 1);
    }
    if (iUnits > 1) {
        std::string u;
        int e = 0;
        std::string m;
        t = CNVUNIT(t, -iUnits, 1, zm.data(), u, 0, e, m);
        d = CNVUNIT(d, -iUnits, 3, zm.data(), u, 0, e, m);
    }
    const int pass = vx.pass;
    const bool parse = pass == 0 || pass == 1;
    const int side = pass == 3 ? vx.phaseSide : 0;
    Run run{iUnits, unitMode, pass, side, n, t, d, vx.q, zm.data(), values, unitTexts, dimCodes, errcode, errmsg};

    pl.lineUp = 0;
    bool overflow = false;
    if (parse) {
        vx.nOut = 0;
        std::fill(dimCodes, dimCodes + kVxMaxOut, 0);
        std::fill(values, values + kVxMaxOut, kVxNotSet);
        pl.rest = upperList(list);
        int pending = 0;  // a component index waits for the next per-component output
        int u = 0;        // next place (0-based)
        while (u < kVxMaxOut) {
            if (blankRest(pl.rest)) break;
            std::string name = nextName(pl.rest);
            vx.phaseMark[static_cast<std::size_t>(u)] = 0;
            pl.comp[static_cast<std::size_t>(u)] = 0;
            bool noProperty = false;
            const std::size_t open = name.find('(');
            if (open != std::string::npos && open >= 1) {
                const std::size_t close = name.find(')', open);
                if (close != std::string::npos && close >= open + 2) {
                    const bool read = readIndex(std::string_view(name).substr(open + 1, close - open - 1), pending);
                    name.erase(open);
                    if (pending > kMaxSlot || pending < 0 || (!read && pending == 0)) {
                        int e = 0;
                        std::string m;
                        RECERR(kWarnComponentRange, 0, "", "", 0, 0, 0, e, m);
                        KEEPERR(errcode, e, errmsg, m);
                        pending = 0;
                        noProperty = true;
                    }
                }
            }
            int mark = 0;
            if (name.size() > 3) {
                const std::string_view tail = std::string_view(name).substr(name.size() - 3);
                if (tail == "LIQ")
                    mark = 1;
                else if (tail == "VAP")
                    mark = 2;
                if (mark != 0) name.erase(name.size() - 3);
            }
            int number = 0;
            int gerr = 0;
            std::string gmsg;
            if (!noProperty) {
                // Most names are property names: the list's own look-up first, GETENUM (with
                // its message) only for the others.
                int num = units::findEnum(units::propertyNames(), rtrim(name));
                if (num == units::kNotFound) GETENUM(2, name, num, gerr, gmsg);
                if (gerr == 0) {
                    number = num;
                } else {
                    GETENUM(3, name, num, gerr, gmsg);
                    if (gerr == 0) number = mark != 0 ? num : -num;
                }
            }
            if (noProperty) gerr = 0;
            const int a = std::abs(number);
            int comp = 0;
            if (a > kPerComp && a < 100000 && a != 475 && a != 489 && a != 490) {
                comp = pending;
                pending = 0;
            }
            // The phase text and the phase fluid strings describe the state, not a component.
            const bool perComp = a > kPerComp && a < 100000 && a != 475 && a != 489 && a != 490;
            const int span = (perComp && comp == 0) ? n : 1;
            if (span > 1 && mark == 0) pl.lineUp = 1;
            if (u + span > kVxMaxOut) overflow = true;
            const int last = std::min(u + span, kVxMaxOut);
            for (int p = u; p < last; ++p) {
                const auto sp = static_cast<std::size_t>(p);
                pl.number[sp] = number;
                pl.comp[sp] = span > 1 ? p - u + 1 : comp;
                vx.phaseMark[sp] = mark;
                setUnitText(unitTexts[p], name);
            }
            if (last < kVxMaxOut) vx.phaseMark[static_cast<std::size_t>(last)] = mark;
            if (gerr != 0) run.setWork(gerr, gmsg);
            for (int p = u; p < last && !run.stop; ++p) {
                const bool onlyOne = p == 0 && last == 1 && blankRest(pl.rest);
                run.place(p, onlyOne);
            }
            if (run.stop) break;
            u = last;
        }
        if (!run.stop) {
            if (u == kVxMaxOut && !blankRest(pl.rest)) overflow = true;
            vx.nOut = u;
        }
    } else {
        for (int p = 0; p < vx.nOut && !run.stop; ++p) run.place(p, vx.nOut == 1);
    }
    if (run.stop) {
        KEEPERR(errcode, run.work, errmsg, run.workmsg);
        vx.pass = 0;
        return;
    }

    // One evaluation of every requested place, in internal units.
    if (!run.unitsOnly() &&
        std::any_of(run.request.begin(), run.request.begin() + vx.nOut, [](int r) { return r != 0; })) {
        int e = 0;
        std::string m = blankText();
        PROPBYCD(vx.nOut, run.request.data(), 0, t, d, zm.data(), values, e, m);
        KEEPERR(errcode, e, errmsg, m);
    }

    bool needsState = false;
    const int sys = std::abs(iUnits);
    std::string cm, unit;  // kept across the places: CNVGAGE refills them in place
    for (int i = 0; i < vx.nOut; ++i) {
        const int number = pl.number[static_cast<std::size_t>(i)];
        const int a = std::abs(number);
        if (number > 0) needsState = true;
        if (a >= 470) continue;
        const bool requested = run.request[static_cast<std::size_t>(i)] != 0;
        if (!(requested || (vx.twoPhase && a < 240 && a != 18 && a != 19))) continue;
        const int flag = (i == 0 && unitMode != 0) ? 1 : (unitMode == -1 ? 0 : std::abs(unitMode));
        double converted = 0;
        int e = 0;
        CNVGAGE(sys, dimCodes[i], flag, pl.comp[static_cast<std::size_t>(i)], zm.data(), unitTexts[i], kOutTextLen,
                values[i], converted, unit, kOutTextLen, e, cm);
        values[i] = converted;
        setUnitText(unitTexts[i], unit);
    }

    pl.noState = (pass == 1 && needsState) ? 0 : 1;
    if (overflow) {
        int e = 0;
        std::string m;
        RECERR(kWarnTooManyInputs, 0, "", "", 0, 0, 0, e, m);
        run.setWork(e, m);
    } else if (pl.lineUp != 0) {
        int e = 0;
        std::string m;
        RECERR(kWarnOutputsMisaligned, 0, "", "", 0, 0, 0, e, m);
        run.setWork(e, m);
    }
    KEEPERR(errcode, run.work, errmsg, run.workmsg);
    vx.pass = 0;
}

}  // namespace veltrix
