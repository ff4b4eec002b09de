// Special outputs: output strings answered by a text instead of values (the phase of the
// state, the fluid string of one phase), and the component texts they are made of.
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "veltrix.h"
#include "vxphase.h"
#include "vxtypes.h"

#include "core/clocale.h"
#include "core/fldinfo.h"
#include "core/libstate.h"
#include "core/vxcall.h"

#include "call/calltext.h"
#include "call/extras.h"

namespace veltrix {

namespace {

constexpr std::size_t kNameLen = 80;  // a component's name in the fluid string
constexpr std::size_t kWordEnd = 15;  // blanks that end a text of the fluid string

// A fraction in fixed point, 16 columns with 9 decimals, without its leading blanks; a value
// too wide for the columns fills them with asterisks.
std::string fractionText(double w) {
    char buf[64];
    const int n = snprintfC(buf, sizeof buf, "%16.9f", w);
    std::string s = (n < 0 || n > 16) ? std::string(16, '*') : std::string(buf);
    const std::size_t b = s.find_first_not_of(' ');
    return fixlen(b == std::string::npos ? "" : s.substr(b), 16);
}

// The name under which component j was loaded, without folder and without ".FLD".
std::string componentName(int j) {
    std::string shortName, longName, cas;
    CMPTEXTS(-j, shortName, longName, cas);
    if (const std::size_t p = longName.find(".FLD    "); p != std::string::npos)
        longName = fixlen(longName.substr(0, p), kNameLen);
    return longName;
}

// The fluid string of one side (kphLiquid, kphVapour) into hUnits; false when it does not fit.
bool fluidString(int side, int iMass, const double* x, const double* y, std::string& hUnits, std::string& errmsg) {
    const int nc = std::min(MIXSEL.numcomp, kMaxComp);
    std::array<double, kMaxComp + 1> w{};
    if (iMass == 1) {
        double wmix = 0;
        MOL2MAS(side == kphLiquid ? x : y, w.data(), wmix);
    } else {
        const double* src = side == kphLiquid ? x : y;
        for (int j = 1; j <= nc; ++j) w[j] = src[j];
    }
    // errmsg carries the fractions while the names are joined; it is no message.
    std::string names = blankText();
    errmsg = blankText();
    for (int j = 1; j <= nc; ++j) {
        const std::string name = componentName(j);
        const std::string frac = fractionText(w[j]);
        if (j == 1) {
            names = fixlen(name);
            errmsg = fixlen(frac);
            continue;
        }
        const std::size_t ln = blankRun(names, kWordEnd), lf = blankRun(errmsg, kWordEnd);
        if (ln == std::string::npos || lf == std::string::npos) return false;
        names = fixlen(names.substr(0, ln) + ";" + name);
        errmsg = fixlen(errmsg.substr(0, lf) + ";" + frac);
    }
    hUnits = fixlen(std::string(upToRun(names, kWordEnd)) + "|" + errmsg);
    if (iMass == 1) hUnits = fixlen(std::string(upToRun(hUnits, kWordEnd)) + " mass");
    return true;
}

}  // namespace

std::string phaseText(double q) {
    const char* t = nullptr;
    if (q > 0 && q < 1)
        t = "Two-phase";
    else if (q > 1 && q < 100)
        t = "Superheated gas";
    else if (q > -100 && q < 0)
        t = "Subcooled liquid";
    else if (q == 0)
        t = "Saturated liquid";
    else if (q == 1)
        t = "Saturated vapor";
    else if (q == kQualNone)
        t = "Supercritical";
    else if (q == kQualVapour)
        t = "Superheated gas";
    else if (q == kQualLiquid)
        t = "Subcooled liquid";
    else if (q == kQualSaturated)
        t = "Saturated";
    else if (q == kQualSupercritical)
        t = "Supercritical";
    else if (q == kQualMetastable)
        t = "Metastable";
    if (t) return fixlen(t);
    // The integer part is range-checked before the conversion: 9 columns or asterisks.
    char num[16] = "*********";
    const double tq = std::trunc(q);
    if (std::isfinite(tq) && tq >= -99999999.0 && tq <= 999999999.0)
        snprintfC(num, sizeof num, "%9ld", static_cast<long>(tq));
    return fixlen(std::string("Error code missing: ") + num);
}

void specialOutputs(int iMass, const double* x, const double* y, double q, double* Output, std::string& hUnits,
                    int& errcode, std::string& errmsg) {
    VxcallArea& v = VXCALL;
    errcode = 0;
    const std::string_view h = v.hout;
    const std::size_t end = blankRun(h, 2);
    if (end == std::string::npos || end < 4) return;
    if (sameText(h, "PHASE")) {
        hUnits = phaseText(q);
    } else if (sameText(h, "LIQUIDFLUIDSTRING") || sameText(h, "VAPORFLUIDSTRING")) {
        if (!fluidString(h[0] == 'L' ? kphLiquid : kphVapour, iMass, x, y, hUnits, errmsg)) {
            v.status = kVxInvalid;
            return;
        }
    } else {
        return;
    }
    Output[0] = kVxTextOutput;
    v.status = kVxFinished;
}

void CMPTEXTS(int i, std::string& shortName, std::string& longName, std::string& cas) {
    shortName = "not defined ";
    cas = "not defined ";
    longName = fixlen("not defined", kNameLen);
    if (i >= -kMaxSlot && i <= kMaxSlot) {
        const int k = i < 0 ? -i : i;
        const FldinfoArea& f = FLDINFO;
        shortName = fixlen(f.hname[k], 12);
        cas = fixlen(f.hcas[k], 12);
        longName = fixlen(f.hfullname[k], kNameLen);
        if (i < 0) {
            std::string name = fixlen(f.hinpnme[k], kNameLen);
            std::size_t p = name.rfind('\\');
            if (p == std::string::npos) p = name.rfind('/');
            if (p == std::string::npos) p = name.rfind(':');
            if (p != std::string::npos) name = fixlen(name.substr(p + 1), kNameLen);
            longName = name;
        }
    }
    if (i >= 1001 && i <= 1000 + kMaxSlot) shortName = fixlen(FLDINFO.hhash[i - 1000], 12);
}

}  // namespace veltrix
