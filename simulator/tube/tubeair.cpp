#include "tube/tubeair.h"

#include "areas/airrow.h"
#include "tube/airupdate.h"
#include "areas/circdat.h"
#include "air/moistair.h"
#include "areas/runctl.h"
#include "support/simfiles.h"
#include "support/constants.h"

#include <recio.h>

#include <algorithm>
#include <cmath>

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

void TUBAIR(const int& icoil, const int& isweep, const int& it, const double& cp, const double& tain, const double& win,
            const double& c2, const double& c4, const double& h, const double& c, const double& e, const double& qsum,
            const double& airmc, const double& tai, const double& pair, AirrowArea& st, double& ts1, double& ts2) {
    TuberesArea& tr = TUBERES;
    const CoildatArea& cd = COILDAT;
    const double q = tr.QREFT[it];
    const double ma = tr.MAIRT[it];
    const double tin = tr.TRT[icoil][1][it], tout = tr.TRT[icoil][2][it];
    const int ir = CIRCDAT.IROW[icoil][it];
    const double dO = cd.DO[icoil], deq = cd.DEQ[icoil], fpitch = cd.FPITCH[icoil];

    double wout = win, hlat = 0, touta = 0, dtlat = 0, wet = 0;
    const bool noAir = ma < 1e-10;
    // The coil's air flow is moist air at the inlet state; humidity ratios count per kg of dry
    // air, so the water terms take the dry air it carries. cp x ma (moist air) equals the humid
    // heat per kg of dry air times the dry air, so the sensible terms need no change.
    const double mdry = ma / (1.0 + tr.WROW[1][0]);
    const double td = noAir ? tain : tain - q / (ma * cp);

    if (noAir) {
        // No air to carry the heat: the tube books none on the air side and the imbalance
        // shows the whole refrigerant heat.
        ts1 = ts2 = 0.5 * (tin + tout);
        touta = tain;
    } else {
        if (q < 1e-15) {
            ts1 = ts2 = 0.5 * (tin + tout);
        } else {
            // Without a conductance sum the surface is taken at the refrigerant temperature.
            const double d4 = c4 > 0 ? q / c4 : 0.0, d2 = c2 > 0 ? q / c2 : 0.0;
            const double tsi = std::max(tin, std::min(tin + d4, tain));
            const double tso = std::max(tout, std::min(tout + d4, td));
            ts1 = 0.5 * (tsi + tso);
            const double twi = tin + d2, two = tout + d2;
            ts2 = 0.5 * (twi + two);
            const double wsi = saturationHumidity(tsi, pair), wso = saturationHumidity(tso, pair);
            const double wmin = std::min(wsi, wso), wmax = std::max(wsi, wso);
            if (win >= wmin) {
                const double p = wmax > win ? (win - wmin) / (wmax - wmin) : 1.0;
                wet = p;
                ts1 = tsi + 0.5 * p * (tso - tsi);
                ts2 = twi + 0.5 * p * (two - twi);

                const double ws1 = saturationHumidity(ts1, pair);
                // Mass transfer by the heat-transfer analogy (Lewis number 1): h / (cp c) per
                // unit surface, over the air's heat-capacity flow.
                const double den = cp * c * ma;
                auto transfer = [den](double ha) {
                    if (!(ha > 0)) return 0.0;
                    return den > 0 ? 1.0 - std::exp(-ha / den) : 1.0;
                };
                const double dwt = win < ws1 ? 0.0 : (win - ws1) * transfer(SEGCOM.ABARE * h);

                const double tp = td + st.DTLAT[it];
                const double tm = 0.5 * (tain + tp);
                double tf = ts1 + (1.0 - e) * (tm - ts1) / annulusShape(deq, dO);
                tf = std::min(tf, tp);
                if (ts1 > tf) tf = 0.5 * (ts1 + tp);
                const double wsf = saturationHumidity(tf, pair);

                double dwf = 0;
                if (ws1 < wsf) {
                    // Air already below the tube surface's saturation wets no fin: the dew-point
                    // diameter cannot lie inside the tube.
                    const double dw = std::clamp(dO + (deq - dO) * (win - ws1) / (wsf - ws1), dO, std::max(deq, dO));
                    if (std::fabs(dw - dO) >= 1e-8) {
                        const double aw = finSurface(dw, dO, SEGCOM.LTUBE, fpitch);
                        const double wsfp = std::min(wsf, win);
                        const double wm = ws1 + annulusShape(dw, dO) * (wsfp - ws1);
                        dwf = transfer(h * aw) * (win - wm);
                    }
                } else {
                    // Fin no warmer than the tube surface: all of it is wet when the tube
                    // surface is, none of it otherwise.
                    const double aw = win >= ws1 ? finSurface(deq, dO, SEGCOM.LTUBE, fpitch) : 0.0;
                    dwf = transfer(h * aw) * (win - ws1);
                }
                wout = win - p * (dwf + dwt);
            }
        }
        const double v = LAYVEL(icoil, st.D[ir], airmc, tai, pair);
        double rho = 0, k = 0, mu = 0, cpw = 0;
        WATPRP(ts1, ts2, v, win, rho, k, mu, hlat, cpw);
        st.HLAT = hlat;
        const double ql = mdry * hlat * (win - wout);
        dtlat = ql / (cp * ma);
        touta = td + dtlat;
    }
    st.DTLAT[it] = dtlat;
    st.WETS[it] = wet;

    const double qs = cp * (tain - touta) * ma;
    const double ql = hlat * (win - wout) * mdry;
    const double qt = qs + ql;
    const bool haveQ = std::fabs(q) > 1e-15;
    // A tube without heat has no imbalance; the last sweep's figure would otherwise stand.
    tr.IMBT[it] = haveQ ? 100.0 * (qt - q) / q : 0.0;
    if (touta > tain) {
        wout = hlat > 0 ? win - q / (mdry * hlat) : win;
        touta = tain;
        tr.QLATT[it] = q;
        tr.QTOTT[it] = q;
        tr.QSENT[it] = 0;
        tr.IMBT[it] = 0.0;
    } else {
        tr.QLATT[it] = ql;
        tr.QTOTT[it] = qt;
        tr.QSENT[it] = qs;
    }

    if (isweep >= 2 && RUNCTL.IQUIET == 0 && std::fabs(tr.IMBT[it]) > 1e-4) {
        static const recio::Format fmt("(1X,'UNBALANCED;',2I3,2F5.2,5F11.7)");
        console(recio::format(
            fmt, {isweep, it, tr.XRT[icoil][1][it], tr.XRT[icoil][2][it], tr.QTOTT[it], qsum, q, dtlat, tr.IMBT[it]}));
    }

    tr.TAT[icoil][2][it] = touta;
    tr.WAT[icoil][2][it] = wout;
    ROWMEAN(ir, wout, touta, ts1, ts2, tr.F2PH[icoil][it], ma, st);
}

}  // namespace frimo
