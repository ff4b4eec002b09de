// The array that is built on first use: it must read as a value-initialized array throughout.
#include <string>

#include <gtest/gtest.h>

#include "core/lazyarray.h"

namespace veltrix::testing {
namespace {

struct Rec {
    int n = 0;
    std::string text;
    double v[3]{};
};

TEST(LazyArray, ReadsAsValueInitializedAndKeepsWrites) {
    const LazyArray<Rec, 4> unused;
    EXPECT_EQ(unused[3].n, 0);  // a read of a never-written array
    EXPECT_EQ(unused[3].v[2], 0);

    LazyArray<Rec, 4> a;
    a[2].n = 7;
    a[2].text = "KW0";
    int count = 0;
    for (const Rec& r : a) count += r.text.empty() ? 1 : 0;
    EXPECT_EQ(count, 3);

    const LazyArray<Rec, 4> copy = a;
    a[2].n = 8;
    EXPECT_EQ(copy[2].n, 7);
    EXPECT_EQ(copy[2].text, "KW0");
    LazyArray<Rec, 4> assigned;
    assigned = copy;
    EXPECT_EQ(assigned[2].text, "KW0");
    assigned = unused;
    EXPECT_EQ(assigned[2].n, 0);
}

}  // namespace
}  // namespace veltrix::testing
