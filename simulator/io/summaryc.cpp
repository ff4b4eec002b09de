// The condenser summary page: the evaporator page's layout with the condenser's own lines.
#include <algorithm>
#include <vector>

#include "areas/circdat.h"
#include "areas/coildat.h"
#include "areas/hxareas.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "io/summary.h"

namespace frimo {

namespace {

// The single store of condenser results, private to this unit and reached from outside through
// condres().
CondresArea CONDRES;

// Cuts or pads a text to exactly w characters, so that it stands at the left of its A field: "ab"
// with w 4 becomes "ab" and two blanks.
std::string padded(const std::string& s, std::size_t w) {
    std::string r = s.substr(0, std::min(s.size(), w));
    r.resize(w, ' ');
    return r;
}

}  // namespace

// Coil totals come from CONDRES, tube values from TUBERES and CIRCDAT, so all three must belong to
// the same run and coil. Two pressure tests at the start decide which lines show numbers and which
// show "n/a". The shared areas are not changed.
void WRSUMC(int icoil, recio::OutFile& unit) {
    const CoildatArea& c = COILDAT;
    const CondresArea& cr = CONDRES;
    const int ic = icoil;
    const SummaryUnits u = SummaryUnits::of(RUNCTL.IUNITS);
    const int s = c.NSLAB[ic];
    // A state at or above this pressure has no saturation values.
    const double plimit = REFMIX.PCRIT - 1.0;
    // The negated comparison also sends a pressure that is not a number to "n/a". With a critical
    // pressure of 4900 kPa the limit is 4899, and 4899 itself already counts as supercritical.
    const bool superIn = !(cr.p1 < plimit), superOut = !(cr.p2 < plimit);
    // QREF is for one slab and is scaled here, while the fan power is taken as the figure for the
    // whole coil.
    const double q = cr.QREF * s, pf = c.FANPW[ic];

    unit.writeRecord(" ");
    unit.writeRecord("  -----------------------CONDENSER SIMULATION SUMMARY------------------------");
    unit.writeRecord(" ");
    static const recio::Format coilLine("(' ',' Coil: ',A50,' ',' Number of slabs:',I2)");
    unit.write(coilLine, {padded(c.TITLE[ic == 1 ? 2 : 3], 50), s});
    unit.writeRecord(" ");
    static const recio::Format refLine("(2X,'REFRIGERANT: ',A80)");
    unit.write(refLine, {padded(PTABLE.TABTITLE, 80)});
    unit.writeRecord("");
    unit.writeRecord("  REFRIGERANT SIDE");
    static const recio::Format flowLine("(2X,'Refrigerant mass flow rate:',T37,F9.1,10X,A7)");
    unit.write(flowLine, {u.massFlow(cr.MREF), u.massLabel});
    static const recio::Format capSi("(2X,'HX heating capacity:',T37,F11.3,11X,'[kW]')");
    static const recio::Format capBt("(' ',' Refrigerant-side capacity:',T33,F13.1,T56,'[Btu/h]')");
    // The two unit systems differ in caption and columns here, not only in the number, so whole
    // formats are exchanged.
    unit.write(u.si ? capSi : capBt, {u.heat(q)});
    static const recio::Format fanLine("(2X,'Fan power:',T37,F11.3,' [kW]')");
    unit.write(fanLine, {pf / 1000.0});
    // In a condenser the fan heat adds to the heating of the air, so it is added where the
    // evaporator page subtracts it. Both terms are in the same heat-rate unit before the sum.
    unit.write(recio::Format("(2X,'Heating capacity with fan heat:',T37," + u.heatField + ")"),
               {u.heat(q) + u.fanHeat(pf)});

    // Builds one line with two values and the temperature letter. The tail follows the column
    // number directly and so must begin with a comma: column 40 with ",F6.1,F9.1" becomes
    // "T40,F6.1,F9.1". The tail must hold exactly two number fields and one A1 field.
    auto tempLine = [&](const std::string& caption, int col, const std::string& tail, bool na, double a, double b) {
        // The numbers passed in are ignored in this case, so callers may convert them without
        // checking the state first.
        if (na) {
            unit.write(recio::Format("(' ','" + caption + "',T43,'n/a',6X,'n/a ')"), {});
            return;
        }
        unit.write(recio::Format("(' ','" + caption + "',T" + std::to_string(col) + tail + ")"), {a, b, u.letter});
    };
    tempLine(" Inlet and outlet temperatures:", 37, ",2F9.1,T60,'[',A1,']'", superIn, u.temp(cr.T1), u.temp(cr.T2));
    tempLine(" Saturated inlet temp. and superheat:", 40, ",F6.1,F9.1,'     [',A1,']'", superIn, u.temp(cr.TSATI),
             u.tempDiff(cr.TSUP));
    tempLine(" Sat. outlet temp. and subcooling:", 40, ",F6.1,F9.1,'     [',A1,']'", superOut, u.temp(cr.TSATO),
             u.tempDiff(cr.TSUB));
    static const recio::Format pressLine("(2X,'Inlet and outlet pressures:',T37,2F9.1,2X,A6)");
    unit.write(pressLine, {u.press(cr.p1), u.press(cr.p2), u.pressLabel});
    static const recio::Format qualLine("(2X,'Inlet and outlet qualities:',T39,2F9.3)");
    static const recio::Format qualInNa("(2X,'Inlet and outlet qualities:',T43,'n/a',5X,F9.3)");
    static const recio::Format qualBothNa("(2X,'Inlet and outlet qualities:',T43,'n/a',6X,'n/a')");
    // The pressure drop can carry the refrigerant from above the limit to below it. With a limit
    // of 4899 kPa, 4950 at the inlet and 4850 at the outlet, the inlet prints "n/a" and the outlet
    // prints X2.
    if (superIn && superOut)
        unit.write(qualBothNa, {});
    else if (superIn)
        unit.write(qualInNa, {cr.X2});
    else
        unit.write(qualLine, {cr.X1, cr.X2});
    unit.writeRecord(" ");
    unit.writeRecord("  AIR SIDE");
    static const recio::Format airLine("(2X,'Air vol. flow rate (std. air):',T37,F9.1,8X,A10)");
    // Same conversion as on the evaporator page: mass per second and slab to standard volume per
    // minute for the whole coil.
    unit.write(airLine, {u.airVolume(60.0 * c.AIRM[ic] * s / kStdAirDensity), u.airLabel});
    static const recio::Format distLine("(' ',' Air temperature distribution [',A1,']:',4X,7F6.1)");
    std::vector<recio::Out> dist{recio::Out(u.letter)};
    // Index 0 is the entering air, so NROW rows give NROW + 1 values. The clamp keeps the index
    // inside TROW and still prints the entering value when NROW is 0.
    for (int k = 0; k <= std::clamp(cr.NROW, 0, kMaxRows); ++k) dist.emplace_back(u.temp(cr.TROW[k]));
    for (const std::string& rec : recio::format(distLine, dist)) unit.writeRecord(rec);
    static const recio::Format fanAirLine("(2X,'Air temperature downstream the fan:',T40,F6.1,'   [',A1,']')");
    unit.write(fanAirLine, {u.temp(cr.TAFAN), u.letter});
    static const recio::Format corLine("(2X,'Flow rate correction multiplier (temp. & pressure): ',F6.3)");
    unit.write(corLine, {cr.AFCOR});

    unit.writeRecord(" ");
    unit.writeRecord("  CONDITION OF REFRIGERANT LEAVING OUTLET TUBES");
    static const recio::Format headLine(
        "(' ',' Tube',5X,'Quality',4X,'Temperature',4X,'Subcooling',3X,'Ref. M. Fract.')");
    unit.write(headLine, {});
    static const recio::Format unitsLine("(' ','   # ',5X,'  (-)  ',8X,'(',A1,')',11X,'(',A1,')',10X,'(-)')");
    unit.write(unitsLine, {u.letter, u.letter});
    unit.writeRecord("");
    // The condenser is fed from its air-side outlet, so its refrigerant leaves by the tubes
    // the circuitry lists as circuit inlets.
    static const recio::Format tubeLine("(' ',I4,7X,F5.3,8X,F5.1,8X,F5.1,5X,F9.3)");
    static const recio::Format tubeNa("(' ',I4,7X,' n/a ',8X,F5.1,9X,' n/a ',5X,F9.3)");
    // Outlets are found by scanning the circuitry in tube order, without using the outlet list
    // that the evaporator page reads.
    for (int t = 1; t <= std::clamp(c.NTOT[ic], 0, kMaxTubes); ++t) {
        if (c.ICIRC[ic][t] != 0) continue;
        const double tout = TUBERES.TRT[ic][2][t];
        // Each tube is judged by its own outlet pressure, so supercritical and ordinary rows can
        // stand in one table. Temperature and flow fraction remain meaningful and are still
        // printed.
        if (!(TUBERES.PRT[ic][2][t] < plimit)) {
            unit.write(tubeNa, {t, u.temp(tout), CIRCDAT.FRAC[ic][t]});
            continue;
        }
        const double x = std::clamp(TUBERES.XRT[ic][2][t], 0.0, 1.0);
        // Only fully condensed refrigerant has subcooling, measured from the saturated outlet
        // temperature of the coil. A quality of -0.05 is clamped to 0, and with TSATO 315 K and an
        // outlet at 310 K the tube shows 5.0, or 9.0 in British units. At quality 0.1 it shows 0.
        const double sub = x <= 0.0 ? std::max(0.0, cr.TSATO - tout) : 0.0;
        unit.write(tubeLine, {t, x, u.temp(tout), u.tempDiff(sub), CIRCDAT.FRAC[ic][t]});
    }
    unit.writeRecord("");
    // The note depends on the inlet state alone, so it also appears when the outlet has dropped
    // below the limit.
    if (superIn) {
        unit.writeRecord(" ");
        unit.writeRecord("");
        unit.writeRecord("  NOTE: supercritical condenser operation");
    }
    static const recio::Format multHtc("(' ',' Multiplier for refrig. heat transfer coeff:',F5.2)");
    static const recio::Format multDp("(' ',' Multiplier for refrigerant pressure drop..:',F5.2)");
    static const recio::Format multAir("(' ',' Multiplier for air-side heat trans. coeff.:',F5.2)");
    unit.write(multHtc, {c.FRHTC[ic]});
    unit.write(multDp, {c.FRDP[ic]});
    unit.write(multAir, {c.FAHTC[ic]});
    unit.writeRecord(" ");
    unit.writeRecord("  " + std::string(75, '-'));
    unit.writeRecord("  QUANTITY OF HEAT EXCHANGER MATERIAL (volume and mass)");

    double vfin = 0, mfin = 0, vtube = 0, mtube = 0;
    std::string finmat, tubemat;
    // The quantities depend on the coil geometry only, so the routine of the evaporator page
    // serves here as well.
    MATQTY(ic, vfin, mfin, vtube, mtube, finmat, tubemat);
    // These labels have no brackets and are sized for the A5 and A2 fields below, so those in
    // SummaryUnits, made for A7 and A4, do not fit here.
    const std::string vol = u.si ? "m^3  " : "ft^3 ", mass = u.si ? "kg" : "lb";
    static const recio::Format tubeFull("(' ',' Tubes & return bends, ',A8,': ',E10.3,1X,A5,F5.1,1X,A2)");
    static const recio::Format tubeCustom("(' ',' Tubes & return bends, ',A8,': ',E10.3,1X,A5)");
    static const recio::Format finFull("(' ',' Fins,',17X,A8,': ',E10.3,1X,A5,F5.1,1X,A2)");
    static const recio::Format finCustom("(' ',' Fins,',17X,A8,': ',E10.3,1X,A5)");
    // The comparison includes the two trailing blanks that MATQTY puts in the name.
    const bool tubeIsCustom = tubemat == "custom  ", finIsCustom = finmat == "custom  ";
    if (tubeIsCustom)
        unit.write(tubeCustom, {tubemat, u.volume(vtube), vol});
    else
        unit.write(tubeFull, {tubemat, u.volume(vtube), vol, u.mass(mtube), mass});
    if (finIsCustom)
        unit.write(finCustom, {finmat, u.volume(vfin), vol});
    else
        unit.write(finFull, {finmat, u.volume(vfin), vol, u.mass(mfin), mass});
    if (tubeIsCustom || finIsCustom) {
        unit.writeRecord("  Mass calculation for the custom material is not available because of unknown");
        unit.writeRecord("  density.");
    }
}

// Hands out the store itself, not a copy: what a caller writes through the reference is what
// WRSUMC and WRRESC print next.
CondresArea& condres() { return CONDRES; }

}  // namespace frimo
