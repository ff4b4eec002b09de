#include "tube/tubesect.h"

#include <algorithm>
#include <cmath>

#include <platform.h>

#include <recio.h>

#include <veltrix.h>

#include "areas/coildat.h"
#include "areas/hxareas.h"
#include "areas/hxcall.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/compqual.h"
#include "support/diagfile.h"
#include "support/samebits.h"
#include "support/simfiles.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "air/airdist.h"

#include "tube/partout.h"
#include "tube/refdp.h"
#include "tube/subht.h"
#include "tube/supht.h"
#include "tube/twopht.h"

namespace frimo::march {

namespace {

// The kept outlet when it answers for the state at (p, h), else null.
const Hp* keptAt(const Tube& tb, double p, double h) { return tb.outlet.key.answers(p, h) ? &tb.outlet.s : nullptr; }

// The outlet state at (p, h), kept when the table alone answered.
const Hp& keepOutlet(Tube& tb, double p, double h) {
    KeptHp& k = tb.outlet;
    const long library = propertyMemos().counts.LIBRARY;
    // In place: as hpAt, into a fresh state.
    Hp& s = k.s;
    s = Hp{};
    HPINTB(p, h * REFMIX.WMMIX, REFMIX.XMOLE, s.T, s.q, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
    k.key.take(p, h, propertyMemos().counts.LIBRARY == library);
    return s;
}

}  // namespace

namespace {

constexpr double kSubcooledTol = 0.003;  // kJ/kg between iterations
constexpr int kSubcooledIter = 5;

// Liquid that reaches saturation inside a part: the share of the tube length it needs, by the
// effectiveness of a refrigerant stream heated against the part's air.
double saturationShare(const Tube& tb, double f, double pm, double tm, double tin, double hb, double ua,
                       double& vlLast) {
    const double M = REFMIX.WMMIX;
    double vl = 0, vv = 0;
    TPVTB(pm, tm, REFMIX.XMOLE, vl, vv);
    vlLast = vl;
    double hh = 0, cv = 0, cpm = 0, w = 0;
    TVPROP(5, tm, vl, REFMIX.XMOLE, hh, cv, cpm, w);
    const double cr = tb.m * cpm / M;
    const double ca = tb.cp * TUBERES.MAIRT[tb.t];
    const double dT = tb.tain - tin;
    const double arg = 1 - tb.m * (hb - SEGCOM.HSECIN) / (cr * dT);
    const double fs = -std::log(arg) * cr / (ca * (1 - std::exp(-ua / ca)));
    // The law and the part model differ in their effectiveness, so the share may fall outside
    // the section (or be undefined); the liquid saturates inside the section in any case.
    if (!std::isfinite(fs)) return f;
    return std::clamp(fs, 0.0, f);
}

// Subcooled part of a section of share f from inlet a; pe the estimated outlet pressure, te the
// estimated outlet temperature. Returns the share fs; b the part's outlet; saturated when the
// liquid reached its bubble point (b then at Tb and hb).
double subcooledPart(Tube& tb, double f, const Point& a, double pe, double te, Point& b, bool& saturated,
                     HxcallArea& hc) {
    const SegcomArea& sg = SEGCOM;
    const CoildatArea& cd = COILDAT;
    const double M = REFMIX.WMMIX;
    const double pm = 0.5 * (a.p + pe);
    double tb0 = 0, hb = 0;
    {
        MoleFractions x = REFMIX.XMOLE, y = REFMIX.XMOLE;
        double vl = 0, vv = 0;
        int ierr = 0;
        BBLPTB(pm, x, y, tb0, vl, vv, true, ierr);
        double h = 0, t = 0, v = 0, hl = 0, hv = 0;
        PXQWTB(pm, 0.0, REFMIX.XMOLE, M, h, t, x, y, v, vl, vv, hl, hv);
        hb = h / M;
    }
    double fs = f, tcur = te, hout = a.h, hprev = a.h, vlLast = 0;
    SubhtResult r;
    saturated = false;
    bool settled = false;
    for (int i = 1; i <= kSubcooledIter; ++i) {
        const double tm = 0.5 * (a.T + tcur);
        const SubhtIn in{.ICOIL = tb.ic,
                         .ITUBE = tb.t,
                         .FRAC = fs,
                         .M = tb.m,
                         .X = a.x,
                         .P = pm,
                         .T = tm,
                         .HIN = a.h,
                         .TIN = a.T,
                         .HLAYR = hc.air.HL[tb.r],
                         .TAIR = tb.tain,
                         .CPAIR = tb.cp,
                         .MAIR = fs * TUBERES.MAIRT[tb.t]};
        SUBHT(in, sg, r);
        hout = r.HOUT;
        hc.QSP = r.Q;
        if (hout > hb) {
            fs = saturationShare(tb, f, pm, tm, a.T, hb, r.UA, vlLast);
            hout = hb;
            saturated = true;
            break;
        }
        const Hp s = hpAt(pe, hout);
        tcur = s.T;
        vlLast = s.VL;
        if (i >= 2 && std::abs(hout - hprev) < kSubcooledTol) {
            settled = true;
            break;
        }
        if (i < kSubcooledIter) hprev = hout;
    }
    if (!saturated && !settled && RUNCTL.IDIAG == 1) {
        static const recio::Format fmt("(' IAIR,I,ICT,XRI, HDIF=',3I4,F5.2,F10.5)");
        DIAGWRITE(" Evaporator tube does not converge");
        DIAGWRITE(recio::format(fmt, {hc.ISWEEP, tb.t, tb.r, TUBERES.XRT[tb.ic][1][tb.t], hout - hprev}).at(0));
    }
    tb.qsum += r.Q;
    tb.c2 += fs * r.UA2;
    tb.c4 += fs * r.UA4;
    tb.c5 += fs * r.UA;
    double dp = 0;
    DPFRIC(tb.G, fs * sg.LTUBE, sg.DTUBE, r.MU, vlLast, M, sg.ISUR, dp);
    b.p = a.p - dp * cd.FRDP[tb.ic];
    checkPressure(b.p);
    b.h = hout;
    const Hp s = hpAt(b.p, b.h);
    b.x = massQuality(s);
    b.T = saturated ? tb0 : s.T;
    return fs;
}

// What a two-phase or superheated part from inlet a receives; pe the estimated outlet pressure,
// te the start value of the outlet temperature.
SegmentIn partIn(const Tube& tb, const Point& a, double pe, double te) {
    const CoildatArea& cd = COILDAT;
    return {.ICOIL = tb.ic,
            .ITUBE = tb.t,
            .PIN = a.p,
            .HIN = a.h,
            .TIN = a.T,
            .XIN = a.x,
            .AMREF = tb.m,
            .POUTE = pe,
            .TOUTS = te,
            .HFACT = cd.FRHTC[tb.ic],
            .DPFACT = cd.FRDP[tb.ic],
            .TAIR = tb.tain,
            .CPAIR = tb.cp,
            .AMAIR = TUBERES.MAIRT[tb.t]};
}

}  // namespace

Point section(Tube& tb, double f, const Point& a, double& f2sum, HxcallArea& hc) {
    SegcomArea& sg = SEGCOM;
    const int ic = tb.ic, t = tb.t;
    const double n = SIMSW.NSECT[ic];
    double fs = 0, f2 = 0, f3 = 0;
    sg.HSECIN = a.h;
    const double te = a.T + hc.DTT[t] / n;
    const double pe = a.p + hc.DPT[t] / n;
    Point out{pe, a.h + hc.DHT[t] / n, te, a.x + hc.DXT[t] / n};
    checkPressure(pe);

    Point part = a;  // inlet of the current part
    bool twoPhase = a.x >= kLiquidBelow && a.x < kVapourFrom;
    bool done = false;
    if (a.x < kLiquidBelow) {
        bool saturated = false;
        Point b;
        fs = subcooledPart(tb, f, a, pe, te, b, saturated, hc);
        out = b;
        if (fs > 0.999 * f) {
            done = true;
        } else {
            part = b;  // saturated liquid: the bubble point, hb, quality 0
            part.x = 0;
            sg.HSECIN = b.h;
            twoPhase = true;
        }
    }
    if (!done && twoPhase) {
        sg.FRPART = f - fs;
        sg.HLAYR = hc.air.HL[tb.r];
        SegmentResult r;
        TWOPHT(partIn(tb, part, out.p, part.T), sg, r);
        checkPressure(r.POUT);
        tb.qsum += r.Q;
        tb.c2 += r.UA2;
        tb.c4 += r.UA4;
        tb.c5 += r.UA;
        f2 = r.FRUSED;
        out = {r.POUT, r.HOUT, r.TOUT, r.XOUT};
        if (f - fs - f2 < 0.001) {
            done = true;
        } else {
            part = out;
            sg.HSECIN = out.h;
        }
    }
    if (!done) {
        f3 = f - fs - f2;
        if (f3 >= 1e-5) {
            sg.FRPART = f3;
            sg.HLAYR = hc.air.HL[tb.r];
            SegmentResult r;
            SUPHT(partIn(tb, part, out.p, std::min(part.T + 1, tb.tain)), sg, r);
            tb.qsum += r.Q;
            hc.QSP = r.Q;
            tb.c2 += r.UA2;
            tb.c4 += r.UA4;
            tb.c5 += r.UA;
            out = {r.POUT, r.HOUT, r.TOUT, r.XOUT};
        }
    }
    f2sum += f2;
    checkPressure(out.p);

    // Acceleration between the section's inlet and outlet.
    double xm = 0, vlm = 0, vvm = 0;
    auto inletBasis = [&](const Hp& si) {
        QBASIS(REFMIX.WMCOMP, si.q, REFMIX.XMOLE, si.X, si.Y, si.VL, si.VV, xm, vlm, vvm);
    };
    if (const Hp* kept = keptAt(tb, a.p, a.h))
        inletBasis(*kept);
    else
        inletBasis(hpAt(a.p, a.h));
    const double v = xm * vvm + (1 - xm) * vlm;
    double dp = 0;
    if (const PartoutArea* k = keptClosing(out.p, out.h * REFMIX.WMMIX)) {
        DPACC(tb.G, v, REFMIX.WMMIX, k->Q, k->VL, k->VV, dp);
    } else {
        const Hp so = hpAt(out.p, out.h);
        DPACC(tb.G, v, REFMIX.WMMIX, so.q, so.VL, so.VV, dp);
    }
    out.p -= dp;
    checkPressure(out.p);
    out.x = massQuality(keepOutlet(tb, out.p, out.h));
    return out;
}

Hp hpAt(double p, double h) {
    Hp s;
    HPINTB(p, h * REFMIX.WMMIX, REFMIX.XMOLE, s.T, s.q, s.X, s.Y, s.VL, s.VV, s.HL, s.HV);
    return s;
}

double massQuality(const Hp& s) { return std::min(1.0, QMOMAS(s.q, s.X, s.Y)); }

void checkPressure(double p) {
    // The coil model decides whether this ends the run (PNEGSTOP) or its driver goes on.
    if (p < 0) throw PressureBelowZero();
}

}  // namespace frimo::march
