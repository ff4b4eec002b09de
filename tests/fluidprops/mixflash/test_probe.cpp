/*
 * Prints the bubble and dew points of two blends at three pressures, then a flash at the mean of
 * the two temperatures; it asserts nothing, so the figures are there to be read.
 */
#include <cstdio>
#include "mixsat/mixsat_support.h"
#include "saturation.h"
#include "tpflsh.h"
namespace veltrix::testing {
namespace {
class Probe : public MixSatTest {};
TEST_F(Probe, R410A) {
    for (const char* name : {"R410A", "R407C"}) {
    const Blend b = blendOf(name);
    // The skip returns from the whole test, so a blend that does not set up also drops the ones
    // after it.
    if (!setupBlend(b)) GTEST_SKIP() << skipReason_;
    const double* z = b.z.data();
    for (double p : {200.0, 1000.0, 3000.0}) {
        double tb=0, td=0, dl=0, dv=0, x[21]={}, y[21]={}; int c=0; std::string m;
        SATP(p, z, 1, tb, dl, dv, x, y, c, m);
        printf("%s p=%g bubble T=%g dl=%g dv=%g y1=%g code=%d %s\n", name, p, tb, dl, dv, y[1], c, rtrim(m).data());
        SATP(p, z, 2, td, dl, dv, x, y, c, m);
        printf("%s p=%g dew T=%g dl=%g dv=%g x1=%g code=%d %s\n", name, p, td, dl, dv, x[1], c, rtrim(m).data());
        double t = (tb+td)/2, d=0,q=0,e=0,h=0,s=0,cv=0,cp=0,w=0;
        TPFLSH(t, p, z, d, dl, dv, x, y, q, e, h, s, cv, cp, w, c, m);
        printf("  TPFLSH T=%g q=%g d=%g x1=%g y1=%g code=%d %s\n", t, q, d, x[1], y[1], c, rtrim(m).data());
    }}
}
}  // namespace
}  // namespace veltrix::testing
