// The mixture critical point is remembered per exact composition within one library
// generation: what a hit hands back is what the first call gave.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "core/critmemo.h"
#include "core/errors.h"
#include "fluidprops/saturation/mixcrit/mixcrit_support.h"

namespace veltrix::testing {
namespace {

using MixCritMemo = MixCritTest;

struct Point {
    double t = 0, p = 0, d = 0;
    int code = 0;
    std::string msg;
};

Point critp(const Comp& z) {
    Point r;
    CRITP(z.data(), r.t, r.p, r.d, r.code, r.msg);
    return r;
}

void expectSame(const Point& a, const Point& b) {
    EXPECT_EQ(a.t, b.t);
    EXPECT_EQ(a.p, b.p);
    EXPECT_EQ(a.d, b.d);
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.msg, b.msg);
}

TEST_F(MixCritMemo, SameCompositionHitsAndEveryChangeMisses) {
    const Blend b = blendOf("R404A");
    if (!setupFiles(b.files)) GTEST_SKIP() << skipReason_;
    const Point first = critp(b.z);
    ASSERT_LT(first.code, 0);  // the estimate's warning, with its text
    ASSERT_NE(first.msg.find_first_not_of(' '), std::string::npos);
    const int ierrnum = ERRSTATE.ierrnum;

    long misses = CRITMEMO.misses, hits = CRITMEMO.hits;
    ERRSTATE.ierrnum = 0;
    const Point again = critp(b.z);
    EXPECT_EQ(CRITMEMO.hits, hits + 1);
    EXPECT_EQ(CRITMEMO.misses, misses);
    expectSame(again, first);
    EXPECT_EQ(ERRSTATE.ierrnum, ierrnum);  // the error words are those of the first call

    Comp other = b.z;
    other[1] += 0.01;
    other[2] -= 0.01;
    misses = CRITMEMO.misses;
    const Point second = critp(other);
    EXPECT_EQ(CRITMEMO.misses, misses + 1);
    EXPECT_NE(second.t, first.t);

    CLRSTATE(0);
    misses = CRITMEMO.misses;
    expectSame(critp(b.z), first);
    EXPECT_EQ(CRITMEMO.misses, misses + 1);

    // New pair parameters move the point: nothing made with the old ones is handed back.
    std::string code, bnc, ref, model;
    std::array<std::string, 6> names;
    std::array<double, 6> params{};
    GETKTV(1, 2, code, params.data(), bnc, names, ref, model);
    params[1] *= 1.05;
    int err = 0;
    std::string msg;
    SETKTV(1, 2, code, params.data(), bnc, err, msg);
    ASSERT_LE(err, 0) << msg;
    misses = CRITMEMO.misses;
    const Point changed = critp(b.z);
    EXPECT_EQ(CRITMEMO.misses, misses + 1);
    EXPECT_NE(changed.p, first.p);

    // The cubic switch likewise.
    int setting = 0;
    FLAGS("PR", 2, setting, err, msg);
    misses = CRITMEMO.misses;
    const Point cubic = critp(b.z);
    EXPECT_EQ(CRITMEMO.misses, misses + 1);
    EXPECT_NE(cubic.p, changed.p);
}

// The form without text records the same code and words, and a later caller that wants the
// text still gets it worded.
TEST_F(MixCritMemo, TextlessCallGivesTheSameAnswer) {
    const Blend b = blendOf("R404A");
    if (!setupFiles(b.files)) GTEST_SKIP() << skipReason_;
    const Point worded = critp(b.z);
    CLRSTATE(0);
    Point quiet;
    CRITP(b.z.data(), quiet.t, quiet.p, quiet.d, quiet.code);
    EXPECT_EQ(quiet.t, worded.t);
    EXPECT_EQ(quiet.p, worded.p);
    EXPECT_EQ(quiet.code, worded.code);
    EXPECT_EQ(ERRSTATE.ierrdepth, 0);
    expectSame(critp(b.z), worded);
}

}  // namespace
}  // namespace veltrix::testing
