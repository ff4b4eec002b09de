/*
 * Evaluates fitted saturation equations for one component and combines them for mixtures. A
 * component call passes through lineOf, which picks the coefficient block and the critical
 * fallback value, and then ancValue, which comes back to the input checks here only for a refused
 * input. Mixture calls hand a pure composition to the component path and otherwise add up reduced
 * values at a common reduced temperature. The temperature derivatives are worked out separately
 * from the same coefficients. All of it reads the shared fluid tables, which must be filled first.
 */
#include "ancillary/ancillary.h"

#include <algorithm>
#include <cmath>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"

#include "fluidfile/ancblock.h"

#include "critical/critp.h"

namespace veltrix {

namespace {

using Kind = AncKind;

bool validComp(int c) { return c >= 1 && c <= kMaxComp; }

// The input checks shared by all component routines, after the caller's clearing; true when
// the equation may be used.
bool inputsUsable(const AncLine& b, double t, int& errcode, std::string& errmsg) {
    if (b.eq == nullptr) {
        RECERR(kErrNoEquation, 0, b.name, "", 0, 0, 0, errcode, errmsg);
    } else if (t > FLUIDK.tcrit[b.slot] + 1e-8) {
        RECERR(kErrTAboveCritical, 0, b.name, "", t, FLUIDK.tcrit[b.slot], 0, errcode, errmsg);
    }
    // Tested apart from the chain above, so a temperature that is not positive is also reported
    // when the equation is missing. Codes of zero or below do not block the evaluation.
    if (t <= 0) RECERR(kErrInputNotPositive, 0, b.name, "", t, 0, 0, errcode, errmsg);
    return errcode <= 0;
}

AncLine lineOf(AncKind kind, int icomp);

double componentValue(Kind kind, int icomp, double t, int& errcode, std::string& errmsg) {
    const AncLine line = lineOf(kind, icomp);
    // ancValue refuses any input while errcode is positive, so a code left from an earlier call
    // would turn a good input into the critical value.
    clearErr(errcode, errmsg);
    return ancValue(line, t, errcode, errmsg);
}

inline AncLine lineOf(AncKind kind, int icomp) {
    static constexpr const char* kNames[] = {"PSATK", "DLSATK", "DVSATK"};
    const int c = std::abs(icomp);
    AncLine b;
    b.kind = kind;
    b.name = kNames[static_cast<int>(kind)];
    // An invalid number falls back to slot 0, which keeps the table reads below in range; eq then
    // stays null and the checks report a missing equation.
    b.slot = validComp(c) ? c : 0;
    const FluidkArea& f = FLUIDK;
    b.critical = kind == Kind::Pressure ? f.pcrit[b.slot] : f.dcrit[b.slot];
    // Must agree with the limit in inputsUsable: ancValue goes there only above tlimit, so a
    // higher value here would let temperatures through unreported.
    b.tlimit = f.tcrit[b.slot] + 1e-8;
    if (!validComp(c)) return b;
    const AnccoefArea& a = ANCCOEF;
    const ModcodesArea& m = MODCODES;
    // PSATK takes the liquid line for a negative number of a pseudo-pure component.
    switch (kind) {
    case Kind::Pressure:
        if (icomp < 0 && MIXSEL.lppf[c] != 0) {
            if (!ancAbsent(m.pl[c])) b.eq = &a.pl[c];
        } else if (!ancAbsent(m.ps[c])) {
            b.eq = &a.ps[c];
        }
        break;
    case Kind::Liquid:
        if (!ancAbsent(m.dl[c])) b.eq = &a.dl[c];
        break;
    case Kind::Vapour:
        if (!ancAbsent(m.dv[c])) b.eq = &a.dv[c];
        break;
    }
    return b;
}

}  // namespace

AncLine ancLine(AncKind kind, int icomp) { return lineOf(kind, icomp); }

bool ancInputsUsable(const AncLine& b, double t, int& errcode, std::string& errmsg) {
    return inputsUsable(b, t, errcode, errmsg);
}

namespace {

void mixtureValue(Kind kind, double t, const double* x, double& result, int& errcode, std::string& errmsg) {
    result = 0;
    errcode = 0;
    const int k = PURECMP(x);
    if (k != 0) {
        result = componentValue(kind, k, t, errcode, errmsg);
        return;
    }
    double tc = 0, pc = 0, dc = 0;
    CRTAVG(1, x, tc, pc, dc, errcode, errmsg);
    const FluidkArea& f = FLUIDK;
    double sum = 0;
    for (int i = 1; i <= ncomp(); ++i) {
        // Every component is taken at the mixture's reduced temperature. With t = 300, tc = 400
        // and a component critical temperature of 200, it is evaluated at 150, which is 0.75 of
        // critical in both cases.
        const double v = componentValue(kind, i, t * f.tcrit[i] / tc, errcode, errmsg);
        if (errcode > 0) break;
        sum += x[i] * v / (kind == Kind::Pressure ? f.pcrit[i] : f.dcrit[i]);
    }
    result = errcode > 0 ? 0.0 : sum * (kind == Kind::Pressure ? pc : dc);
}

}  // namespace

void PSATK(int icomp, double t, double& p, int& errcode, std::string& errmsg) {
    p = componentValue(Kind::Pressure, icomp, t, errcode, errmsg);
}

void DLSATK(int icomp, double t, double& d, int& errcode, std::string& errmsg) {
    d = componentValue(Kind::Liquid, icomp, t, errcode, errmsg);
}

void DVSATK(int icomp, double t, double& d, int& errcode, std::string& errmsg) {
    d = componentValue(Kind::Vapour, icomp, t, errcode, errmsg);
}

void DPxSATK(int icomp, double t, double& dpdt, int& errcode, std::string& errmsg) {
    dpdt = 0;
    const int c = std::abs(icomp);
    // The vapour-pressure block whatever the sign: the sign asks for the second derivative.
    AncLine b = lineOf(Kind::Pressure, c);
    b.name = "DPxSATK";
    clearErr(errcode, errmsg);
    if (!inputsUsable(b, t, errcode, errmsg)) return;

    const AncEquation& q = *b.eq;
    const double tr = q.tr;
    // Above tr the distance is held at zero, which keeps the square root below real.
    const double theta = std::max(0.0, 1 - t / tr);
    const int type = q.ieqtype;
    const bool odd = type % 2 != 0;
    const double x = odd ? theta : std::sqrt(theta);
    double s = 0, s1 = 0, s2 = 0;
    for (int k = 1; k <= ancTerms(q); ++k) {
        const double n = q.coef[k], e = q.expo[k];
        // Since theta falls by 1/tr per kelvin, each derivative brings a factor -1/tr. Even types
        // use x = sqrt(theta), so a term is theta^(e/2): e = 3 gives the factor 1.5 x in s1 and
        // 0.75 / x in s2.
        s += n * std::pow(x, e);
        if (odd) {
            s1 -= n * e * SPOW(x, e - 1) / tr;
            s2 += n * e * (e - 1) * SPOW(x, e - 2) / (tr * tr);
        } else {
            s1 -= 0.5 * n * e * SPOW(x, e - 2) / tr;
            s2 += 0.25 * n * e * (e - 2) * SPOW(x, e - 4) / (tr * tr);
        }
    }
    const double er = tr / t;
    double r = s;
    if (icomp > 0) {
        if (type == 1 || type == 2)
            r = s1;
        else if (type == 3 || type == 4)
            r = SEXP12(s) * s1;
        else if (type == 5 || type == 6)
            r = SEXP12(er * s) * er * (s1 - s / t);
    } else {
        // w is the first derivative of the exponent er * s. The second derivative of the
        // exponential needs w squared plus the derivative of w, which is what the remaining terms
        // of types 5 and 6 add up to.
        const double w = er * (s1 - s / t);
        if (type == 1 || type == 2)
            r = s2;
        else if (type == 3 || type == 4)
            r = SEXP12(s) * (s1 * s1 + s2);
        else if (type == 5 || type == 6)
            r = SEXP12(er * s) * (w * w - 2 * er * s1 / t + er * s2 + 2 * er * s / (t * t));
    }
    dpdt = r * q.xr;
}

void PSATMIX(double t, const double* x, double& p, int& errcode, std::string& errmsg) {
    mixtureValue(Kind::Pressure, t, x, p, errcode, errmsg);
}

void DLSATMIX(double t, const double* x, double& d, int& errcode, std::string& errmsg) {
    mixtureValue(Kind::Liquid, t, x, d, errcode, errmsg);
}

void DVSATMIX(double t, const double* x, double& d, int& errcode, std::string& errmsg) {
    mixtureValue(Kind::Vapour, t, x, d, errcode, errmsg);
}

}  // namespace veltrix
