// The saturation cache: hits on its own input only, kinds kept apart, failed
// calculations leaving nothing behind.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "core/libflags.h"
#include "core/libgen.h"

#include "setup/flags.h"

#include "fluidprops/saturation/density/density_support.h"

namespace veltrix::testing {
namespace {

class SatCache : public DensityTest {
protected:
    void SetUp() override {
        DensityTest::SetUp();
        MIXSEL.numcomp = 2;
        z[1] = 0.4;
        z[2] = 0.6;
        xs[1] = 0.5;
        xs[2] = 0.5;
        ys[1] = 0.2;
        ys[2] = 0.8;
    }
    // Stores kind k at (300 K, 1000 kPa) with the densities 10 and 0.5.
    void store(int kind, int key, int err = 0) {
        double t = 300, p = 1000, d = 0, dl = 10, dv = 0.5, q = 0;
        int hit = 7;
        SATCACHE(2, key, kind, t, p, d, dl, dv, q, xs, ys, z, err, hit);
        EXPECT_EQ(hit, 0);
    }
    struct Out {
        int hit;
        double t, p, d, dl, dv, q, x1, y1;
    };
    Out look(int kind, int key, double given, int err = 0) {
        Out o{0, -1, -1, -1, -1, -1, -1, -1, -1};
        (kind <= 2 ? o.t : o.p) = given;
        double x[kMaxComp + 1]{}, y[kMaxComp + 1]{};
        x[1] = y[1] = -1;
        SATCACHE(1, key, kind, o.t, o.p, o.d, o.dl, o.dv, o.q, x, y, z, err, o.hit);
        o.x1 = x[1];
        o.y1 = y[1];
        return o;
    }
    double z[kMaxComp + 1]{}, xs[kMaxComp + 1]{}, ys[kMaxComp + 1]{};
};

TEST_F(SatCache, HitsOnItsOwnInputOnly) {
    for (int kind = 1; kind <= 4; ++kind) store(kind, 0);
    struct Case {
        int kind;
        double given;
        int hit;
    } cases[] = {{1, 300, 1},          {1, std::nextafter(300.0, 301.0), 0}, {2, 300 - 5e-10, 0}, {3, 1000, 1},
                 {3, 1000 + 5e-10, 0}, {4, std::nextafter(1000.0, 0.0), 0}};
    for (const Case& c : cases) EXPECT_EQ(look(c.kind, 0, c.given).hit, c.hit) << c.kind;

    Out bub = look(1, 0, 300), dew = look(4, 0, 1000);
    EXPECT_EQ(bub.p, 1000);
    EXPECT_EQ(bub.q, 0);
    EXPECT_EQ(bub.d, 10);
    EXPECT_EQ(bub.x1, 0.5);
    EXPECT_EQ(bub.y1, 0.2);
    EXPECT_EQ(dew.t, 300);
    EXPECT_EQ(dew.q, 1);
    EXPECT_EQ(dew.d, 0.5);
    EXPECT_EQ(dew.dv, 0.5);
}

// An entry of an earlier generation is never served, even where no reset cleared the cache.
TEST_F(SatCache, EntriesOfAnEarlierGenerationMiss) {
    store(1, 0);
    EXPECT_EQ(look(1, 0, 300).hit, 1);
    newGeneration();
    EXPECT_EQ(look(1, 0, 300).hit, 0);
    store(1, 0);
    EXPECT_EQ(look(1, 0, 300).hit, 1);
}

TEST_F(SatCache, MissesLeaveOutputsAlone) {
    store(1, 0);
    // A changed mole fraction misses a mixture entry, by however little...
    z[2] = std::nextafter(z[2], 1.0);
    Out o = look(1, 0, 300);
    EXPECT_EQ(o.hit, 0);
    EXPECT_EQ(o.p, -1);
    EXPECT_EQ(o.x1, -1);
    // ...but a pure-component entry is matched on its key and temperature alone.
    store(2, 1);
    z[1] = 0.9;
    EXPECT_EQ(look(2, 1, 300).hit, 1);
    EXPECT_EQ(look(2, 2, 300).hit, 0);
    // Kind 0 is never cached, nor is anything while the cache switch is off.
    store(0, 0);
    EXPECT_EQ(look(0, 0, 300).hit, 0);
    LIBFLAGS.lcache2 = 0;
    EXPECT_EQ(look(2, 1, 300).hit, 0);
    store(3, 1);
    LIBFLAGS.lcache2 = -1;
    EXPECT_EQ(look(3, 1, 1000).hit, 0);
}

TEST_F(SatCache, NeverAHitOnNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    store(1, 0);
    EXPECT_EQ(look(1, 0, nan).hit, 0);
    z[1] = nan;
    EXPECT_EQ(look(1, 0, 300).hit, 0);
    // A NaN stored temperature matches nothing either.
    z[1] = 0.4;
    double t = nan, p = 1, d = 0, dl = 1, dv = 1, q = 0;
    int hit = 0;
    SATCACHE(2, 0, 2, t, p, d, dl, dv, q, xs, ys, z, 0, hit);
    EXPECT_EQ(look(2, 0, 300).hit, 0);
    EXPECT_EQ(look(2, 0, nan).hit, 0);
}

TEST_F(SatCache, FailuresAndResetInvalidate) {
    store(1, 0);
    store(1, 0, 151);  // a failed calculation's store
    EXPECT_EQ(look(1, 0, 300).hit, 0);
    store(2, 0);
    EXPECT_EQ(look(2, 0, 300, 151).hit, 0);  // a look-up with an error invalidates too
    EXPECT_EQ(look(2, 0, 300).hit, 0);
    // Warnings keep the entry; other kinds are untouched by a failure.
    store(3, 0);
    store(4, 0, -5);
    store(1, 0, 151);
    EXPECT_EQ(look(3, 0, 1000).hit, 1);
    EXPECT_EQ(look(4, 0, 1000).hit, 1);
    SATSTATE.satcore = SATSTATE.satnest = SATSTATE.FLSHNEST = SATSTATE.satlinesw = SATSTATE.splnbusy = 1;
    clearSatState();
    EXPECT_EQ(look(3, 0, 1000).hit, 0);
    EXPECT_EQ(SATSTATE.satcore + SATSTATE.satnest + SATSTATE.FLSHNEST + SATSTATE.satlinesw + SATSTATE.splnbusy, 0);
}

TEST_F(SatCache, PseudoPureAndOutOfRangeKeys) {
    MIXSEL.lppf[1] = 1;
    store(1, 1);
    EXPECT_EQ(look(1, 1, 300).hit, 0);
    for (int key : {-1, kMaxComp + 1, 1000}) {
        store(1, key);
        EXPECT_EQ(look(1, key, 300).hit, 0) << key;
    }
}

}  // namespace
}  // namespace veltrix::testing
