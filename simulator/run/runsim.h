// The main run routine: reads the run's input files into the shared areas, writes the
// placeholder summary and result files and hands the run to the driver of its run type.
#pragma once

#include <array>
#include <string>

#include "areas/runin.h"

namespace frimo {

// A refrigerant temperature of the operating-conditions file in K: the offset is 273.15 as a
// single-precision value, so it differs from an air temperature read as the same number.
double refrigerantKelvin(double celsius);

void RUNSIM();

// The working values of the run (RUNIN) as RDOPC and the drivers leave them.
RuninArea& runin();

// The steps of RUNSIM, in the order it takes them.
// Operating-conditions file: IRUN, the values, HXRES.PAIR/p1/T1, RUNIN (runin()). Needs the coil read.
void RDOPC();
// The operating conditions' physical sense (RDOPC calls it): an input-error stop naming the
// record and field of the first value that has none.
void CHKOPC(const std::array<std::string, 10>& typed = {});
// Simulation-control file into SIMSW, with its defaults when the file or a record is missing.
void RDSIMSW();
// Diagnostic switch file into IDEBUG; opens the three trace files when it is 1.
void RDDEBUG();
// The placeholder summary files and result file.
void WRPLACE();
// Closes the files a run leaves open (traces, diagnostics).
void CLOSERUN();

}  // namespace frimo
