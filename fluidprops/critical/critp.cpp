#include "critical/critp.h"

#include <algorithm>
#include <cmath>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libflags.h"
#include "core/libstate.h"
#include "core/splnstate.h"
#include "core/statekey.h"

#include "critical/crthmx.h"

namespace veltrix {

namespace {

// State of CRITP: the message buffer of its no-text form, kept so that no text is allocated
// per call, and the mixture critical points of the latest compositions.
// A mixture's critical point as CRTHMX gave it, with the error record that work left.
struct CritKept {
    double tc = 0, pc = 0, dc = 0;
    // A density search reads the pressure of the critical-line estimate seldom: until one
    // does, pc is not formed and the estimate's own temperature and density stand for it.
    bool pcPending = false;
    double tcEst = 0, dcEst = 0;
    int code = 0;
    std::string text;
    ErrRecord record;
};

struct CritmemoArea {
    std::string scratch;
    // Under the library generation, which a new fluid system, a change of the mixing model, of
    // its parameters, of the cubic or AGA8 switch, a predefined mixture, a spline fit and
    // CLRSTATE each raise.
    RecentValues<CritKept, 4> kept;
    ErrRecord fresh;  // the record of the latest computation, its texts' buffers kept
};
CritmemoArea CRITMEMO;

}  // namespace

void markKeptCritPoints(double dtc) {
    for (CritKept& v : CRITMEMO.kept.value) v.tc += dtc;
}

int pendingCritPoints() {
    int n = 0;
    for (std::size_t i = 0; i < CRITMEMO.kept.key.size(); ++i)
        n += CRITMEMO.kept.key[i].gen != 0 && CRITMEMO.kept.value[i].pcPending;
    return n;
}

namespace {

bool splinesAvailable() { return SPLNDATA.iavail != 0; }

// Shared by MAXT and MAXP: the point stored by the spline fit, for its own composition only.
void maxPoint(const double* z, const SplnPoint& stored, const char* name, int warning, double& tm, double& pm,
              double& dm, int& errcode, std::string& errmsg) {
    tm = 300;
    pm = 0;
    dm = 0;
    errcode = 0;
    if (PURECMP(z) != 0) {
        CRITP(z, tm, pm, dm, errcode, errmsg);  // blanks errmsg in place
        return;
    }
    if (!splinesAvailable()) {
        RECERR(kErrNoSplines, 0, name, "", 0, 0, 0, errcode, errmsg);
        return;
    }
    double diff = 0;
    for (int i = 1; i <= MIXSEL.numcomp && i <= kMaxComp; ++i) diff += std::fabs(z[i] - SPLNDATA.zfit[i]);
    if (stored.status == 0 && NEARZERO(diff)) {
        tm = stored.t;
        pm = stored.p;
        dm = stored.d;
    }
    if (dm < 0.01 && errcode == 0) RECERR(warning, 0, "", "", 0, 0, 0, errcode, errmsg);
}

void computeMixture(const double* z, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg,
                    bool* pending) {
    CRTHMX(z, tc, pc, dc, errcode, errmsg, pending);
    // An estimated mixture critical point is usable: a warning, not a failure.
    if (errcode >= 313 && errcode <= 330) errcode = -errcode;
}

// The pressure of a kept estimate formed in place. It records nothing at a composition whose
// reducing parameters are known (every density search reduces its composition first); should
// it record, the entry gives way, so that only work whose record replays stays kept.
void formPressure(const double* z, int i) {
    CritmemoArea& m = CRITMEMO;
    CritKept& k = m.kept.value[i];
    RecordWatch watch;
    watch.begin();
    double pc = 0;
    criticalPressure(z, k.tcEst, k.dcEst, pc);
    double tc = k.tc, dc = k.dc;
    usablePoint(tc, pc, dc);
    k.pc = pc;
    k.pcPending = false;
    ErrRecord rec;
    if (!watch.end(rec) || rec.set) m.kept.key[i].gen = 0;
}

int keptIndex(const CritKept* v) { return static_cast<int>(v - CRITMEMO.kept.value.data()); }

// The answer kept for the composition stands for the work in full, the record it left (the
// critical-line warning) laid down again; only an answer whose record replays is kept.
// With pending null the whole point; otherwise *pending tells whether pc is left unformed
// (CriticalPoint::pressure forms it).
void mixturePoint(const double* z, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg,
                  bool* pending) {
    CritmemoArea& m = CRITMEMO;
    const StateKey key = StateKey::current(z);
    const auto replays = [](const CritKept& v) { return recordReplayable(v.record); };
    if (const CritKept* v = m.kept.find(key, replays)) {
        CritKept& k = m.kept.value[keptIndex(v)];
        if (k.pcPending && pending == nullptr) formPressure(z, keptIndex(v));
        const bool unformed = pending != nullptr && k.pcPending;
        // An unformed entry gives the estimate as the work did, made usable by the caller.
        tc = unformed ? k.tcEst : k.tc;
        pc = k.pc;
        dc = unformed ? k.dcEst : k.dc;
        if (pending != nullptr) *pending = unformed;
        errcode = k.code;
        errmsg = k.text;
        k.record.apply();
        return;
    }
    RecordWatch watch;
    watch.begin();
    bool unformed = false;
    computeMixture(z, tc, pc, dc, errcode, errmsg, pending != nullptr ? &unformed : nullptr);
    if (pending != nullptr) *pending = unformed;
    ErrRecord& rec = m.fresh;
    if (!watch.end(rec)) {
        // Not kept: an unformed pressure is formed now, the work then whole.
        if (unformed) {
            criticalPressure(z, tc, dc, pc);
            *pending = false;
        }
        return;
    }
    CritKept& k = m.kept.place(key);
    k.pcPending = unformed;
    k.tcEst = tc;
    k.dcEst = dc;
    k.tc = tc;
    k.pc = pc;
    k.dc = dc;
    if (unformed) usablePoint(k.tc, k.pc, k.dc);
    k.code = errcode;
    k.text = errmsg;
    // A record that is not set lays nothing down: its texts are not read.
    k.record.set = rec.set;
    if (rec.set) k.record = rec;
}

}  // namespace

void CRITP(const double* z, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg) {
    if (refuseInputs("CRITP", {}, z, errcode, errmsg)) {
        setNotSet(tc, pc, dc);
        return;
    }
    const int i = PURECMP(z);
    if (i != 0) {
        clearErr(errcode, errmsg);
        storedCritical(i, tc, pc, dc);
        return;
    }
    // CRTHMX blanks the text itself; a cleared code lets it use the splines.
    errcode = 0;
    mixturePoint(z, tc, pc, dc, errcode, errmsg, nullptr);
    usablePoint(tc, pc, dc);
}

void CRITP(const double* z, double& tc, double& pc, double& dc, int& errcode) {
    if (refuseInputs("CRITP", {}, z, errcode, CRITMEMO.scratch)) {
        setNotSet(tc, pc, dc);
        return;
    }
    // A pure fluid's point is stored and records nothing: no text to blank (every table
    // look-up of a pure refrigerant comes here).
    if (const int i = PURECMP(z); i != 0) {
        errcode = 0;
        storedCritical(i, tc, pc, dc);
        return;
    }
    std::string& text = CRITMEMO.scratch;
    clearErr(errcode, text);
    if (LIBFLAGS.iwriteerr != 0) {
        mixturePoint(z, tc, pc, dc, errcode, text, nullptr);
    } else {
        // Raised suppression: the errors are recorded with their inserts but never worded.
        ErrQuiet quiet;
        mixturePoint(z, tc, pc, dc, errcode, text, nullptr);
    }
    usablePoint(tc, pc, dc);
}

void CRITPDEFER(const double* z, CriticalPoint& c, int& errcode, std::string& errmsg) {
    c.z = z;
    c.pcSet = true;
    const int i = PURECMP(z);
    if (i != 0) {
        clearErr(errcode, errmsg);
        storedCritical(i, c.tc, c.pc, c.dc);
        return;
    }
    errcode = 0;
    bool pending = false;
    mixturePoint(z, c.tc, c.pc, c.dc, errcode, errmsg, &pending);
    c.pcSet = !pending;
    c.tcEst = c.tc;
    c.dcEst = c.dc;
    usablePoint(c.tc, c.pc, c.dc);
}

double CriticalPoint::pressure() {
    if (pcSet) return pc;
    CritmemoArea& m = CRITMEMO;
    const StateKey key = StateKey::current(z);
    // The kept entry of the same estimate, formed by now or here.
    if (const CritKept* v = m.kept.find(key, [](const CritKept&) { return true; });
        v != nullptr && v->tcEst == tcEst && v->dcEst == dcEst) {
        if (v->pcPending) formPressure(z, keptIndex(v));
        pc = v->pc;
    } else {
        criticalPressure(z, tcEst, dcEst, pc);
        double t = tc, d = dc;
        usablePoint(t, pc, d);
    }
    pcSet = true;
    return pc;
}

void CRTAVG(int sel, const double* z, double& tc, double& pc, double& dc, int& errcode, std::string& errmsg) {
    clearErr(errcode, errmsg);
    CRTAVG(sel, z, tc, pc, dc, errcode);
}

void CRTAVG(int sel, const double* z, double& tc, double& pc, double& dc, int& errcode) {
    errcode = 0;
    tc = 300;
    pc = 1000;
    dc = 1;
    const int nc = MIXSEL.numcomp;
    if (nc < 1) return;
    const FluidkArea& k = FLUIDK;
    const int i = PURECMP(z);
    if (i != 0) {
        if (sel < 0) {
            tc = k.ttpn[i];
            pc = k.ptpn[i];
            dc = k.dtpn[i];
        } else {
            tc = k.tcrit[i];
            pc = k.pcrit[i];
            dc = k.dcrit[i];
        }
    } else if (sel < 0) {
        double t = 0, lp = 0, d = 0;
        for (int j = 1; j <= nc; ++j) {
            t += z[j] * k.ttpn[j];
            lp += z[j] * SLOG(k.ptpn[j]);
            d += z[j] * k.dtpn[j];
        }
        tc = t;
        pc = SEXP12(lp);
        dc = d;
        if (tc <= 0) errcode = kErrPoorEstimate;
    } else {
        double t = 0, p = 0, dlin = 0, zm = 0, zmd = 0, vol = 0, volm = 0;
        for (int j = 1; j <= nc; ++j) {
            t += z[j] * k.tcrit[j];
            p += z[j] * k.pcrit[j];
            dlin += z[j] * k.dcrit[j];
            zm += z[j] * k.wmas[j];
            zmd += z[j] * k.wmas[j] * k.dcrit[j];
            if (z[j] > 0) {
                vol += SDIVBIG(z[j], k.dcrit[j]);
                volm += SDIVBIG(z[j], k.dcrit[j] * k.wmas[j]);
            }
        }
        tc = t;
        pc = p;
        switch (sel) {
        case 2: dc = SDIVBIG(zmd, zm); break;
        case 3: dc = SDIVBIG(1, vol); break;
        case 4: dc = SDIVBIG(1, zm * volm); break;
        default: dc = dlin; break;
        }
    }
    if (NEARZERO(tc)) tc = 300;
    if (NEARZERO(dc)) dc = 1;
    if (NEARZERO(pc)) pc = 1000;
}

void MAXT(const double* z, double& tm, double& pm, double& dm, int& errcode, std::string& errmsg) {
    maxPoint(z, SPLNDATA.tmax, "MAXT", kWarnMaxTUnknown, tm, pm, dm, errcode, errmsg);
}

void MAXP(const double* z, double& tm, double& pm, double& dm, int& errcode, std::string& errmsg) {
    maxPoint(z, SPLNDATA.pmax, "MAXP", kWarnMaxPUnknown, tm, pm, dm, errcode, errmsg);
}

}  // namespace veltrix
