#include <gtest/gtest.h>

#include "recio.h"

namespace {

TEST(TextRule, TabsExpandToEightColumnStops) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"no tabs  here", "no tabs  here"},
        {"\t1", "        1"},
        {"ab\t1", "ab      1"},
        {"1234567\tx", "1234567 x"},
        {"12345678\tx", "12345678        x"},
        {"\t\tx", "                x"},
        {"a \t", "a       "},
    };
    for (const auto& c : cases) EXPECT_EQ(recio::expandTabs(c.in), c.out) << c.in;
}

TEST(TextRule, CtrlZEndsTheText) {
    using namespace std::string_literals;
    EXPECT_EQ(recio::beforeEndMark("a\r\nb\r\n\x1a"), "a\r\nb\r\n");
    EXPECT_EQ(recio::beforeEndMark("a\nb"), "a\nb");
    EXPECT_EQ(recio::beforeEndMark("\x1a\x1a"), "");
    EXPECT_EQ(recio::beforeEndMark("a\x1a junk\n"), "a");
}

}  // namespace
