#include "limits/ranges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/bncpairs.h"
#include "core/clocale.h"
#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/keptstate.h"
#include "core/libflags.h"
#include "core/libstate.h"
#include "core/textutil.h"
#include "core/trnlims.h"

#include "eos/ardispatch.h"

#include "fluidfile/ancblock.h"

#include "ancillary/ancillary.h"
#include "ancillary/meltsubl.h"

namespace veltrix {

namespace {

// Per-component limits of one mixture evaluation of MODLIMS, filled anew by every call: no
// limit of an earlier call or model kind reaches a later answer.
struct ModlimsArea {
    PerComp<double> tmin{}, tmax{}, dmax{}, pmax{};
};

// The worded partial results of the last RANGECHK: temperature, density, pressure and
// composition texts (255 characters each) and the composition list shown in the last one.
struct RangechkArea {
    std::string htemp = blankText(), hdens = blankText(), hpres = blankText(), hcomp = blankText();
    std::string hxlist = blankText();
    // FLSHCHK's range result text: RANGECHK blanks it on every call; it keeps its buffer.
    std::string hflsh = blankText();
};
RangechkArea RANGECHKWK;

constexpr int kIdWater = 1, kIdHeavyWater = 3;
constexpr double kRefSlotMark = -999.0;  // z(i) of CMPRANGE asking for component i's reference fluid

bool isWaterLike(int s) {
    return s >= 0 && s <= kMaxSlot && (FLUIDK.ifluidid[s] == kIdWater || FLUIDK.ifluidid[s] == kIdHeavyWater);
}

// The slot whose own limits apply to z; 0 for a true mixture.
int checkedSlot(const double* z) {
    if (MIXSEL.numcomp <= 1) return 1;
    int s = PURECMP(z);
    for (int i = 1; i <= ncomp(); ++i)
        if (z[i] == kRefSlotMark) s = kMaxComp + i;
    return s;
}

// The first three characters of a caller's code: cut at a NUL, blank-padded. Held as three
// characters, no text: the checks run after every flash.
struct Code3 {
    char c[3];
    bool operator==(const char (&w)[4]) const { return c[0] == w[0] && c[1] == w[1] && c[2] == w[2]; }
};

// Character i of text blank-padded beyond its end.
inline char paddedAt(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : ' '; }

Code3 code3(std::string_view code) {
    // The usual case, three characters and no NUL among them, without the scan.
    if (code.size() >= 3 && code[0] != '\0' && code[1] != '\0' && code[2] != '\0')
        return Code3{{code[0], code[1], code[2]}};
    Code3 c{{' ', ' ', ' '}};
    for (std::size_t i = 0; i < 3 && i < code.size() && code[i] != '\0'; ++i) c.c[i] = code[i];
    return c;
}

// The same, upper-cased.
Code3 upper(Code3 c) {
    for (char& ch : c.c)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return c;
}
Code3 upperCode3(std::string_view code) { return upper(code3(code)); }

// The first three characters of code, blank-padded, are want.
bool isCode(std::string_view code, const char (&want)[4]) {
    return paddedAt(code, 0) == want[0] && paddedAt(code, 1) == want[1] && paddedAt(code, 2) == want[2];
}

void iceLines(int s, double& t, double& phigh, double& plow) {
    if (FLUIDK.ifluidid[s] == kIdHeavyWater)
        ICED2O(t, phigh, plow);
    else
        ICEH2O(t, phigh, plow);
}

const ModelLimits& transportLimits(bool viscosity, int s) {
    const std::string& code = viscosity ? MODCODES.eta[s] : MODCODES.tcx[s];
    if (isCode(code, "ECS")) return TRNLIMS.ecs[s];
    return viscosity ? TRNLIMS.eta[s] : TRNLIMS.tcx[s];
}

int stnTerms(int s) { return s >= 1 && s <= kMaxComp ? ANCCOEF.stn[s].n : 0; }

// Inline: RANGECHK runs after every flash and saturation call.
[[gnu::always_inline]] inline void singleLimits(const Code3& code, int s, double& tmin, double& tmax, double& dmax,
                                                double& pmax) {
    const FluidkArea& f = FLUIDK;
    if (code == "ETA" || code == "TCX") {
        const ModelLimits& m = transportLimits(code == "ETA", s);
        tmin = m.tmin;
        tmax = m.tmax;
        dmax = m.dmax;
        pmax = m.pmax;
    } else if (code == "STN") {
        tmax = stnTerms(s) > 0 ? f.tz[s] : 0.0;
    } else {
        tmin = f.tmeos[s];
        tmax = f.txeos[s];
        dmax = f.dxeos[s];
        pmax = f.pxeos[s];
        if (code == "EOS" && isWaterLike(s)) {
            double t = kIceLowest, ph = 0, pl = 0;
            iceLines(s, t, ph, pl);
            tmin = t;
        }
    }
}

// Freezing temperature of water-ammonia at ammonia mole fraction w.
double waterAmmoniaFreezing(double w) {
    if (w < 0.33367) return 273.16 * (1 - 0.3439823 * w - 1.3274271 * w * w - 274.973 * std::pow(w, 7));
    if (w < 0.58396) return 193.549 * (1 - 4.987368 * (w - 0.5) * (w - 0.5));
    if (w < 0.81473) {
        const double v = w - 2.0 / 3.0;
        return 194.38 * (1 + v * v * (10.37298 * v - 4.886151));
    }
    const double u = 1 - w;
    return 195.495 * (1 - 0.323998 * u - 15.8756 * std::pow(u, 4));
}

// Fills the per-component work values for a mixture; false when a component lacks the model
// (all limits then stay 0).
bool fillMixtureWork(const Code3& code, ModlimsArea& w) {
    const FluidkArea& f = FLUIDK;
    for (int i = 1; i <= ncomp(); ++i) {
        if (code == "EOS" || code == "TRP") {
            // "TRP": the equation of state's limits, with the triple-point density where the
            // fluid has one.
            w.tmin[i] = f.tmeos[i];
            w.tmax[i] = f.txeos[i];
            w.dmax[i] = code == "TRP" && f.dtpn[i] > 0.1 ? f.dtpn[i] : f.dxeos[i];
            w.pmax[i] = f.pxeos[i];
        } else if (code == "ETA" || code == "TCX") {
            const ModelLimits& m = transportLimits(code == "ETA", i);
            w.tmin[i] = m.tmin;
            w.tmax[i] = m.tmax;
            w.dmax[i] = m.dmax;
            w.pmax[i] = m.pmax;
            if (m.tmax == 0) return false;
        } else if (code == "STN") {
            w.tmin[i] = w.dmax[i] = w.pmax[i] = 0;
            w.tmax[i] = f.tz[i];
            if (stnTerms(i) <= 0) return false;
        }
    }
    return true;
}

void mixtureLimits(const Code3& code, const double* z, double& tmin, double& tmax, double& dmax, double& pmax) {
    ModlimsArea w;
    if (!fillMixtureWork(code, w)) return;
    const FluidkArea& f = FLUIDK;
    double a = 0, b = 0, c = 0, p = 0;
    for (int i = 1; i <= ncomp(); ++i) {
        if (w.tmin[i] <= 0) w.tmin[i] = 1;
        if (w.tmax[i] <= 0) w.tmax[i] = 1;
        a += z[i] * f.tz[i] / w.tmin[i];
        b += z[i] * f.tz[i] / w.tmax[i];
        c += z[i] * w.dmax[i] * f.vz[i];
        p += z[i] * w.pmax[i];
    }
    double tr = 0, dr = 0;
    REDPAR(z, tr, dr);
    tmin = tr / (a <= 0 ? 100.0 : a);
    if (tmin > 10) tmin -= 5;
    if (tmin < 0) tmin = 100;
    tmax = tr / (b <= 0 ? 300.0 : b);
    if (tmax < 0) tmax = 300;
    dmax = c * dr;
    pmax = p;
    if (BNCPAIRS.ispecial > 0 && MIXSEL.numcomp == 2) tmin = waterAmmoniaFreezing(z[BNCPAIRS.ispecial]);
    if (code != "STN") {
        for (int i = 1; i <= ncomp(); ++i) {
            if (z[i] > 0 && (w.pmax[i] <= 0 || w.dmax[i] <= 0)) {
                tmin = tmax = 300;
                dmax = pmax = 0;
                break;
            }
        }
    }
}

// Records one partial result with a blank routine name: the body alone lands in part (or
// nothing while messages are suppressed).
void recordPart(int number, int insert, std::string_view extra, double v1, double v2, int& result, std::string& part) {
    int code = 0;
    part = blankText();
    RECERR(number, insert, "", extra, v1, v2, 0, code, part);
    result = number;
}

// The part up to and including its first semicolon; nothing when it has none.
std::string_view toSemicolon(const std::string& part) {
    const std::size_t p = part.find(';');
    return p == std::string::npos ? std::string_view{} : std::string_view(part).substr(0, p + 1);
}

std::string compositionList(const double* z) {
    std::string list;
    char field[64];
    for (int i = 1; i <= std::min(ncomp(), 5); ++i) {
        snprintfC(field, sizeof field, "%13.10f", z[i]);
        list += field;
    }
    return list;
}

}  // namespace

void resetRangeWork() { RANGECHKWK = {}; }
const KeptState keptRangechk("RANGECHKWK", resetRangeWork);

void MODLIMS(std::string_view code, const double* z, double& tmin, double& tmax, double& dmax, double& pmax) {
    tmin = tmax = dmax = pmax = 0;
    const int s = checkedSlot(z);
    const Code3 c = upperCode3(code);
    if (s != 0)
        singleLimits(c, s, tmin, tmax, dmax, pmax);
    else
        mixtureLimits(c, z, tmin, tmax, dmax, pmax);
}

void RANGECHK(std::string_view code, double t, double d, double p, const double* z, double& tmin, double& tmax,
              double& dmax, double& pmax, int& errcode, std::string& errmsg) {
    RangechkArea& wk = RANGECHKWK;
    const FluidkArea& f = FLUIDK;
    clearErr(errcode, errmsg);
    // A part is read only when this call recorded it (recording blanks it first): the parts of
    // an earlier call are never seen, so none is blanked here.
    int itemp = 0, idens = 0, ipres = 0, icomp = 0;
    const int s = checkedSlot(z);
    const Code3 c = code3(code);

    double zsum = 0;
    if (s == 0) {
        for (int i = 1; i <= ncomp(); ++i) {
            if (z[i] < -1e-10 || z[i] > 1.0000000001) icomp = 8;
            zsum += z[i];
        }
        if (zsum < 0.99995 || zsum > 1.00005) icomp = 8;
    }

    // MODLIMS's limits, from the slot and code already in hand.
    tmin = tmax = dmax = pmax = 0;
    if (s != 0)
        singleLimits(upper(c), s, tmin, tmax, dmax, pmax);
    else
        mixtureLimits(upper(c), z, tmin, tmax, dmax, pmax);

    double pmelt = 0, psubl = 0;
    if (s != 0 && s <= kMaxComp && (c == "EOS" || c == "eos")) {
        if (t > tmin && p > 1e-10 && !ancAbsent(MODCODES.mlt[s])) MELTK(s, t, pmelt, errcode, errmsg);
        if (t <= f.ttpn[s] && !ancAbsent(MODCODES.sbl[s])) SUBLK(s, t, psubl, errcode, errmsg);
    }

    double tl = tmin;
    if (s != 0 && isWaterLike(s) && f.ptpn[s] > p) tl = f.ttpn[s];

    if (t < tl - 0.01 && std::fabs(t + 1) >= 1e-15) {
        // A state on or below the sublimation line is the vapour over the solid: it passes.
        if (p > 1.0001 * psubl || psubl == 0) {
            if (s == 0) {
                double tr = 0, dr = 0;
                REDPAR(z, tr, dr);
                for (int i = 1; i < ncomp(); ++i) {
                    for (int j = i + 1; j <= ncomp(); ++j) {
                        if (std::fabs(f.tcrit[i] - f.tcrit[j]) > 50) {
                            tl -= tr > 200 ? 25 : 5;
                            break;
                        }
                    }
                }
            }
            if (tl > t) {
                const int n = (c == "STN" || c == "stn") ? -1 : 1;
                recordPart(n, 4, "below", t, tl, itemp, wk.htemp);
            }
        }
    } else if (t > 1.5 * tmax + 0.01) {
        recordPart(kErrTempRange, 8, "", t, tmax, itemp, wk.htemp);
    } else if (t > tmax + 0.01) {
        recordPart(kWarnTempRange, 7, "", t, tmax, itemp, wk.htemp);
    }

    if (s != 0 && isWaterLike(s) && t < f.ttpn[s] - 0.001 && d > f.dtpn[s] + 1e-6) {
        double tt = t, phigh = 0, plow = 0;
        iceLines(s, tt, phigh, plow);
        if ((p < 0.9999 * plow || p > phigh / 0.9999) && p != 0) {
            recordPart(kErrSolidPhase, 2, "", 0, 0, itemp, wk.htemp);
        } else if (t > tmin || p == 0) {
            itemp = 0;
            wk.htemp = blankText();
        }
    }

    if (d < 0)
        recordPart(kErrDensityRange, 1, "", d, 0, idens, wk.hdens);
    else if (d > dmax + 1e-6)
        recordPart(kErrDensityRange, 5, "", d, dmax, idens, wk.hdens);

    if (p < 0)
        recordPart(kErrPressRange, 1, "", p / 1000, 0, ipres, wk.hpres);
    else if (p > 2 * pmax + 0.01)
        recordPart(kErrPressRange, 7, "", p / 1000, pmax / 1000, ipres, wk.hpres);
    else if (p > pmax + 0.01)
        recordPart(kWarnPressRange, 6, "", p / 1000, pmax / 1000, ipres, wk.hpres);
    if (pmelt < 0.9995 * p && std::fabs(pmelt) > 1e-20 && (s != 0 || p > 10000))
        recordPart(kErrPressRange, 5, "", p / 1000, pmelt / 1000, ipres, wk.hpres);

    if (icomp == 8) {
        wk.hxlist = fixlen(compositionList(z));
        recordPart(kErrCompRange, 0, rtrim(wk.hxlist), zsum, 0, icomp, wk.hcomp);
    }

    const int sum = std::abs(itemp) + std::abs(idens) + std::abs(ipres) + std::abs(icomp);
    if (sum == 0) {
        errcode = 0;
        return;
    }
    const bool anyError = itemp > 0 || idens > 0 || ipres > 0 || icomp > 0;
    errcode = (LIBFLAGS.lignorebnd == 0 && anyError) ? sum : -sum;

    std::string text = "One or more inputs are out of range;";
    if (itemp != 0) text += toSemicolon(wk.htemp);
    if (idens != 0) text += toSemicolon(wk.hdens);
    if (ipres != 0) text += toSemicolon(wk.hpres);
    if (icomp == 8) text += wk.hcomp.substr(0, 131);
    errmsg = fixlen(text);
    const std::size_t pos = errmsg.find(";    ");
    if (pos != std::string::npos && pos >= 2) errmsg[pos] = '.';
}

void CMPRANGE(std::string_view code, int slot, double t, double d, double p, double& tmin, double& tmax, double& dmax,
              double& pmax, int& errcode, std::string& errmsg) {
    double z[kMaxComp + 1] = {};
    if (slot >= 1 && slot <= kMaxComp)
        z[slot] = 1;
    else if (slot > kMaxComp && slot <= 2 * kMaxComp)
        z[slot - kMaxComp] = kRefSlotMark;
    RANGECHK(code, t, d, p, z, tmin, tmax, dmax, pmax, errcode, errmsg);
}

namespace {

// The error record an arriving code left, kept across the range check's own recordings.
ErrStateArea& arrivingRecord() {
    static ErrStateArea kept;
    return kept;
}

}  // namespace

bool refuseOutsideModel(std::string_view routine, double t, double d, double p, const double* z, int& errcode,
                        std::string& errmsg) {
    int r = 0;
    std::string text;
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    RANGECHK("EOS", t, d, p, z, tmin, tmax, dmax, pmax, r, text);
    if (r <= 0) return false;
    RECERR(r, 888, routine, text, 0, 0, 0, errcode, errmsg);
    return true;
}

void FLSHCHK(std::string_view input, double t, double d, double p, const double* z, int& errcode, std::string& errmsg) {
    if (ERRSTATE.ierrdepth > 0) return;
    if (noAnswer(errcode)) {
        ERRTEXT(errcode, errmsg);
        return;
    }
    int r = 0;
    std::string& rtext = RANGECHKWK.hflsh;
    double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
    // The range check records its own parts: an arriving code is worded from its own record.
    const bool arriving = errcode != 0;
    if (arriving) arrivingRecord() = ERRSTATE;
    RANGECHK("EOS", t, d, p, z, tmin, tmax, dmax, pmax, r, rtext);
    if (errcode == 0 && r == 0) return;

    const std::string pair = fixlen(CUTNUL(input), 2);
    std::string name = std::string(rtrim(pair)) + "FLSH";
    static constexpr std::string_view kSatNames[] = {"SATT", "SATP", "SATD", "SATH", "SATS", "SATTP"};
    if (pair[0] == 'S' && pair[1] >= '1' && pair[1] <= '6') name = kSatNames[pair[1] - '1'];

    if (r != 0 && (errcode == 0 || (errcode < 0 && r > 0))) {
        RECERR(r, r > 0 ? 888 : 777, name, rtext, 0, 0, 0, errcode, errmsg);
        return;
    }
    if (arriving) ERRSTATE = arrivingRecord();
    ERRTEXT(errcode, errmsg);
    if (errcode != 0 && r != 0 && isblank(errmsg)) errmsg = rtext;
}

}  // namespace veltrix
