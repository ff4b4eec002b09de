// PROPBYCD: the loop over the codes, their decoding, the basic set and the message join.
#include "call/propbycd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/libstate.h"
#include "core/vxcall.h"

#include "eos/ardispatch.h"
#include "eos/tdderivs.h"
#include "eos/tdprops.h"
#include "eos/virial.h"

#include "call/pbcwork.h"

namespace veltrix {

namespace {

// Molar mass of air in g/mol, the divisor of rdair.
constexpr double kAirMM = 28.96546;
constexpr std::size_t kNoteLen = kTextLen;

// The kept message of the current call.
struct PbcmsgArea {
    // Lives at file scope so that the text buffer is reused, which is why PROPBYCD has to reset
    // both fields before its loop.
    int kept = 0;
    std::string text = blankText();
};
PbcmsgArea PBCMSG;

// Codes below 40: the basic set and the constants.
int basicCode(int c, PbcWork& w, double* value) {
    int m = 0;
    switch (c) {
    case 1: *value = w.t; break;
    case 2:
        w.basic();
        *value = w.p;
        break;
    case 3: *value = w.d; break;
    case 4:
        // Dividing by dg keeps the volume finite: d = 0 gives 1e12.
        w.basic();
        *value = 1 / w.dg;
        break;
    case 5:
        w.basic();
        *value = w.e;
        break;
    case 6:
        w.basic();
        *value = w.h;
        break;
    case 7:
        w.basic();
        *value = w.s;
        break;
    case 8: RECERR(kErrQualityBasis, 0, "", "", 0, 0, 0, m, *w.errmsg); break;
    case 9:
    case 10:
        *value = kVxNotSet;
        // m stays 0, so PBCJOIN never keeps this text. It reaches the caller only if no code of
        // the call leaves a number, and it does not overwrite a text already there.
        if (isblank(*w.errmsg)) *w.errmsg = fixlen("Quality not available for calculation");
        break;
    case 11:
        w.basic();
        *value = w.cv;
        break;
    case 12:
        w.basic();
        *value = w.cp;
        break;
    case 13:
        w.basic();
        *value = SDIVFLAG(w.cp, w.cv);
        break;
    case 14:
        w.basic();
        *value = w.w;
        break;
    case 15:
        w.basic();
        *value = pbcQuot(w.p, w.dg * w.r * w.t);
        break;
    case 16:
    case 17: {
        double a = 0, g = 0;
        // Evaluated from t and d for each of the two codes, without the basic set and without
        // being kept in w.
        HELMGIB(w.t, w.d, w.z, a, g);
        *value = c == 16 ? a : g;
        break;
    }
    case 18: *value = w.r; break;
    case 19: *value = w.mm; break;
    case 20:
        w.basic();
        *value = w.jt;
        break;
    case 21: *value = MIXSEL.numcomp; break;
    default: break;
    }
    return m;
}

// The tests rely on ascending order, each giving only an upper bound. Numbers in the gaps, such as
// 40 or 200, still reach a table, which returns 0 and stores nothing.
int evaluate(int c, int k, PbcWork& w, double* value) {
    if (c < 40) return basicCode(c, w, value);
    if (c <= 188) return pbcDerivs(c, w, value);
    if (c <= 274) return pbcHelmholtz(c, w, value);
    if (c <= 349) return pbcTransSat(c, w, value);
    if (c < 420) return pbcEnergy(c, w, value);
    if (c < 470) return pbcComponent(c, k, w, value);
    return 0;  // text outputs: produced by the output evaluation itself
}

}  // namespace

double pbcQuot(double a, double b) { return SDIVFLAG(a, b); }

// For the sequence -3, 50, 120, 130 the kept number goes -3, 50, 120 and stays 120. An m of 0
// changes nothing.
void PBCJOIN(int m, const std::string& errmsg, int& kept, std::string& keptText) {
    bool take = false;
    if (m > 0)
        take = kept <= 0 || (m > 100 && kept <= 100);
    else if (m < 0)
        take = kept == 0;
    if (!take) return;
    kept = m;
    // Cut or padded with blanks to exactly kNoteLen characters.
    keptText.assign(errmsg, 0, kNoteLen);
    keptText.resize(kNoteLen, ' ');
}

void PbcWork::basic() {
    if (basicDone) return;
    // Set before the evaluation, like the other done flags: a routine runs at most once per call,
    // even when it fails.
    basicDone = true;
    PROPTD(t, d, z, p, e, h, s, cv, cp, w, jt);
    // PROPTD gets the true density; dg is only for divisors. Any d within 1e-12 of zero, of either
    // sign, becomes +1e-12.
    dg = std::fabs(d) < 1e-12 ? 1e-12 : d;
}

int PbcWork::kapbet() {
    if (kapDone) return 0;
    kapDone = true;
    double* o = kap.data();
    KAPBET(t, d, z, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9]);
    return 0;
}

