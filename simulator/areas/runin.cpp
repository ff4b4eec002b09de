/*
 * Keeps a single set of trace files that all callers share by reference.
 */
#include "areas/runin.h"

namespace frimo {

namespace {

TracefilesArea TRACEFILES;

}  // namespace

TracefilesArea& traceFiles() { return TRACEFILES; }

}  // namespace frimo
