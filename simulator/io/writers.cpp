/*
 * Writes result files from the areas a run has filled. WRRES and WRRESC print a capacity line and
 * then refrigerant and air tables by tube in SI, sharing tubeEntropies and airSection. WRRES adds
 * the heat transfer resistances, while WRRESC takes its coil totals from condres() instead of
 * HXRES. WRRESU prints coil totals in either unit system through SummaryUnits. The refrigerant
 * flow comes in for one slab and is multiplied by the slab count here, unlike the flow given to
 * WRSUMM.
 */
#include "io/writers.h"

#include <algorithm>
#include <vector>

#include "areas/circdat.h"
#include "areas/coildat.h"
#include "areas/hxareas.h"
#include "areas/ptable.h"

#include "support/constants.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"

#include "air/moistair.h"

#include "io/summary.h"

namespace frimo {

namespace {

// Entropy (kJ/(kg K)) at each used tube's outlet pressure and inlet enthalpy; an unconnected
// tube repeats the last used tube before it, so the column stays continuous for the drawing.
PerTube<double> tubeEntropies(int ic, int n) {
    // Starts at zero, so unconnected tubes ahead of the first used one show 0, as do all tubes
    // when the molar mass is not set.
    PerTube<double> s{};
    const double mm = REFMIX.WMMIX;
    double last = 0;
    for (int t = 1; t <= n; ++t) {
        // The test on mm also protects the division that turns the molar entropy back into a mass
        // value.
        if (COILDAT.ICIRC[ic][t] != kTubeUnconnected && mm > 0) {
            double T = 0, x = 0, vl = 0, vv = 0, hl = 0, hv = 0;
            MoleFractions xl{}, yv{};
            // The property routines work per mole, so the enthalpy per kg is multiplied by the
            // molar mass on the way in, and the entropy is divided by it on the way out.
            HPINTB(TUBERES.PRT[ic][2][t], mm * TUBERES.HT[1][t], REFMIX.XMOLE, T, x, xl, yv, vl, vv, hl, hv);
            const double sv = TVENT(T, vv, yv);
            // Between the phases the entropy is weighted by quality: 120 for vapor and 80 for
            // liquid at x = 0.25 give 90. Above 0.999 the liquid is left out and its entropy is
            // not evaluated.
            const double molar = x > 0.999 ? sv : x * sv + (1 - x) * TVENT(T, vl, xl);
            last = molar / mm;
        }
        s[t] = last;
    }
    return s;
}

// Shared by the evaporator and condenser files, so a change of columns here alters both.
// Temperatures are in degrees C whatever units the summary uses.
void airSection(recio::OutFile& unit, int ic, int n) {
    static const recio::Format airTube("(' ',1X,I3,2F6.1)");
    unit.writeRecord("");
    unit.writeRecord("  AIR SIDE DATA");
    for (int t = 1; t <= n; ++t)
        unit.write(airTube, {t, TUBERES.TAT[ic][1][t] - kZeroCelsius, TUBERES.TAT[ic][2][t] - kZeroCelsius});
}

}  // namespace

// The slab count must not be zero, since the flow fractions are divided by it. FRAC / s turns a
// tube's share of one slab into its share of the coil: 0.5 with two slabs prints 0.25.
void WRRES(recio::OutFile& unit, int icoil, double mslab) {
    static const recio::Format caption("(' ','CAPACITY;TOTAL,SENSIBLE,LATENT;Mref,T2sat,Tsup',' (kW,kW,kW,kg/h,C,C)')");
    static const recio::Format capacity("(' ',3X,3F10.6,F11.4,2F8.2)");
    static const recio::Format refTube("(' ',1X,I3,2F6.1,2F5.2,F7.1,F6.2,F7.1,F6.3,F7.4,F7.3)");
    static const recio::Format resTube("(' ',1X,I3,6F10.4)");
    const int ic = icoil;
    const int n = std::clamp(COILDAT.NTOT[ic], 0, kMaxTubes);
    const double s = COILDAT.NSLAB[ic];
    const HxresArea& hx = HXRES;
    const TuberesArea& tr = TUBERES;
    const PerTube<double> entropy = tubeEntropies(ic, n);

    // Fan heat is taken off the sensible part before the total is formed, so the total is net as
    // well. With 4 and 1.5 kW per slab, two slabs and a 300 W fan, the line shows 10.7, 7.7 and 3.
    const double sensible = hx.QSENS * s - COILDAT.FANPW[ic] / 1000.0;
    const double latent = hx.QLAT * s;
    unit.write(caption, {});
    unit.write(capacity, {sensible + latent, sensible, latent, kSecondsPerHour * mslab * s,
                          hx.T2 - kZeroCelsius - hx.Tsup, hx.Tsup});
    unit.writeRecord("");
    unit.writeRecord("  REFRIGERANT SIDE DATA");
    // The pressure columns are the inlet pressure and the drop to the outlet, not two pressures.
    for (int t = 1; t <= n; ++t)
        unit.write(refTube, {t, tr.TRT[ic][1][t] - kZeroCelsius, tr.TRT[ic][2][t] - kZeroCelsius, tr.XRT[ic][1][t],
                             tr.XRT[ic][2][t], tr.PRT[ic][1][t], tr.PRT[ic][1][t] - tr.PRT[ic][2][t], tr.HT[1][t],
                             tr.QREFT[t], entropy[t], CIRCDAT.FRAC[ic][t] / s});
    airSection(unit, ic, n);
    unit.writeRecord("");
    unit.writeRecord("  HEAT TRANSFER RESISTANCES (K/kW)");
    unit.writeRecord("  refrigerant, tube material, tube-to-fin contact,condensate, air, condensate+air");
    // The last column adds condensate and air, which the heat crosses one after the other.
    for (int t = 1; t <= n; ++t)
        unit.write(resTube, {t, tr.RTUB[1][t], tr.RTUB[2][t], tr.RTUB[3][t], tr.RTUB[4][t], tr.RTUB[5][t],
                             tr.RTUB[4][t] + tr.RTUB[5][t]});
}

// The condenser results must be in condres() beforehand, as HXRES is not read. The slab count must
// not be zero.
void WRRESC(recio::OutFile& unit, int icoil, double mslab, int form) {
    static const recio::Format caption1(
        "(' ','CAPACITY;TOTAL,SENSIBLE,LATENT;Mref,X2,Tsub,','Tsatout (kW,kW,kW,kg/h,-,C,C)')");
    static const recio::Format caption2("(' ','CAPACITY;TOTAL,SENSIBLE,LATENT;Mref,Tsatout,Tsub')");
    static const recio::Format capacity1("(3X,4F11.5,3F9.3)");
    static const recio::Format capacity2("(3X,4F11.5,2F9.3)");
    static const recio::Format refTube("(' ',1X,I3,2F6.1,2F5.2,F9.1,F7.2,F8.1,F7.3,F7.4,F7.3)");
    const int ic = icoil;
    const int n = std::clamp(COILDAT.NTOT[ic], 0, kMaxTubes);
    const double s = COILDAT.NSLAB[ic];
    const CondresArea& cr = condres();
    TuberesArea& tr = TUBERES;
    // Negative qualities of subcooled refrigerant are set to 0 in TUBERES itself and stay so after
    // the call. WRSUMC clamps the outlet values on its own, so its page is the same before or
    // after this.
    for (int t = 1; t <= n; ++t)
        for (int end = 1; end <= 2; ++end) tr.XRT[ic][end][t] = std::max(0.0, tr.XRT[ic][end][t]);
    const PerTube<double> entropy = tubeEntropies(ic, n);

    // Fan heat is added for a condenser: 5 kW per slab, two slabs and 400 W give 10.4. No moisture
    // condenses on a heating coil, so the total is printed again as sensible and the latent value
    // is 0.
    const double total = cr.QREF * s + COILDAT.FANPW[ic] / 1000.0;
    const double mref = kSecondsPerHour * mslab * s;
    // The forms differ in order as well as length: form 2 ends with Tsatout and Tsub, while any
    // other value ends with X2, Tsub and Tsatout. Whatever reads the file must know which form it
    // has.
    if (form == 2) {
        unit.write(caption2, {});
        unit.write(capacity2, {total, total, 0.0, mref, cr.TSATO - kZeroCelsius, cr.TSUB});
    } else {
        unit.write(caption1, {});
        unit.write(capacity1, {total, total, 0.0, mref, cr.X2, cr.TSUB, cr.TSATO - kZeroCelsius});
    }
    unit.writeRecord("");
    unit.writeRecord("  REFRIGERANT SIDE DATA");
    for (int t = 1; t <= n; ++t)
        unit.write(refTube, {t, tr.TRT[ic][1][t] - kZeroCelsius, tr.TRT[ic][2][t] - kZeroCelsius, tr.XRT[ic][1][t],
                             tr.XRT[ic][2][t], tr.PRT[ic][1][t], tr.PRT[ic][1][t] - tr.PRT[ic][2][t], tr.HT[1][t],
                             tr.QREFT[t], entropy[t], CIRCDAT.FRAC[ic][t] / s});
    airSection(unit, ic, n);
}

// The units come from the argument and not from RUNCTL.IUNITS, so one run can be written in both
// systems.
void WRRESU(recio::OutFile& unit, int iunits, int icoil, double mslab) {
    const CoildatArea& c = COILDAT;
    const HxresArea& hx = HXRES;
    const int ic = icoil;
    const SummaryUnits u = SummaryUnits::of(iunits);
    const int s = c.NSLAB[ic];
    const double qs = hx.QSENS * s, ql = hx.QLAT * s, qt = qs + ql, pf = c.FANPW[ic];
    // Cuts or pads to w characters, which keeps the titles at the left of their A fields.
    auto text = [](const std::string& v, std::size_t w) {
        std::string r = v.substr(0, std::min(v.size(), w));
        r.resize(w, ' ');
        return r;
    };
    // Sets the values of the coil lines at column 37. The fields text must match the number and
    // type of the values given.
    auto line = [&](const std::string& caption, const std::string& fields, std::initializer_list<recio::Out> values) {
        unit.write(recio::Format("(2X,'" + caption + "',T37," + fields + ")"), values);
    };
    const std::string tempUnit = ",'   [',A1,']'";

    unit.write(recio::Format("(' ',A45)"), {text(c.STITLE, 45)});
    unit.write(recio::Format("(' ',A80)"), {text(PTABLE.TABTITLE, 80)});
    unit.writeRecord("  REFRIGERANT SIDE");
    line("Refrigerant mass flow rate:", "F9.1,3X,A7", {u.massFlow(mslab * s), u.massLabel});
    line("HX sensible capacity:", u.heatField, {u.heat(qs)});
    line("HX latent capacity:", u.heatField, {u.heat(ql)});
    line("HX total capacity:", u.heatField, {u.heat(qt)});
    line("Fan power:", "F11.3,' [kW]'", {pf / 1000.0});
    line("Sensible capacity with fan heat:", u.heatField, {u.heat(qs) - u.fanHeat(pf)});
    line("Total capacity with fan heat:", u.heatField, {u.heat(qt) - u.fanHeat(pf)});
    line("Outlet saturated temp. and superheat:", "2F9.1" + tempUnit,
         {u.temp(hx.T2 - hx.Tsup), u.tempDiff(hx.Tsup), u.letter});
    line("Inlet and outlet temperatures:", "2F9.1" + tempUnit, {u.temp(hx.T1), u.temp(hx.T2), u.letter});
    line("Inlet and outlet pressures:", "2F9.1,3X,A6", {u.press(hx.p1), u.press(hx.p2), u.pressLabel});
    line("Inlet and outlet qualities:", "2F9.3", {hx.X1, hx.X2});
    unit.writeRecord("  AIR SIDE");
    line("Air vol. flow rate (std. air):", "F9.1,3X,A10",
         {u.airVolume(60.0 * c.AIRM[ic] * s / kStdAirDensity), u.airLabel});
    // Same positions as in WRSUMM: the entering air and the air behind each row, with the relative
    // humidity worked out at each one. The temperature list starts with the unit letter because
    // the caption's A1 field uses it up first.
    const int npos = std::clamp(hx.NROW + 1, 1, kMaxRows + 1);
    std::vector<recio::Out> temps{recio::Out(u.letter)}, rhs;
    for (int k = 1; k <= npos; ++k) {
        double rh = 0, w = TUBERES.WROW[1][k - 1], cp, r, mu, kk;
        AIRPRP(2, hx.TROWH[k - 1][1], hx.PAIR, rh, w, cp, r, mu, kk);
        temps.emplace_back(u.temp(hx.TROWH[k - 1][1]));
        rhs.emplace_back(100.0 * rh);
    }
    static const recio::Format dist("(2X,'Air temperature distribution   [',A1,']:',T37,7F6.1)");
    for (const std::string& rec : recio::format(dist, temps)) unit.writeRecord(rec);
    static const recio::Format fanAir("(2X,'Air temperature downstream fan [',A1,']:',T37,F6.1)");
    unit.write(fanAir, {u.letter, u.temp(hx.TAFAN)});
    static const recio::Format rhLine("(2X,'Air rel. humidity distribution [%]:',T37,7F6.1)");
    for (const std::string& rec : recio::format(rhLine, rhs)) unit.writeRecord(rec);
}

}  // namespace frimo
