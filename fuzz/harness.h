// Shared set-up of the simulator's and the library's fuzz targets: the working folder laid
// out as the simulator expects, and one call of a reader on the fuzzed bytes.
#pragma once

#include <functional>

#include <platform.h>

#include <recio.h>

#include "areas/coildat.h"
#include "areas/ptable.h"
#include "areas/runctl.h"
#include "areas/runin.h"

#include "support/diagfile.h"
#include "support/stops.h"

#include "scratch.h"

namespace fuzz {

// Lays out the working folder once per process.
inline void workingFolder() {
    if (!scratchFolder()) return;
    for (const char* sub : {"HX", "Table", "Results", "Diag", "fluids"}) fs::create_directories(sub);
    for (const auto& f : fs::directory_iterator(kData / "fluids"))
        fs::copy_file(f.path(), fs::path("fluids") / f.path().filename(), fs::copy_options::overwrite_existing);
}

// Runs a reader; the ways it may end on bad input are its stops and record errors. Anything
// else (a crash, a sanitizer report, another exception, a hang) is a finding.
inline void call(const std::function<void()>& reader) {
    std::cin.clear();
    try {
        reader();
    } catch (const frimo::Stop&) {
    } catch (const recio::RecordError&) {
    } catch (const platform::AmbiguousPath&) {
    }
    frimo::DIAGCLOSE();
}

}  // namespace fuzz
