/*
 * Lays out a complete result file in which the capacities, tube states and resistances are zero:
 * one capacity record, then refrigerant, air and resistance sections with one record per tube. The
 * tube count is read from COILDAT, so the coil data must be loaded first.
 */
#include "areas/coildat.h"

#include "io/writers.h"

namespace frimo {

void WRRES0(recio::OutFile& unit, int icoil) {
    static const recio::Format caption("(' ','CAPACITY;TOTAL,SENSIBLE,LATENT;Mref,T2sat,Tsup',' (kW,kW,kW,kg/h,C,C)')");
    static const recio::Format capacity("(' ',3X,3F10.6,F11.4,2F8.2)");
    static const recio::Format refTube("(' ',1X,I3,2F6.1,2F5.2,F7.1,F6.2,F7.1,F6.3,F7.4,F7.3)");
    static const recio::Format airTube("(' ',1X,I3,2F6.1)");
    static const recio::Format resTube("(' ',1X,I3,6F10.4)");
    const int n = COILDAT.NTOT[icoil];

    unit.write(caption, {});
    unit.write(capacity, {0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    unit.writeRecord("");
    unit.writeRecord("  REFRIGERANT SIDE DATA");
    // The values must match refTube field for field: t fills I3 and the ten zeros fill its ten
    // real fields.
    for (int t = 1; t <= n; ++t) unit.write(refTube, {t, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
    unit.writeRecord("");
    unit.writeRecord("  AIR SIDE DATA");
    for (int t = 1; t <= n; ++t) unit.write(airTube, {t, 0.0, 0.0});
    unit.writeRecord("");
    unit.writeRecord("  HEAT TRANSFER RESISTANCES (K/kW)");
    unit.writeRecord("  refrigerant, tube material, tube-to-fin contact,condensate, air, condensate+air");
    for (int t = 1; t <= n; ++t) unit.write(resTube, {t, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0});
}

}  // namespace frimo
