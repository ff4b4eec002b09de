#include "tube/tubeair.h"

#include <algorithm>
#include <cmath>

#include <recio.h>

#include "areas/airrow.h"
#include "areas/circdat.h"
#include "areas/runctl.h"

#include "support/constants.h"
#include "support/simfiles.h"

#include "air/moistair.h"

#include "tube/airupdate.h"

namespace frimo {

namespace {

double saturationHumidity(double t, double pair) {
    double rh = 1.0, w = 0, cp = 0, r = 0, mu = 0, k = 0;
    AIRPRP(1, t, pair, rh, w, cp, r, mu, k);
    return w;
}

// Position of the area-weighted mean diameter of an annulus from d0 to d1 as a share of its
// width; tends to 1/2 as the annulus narrows, which a fin-less coil (d1 = d0) takes.
double annulusShape(double d1, double d0) {
    if (!(d1 > d0)) return 0.5;
    return (d1 * d1 * d1 - d0 * d0 * d0) / ((d1 * d1 - d0 * d0) * 1.5 * (d1 - d0)) - d0 / (d1 - d0);
}

// Fin annulus surface (both faces) from the tube out to diameter d, over the tube length.
double finSurface(double d, double d0, double ltube, double fpitch) {
    return (d - d0) * kQuarterPiFinAnnulus * (d0 + d) * 2.0 * ltube / fpitch;
}

}  // namespace

void ROWMEAN(const int& ir, const double& wout, const double& taout, const double& ts1, const double& ts2,
             const double& f2ph, const double& mair, AirrowArea& st) {
    // Air means by mass: tubes of one row carry very different shares of the air.
    const double m0 = st.MSUM[ir], m = std::max(mair, 0.0);
    const double a = m0 + m > 0 ? m / (m0 + m) : 1.0 / (st.NTUB[ir] + 1);
    TUBERES.WROW[2][ir] = (1 - a) * TUBERES.WROW[2][ir] + a * wout;
    st.TROW[2][ir] = (1 - a) * st.TROW[2][ir] + a * taout;
    st.MSUM[ir] = m0 + m;
    // A tube counts into the boiling surface by the share of its length that boils, so the mean
    // moves continuously as its dry-out point crosses the tube's end.
    if (f2ph > 0) {
        st.F2SUM[ir] += f2ph;
        st.TS1SUM[ir] += f2ph * ts1;
        st.TS2SUM[ir] += f2ph * ts2;
        st.TS1[ir] = st.TS1SUM[ir] / st.F2SUM[ir];
        st.TS2[ir] = st.TS2SUM[ir] / st.F2SUM[ir];
    }
    st.NTUB[ir] += 1;
}

void TUBAIR(const TubairIn& in, AirrowArea& st, TubairResult& out) {
    TuberesArea& tr = TUBERES;
    const CoildatArea& cd = COILDAT;
    const double q = tr.QREFT[in.it];
    const double ma = tr.MAIRT[in.it];
    const double tin = tr.TRT[in.icoil][1][in.it], tout = tr.TRT[in.icoil][2][in.it];
    const int ir = CIRCDAT.IROW[in.icoil][in.it];
    const double dO = cd.DO[in.icoil], deq = cd.DEQ[in.icoil], fpitch = cd.FPITCH[in.icoil];

    double wout = in.win, hlat = 0, touta = 0, dtlat = 0, wet = 0;
    const bool noAir = ma < 1e-10;
    // The coil's air flow is moist air at the inlet state; humidity ratios count per kg of dry
    // air, so the water terms take the dry air it carries. cp x ma (moist air) equals the humid
    // heat per kg of dry air times the dry air, so the sensible terms need no change.
    const double mdry = ma / (1.0 + tr.WROW[1][0]);
    const double td = noAir ? in.tain : in.tain - q / (ma * in.cp);

    if (noAir) {
        // No air to carry the heat: the tube books none on the air side and the imbalance
        // shows the whole refrigerant heat.
        out.ts1 = out.ts2 = 0.5 * (tin + tout);
        touta = in.tain;
    } else {
        if (q < 1e-15) {
            out.ts1 = out.ts2 = 0.5 * (tin + tout);
        } else {
            // Without a conductance sum the surface is taken at the refrigerant temperature.
            const double d4 = in.c4 > 0 ? q / in.c4 : 0.0, d2 = in.c2 > 0 ? q / in.c2 : 0.0;
            const double tsi = std::max(tin, std::min(tin + d4, in.tain));
            const double tso = std::max(tout, std::min(tout + d4, td));
            out.ts1 = 0.5 * (tsi + tso);
            const double twi = tin + d2, two = tout + d2;
            out.ts2 = 0.5 * (twi + two);
            const double wsi = saturationHumidity(tsi, in.pair), wso = saturationHumidity(tso, in.pair);
            const double wmin = std::min(wsi, wso), wmax = std::max(wsi, wso);
            if (in.win >= wmin) {
                const double p = wmax > in.win ? (in.win - wmin) / (wmax - wmin) : 1.0;
                wet = p;
                out.ts1 = tsi + 0.5 * p * (tso - tsi);
                out.ts2 = twi + 0.5 * p * (two - twi);

                const double ws1 = saturationHumidity(out.ts1, in.pair);
                // Mass transfer by the heat-transfer analogy (Lewis number 1): h / (cp c) per
                // unit surface, over the air's heat-capacity flow.
                const double den = in.cp * in.c * ma;
                auto transfer = [den](double ha) {
                    if (!(ha > 0)) return 0.0;
                    return den > 0 ? 1.0 - std::exp(-ha / den) : 1.0;
                };
                const double dwt = in.win < ws1 ? 0.0 : (in.win - ws1) * transfer(SEGCOM.ABARE * in.h);

                const double tp = td + st.DTLAT[in.it];
                const double tm = 0.5 * (in.tain + tp);
                double tf = out.ts1 + (1.0 - in.e) * (tm - out.ts1) / annulusShape(deq, dO);
                tf = std::min(tf, tp);
                if (out.ts1 > tf) tf = 0.5 * (out.ts1 + tp);
                const double wsf = saturationHumidity(tf, in.pair);

                double dwf = 0;
                if (ws1 < wsf) {
                    // Air already below the tube surface's saturation wets no fin: the dew-point
                    // diameter cannot lie inside the tube.
                    const double dw = std::clamp(dO + (deq - dO) * (in.win - ws1) / (wsf - ws1), dO, std::max(deq, dO));
                    if (std::fabs(dw - dO) >= 1e-8) {
                        const double aw = finSurface(dw, dO, SEGCOM.LTUBE, fpitch);
                        const double wsfp = std::min(wsf, in.win);
                        const double wm = ws1 + annulusShape(dw, dO) * (wsfp - ws1);
                        dwf = transfer(in.h * aw) * (in.win - wm);
                    }
                } else {
                    // Fin no warmer than the tube surface: all of it is wet when the tube
                    // surface is, none of it otherwise.
                    const double aw = in.win >= ws1 ? finSurface(deq, dO, SEGCOM.LTUBE, fpitch) : 0.0;
                    dwf = transfer(in.h * aw) * (in.win - ws1);
                }
                wout = in.win - p * (dwf + dwt);
            }
        }
        const double v = LAYVEL(in.icoil, st.D[ir], in.airmc, in.tai, in.pair);
        double rho = 0, k = 0, mu = 0, cpw = 0;
        WATPRP(out.ts1, out.ts2, v, in.win, rho, k, mu, hlat, cpw);
        st.HLAT = hlat;
        const double ql = mdry * hlat * (in.win - wout);
        dtlat = ql / (in.cp * ma);
        touta = td + dtlat;
    }
    st.DTLAT[in.it] = dtlat;
    st.WETS[in.it] = wet;

    const double qs = in.cp * (in.tain - touta) * ma;
    const double ql = hlat * (in.win - wout) * mdry;
    const double qt = qs + ql;
    const bool haveQ = std::fabs(q) > 1e-15;
    // A tube without heat has no imbalance; the last sweep's figure would otherwise stand.
    tr.IMBT[in.it] = haveQ ? 100.0 * (qt - q) / q : 0.0;
    if (touta > in.tain) {
        wout = hlat > 0 ? in.win - q / (mdry * hlat) : in.win;
        touta = in.tain;
        tr.QLATT[in.it] = q;
        tr.QTOTT[in.it] = q;
        tr.QSENT[in.it] = 0;
        tr.IMBT[in.it] = 0.0;
    } else {
        tr.QLATT[in.it] = ql;
        tr.QTOTT[in.it] = qt;
        tr.QSENT[in.it] = qs;
    }

    if (in.isweep >= 2 && RUNCTL.IQUIET == 0 && std::fabs(tr.IMBT[in.it]) > 1e-4) {
        static const recio::Format fmt("(1X,'UNBALANCED;',2I3,2F5.2,5F11.7)");
        console(recio::format(fmt, {in.isweep, in.it, tr.XRT[in.icoil][1][in.it], tr.XRT[in.icoil][2][in.it],
                                    tr.QTOTT[in.it], in.qsum, q, dtlat, tr.IMBT[in.it]}));
    }

    tr.TAT[in.icoil][2][in.it] = touta;
    tr.WAT[in.icoil][2][in.it] = wout;
    ROWMEAN(ir, wout, touta, out.ts1, out.ts2, tr.F2PH[in.icoil][in.it], ma, st);
}

}  // namespace frimo
