/*
 * Turns the results of a finished evaporator run into a fixed-layout text page. WRSUMM picks one
 * SummaryUnits object, scales the slab heat rates of HXRES to the whole coil and converts each
 * quantity as it is written. The page goes from the refrigerant side to the air side, the outlet
 * tubes and the multipliers, and closes with materialBlock, which prints what MATQTY works out
 * from the coil geometry. COILDAT, CIRCDAT, HXRES, TUBERES and RUNCTL.IUNITS must be filled before
 * the call; they are only read here.
 */
#include "io/summary.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <platform.h>

#include "areas/circdat.h"
#include "areas/coildat.h"
#include "areas/hxareas.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/constants.h"

#include "air/moistair.h"

namespace frimo {

namespace {

// Fortran text variables always hold their declared length; recio right-justifies a short text
// in an A field, so texts are padded on the right before they are written.
std::string padded(const std::string& s, std::size_t w) {
    // Text longer than w is cut first, so the result has exactly w characters and starts at the
    // left edge of its A field.
    std::string r = s.substr(0, std::min(s.size(), w));
    r.resize(w, ' ');
    return r;
}

// The title slot that RDCOIL fills for a coil index.
const std::string& coilTitle(int icoil) { return COILDAT.TITLE[icoil == 1 ? 2 : 3]; }

}  // namespace

// The SI set consists of the member defaults in the header. The British set is filled by position,
// so it must follow the declaration order of the fields; swapping two string members there would
// still compile and print the wrong labels. Labels carry trailing blanks to fill their A fields,
// and F9.1 puts the decimal point in the same column as F11.3 does.
SummaryUnits SummaryUnits::of(int iunits) {
    static const SummaryUnits si{};
    static const SummaryUnits british{false,    "[lb/h] ",    "F9.1,'   [Btu/h]'", "F",
                                      "[psia]", "[ft^3/min]", "[ft^3];",           "[lb]"};
    return iunits == 1 ? si : british;
}

// Takes kg/s: 0.05 gives 180 kg/h or about 396.8 lb/h.
double SummaryUnits::massFlow(double kgps) const { return si ? kgps * kSecondsPerHour : kgps * 7936.6393; }
double SummaryUnits::heat(double kw) const { return si ? kw : kw / 0.0002930711; }
// Takes watts where heat() takes kilowatts, so the two results can be added or subtracted: 300 W
// gives 0.3 kW or about 1023.6 Btu/h.
double SummaryUnits::fanHeat(double watts) const { return si ? watts / 1000.0 : watts / 0.2930711; }
// For temperature levels only, because of the offset: 280 K becomes 44.33 F. Superheat and
// subcooling go through tempDiff, where 5 K becomes 9.
double SummaryUnits::temp(double k) const { return si ? k - kZeroCelsius : 1.8 * k - 459.67; }
double SummaryUnits::tempDiff(double k) const { return si ? k : 1.8 * k; }
double SummaryUnits::press(double kpa) const { return si ? kpa : kpa / 6.894757; }
double SummaryUnits::airVolume(double m3min) const { return si ? m3min : m3min * 35.316; }
double SummaryUnits::volume(double m3) const { return si ? m3 : m3 * 35.31073; }
double SummaryUnits::mass(double kg) const { return si ? kg : kg * 2.204622; }

// Tube volume is the wall cross-section times the straight and bend lengths; fin volume is the fin
// count (TLEN / FPITCH) times the thickness and the fin area left after the tube holes. Both are
// multiplied by the slab count, and the masses follow from densities picked by conductivity.
void MATQTY(int icoil, double& vfin, double& mfin, double& vtube, double& mtube, std::string& finmat,
            std::string& tubemat) {
    const CoildatArea& c = COILDAT;
    const int ic = icoil;
    // Recognises the metal by its conductivity in kW/(m K) and returns its density in kg/m3. The
    // names are padded to 8 characters, and callers compare them with the blanks included.
    auto material = [](double k, double tol, std::string& name) {
        if (std::fabs(k - 0.386) < tol) {
            name = "copper  ";
            return 8900.0;
        }
        if (std::fabs(k - 0.237) < tol) {
            name = "aluminum";
            return 2700.0;
        }
        // With no density known the mass becomes 0; the pages test for this name and leave the
        // mass out.
        name = "custom  ";
        return 0.0;
    };
    // The tube match is much tighter than the fin match: 0.23705 is still aluminum for a fin, but
    // custom for a tube.
    const double rhoTube = material(c.TUBEK[ic], 5e-6, tubemat);
    const double rhoFin = material(c.FINK[ic], 1e-4, finmat);

    const double pt = c.PT[ic], pl = c.PL[ic];
    // Places tube n in the cross-section from its number, which runs through row 1 first, then row
    // 2 and so on. Even rows are shifted by half a pitch. With 12 tubes in row 1, tube 14 is the
    // second of row 2, so y = 1.5 pt and x = pl.
    auto position = [&](int n, double& x, double& y) {
        const int r = CIRCDAT.IROW[ic][n];
        int before = 0;
        for (int k = 1; k < r && k <= kMaxRows; ++k) before += c.NT[ic][k];
        const int i = n - before;
        y = (i - 1) * pt + (r % 2 == 0 ? 0.5 * pt : 0.0);
        x = (r - 1) * pl;
    };

    // The clamp keeps the tube loop inside the arrays.
    const int ntot = std::clamp(c.NTOT[ic], 0, kMaxTubes);
    double bends = 0;
    int unconnected = 0;
    for (int t = 1; t <= ntot; ++t) {
        const int f = c.ICIRC[ic][t];
        if (f == kTubeUnconnected) ++unconnected;
        // ICIRC names the tube that feeds t. A tube without a feeder adds no bend, and a number
        // outside the tube range must not reach position(), which uses it as an index.
        if (f == 0 || f == kTubeUnconnected || f < 1 || f > kMaxTubes) continue;
        double xt, yt, xf, yf;
        position(t, xt, yt);
        position(f, xf, yf);
        // A bend is the centre distance plus a fixed share of the tube pitch. Two neighbours in a
        // row, one pt apart, get 1.5708 pt, the length of a half circle of diameter pt.
        bends += 0.57079635 * pt + std::sqrt((yt - yf) * (yt - yf) + (xt - xf) * (xt - xf));
    }
    // Unconnected tubes carry no refrigerant and count for no tube material, though their holes
    // are still taken out of the fins below.
    const double straight = c.TLEN[ic] * (c.NTOT[ic] - unconnected);
    const double s = c.NSLAB[ic];
    const double ro = c.DO[ic] / 2, ri = c.DI[ic] / 2;
    vtube = s * kPiTo8Digits * (ro * ro - ri * ri) * (bends + straight);
    mtube = rhoTube * vtube;
    // A coil without a fin pitch has no fins to count.
    vfin = c.FPITCH[ic] > 0 ? s * c.TLEN[ic] * c.FTHK[ic] *
                                  (c.NROWS[ic] * pl * c.HFACE[ic] - kPiTo8Digits * c.NTOT[ic] * ro * ro) / c.FPITCH[ic]
                            : 0.0;
    mfin = rhoFin * vfin;
}

namespace {

// Prints the tube line and the fin line separately, since one metal may be known and the other
// custom. A custom metal gets the shorter format without mass, and one note covers both.
void materialBlock(recio::OutFile& unit, int icoil, const SummaryUnits& u) {
    double vfin = 0, mfin = 0, vtube = 0, mtube = 0;
    std::string finmat, tubemat;
    MATQTY(icoil, vfin, mfin, vtube, mtube, finmat, tubemat);
    static const recio::Format tubeFull("(' ',' Tubes & return bends, ',A8,': ',E10.3,1X,A7,F5.1,1X,A4)");
    static const recio::Format tubeCustom("(' ',' Tubes & return bends, ',A8,': ',E10.3,1X,A7)");
    static const recio::Format finFull("(' ',' Fins,',17X,A8,': ',E10.3,1X,A7,F5.1,1X,A4)");
    static const recio::Format finCustom("(' ',' Fins,',17X,A8,': ',E10.3,1X,A7)");
    const bool tubeIsCustom = tubemat == "custom  ", finIsCustom = finmat == "custom  ";
    if (tubeIsCustom)
        unit.write(tubeCustom, {tubemat, u.volume(vtube), u.volLabel});
    else
        unit.write(tubeFull, {tubemat, u.volume(vtube), u.volLabel, u.mass(mtube), u.massUnit});
    if (finIsCustom)
        unit.write(finCustom, {finmat, u.volume(vfin), u.volLabel});
    else
        unit.write(finFull, {finmat, u.volume(vfin), u.volLabel, u.mass(mfin), u.massUnit});
    if (tubeIsCustom || finIsCustom) {
        unit.writeRecord("  Mass calculation for the custom material is not available because of unknown");
        unit.writeRecord("  density.");
    }
}

}  // namespace

// HXRES heat rates are for one slab and are multiplied by the slab count here, whereas mref
// already covers all slabs and is printed without scaling.
void WRSUMM(recio::OutFile& unit, int icoil, double mref, bool isConsole) {
    const CoildatArea& c = COILDAT;
    const HxresArea& hx = HXRES;
    const int ic = icoil;
    const SummaryUnits u = SummaryUnits::of(RUNCTL.IUNITS);
    const int s = c.NSLAB[ic];

    // There is one air position ahead of the first row and one behind each row, so three rows give
    // four positions, stored at indices 0 to 3.
    const int npos = std::clamp(hx.NROW + 1, 1, kMaxRows + 1);
    std::vector<recio::Out> temps, rhs;
    for (int k = 1; k <= npos; ++k) {
        double rh = 0, w = TUBERES.WROW[1][k - 1], cp, r, mu, kk;
        // Relative humidity is not stored; it is worked out from the temperature, pressure and
        // humidity ratio at each position. Only rh is used afterwards.
        AIRPRP(2, hx.TROWH[k - 1][1], hx.PAIR, rh, w, cp, r, mu, kk);
        rhs.emplace_back(100.0 * rh);
        temps.emplace_back(u.temp(hx.TROWH[k - 1][1]));
    }
    const double qs = hx.QSENS * s, ql = hx.QLAT * s, qt = qs + ql;
    const double pf = c.FANPW[ic];
    // Saturation temperature at the coil outlet; the tube table below measures its superheat from
    // the same value.
    const double tsat = hx.T2 - hx.Tsup;

    // The layout depends on the units, so this format is built on each call, while the fixed
    // formats are static and built once.
    auto heatLine = [&](const char* caption, double value) {
        unit.write(recio::Format(std::string("(2X,'") + caption + "',T37," + u.heatField + ")"), {value});
    };

    unit.writeRecord(" ");
    unit.writeRecord("  -----------------------EVAPORATOR SIMULATION SUMMARY------------------------");
    unit.writeRecord(" ");
    static const recio::Format coilLine("(' ',' Coil: ',A50,' ',' Number of slabs:',I2)");
    unit.write(coilLine, {padded(coilTitle(ic), 50), s});
    unit.writeRecord(" ");
    static const recio::Format refLine("(2X,'REFRIGERANT: ',A80)");
    unit.write(refLine, {padded(PTABLE.TABTITLE, 80)});
    unit.writeRecord("  REFRIGERANT SIDE");
    static const recio::Format flowLine("(2X,'Refrigerant mass flow rate:',T37,F9.1,3X,A7)");
    unit.write(flowLine, {u.massFlow(mref), u.massLabel});
    heatLine("HX sensible capacity:", u.heat(qs));
    heatLine("HX latent capacity:", u.heat(ql));
    heatLine("HX total capacity:", u.heat(qt));
    static const recio::Format fanLine("(2X,'Fan power:',T37,F11.3,' [kW]')");
    unit.write(fanLine, {pf / 1000.0});
    // Fan power ends up as heat in the air and reduces the useful cooling. It lowers the sensible
    // and total values but not the latent one: 10 kW total with a 300 W fan leaves 9.7 kW.
    heatLine("Sensible capacity with fan heat:", u.heat(qs) - u.fanHeat(pf));
    heatLine("Total capacity with fan heat:", u.heat(qt) - u.fanHeat(pf));
    static const recio::Format satLine("(2X,'Outlet saturated temp. and superheat:',T40,F6.1,F9.1,'   [',A1,']')");
    unit.write(satLine, {u.temp(tsat), u.tempDiff(hx.Tsup), u.letter});
    static const recio::Format tempLine("(2X,'Inlet and outlet temperatures:',T37,2F9.1,'   [',A1,']')");
    unit.write(tempLine, {u.temp(hx.T1), u.temp(hx.T2), u.letter});
    static const recio::Format pressLine("(2X,'Inlet and outlet pressures:',T37,2F9.1,'   ',A6)");
    unit.write(pressLine, {u.press(hx.p1), u.press(hx.p2), u.pressLabel});
    static const recio::Format qualLine("(2X,'Inlet and outlet qualities:',T39,2F9.3)");
    unit.write(qualLine, {hx.X1, hx.X2});
    unit.writeRecord(" ");
    unit.writeRecord("  AIR SIDE");
    static const recio::Format airLine("(2X,'Air vol. flow rate (std. air):',T37,F9.1,3X,A10)");
    // The slab's air mass flow is per second; the factor 60 and the standard density turn it into
    // a volume per minute for all slabs.
    unit.write(airLine, {u.airVolume(60.0 * c.AIRM[ic] * s / kStdAirDensity), u.airLabel});
    static const recio::Format distLine("(2X,'Air temperature distribution   [',A1,']:',2X,7F6.1)");
    std::vector<recio::Out> dist{recio::Out(u.letter)};
    dist.insert(dist.end(), temps.begin(), temps.end());
    // One format call can yield several records, so they are written one by one.
    for (const std::string& rec : recio::format(distLine, dist)) unit.writeRecord(rec);
    static const recio::Format fanAirLine("(2X,'Air temperature downstream fan [',A1,']:',T40,F6.1)");
    unit.write(fanAirLine, {u.letter, u.temp(hx.TAFAN)});
    // Percent, as the caption says; the repeated group carries the values after the fourth
    // onto further records.
    static const recio::Format rhLine("(2X,'Air rel. humidity distribution [%]:',5X,4(1X,F5.1))");
    for (const std::string& rec : recio::format(rhLine, rhs)) unit.writeRecord(rec);
    static const recio::Format corLine("(2X,'Flow rate correction multiplier (temp., pressure & blockage): ',F6.3)");
    unit.write(corLine, {hx.AFCOR});
    if (isConsole) {
        unit.writeRecord("");
        platform::pause(std::string(51, ' ') + "Press ENTER to continue");
    }

    unit.writeRecord(" ");
    unit.writeRecord("  CONDITION OF REFRIGERANT LEAVING OUTLET TUBES");
    static const recio::Format headLine(
        "(' ',' Tube',5X,'Quality',4X,'Temperature',4X,'Superheat',3X,'Ref. M. Fract.')");
    unit.write(headLine, {});
    static const recio::Format unitsLine("(' ','   # ',5X,'  (-)  ',8X,'(',A1,')',11X,'(',A1,')',10X,'(-)')");
    unit.write(unitsLine, {u.letter, u.letter});
    unit.writeRecord("");
    static const recio::Format tubeLine("(' ',I4,7X,F5.3,7X,F5.1,9X,F5.1,5X,F9.3)");
    const int nout = std::clamp(CIRCDAT.NOUTL[ic], 0, kMaxOutlets);
    for (int i = 1; i <= nout; ++i) {
        const int t = CIRCDAT.IOUTL[ic][i];
        // Tube numbers index the result arrays, so an entry out of range is passed over.
        if (t < 1 || t > kMaxTubes) continue;
        const double q = std::min(1.0, TUBERES.XRT[ic][2][t]);
        const double tout = TUBERES.TRT[ic][2][t];
        // Superheat is given only to tubes that leave as vapor; a tube leaving at quality 0.95
        // prints 0. With tsat 280 K, a vapor outlet at 286.5 K prints 6.5, or 11.7 in British
        // units. The lower bound stops a tube slightly colder than tsat from showing a negative
        // superheat.
        const double sup = q >= 0.9999 ? std::max(0.0, tout - tsat) : 0.0;
        unit.write(tubeLine, {t, q, u.temp(tout), u.tempDiff(sup), CIRCDAT.FRAC[ic][t]});
    }
    unit.writeRecord("");
    static const recio::Format multHtc("(' ',' Multiplier for refrig. heat transfer coeff:',F5.2)");
    static const recio::Format multDp("(' ',' Multiplier for refrigerant pressure drop  :',F5.2)");
    static const recio::Format multAir("(' ',' Multiplier for air-side heat trans. coeff.:',F5.2)");
    unit.write(multHtc, {c.FRHTC[ic]});
    unit.write(multDp, {c.FRDP[ic]});
    unit.write(multAir, {c.FAHTC[ic]});
    unit.writeRecord(" ");
    unit.writeRecord("  " + std::string(75, '-'));
    unit.writeRecord("  QUANTITY OF HEAT EXCHANGER MATERIAL (volume and mass)");
    materialBlock(unit, ic, u);
}

}  // namespace frimo
