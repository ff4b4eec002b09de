// The transport-property driver and the checks around it.
#include "transport/trnprp.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/inputcheck.h"
#include "core/libflags.h"

#include "eos/tdprops.h"

#include "limits/ranges.h"

#include "density/scratchtext.h"

#include "transport/etapure.h"
#include "transport/tcxpure.h"
#include "transport/trnecs.h"

namespace veltrix {

namespace {

TrnswitchArea TRNSWITCH;
TrnpartsArea TRNPARTS;

}  // namespace

TrnpartsArea& trnParts() { return TRNPARTS; }
const TrnswitchArea& trnSwitches() { return TRNSWITCH; }
void resetTrnSwitches() { TRNSWITCH = {}; }

namespace {

constexpr int kTrnFlagOff = -777;  // TRNFLAG value that disables the mixture and range checks

std::string code3(const std::string& s) { return fixlen(s, 3); }
bool startsEc(const std::string& code) { return code.compare(0, 2, "EC") == 0; }
// "NUL" or blank in the code's first three characters (code3's, read in place).
bool noModel(const std::string& code) {
    char c[3];
    for (std::size_t i = 0; i < 3; ++i) c[i] = i < code.size() ? code[i] : ' ';
    const std::string_view v(c, 3);
    return v == "NUL" || v == "   ";
}

// Range flag of one model kind at (T, D), with its text.
int rangeFlag(std::string_view kind, double t, double d, const double* x, std::string& text) {
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    int flag = 0;
    RANGECHK(kind, t, d, 0, x, tmin, tmax, dmax, pmax, flag, text);
    return flag;
}

// The text before its padding (the first run of eleven blanks).
std::string_view beforePadding(const std::string& s) {
    const std::size_t p = s.find("           ");
    return p == std::string::npos ? std::string_view(s) : std::string_view(s).substr(0, p);
}

// A range text without its fixed opening "One or more inputs are out of range;" and the
// character after it.
std::string rangeDetails(const std::string& s) { return s.size() > 37 ? fixlen(s.substr(37, 218)) : blankText(); }

// The range flags of a single component's state as checkBefore found them (before the
// TRNFLAG rule): both 0, the state passes for checkAfter too unless corresponding states ran
// in between, and nothing of the texts is read.
struct RangeSeen {
    bool formed = false;
    int fe = 0, ft = 0;
};

// blankMessages false: the part messages are left as they are, for a caller whose parts each
// set their message with their code (a message is read only with a code that is not 0).
void checkBefore(int k, double t, double d, const double* x, double& eta, double& tcx, int& errcode, int& ierreta,
                 int& ierrtcx, int& ierrecs, std::string& errmsg, std::string& herreta, std::string& herrtcx,
                 std::string& herrecs, bool blankMessages = true, RangeSeen* seen = nullptr) {
    int& trnflag = LIBFLAGS.itrnflag;
    if (trnflag != kTrnFlagOff) trnflag = errcode;
    eta = tcx = kNotComputed;
    errcode = ierreta = ierrtcx = ierrecs = 0;
    TRNSWITCH.leta = TRNSWITCH.ltcx = false;
    errmsg.assign(kTextLen, ' ');
    if (blankMessages)
        for (std::string* m : {&herreta, &herrtcx, &herrecs}) m->assign(kTextLen, ' ');

    const ModcodesArea& mc = MODCODES;
    if (k > 0) {
        if (noModel(mc.eta[k]) && noModel(mc.tcx[k])) {
            RECERR(kErrNoTransport, 0, "TRNPRP", "", 0, 0, 0, errcode, errmsg);
            return;
        }
    } else {
        for (int i = 1; i <= ncomp(); ++i) {
            if (!(x[i] > 0 || MIXSEL.numcomp == 1)) continue;
            if (noModel(mc.eta[i]) && noModel(mc.tcx[i])) {
                RECERR(kErrNoTransport, 0, "TRNPRP", "", 0, 0, 0, errcode, errmsg);
                return;
            }
        }
        const TrnpairsArea& tp = TRNPAIRS;
        bool anyMissing = false;
        for (int i = 1; i < ncomp(); ++i) {
            if (x[i] <= 0) continue;
            int g = 0;
            for (int j = i + 1; j <= ncomp(); ++j) {
                if (!(x[j] > 0)) continue;
                for (int tb : {1, 2, 3, 6, 7})
                    if (std::fabs(tp.kij[tb][i][j]) > 1e-20) ++g;
            }
            if (g == 0) anyMissing = true;
        }
        if (anyMissing && trnflag == 0) {
            if (tp.iwater > 0 && tp.iwater <= kMaxComp && x[tp.iwater] > 0.05)
                RECERR(kErrTransportWater, 0, "TRNPRP", "", 0, 0, 0, errcode, errmsg);
            if (tp.ialcohol > 0) RECERR(kErrTransportAlcohol, 0, "TRNPRP", "", 0, 0, 0, errcode, errmsg);
        }
    }
    if (errcode > 0 || k == 0) return;

    ScratchText lease;
    std::string& text = *lease;  // never read
    int fe = rangeFlag("ETA", t, d, x, text);
    int ft = rangeFlag("TCX", t, d, x, text);
    if (seen != nullptr) *seen = {true, fe, ft};
    if (trnflag == kTrnFlagOff || d == 0) fe = ft = 0;
    TRNSWITCH.leta = !startsEc(code3(mc.eta[k])) && fe <= 0;
    // A fluid without a conductivity model has no range of one to leave: its own routine is
    // asked, and names the fluid, where corresponding states would only miss a reference fluid.
    TRNSWITCH.ltcx = !startsEc(code3(mc.tcx[k])) && (ft <= 0 || noModel(mc.tcx[k]));
}

// withTcx false: the viscosity alone was asked for; the conductivity's range and value are
// not looked at, and tcx is left as it is.
// seen: the flags checkBefore found, where nothing in between can have changed them.
void checkAfter(int k, double t, double d, const double* x, double& eta, double& tcx, int& errcode, int ierreta,
                int ierrtcx, int ierrecs, std::string& errmsg, const std::string& herreta, const std::string& herrtcx,
                const std::string& herrecs, bool withTcx = true, const RangeSeen* seen = nullptr) {
    int fe = 0, ft = 0;
    // The range texts: a mixture has no range flags, and never reads them.
    std::string re, rt;
    if (ierrecs == 512) {
        errcode = 512;
        errmsg = herrecs;
        return;
    }
    const bool passed = seen != nullptr && seen->formed && seen->fe == 0 && (seen->ft == 0 || !withTcx);
    if (k > 0 && !passed) {
        re = blankText();
        rt = blankText();
        fe = rangeFlag("ETA", t, d, x, re);
        if (withTcx) ft = rangeFlag("TCX", t, d, x, rt);
        if (d == 0) fe = ft = 0;
        re = rangeDetails(re);
        rt = rangeDetails(rt);
    }
    if (ierreta > 0) {
        errcode = ierreta;
        errmsg = herreta;
    } else if (ierrtcx > 0) {
        errcode = ierrtcx;
        errmsg = herrtcx;
    } else if (fe > 0 && ft > 0) {
        RECERR(kErrTrnInputsRange, 0, "TRNPRP", "", 0, 0, 0, errcode, errmsg);
        std::string joined(beforePadding(errmsg));
        joined += ' ';
        joined += beforePadding(re);
        if (re != rt) {
            joined += ' ';
            joined += beforePadding(rt);
        }
        errmsg = fixlen(joined);
    } else if (fe > 0) {
        RECERR(kErrEtaRange, 0, "error 75", re, 0, 0, 0, errcode, errmsg);
    } else if (ft > 0) {
        RECERR(kErrTcxRange, 0, "error 76", rt, 0, 0, 0, errcode, errmsg);
    } else if (ierreta < 0) {
        errcode = ierreta;
        errmsg = herreta;
    } else if (ierrtcx < 0) {
        errcode = ierrtcx;
        errmsg = herrtcx;
    } else if (fe < 0) {
        RECERR(kWarnEtaRange, 0, "warning -75", re, 0, 0, 0, errcode, errmsg);
    } else if (ft < 0) {
        RECERR(kWarnTcxRange, 0, "warning -76", rt, 0, 0, 0, errcode, errmsg);
    }

    if ((ierrecs > 0 && errcode <= 0) || (ierrecs < 0 && errcode == 0))
        RECERR(kErrEcsFallback, ierrecs, herrecs, "", 0, 0, 0, errcode, errmsg);
    if (eta > 1e6) eta = -eta;
    if (withTcx && tcx > 1e6) tcx = -tcx;
    if (errcode <= 0 && (eta < 0 || (withTcx && tcx < 0)))
        RECERR(kErrTransportBadValue, 0, "TRNPRP", "", 0, 0, 0, errcode, errmsg);
    if (eta < 0) eta = kNotComputed;
    if (withTcx && tcx < 0) tcx = kNotComputed;
}

}  // namespace

void TRNCHK(int mode, int k, double t, double d, const double* x, double& eta, double& tcx, int& errcode, int& ierreta,
            int& ierrtcx, int& ierrecs, std::string& errmsg, std::string& herreta, std::string& herrtcx,
            std::string& herrecs) {
    if (mode == 0)
        checkBefore(k, t, d, x, eta, tcx, errcode, ierreta, ierrtcx, ierrecs, errmsg, herreta, herrtcx, herrecs);
    else
        checkAfter(k, t, d, x, eta, tcx, errcode, ierreta, ierrtcx, ierrecs, errmsg, herreta, herrtcx, herrecs);
}

namespace {

// TRNPRP, or with withTcx false its viscosity alone (tcx is then not touched after the start).
void transport(std::string_view routine, double t, double d, const double* x, bool withTcx, double& eta, double& tcx,
               int& errcode, std::string& errmsg) {
    if (refuseInputs(routine, {{"T", t, InputRule::Temperature}, {"D", d, InputRule::Density}}, x, errcode, errmsg) ||
        refuseBlendComposition(routine, x, errcode, errmsg)) {
        setNotSet(eta, tcx);
        return;
    }
    eta = tcx = kNotComputed;
    clearErr(errcode, errmsg);
    if (t <= 0 || d < 0) return;
    const int k = PURECMP(x);
    int ie = 0, it = 0, iecs = 0;
    // Each part below sets its message whenever it sets its code.
    std::string me, mt, mecs;
    RangeSeen seen;
    checkBefore(k, t, d, x, eta, tcx, errcode, ie, it, iecs, errmsg, me, mt, mecs, false, &seen);
    if (noAnswer(errcode)) return;

    const TrnswitchArea& sw = TRNSWITCH;
    auto ecs = [&](bool etaFromEcs, bool tcxFromEcs) {
        double e2 = 0, t2 = 0;
        if (withTcx)
            TRNECS(t, d, x, e2, t2, iecs, mecs);
        else
            ECSETA(t, d, x, e2, iecs, mecs);
        if (etaFromEcs) eta = e2;
        if (tcxFromEcs) tcx = t2;
    };
    if (k > 0) {
        if (sw.leta) ETAKSUM(k, t, d, eta, ie, me);
        if (withTcx) {
            if (sw.ltcx) TCXKSUM(k, t, d, tcx, it, mt);
            if (!sw.leta || !sw.ltcx) ecs(!sw.leta, !sw.ltcx);
        } else if (!sw.leta) {
            ecs(true, false);
        }
        // Corresponding states map the state onto a reference fluid: its range is looked at
        // afresh.
        if (!sw.leta || (withTcx && !sw.ltcx)) seen.formed = false;
    } else {
        const bool ecsEta = startsEc(code3(MIXSEL.hmxeta));
        const bool ecsTcx = withTcx && startsEc(code3(MIXSEL.hmxtcx));
        if (ecsEta || ecsTcx) ecs(ecsEta, ecsTcx);
    }
    checkAfter(k, t, d, x, eta, tcx, errcode, ie, withTcx ? it : 0, iecs, errmsg, me, mt, mecs, withTcx, &seen);
}

}  // namespace

void TRNPRP(double t, double d, const double* x, double& eta, double& tcx, int& errcode, std::string& errmsg) {
    transport("TRNPRP", t, d, x, true, eta, tcx, errcode, errmsg);
}

void TRNETA(double t, double d, const double* x, double& eta, int& errcode, std::string& errmsg) {
    double tcx = 0;
    transport("TRNETA", t, d, x, false, eta, tcx, errcode, errmsg);
}

void TRNDERIV(double t, double d, const double* x, double /*a4*/, int /*a5*/, double& detadd, double& detadt,
              double& d2etadd2, double& d2etadt2, double& z1, double& dtcxdd, double& dtcxdt, double& d2tcxdd2,
              double& d2tcxdt2, double& z2) {
    if (t <= 0 || d < 0) return;
    detadd = detadt = d2etadd2 = d2etadt2 = z1 = 0;
    dtcxdd = dtcxdt = d2tcxdd2 = d2tcxdt2 = z2 = 0;
    const double dx = std::max(d, 1e-5), h = 1e-5, dt = 0.001;
    auto at = [&](double tt, double dd, double& e, double& k) {
        int ec = 0;
        std::string em;
        TRNPRP(tt, dd, x, e, k, ec, em);
    };
    double e0 = 0, k0 = 0, etp = 0, ktp = 0, etm = 0, ktm = 0, edp = 0, kdp = 0, edm = 0, kdm = 0;
    at(t, dx, e0, k0);
    at(t + dt, dx, etp, ktp);
    at(t - dt, dx, etm, ktm);
    at(t, dx + h, edp, kdp);
    at(t, dx - h, edm, kdm);
    detadt = (etp - etm) / (2 * dt);
    d2etadt2 = (etp + etm - 2 * e0) / 1e-6;
    detadd = (edp - edm) / (2 * h);
    d2etadd2 = (edp + edm - 2 * e0) / (h * h);
    dtcxdt = (ktp - ktm) / (2 * dt);
    d2tcxdt2 = (ktp + ktm - 2 * k0) / 1e-6;
    dtcxdd = (kdp - kdm) / (2 * h);
    d2tcxdd2 = (kdp + kdm - 2 * k0) / (h * h);
}

}  // namespace veltrix
