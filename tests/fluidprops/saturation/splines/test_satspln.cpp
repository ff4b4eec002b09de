#include <cmath>
#include <cstdio>
#include <string>

#include "core/libstate.h"
#include "core/splnstate.h"
#include "fluidprops/saturation/splines/spline_support.h"
#include "saturation/critp.h"
#include "saturation/splines.h"
#include "veltrix.h"

namespace veltrix {
namespace {

using testing::SplineTest;

TEST_F(SplineTest, Dump) {
    for (const auto& b : testing::bundledBlends()) {
        load(b);
        int code = 0;
        std::string msg;
        SATSPLN(z_.data(), code, msg);
        const SplndataArea& s = SPLNDATA;
        const int n = MIXSEL.numcomp;
        std::printf("%s code %d nodes %d avail %d mixtyp %d dtmax %g dtmin %g\n", b.name, code,
                    s.nnodes, s.iavail, MIXSEL.mixtyp, s.dtmax, s.dtmin);
        std::printf(" crit %g %g %g %d; tmax %g %g %g %d; pmax %g %g %g %d\n", s.crit.t, s.crit.p,
                    s.crit.d, s.crit.status, s.tmax.t, s.tmax.p, s.tmax.d, s.tmax.status,
                    s.pmax.t, s.pmax.p, s.pmax.d, s.pmax.status);
        for (int i = 1; i <= s.nnodes; i += (getenv("ALLN") ? 1 : 7))
            std::printf("  %3d D %10.4g T %8.3f P %10.4g Dinc %10.4g x1 %8.5f H %10.2f\n", i,
                        std::exp(s.node[i][0]), std::exp(s.node[i][n + 1]),
                        std::exp(s.node[i][n + 2]), std::exp(s.node[i][n + 3]),
                        std::exp(s.node[i][1]), s.node[i][n + 4]);
        double t = 0, p = 0, d = 0;
        CRTPNT(z_.data(), t, p, d, code, msg);
        std::printf(" CRTPNT %g %g %g (%d)\n", t, p, d, code);
    }
}

}  // namespace
}  // namespace veltrix
