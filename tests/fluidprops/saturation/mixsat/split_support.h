// Support for the tests of the splits at a pressure and a quality or an enthalpy: a split's
// values, the saturation ends and TPFL2's splits to start from and to check against.
#pragma once

#include <string>

#include "core/errors.h"
#include "core/satstate.h"

#include "fluidprops/saturation/mixsat/mixsat_support.h"

namespace veltrix::testing {

struct Split {
    double t = 0, dl = 0, dv = 0, q = 0;
    double x[kMaxComp + 1] = {}, y[kMaxComp + 1] = {};
    int code = -1;
    std::string msg;
};

inline Split satP(double p, const double* z, int kph) {
    Split s;
    SATP(p, z, kph, s.t, s.dl, s.dv, s.x, s.y, s.code, s.msg);
    EXPECT_EQ(s.code, 0) << s.msg;
    return s;
}

// TPFL2 at t from the start s (its phases, densities and quality).
inline Split flash(double t, double p, const double* z, Split s) {
    s.t = t;
    TPFL2(t, p, z, s.dl, s.dv, s.x, s.y, s.q, s.code, s.msg);
    return s;
}

// TPFL2's split at fraction w of the glide from the bubble end, started from the ends' phases
// weighted by w.
inline Split splitIn(double w, double p, const double* z, int n) {
    const Split b = satP(p, z, kphLiquid), d = satP(p, z, kphVapour);
    Split s;
    for (int i = 1; i <= n; ++i) {
        s.x[i] = (1 - w) * z[i] + w * d.x[i];
        s.y[i] = (1 - w) * b.y[i] + w * z[i];
    }
    s.dl = b.dl;
    s.dv = d.dv;
    s.q = w;
    return flash(b.t + w * (d.t - b.t), p, z, s);
}

// The split s, solved from start, holds the lever rule through z, and TPFL2 from the same start
// at the temperature s returned finds the same phases (the saturation areas reset before).
inline void expectTpfl2Split(const Split& s, const Split& start, double p, const double* z, int n) {
    for (int i = 1; i <= n; ++i) EXPECT_NEAR((1 - s.q) * s.x[i] + s.q * s.y[i], z[i], 1e-14) << i;
    const Split f = flash(s.t, p, z, start);
    ASSERT_EQ(f.code, 0) << f.msg;
    EXPECT_NEAR(f.q, s.q, 1e-9);
    EXPECT_NEAR(f.dl, s.dl, 1e-10 * s.dl);
    EXPECT_NEAR(f.dv, s.dv, 1e-10 * s.dv);
    for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(f.x[i], s.x[i], 1e-10) << i;
        EXPECT_NEAR(f.y[i], s.y[i], 1e-10) << i;
    }
}

// A solve that gave up left the caller's start s as it was handed in (from).
inline void expectStartKept(const Split& s, const Split& from, int n) {
    EXPECT_EQ(s.t, from.t);
    EXPECT_EQ(s.dl, from.dl);
    EXPECT_EQ(s.dv, from.dv);
    EXPECT_EQ(s.q, from.q);
    for (int i = 1; i <= n; ++i) {
        EXPECT_EQ(s.x[i], from.x[i]);
        EXPECT_EQ(s.y[i], from.y[i]);
    }
}

// A split solved with its phases' enthalpies asked for (hl, hv) is the split solved without
// (plain; the library's own caches may move its last digits), and each enthalpy is HOFTD's at
// its phase to the bit.
inline void expectHoftdEnthalpies(const Split& s, double hl, double hv, const Split& plain, int n) {
    ASSERT_EQ(s.code, plain.code) << s.msg;
    EXPECT_NEAR(s.t, plain.t, 1e-12 * plain.t);
    EXPECT_NEAR(s.dl, plain.dl, 1e-12 * plain.dl);
    EXPECT_NEAR(s.dv, plain.dv, 1e-12 * plain.dv);
    EXPECT_NEAR(s.q, plain.q, 1e-12);
    for (int i = 1; i <= n; ++i) {
        EXPECT_NEAR(s.x[i], plain.x[i], 1e-12) << i;
        EXPECT_NEAR(s.y[i], plain.y[i], 1e-12) << i;
    }
    double rl = 0, rv = 0;
    HOFTD(s.t, s.dl, s.x, rl);
    HOFTD(s.t, s.dv, s.y, rv);
    EXPECT_EQ(hl, rl);
    EXPECT_EQ(hv, rv);
}

// The nesting words the library's entries leave as they found them.
inline void expectWordsCleared() {
    EXPECT_EQ(SATSTATE.satnest, 0);
    EXPECT_EQ(SATSTATE.satcore, 0);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
}

}  // namespace veltrix::testing
