/*
 * Writes a blank record and a failure notice to the unit.
 */
#include "io/writers.h"

namespace frimo {

void WRFAIL(recio::OutFile& unit) {
    unit.writeRecord(" ");
    unit.writeRecord("  --- Simulation has not been completed succesfully ---");
}

}  // namespace frimo
