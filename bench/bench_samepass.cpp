// The coil-model pass as a function of its input alone: one pass input answered again after
// other passes in the same process, against the answer of the process's first pass.
// Usage: bench_samepass DATA_FOLDER. The folder is a simulator data folder whose HX/FRIMO.OPC is
// run type 5: its inlet pressure, inlet quality and flow are the pass input. The run itself
// (quiet build) makes the first pass; then, for each previous pass (the flow at 0.7 and 1.3
// times, the inlet pressure 3 % lower, the input itself), that pass and the input again.
// Prints one line a previous pass and the largest differences (outlet pressure in kPa,
// capacity relative) on a last line starting "same input:".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "areas/hxareas.h"
#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/stops.h"

#include "properties/lookupsat.h"

#include "coil/frimohx.h"

#include "run/runsim.h"

#include "program/simmain.h"

namespace {

struct Answer {
    double p2 = 0, q = 0;
    int converged = 0;
};

// One pass at flow M and inlet pressure P1 with the run's inlet quality and air, as run type 5
// makes it.
Answer pass(double m, double p1) {
    using namespace frimo;
    const RuninArea& in = runin();
    double h = 0, t = 0, v = 0, vl = 0, vv = 0, hl = 0, hv = 0;
    MoleFractions x{}, y{};
    PXQWTB(p1, in.VALUE[6], REFMIX.XMOLE, REFMIX.WMMIX, h, t, x, y, v, vl, vv, hl, hv);
    ++RUNCTL.NCALL;
    FrimohxResult r;
    FRIMOHX({.ICOIL = RUNCTL.ICOIL,
             .AMREF = m,
             .T1 = t,
             .p1 = p1,
             .h1 = h / REFMIX.WMMIX,
             .TAI = in.TAI,
             .PAIR = HXRES.PAIR,
             .RHI = in.RHAI},
            r);
    return {r.p2, HXRES.QTOT, frimohxConverged()};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER\n", argv[0]);
        return 2;
    }
    std::error_code ec;
    std::filesystem::current_path(argv[1], ec);
    if (ec) {
        std::fprintf(stderr, "cannot enter data folder %s\n", argv[1]);
        return 2;
    }
    std::FILE* quiet = std::freopen("/dev/null", "r", stdin);
    (void)quiet;
    Answer fresh;
    double m = 0, p1 = 0;
    try {
        frimo::STARTUP(1);
        frimo::RUNSIM();
        if (frimo::RUNCTL.IRUN != frimo::kRunInletPressureFlow) {
            std::fprintf(stderr, "HX/FRIMO.OPC is run type %d, not %d\n", frimo::RUNCTL.IRUN,
                         frimo::kRunInletPressureFlow);
            return 2;
        }
        m = frimo::runin().XMSLAB;
        p1 = frimo::HXRES.p1;
        fresh = {frimo::HXRES.p2, frimo::HXRES.QTOT, frimo::frimohxConverged()};
    } catch (const frimo::Stop& s) {
        std::fprintf(stderr, "the run stopped (status %d)\n", s.status());
        return 1;
    }
    std::printf("fresh pass          p2 %.4f kPa  capacity %.6f kW  converged %d\n", fresh.p2, fresh.q,
                fresh.converged);
    struct Before {
        const char* name;
        double m, p1;
    };
    const Before before[] = {
        {"flow x 0.7", 0.7 * m, p1}, {"flow x 1.3", 1.3 * m, p1}, {"inlet p - 3 %", m, 0.97 * p1}, {"itself", m, p1}};
    double dp = 0, dq = 0;
    for (const Before& b : before) {
        try {
            pass(b.m, b.p1);
        } catch (const frimo::Stop&) {
            std::printf("after %-13s  (that pass stopped the run)\n", b.name);
            continue;
        }
        const Answer a = pass(m, p1);
        const double dpa = std::abs(a.p2 - fresh.p2), dqa = std::abs(a.q - fresh.q) / std::abs(fresh.q);
        std::printf("after %-13s  p2 %.4f kPa  capacity %.6f kW  converged %d  |dp2| %.4f kPa  |dq| %.2e\n", b.name,
                    a.p2, a.q, a.converged, dpa, dqa);
        dp = std::max(dp, dpa);
        dq = std::max(dq, dqa);
    }
    std::printf("same input: largest |dp2| %.4f kPa, largest |dq|/q %.2e\n", dp, dq);
    frimo::CLOSERUN();
    return 0;
}