int PbcWork::difpdt() {
    if (difDone) return 0;
    difDone = true;
    double* o = dif.data();
    DIFPDT(t, d, z, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8], o[9], o[10], o[11], o[12], o[13], o[14]);
    return 0;
}

int PbcWork::virset() {
    if (virDone) return 0;
    virDone = true;
    VIRSET(t, z, vir);
    return 0;
}

int PbcWork::trnprp() {
    if (trnDone) return 0;
    trnDone = true;
    int m = 0;
    TRNPRP(t, d, z, eta, tcx, m, *errmsg);
    return m;
}

// Uses errmsg as it points at that moment, which lets heatOfVaporization redirect the text around
// this call.
int PbcWork::heat() {
    if (heatDone) return 0;
    heatDone = true;
    int m = 0;
    HEAT(t, d, z, hg, hn, m, *errmsg);
    return m;
}

void PbcWork::redpar() {
    if (redDone) return;
    redDone = true;
    REDPAR(z, tr, dr);
    // Inverse reduced temperature and reduced density: tr = 300 at t = 600 gives tau = 0.5.
    tau = SDIVBIG(tr, t);
    del = SDIVBIG(d, dr);
}

int componentFromDouble(double v, int n) {
    // The range is checked before the cast, since converting a NaN or a value too large for int is
    // undefined. With n = 2, 2.9 gives 2, while 0.5 and 3.0 give 0.
    if (!(v >= 1) || !(v < n + 1.0)) return 0;  // NaN fails both tests
    return static_cast<int>(v);
}

void PROPBYCD(int n, const int* codes, int /*unused*/, double t, double d, const double* z, double* values,
              int& errcode, std::string& errmsg) {
    PBCMSG.kept = 0;
    PBCMSG.text.assign(kNoteLen, ' ');  // in place: no allocation per call
    PbcWork w;
    w.t = t;
    w.d = d;
    w.z = z;
    w.errmsg = &errmsg;
    // A positive n fills the basic set up front; with a negative n it waits for the first code
    // that needs it.
    if (n > 0) w.basic();
    // Has to come before FLUIDK.r is read, so that w.r belongs to this composition.
    SETRGAS(z);
    w.r = FLUIDK.r;
    w.mm = MIXMM(z);
    w.rdair = w.mm / kAirMM;

    // The sign of n only selects the mode above: -3 still means three codes. The cap limits how
    // many entries of codes and values are touched.
    const int count = std::min(n < 0 ? -n : n, kVxMaxOut);
    for (int i = 0; i < count; ++i) {
        const int code = codes[i];
        if (code == 0) continue;
        // Wide arithmetic: the extreme ints must decode without overflow.
        long long k = 1, c = std::llabs(static_cast<long long>(code));
        // Larger codes carry the component as a multiple of 10000, rounded to the nearest: 20432
        // gives k = 25432 / 10000 = 2 and c = 432, and 19568 gives the same pair. Codes up to 5000
        // keep k = 1.
        if (c > 5000) {
            k = (static_cast<long long>(code) + 5000) / 10000;
            c = std::llabs(code - 10000 * k);
        }
        // A skipped code leaves its place in values as the caller set it.
        if (c == 0 || c >= 470) continue;
        const int m = evaluate(static_cast<int>(c), static_cast<int>(k), w, &values[i]);
        PBCJOIN(m, errmsg, PBCMSG.kept, PBCMSG.text);
    }
    errcode = PBCMSG.kept;
    // With nothing kept, errmsg stays as the routines last left it.
    if (errcode != 0) errmsg = PBCMSG.text;
}

}  // namespace veltrix
