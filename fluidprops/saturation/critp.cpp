#include "saturation/critp.h"

#include <algorithm>
#include <cmath>

#include "core/composition.h"
#include "core/critmemo.h"
#include "core/libflags.h"
#include "saturation/crthmx.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/splnstate.h"

namespace veltrix {

namespace {

bool splinesAvailable() { return SPLNDATA.iavail != 0; }

// Shared by MAXT and MAXP: the point stored by the spline fit, for its own composition only.
void maxPoint(const double* z, const SplnPoint& stored, const char* name, int warning,
              double& tm, double& pm, double& dm, int& errcode, std::string& errmsg) {
    tm = 300;
    pm = 0;
    dm = 0;
    errcode = 0;
    if (PURECMP(z) != 0) {
        CRITP(z, tm, pm, dm, errcode, errmsg);  // blanks errmsg in place
        return;
    }
    if (!splinesAvailable()) {
        RECERR(331, 0, name, "", 0, 0, 0, errcode, errmsg);
        return;
    }
    double diff = 0;
    for (int i = 1; i <= MIXSEL.numcomp && i <= kMaxComp; ++i)
        diff += std::fabs(z[i] - SPLNDATA.zfit[i]);
    if (stored.status == 0 && NEARZERO(diff)) {
        tm = stored.t;
        pm = stored.p;
        dm = stored.d;
    }
    if (dm < 0.01 && errcode == 0) RECERR(warning, 0, "", "", 0, 0, 0, errcode, errmsg);
}

void computeMixture(const double* z, double& tc, double& pc, double& dc, int& errcode,
                    std::string& errmsg) {
    CRTHMX(z, tc, pc, dc, errcode, errmsg);
    // An estimated mixture critical point is usable: a warning, not a failure.
    if (errcode >= 313 && errcode <= 330) errcode = -errcode;
}

// The answer kept for the composition stands for the work in full, the record it left (the
// critical-line warning) laid down again; only an answer whose record replays is kept.
void mixturePoint(const double* z, double& tc, double& pc, double& dc, int& errcode,
                  std::string& errmsg) {
    CritmemoArea& m = CRITMEMO;
    const StateKey key = StateKey::current(z);
    const auto replays = [](const CritKept& v) { return recordReplayable(v.record); };
    if (const CritKept* v = m.kept.find(key, replays)) {
        tc = v->tc;
        pc = v->pc;
        dc = v->dc;
        errcode = v->code;
        errmsg = v->text;
        v->record.apply();
        return;
    }
    RecordWatch watch;
    watch.begin();
    computeMixture(z, tc, pc, dc, errcode, errmsg);
    ErrRecord& rec = m.fresh;
    if (!watch.end(rec)) return;
    CritKept& k = m.kept.place(key);
    k.tc = tc;
    k.pc = pc;
    k.dc = dc;
    k.code = errcode;
    k.text = errmsg;
    // A record that is not set lays nothing down: its texts are not read.
    k.record.set = rec.set;
    if (rec.set) k.record = rec;
}

}  // namespace

void CRITP(const double* z, double& tc, double& pc, double& dc, int& errcode,
           std::string& errmsg) {
    const int i = PURECMP(z);
    if (i != 0) {
        clearErr(errcode, errmsg);
        storedCritical(i, tc, pc, dc);
        return;
    }
    // CRTHMX blanks the text itself; a cleared code lets it use the splines.
    errcode = 0;
    mixturePoint(z, tc, pc, dc, errcode, errmsg);
    usablePoint(tc, pc, dc);
}

void CRITP(const double* z, double& tc, double& pc, double& dc, int& errcode) {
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
        mixturePoint(z, tc, pc, dc, errcode, text);
    } else {
        // Raised suppression: the errors are recorded with their inserts but never worded.
        ErrQuiet quiet;
        mixturePoint(z, tc, pc, dc, errcode, text);
    }
    usablePoint(tc, pc, dc);
}

void CRTAVG(int sel, const double* z, double& tc, double& pc, double& dc, int& errcode,
            std::string& errmsg) {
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
        if (tc <= 0) errcode = 999;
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

void MAXT(const double* z, double& tm, double& pm, double& dm, int& errcode,
          std::string& errmsg) {
    maxPoint(z, SPLNDATA.tmax, "MAXT", -361, tm, pm, dm, errcode, errmsg);
}

void MAXP(const double* z, double& tm, double& pm, double& dm, int& errcode,
          std::string& errmsg) {
    maxPoint(z, SPLNDATA.pmax, "MAXP", -362, tm, pm, dm, errcode, errmsg);
}

}  // namespace veltrix
