// The call logs of the string-driven call, written while the DEBUG switch is on: one record
// per call in "input.dat" before the work and one in "output.dat" after the messages.
#include <cmath>
#include <cstdio>
#include <exception>
#include <string>

#include "vxtypes.h"

#include "core/clocale.h"
#include "core/libflags.h"

#include "call/vxmain.h"

#include "platform.h"
#include "recio.h"

namespace veltrix {

namespace {

int LOGCOUNT = 0;  // records written to the debug logs

}  // namespace

void resetVxLogCount() { LOGCOUNT = 0; }

namespace {

// An integer right-aligned in w columns; asterisks when it does not fit.
std::string intField(long long v, int w) {
    char buf[32];
    const int n = snprintfC(buf, sizeof buf, "%*lld", w, v);
    if (n > w) return std::string(static_cast<std::size_t>(w), '*');
    return buf;
}

// Fixed-point with 8 digits after the point in w columns; asterisks when the value does not
// fit or is not a number.
std::string fixedField(double v, int w) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e30) return std::string(static_cast<std::size_t>(w), '*');
    char buf[64];
    const int n = snprintfC(buf, sizeof buf, "%*.8f", w, v);
    if (n > w) return std::string(static_cast<std::size_t>(w), '*');
    return buf;
}

void append(const char* path, const std::string& line) {
    try {
        const bool existed = platform::file_exists(path);
        recio::OutFile log;
        if (!log.open(path, true)) return;
        if (!existed) registerLogFile(path);
        log.writeRecord(line);
        log.close();
    } catch (const std::exception&) {
        // The logs are a diagnostic aid; the call goes on without them.
    }
}

}  // namespace

void vxLogInput(int iUnits, int iMass, int iFlag, double a, double b, const double* z, std::string_view hFld) {
    const VxcallArea& vx = VXCALL;
    ++LOGCOUNT;
    std::string line = intField(LOGCOUNT, 5) + intField(iUnits, 5) + intField(iMass, 5) + intField(iFlag, 5);
    for (double v : {a, b, z[1], z[2]}) line += fixedField(v, 15);
    std::string fld(hFld.substr(0, std::min<std::size_t>(hFld.size(), 250)));
    if (fld.size() < 250) fld.insert(0, 250 - fld.size(), ' ');
    line += "  " + vx.hin.substr(0, 50) + "  " + vx.hout.substr(0, 30) + "  " + fld;
    append("input.dat", line);
}

void vxLogOutput(int errcode, int iUnit, const double* Output, const double* x, double q, std::string_view hUnits,
                 std::string_view errmsg) {
    const VxcallArea& vx = VXCALL;
    std::string line = intField(LOGCOUNT, 5) + intField(errcode, 5) + intField(iUnit, 5);
    for (double v : {Output[0], Output[1], vx.z[1], vx.z[2], x[1], x[2], q}) line += fixedField(v, 25);
    line += "  " + fixlen(hUnits, 20) + "  " + fixlen(errmsg, kTextLen);
    append("output.dat", line);
}

}  // namespace veltrix
