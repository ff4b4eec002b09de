// A host program with a decimal-comma locale (every Qt program takes it from the environment)
// gets the same library: fluid strings and files read with a point, messages written with one,
// the same states.
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "veltrix.h"

#include "fluidprops/call/call_fixture.h"

namespace veltrix::testing {
namespace {

constexpr const char* kBlend = "R32;R125|0.697;0.303";

// The host's locale for the guard's lifetime, as a program's own setlocale sets it.
class HostLocale {
public:
    explicit HostLocale(const char* name) : ok_(std::setlocale(LC_ALL, name) != nullptr) {}
    ~HostLocale() { std::setlocale(LC_ALL, "C"); }
    HostLocale(const HostLocale&) = delete;
    HostLocale& operator=(const HostLocale&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

struct Answer {
    double d = 0, h = 0;
    int code = -1;
    std::string msg;
};

class HostLocaleTest : public CallTest {
protected:
    // The string call from a fresh library (its files read again) at 280 K and 900 kPa.
    Answer stringCall() {
        clear();
        Answer a;
        double out[200] = {}, x[21] = {}, y[21] = {}, x3[21] = {}, q = 0, zz[21] = {};
        std::string units;
        int unit = 0;
        Veltrix(kBlend, "TP", "D;H", 0, 0, 0, 280, 900, zz, out, units, unit, x, y, x3, q, a.code, a.msg);
        a.d = out[0];
        a.h = out[1];
        return a;
    }
    // A refused composition: its message carries fixed-point numbers.
    std::string rangeMessage() {
        Comp bad{};
        bad[1] = 1;
        bad[2] = 0.5;
        double d, dl, dv, q, e, h, s, cv, cp, w;
        Comp x{}, y{};
        int code = 0;
        std::string msg;
        TPFLSH(300, 100, bad.data(), d, dl, dv, x.data(), y.data(), q, e, h, s, cv, cp, w, code, msg);
        return std::string(rtrim(msg));
    }
};

TEST_F(HostLocaleTest, ADecimalCommaHostGetsTheSameLibrary) {
    const Answer inC = stringCall();
    ASSERT_EQ(inC.code, 0) << rtrim(inC.msg);
    const std::string messageInC = rangeMessage();
    ASSERT_NE(messageInC.find("xsum = 1.50000 mol frac, x(i) =  1.0000000000 0.5000000000"), std::string::npos)
        << messageInC;

    HostLocale host("de_DE.UTF-8");
    if (!host.ok()) GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/deps.sh makes it)";
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    const Answer inDe = stringCall();
    EXPECT_EQ(inDe.code, 0) << rtrim(inDe.msg);
    EXPECT_EQ(inDe.d, inC.d);
    EXPECT_EQ(inDe.h, inC.h);
    EXPECT_EQ(rangeMessage(), messageInC);
    // The host keeps its own locale.
    EXPECT_EQ(*std::localeconv()->decimal_point, ',');
}

}  // namespace
}  // namespace veltrix::testing
