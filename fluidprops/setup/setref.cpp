// Reference state: per component a reference point and the enthalpy and entropy wanted there,
// turned into the offsets that the ideal-gas part subtracts. With the target values standing
// in the offsets the property routines give h = H - target; storing that h as the offset then
// makes them return the target at the point.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/composition.h"
#include "core/cp0coef.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/fldinfo.h"
#include "core/libflags.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/refstate.h"
#include "core/textutil.h"

#include "eos/aga8.h"
#include "eos/tdprops.h"

#include "limits/ranges.h"

#include "saturation/saturation.h"

#include "flash/tpflsh.h"

namespace veltrix {

namespace {

constexpr double kSame = 1e-10;
constexpr double kPatm = 101.325;  // kPa, the normal boiling point's pressure
constexpr double kIirT = 273.15, kAshT = 233.15;
constexpr double kOtherT = 298.15;      // K, point of a code without a saturation condition
constexpr double kOtherP = 1;           // kPa
constexpr double kD0 = 0.001;           // mol/L
constexpr double kLiquidBelow = -1.99;  // P0 from here to 0: saturated liquid; below: vapour

using Comp = std::array<double, kMaxComp + 1>;

std::string code3(std::string_view s) { return fixlen(TRIMUP(s), 3); }
bool startsOT(std::string_view c) { return c.substr(0, 2) == "OT"; }
bool isSatCode(std::string_view c) { return c == "IIR" || c == "ASH" || c == "NBP"; }
std::string defaultCode(int i) { return code3(FLDINFO.hrefdef[i]); }

// One call: the code and values it works with and the warnings that it merges at its end.
struct Call {
    std::string code;
    int mixflag = 1;
    const double* xref = nullptr;
    double h0 = 0, s0 = 0, t0 = 0, p0 = 0;
    int warn = 0;
    std::string warnText = blankText();
    void keepWarn(int e, std::string m) { KEEPERR(warn, e, warnText, m); }
    double x(int i) const { return xref ? xref[i] : 0.0; }
};

bool sameOtValues(const Call& c) {
    const RefstateArea& r = REFSTATE;
    if (!startsOT(c.code)) return true;
    return std::fabs(c.h0 - r.h0last) <= kSame && std::fabs(c.s0 - r.s0last) <= kSame &&
           std::fabs(c.t0 - r.t0last) <= kSame && std::fabs(c.p0 - r.p0last) <= kSame;
}

bool sameComposition(const Call& c) {
    for (int i = 1; i <= ncomp(); ++i)
        if (std::fabs(c.x(i) - REFSTATE.xreflast[i]) > kSame) return false;
    return true;
}

// The reference point (T0, P0, D0) and the targets of component i under the code cc.
void setTargets(int i, const std::string& cc, const Call& c) {
    RefstateArea& r = REFSTATE;
    r.hrefcode[i] = cc;
    r.dref[i] = kD0;
    double t = kOtherT, p = kOtherP, h = 0, s = 0;
    if (cc == "IIR") {
        const double m = FLUIDK.wmas[i];
        t = kIirT;
        p = -1;
        h = 200 * m;  // 200 J/g and 1 J/(g K)
        s = m;
    } else if (cc == "ASH") {
        t = kAshT;
        p = -1;
    } else if (cc == "NBP") {
        t = FLUIDK.tnbp[i];
        p = -1;
    } else if (startsOT(cc)) {
        if (startsOT(c.code)) {
            t = c.t0, p = c.p0, h = c.h0, s = c.s0;
        } else {
            const std::array<double, 4>& v = FLDINFO.refvals[i];
            t = v[0], p = v[1], h = v[2], s = v[3];
        }
    }
    r.tref[i] = t;
    r.pref[i] = p;
    r.hoff[i] = h;
    r.soff[i] = s;
}

// Warnings 22-26 when the equation of component i cannot reach the reference point of cc.
int rangeWarning(int i, const std::string& cc, int& e, std::string& m) {
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    {
        ErrQuiet quiet;
        int ie = 0;
        std::string im;
        CMPRANGE("EOS", i, 300, 0, 0, tmin, tmax, dmax, pmax, ie, im);
    }
    const double tc = FLUIDK.tcrit[i];
    int n = 0;
    double v1 = 0, v2 = 0;
    if (cc == "IIR") {
        if (tmin > kIirT)
            n = kWarnRefIirTmin, v1 = tmin;
        else if (tc < kIirT + 1)
            n = kWarnRefIirTcrit, v1 = tc;
    } else if (cc == "ASH") {
        if (tmin > kAshT)
            n = kWarnRefAshTmin, v1 = tmin;
        else if (tc < kAshT + 1)
            n = kWarnRefAshTcrit, v1 = tc;
    } else if (cc == "NBP") {
        if (tmin > FLUIDK.tnbp[i]) n = kWarnRefNbpTmin, v1 = tmin, v2 = FLUIDK.tnbp[i];
    }
    if (n != 0) RECERR(n, i, defaultCode(i), "", v1, v2, 0, e, m);
    return n;
}

void componentTargets(Call& c) {
    const bool direct = isSatCode(c.code) || startsOT(c.code);
    if (!direct) {
        c.mixflag = 1;
        if (c.code != "DEF") {
            int e = 0;
            std::string m;
            RECERR(kWarnRefNotFound, 0, "SETREF", "", 0, 0, 0, e, m);
            c.keepWarn(e, m);
        }
    }
    bool fellBack = false;
    for (int i = 1; i <= ncomp(); ++i) {
        const std::string def = defaultCode(i);
        std::string cc = direct ? c.code : def;
        if (fellBack && cc != def) {
            cc = def;
            c.mixflag = 1;
        }
        setTargets(i, cc, c);
        int e = 0;
        std::string m;
        if (rangeWarning(i, cc, e, m) == 0) continue;
        c.keepWarn(e, m);
        fellBack = true;
        if (cc == def) continue;
        cc = def;
        c.mixflag = 1;
        setTargets(i, cc, c);
        if (rangeWarning(i, cc, e, m) != 0) c.keepWarn(e, m);
    }
}

// Error 119 for component icomp (0: the mixture point) with the failing routine's message.
void convergenceFailure(int icomp, int e, std::string m, int& errcode, std::string& errmsg) {
    if (e > 0 && isblank(m)) ERRTEXT(e, m);
    int ie = 0;
    std::string im;
    RECERR(kErrRefStateNoConvergence, icomp, rtrim(m), "", 0, 0, 0, ie, im);
    KEEPERR(errcode, ie, errmsg, im);
}

// Density at the reference point of component i (T may move to the boiling point); e, m the
// result of the routine that gave it.
double pointDensity(int i, double traw, double& t, int& e, std::string& m) {
    RefstateArea& r = REFSTATE;
    const std::string& cc = r.hrefcode[i];
    const double p0 = r.pref[i];
    Comp z{}, x{}, y{};
    z[static_cast<std::size_t>(i)] = 1;
    double p = 0, dl = 0, dv = 0, d = 0;
    ErrQuiet quiet;
    if (cc == "NBP" || traw == -1) {
        double tb = 0;
        SATP(kPatm, z.data(), kphLiquid, tb, dl, dv, x.data(), y.data(), e, m);
        if (!noAnswer(e) && tb > 0) t = tb;
        return dl;
    }
    if (p0 < 0) {
        const int kph = p0 >= kLiquidBelow ? kphLiquid : kphVapour;
        SATT(t, z.data(), kph, p, dl, dv, x.data(), y.data(), e, m);
        return kph == kphLiquid ? dl : dv;
    }
    if (cc == "OT0") return p0 / (FLUIDK.reos[i] * t);
    if (startsOT(cc)) {
        double q = 0, u = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
        TPFLSH(t, p0, z.data(), d, dl, dv, x.data(), y.data(), q, u, h, s, cv, cp, w, e, m);
        return d;
    }
    return r.dref[i];
}

void componentOffsets(int& errcode, std::string& errmsg) {
    RefstateArea& r = REFSTATE;
    for (int i = 1; i <= ncomp(); ++i) {
        const double traw = r.tref[i];
        double t = traw > 0 ? traw : 300;
        int e = 0;
        std::string m = blankText();
        double d = pointDensity(i, traw, t, e, m);
        r.tref[i] = t;
        if (noAnswer(e) || !(d > 0)) {
            // The offsets still come from a gas point, so the properties stay finite.
            d = kD0;
            convergenceFailure(i, noAnswer(e) ? e : 0, m, errcode, errmsg);
        }
        r.dref[i] = d;
        CP0CACHE = {};
        Comp z{};
        z[static_cast<std::size_t>(i)] = 1;
        double p = 0, u = 0, h = 0, s = 0, g = 0;
        if (r.hrefcode[i] == "OT0") {
            double cv = 0, cp = 0, w = 0, a = 0;
            IGPROPS(t, d, z.data(), p, u, h, s, cv, cp, w, a, g);
        } else {
            PEHSG(t, d, z.data(), p, u, h, s, g);
        }
        r.hoff[i] = h;
        r.soff[i] = s;
    }
    CP0CACHE = {};
}

// The point of the mixture xref (T, P and the targets) and its density; e, m the result of
// the routine that gave the density.
struct MixPoint {
    double t = 0, p = -1, ht = 0, st = 0, d = 0;
};
MixPoint mixturePoint(const Call& c, const Comp& xr, int& e, std::string& m) {
    MixPoint pt;
    Comp x{}, y{};
    double dl = 0, dv = 0;
    ErrQuiet quiet;
    if (startsOT(c.code)) {
        pt.t = c.t0, pt.p = c.p0, pt.ht = c.h0, pt.st = c.s0;
    } else {
        const std::string mix = c.code == "DEF" ? defaultCode(1) : "NUL";
        if (c.code == "IIR" || mix == "IIR") {
            pt.t = kIirT;
            pt.st = MIXMM(xr.data());
            pt.ht = 200 * pt.st;
        } else if (c.code == "ASH" || mix == "ASH") {
            pt.t = kAshT;
        } else {
            pt.t = -300;  // negative: a start value for the bubble-point search
            int ie = 0;
            std::string im;
            SATP(kPatm, xr.data(), kphLiquid, pt.t, dl, dv, x.data(), y.data(), ie, im);
        }
        double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
        MODLIMS("EOS", xr.data(), tmin, tmax, dmax, pmax);
        if (!(pt.t >= tmin && pt.t <= tmax)) {
            pt.t = 0;
            for (int i = 1; i <= ncomp(); ++i) pt.t += xr[static_cast<std::size_t>(i)] * REFSTATE.tref[i];
        }
    }
    if (pt.p >= 0) {
        if (pt.t >= 1) {
            double q = 0, u = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
            TPFLSH(pt.t, pt.p, xr.data(), pt.d, dl, dv, x.data(), y.data(), q, u, h, s, cv, cp, w, e, m);
        } else {
            pt.d = 1e-10;
        }
    } else {
        const int kph = pt.p >= kLiquidBelow ? kphLiquid : kphVapour;
        double p = 0;
        SATT(pt.t, xr.data(), kph, p, dl, dv, x.data(), y.data(), e, m);
        pt.d = kph == kphLiquid ? dl : dv;
    }
    return pt;
}

// The pure-component references shifted together so that the mixture xref meets its targets.
void mixtureReference(const Call& c, int& errcode, std::string& errmsg) {
    const int n = ncomp();
    RefstateArea& r = REFSTATE;
    Comp xr{};
    for (int i = 1; i <= n; ++i) xr[static_cast<std::size_t>(i)] = c.x(i);
    int e = 0;
    std::string m = blankText();
    const MixPoint pt = mixturePoint(c, xr, e, m);
    if (noAnswer(e) || !(pt.d > 0) || !(pt.t > 0)) {
        convergenceFailure(0, noAnswer(e) ? e : 0, m, errcode, errmsg);
        return;
    }
    CP0CACHE = {};
    double p = 0, u = 0, h = 0, s = 0, g = 0;
    PEHSG(pt.t, pt.d, xr.data(), p, u, h, s, g);
    for (int i = 1; i <= n; ++i) {
        r.soff[i] += s - pt.st;
        r.hoff[i] += h - pt.ht;
    }
    CP0CACHE = {};
}

// variant: the form without the mixture reference (mixflag 1 throughout).
void setReference(std::string_view refcode, int mixflag, const double* xref, double h0, double s0, double t0, double p0,
                  bool variant, int& errcode, std::string& errmsg) {
    RefstateArea& r = REFSTATE;
    clearErr(errcode, errmsg);
    Call c;
    c.code = code3(refcode.substr(0, refcode.find('\0')));
    if (c.code == "???") {
        errmsg = fixlen(FLDINFO.hrefdef[1]);
        return;
    }
    SETUPSTATUS.setupstat = 0;
    r.refstat = 0;
    newGeneration();  // new offsets: no cached state or property of the old ones stands
    if (isblank(c.code)) c.code = fixlen(LASTSETUP.refcode, 3);
    if (c.code == "ZRF") c.code = "DEF";
    c.mixflag = variant ? 1 : mixflag;
    c.xref = xref;
    c.h0 = h0, c.s0 = s0, c.t0 = t0, c.p0 = p0;

    if (LIBFLAGS.lskipref != 0 || AGA8STATE.laga8 != 0) return;

    const bool sameCode = c.code == fixlen(LASTSETUP.refcode, 3);
    const bool sameOt = sameOtValues(c);
    const bool sameMix = variant ? r.mixflaglast == 1
                                 : c.mixflag == r.mixflaglast && (c.mixflag != 2 || sameComposition(c));
    if (sameCode && sameOt && sameMix && r.ldone == 1) {
        r.refstat = -1;
        return;
    }

    const int n = ncomp();
    if (c.code.substr(0, 2) == "NA" || (c.code == "DEF" && n == 1 && defaultCode(1).substr(0, 2) == "NA")) {
        for (int i = 1; i <= kMaxComp; ++i) {
            r.hoff[i] = r.soff[i] = 0;
            // A point never set gets one, so the ideal-gas logarithm stays finite.
            if (!(r.tref[i] > 0) || !(r.dref[i] > 0)) {
                r.tref[i] = kOtherT;
                r.dref[i] = kD0;
            }
            if (i <= n) r.hrefcode[i] = c.code;
        }
        CP0CACHE = {};
    } else {
        if (!variant && c.code == "DEF" && c.mixflag == 2 && n >= 2) {
            bool differ = false;
            for (int i = 1; i <= n; ++i)
                differ = differ || defaultCode(i) != defaultCode(1) || startsOT(defaultCode(i));
            if (differ) {
                int e = 0;
                std::string m;
                RECERR(kWarnRefDefMixture, 0, "SETREF", "", 0, 0, 0, e, m);
                c.keepWarn(e, m);
                c.mixflag = 1;
            }
        }
        const bool lowerMix = variant ? r.mixflaglast > 1 : c.mixflag < r.mixflaglast;
        // Unless only the mixture point moved, the pure-component references are set anew;
        // the mixture shift is applied on top of them.
        if (!sameCode || !sameOt || r.ldone != 1 || lowerMix) {
            componentTargets(c);
            componentOffsets(errcode, errmsg);
        }
        if (!variant && c.mixflag == 2 && n >= 2) mixtureReference(c, errcode, errmsg);
    }

    if (noAnswer(errcode)) {
        LASTSETUP.refcode = "   ";
    } else {
        r.ldone = 1;
        LASTSETUP.refcode = c.code;
        r.h0last = h0, r.s0last = s0, r.t0last = t0, r.p0last = p0;
        r.mixflaglast = c.mixflag;
        for (int i = 1; i <= kMaxComp; ++i) r.xreflast[i] = c.x(i);
    }
    KEEPERR(errcode, c.warn, errmsg, c.warnText);
    r.refstat = errcode > 0 ? errcode : -1;
}

}  // namespace

void SETREF(std::string_view refcode, int mixflag, const double* xref, double h0, double s0, double t0, double p0,
            int& errcode, std::string& errmsg) {
    setReference(refcode, mixflag, xref, h0, s0, t0, p0, false, errcode, errmsg);
}

void SETREF1(std::string_view refcode, const double* xref, double h0, double s0, double t0, double p0, int& errcode,
             std::string& errmsg) {
    setReference(refcode, 1, xref, h0, s0, t0, p0, true, errcode, errmsg);
}

}  // namespace veltrix
