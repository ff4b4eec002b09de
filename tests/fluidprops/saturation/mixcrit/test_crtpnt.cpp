// The mixture critical point from the equation of state: the blends against the reference
// critical points, pure compositions, start values, continuity in composition, the pure
// limit, a pair without a critical line, and the estimate of CRITP from the fitted lines.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"

#include "eos/pressure.h"

#include "critical/critp.h"

#include "density/crtpnt.h"

#include "fluidprops/saturation/mixcrit/mixcrit_support.h"

namespace veltrix::testing {
namespace {

struct Crit {
    double t = 0, p = 0, d = 0;
    int code = -1;
    std::string msg;
};

Crit crtpnt(const Comp& z, double t = 0, double p = 0, double d = 0) {
    Crit c;
    c.t = t;
    c.p = p;
    c.d = d;
    CRTPNT(z.data(), c.t, c.p, c.d, c.code, c.msg);
    return c;
}

Comp binary(double x1) {
    Comp z{};
    z[1] = x1;
    z[2] = 1 - x1;
    return z;
}

struct BlendCase {
    const char* name;
    double tc, pc;  // the reference critical point
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

const BlendCase kBlends[] = {{"R410A", 344.4941010347292, 4901.230806187644},
                             {"R407C", 359.2878752319564, 4639.304505164943},
                             {"R404A", 345.2701904509743, 3734.887783088525}};

class BlendCritical : public MixCritTest, public ::testing::WithParamInterface<BlendCase> {};

// Critical temperature and density do not depend on the gas constant that multiplies the
// whole mixture; the pressure scales with it.
TEST_P(BlendCritical, MatchesTheReferenceFromAnyStart) {
    const BlendCase bc = GetParam();
    const Blend b = blendOf(bc.name);
    if (!setupFiles(b.files)) GTEST_SKIP() << skipReason_;
    const double ratio = gasRatio(b.z.data());
    // 0 and 6000 K both mean "no estimate"; a near estimate must end at the same point.
    for (double t0 : {0.0, 6000.0, bc.tc + 0.3}) {
        SCOPED_TRACE("start T = " + std::to_string(t0));
        const Crit c = crtpnt(b.z, t0, t0 > 5000 || t0 <= 0 ? 0 : bc.pc / ratio, 0);
        ASSERT_EQ(c.code, 0) << c.msg;
        EXPECT_NEAR(c.t, bc.tc, 5e-5);
        EXPECT_NEAR(c.p * ratio, bc.pc, 2e-7 * bc.pc);
        EXPECT_GT(c.d, 0);
    }
}

// A small change of composition moves the point smoothly: the second difference over
// +-1e-4 in mole fraction stays at the level of the iteration's noise.
TEST_P(BlendCritical, ContinuousInComposition) {
    const BlendCase bc = GetParam();
    const Blend b = blendOf(bc.name);
    if (!setupFiles(b.files)) GTEST_SKIP() << skipReason_;
    const double h = 1e-4;
    Comp zp = b.z, zm = b.z;
    zp[1] += h;
    zp[2] -= h;
    zm[1] -= h;
    zm[2] += h;
    const Crit c0 = crtpnt(b.z), cp = crtpnt(zp), cm = crtpnt(zm);
    ASSERT_EQ(c0.code, 0) << c0.msg;
    ASSERT_EQ(cp.code, 0) << cp.msg;
    ASSERT_EQ(cm.code, 0) << cm.msg;
    EXPECT_LT(std::fabs(cp.t - c0.t), 0.01);
    EXPECT_LT(std::fabs(cp.p - c0.p), 2.0);
    EXPECT_LT(std::fabs(cp.t + cm.t - 2 * c0.t), 1e-4);
    EXPECT_LT(std::fabs(cp.p + cm.p - 2 * c0.p), 2e-3);
    EXPECT_LT(std::fabs(cp.d + cm.d - 2 * c0.d), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Blends, BlendCritical, ::testing::ValuesIn(kBlends),
                         [](const auto& info) { return std::string(info.param.name); });

class MixCritical : public MixCritTest {};

// A composition of one component returns that component's stored constants exactly,
// whatever the estimate.
TEST_F(MixCritical, PureCompositionReturnsTheStoredConstants) {
    if (!setupFiles({"R32", "R125"})) GTEST_SKIP() << skipReason_;
    for (int i = 1; i <= 2; ++i) {
        Comp z{};
        z[i] = 1;
        for (double t0 : {0.0, 300.0}) {
            const Crit c = crtpnt(z, t0, 4000, 5);
            EXPECT_EQ(c.code, 0);
            EXPECT_EQ(c.t, FLUIDK.tcrit[i]);
            EXPECT_EQ(c.p, FLUIDK.pcrit[i]);
            EXPECT_EQ(c.d, FLUIDK.dcrit[i]);
        }
    }
}

// The critical point of the equation of state of pure composition z: dP/dD = 0 and
// d2P/dD2 = 0, by Newton in (T, D) from the stored constants (which are rounded values).
void equationCriticalPoint(const Comp& z, double& t, double& p, double& d) {
    auto f = [&](double tt, double dd, double& f1, double& f2) {
        DPDRHO(tt, dd, z.data(), f1);
        D2PDRHO2(tt, dd, z.data(), f2);
    };
    for (int it = 0; it < 30; ++it) {
        const double ht = 1e-5 * t, hd = 1e-5 * d;
        double a1, a2, b1, b2, c1, c2;
        f(t, d, a1, a2);
        f(t + ht, d, b1, b2);
        f(t, d + hd, c1, c2);
        const double j11 = (b1 - a1) / ht, j12 = (c1 - a1) / hd;
        const double j21 = (b2 - a2) / ht, j22 = (c2 - a2) / hd;
        const double det = j11 * j22 - j12 * j21;
        const double dt = (a1 * j22 - a2 * j12) / det, dd = (a2 * j11 - a1 * j21) / det;
        t -= dt;
        d -= dd;
        if (std::fabs(dt) < 1e-10 * t && std::fabs(dd) < 1e-10 * d) break;
    }
    PRESTD(t, d, z.data(), p);
}

// Towards a pure fluid the mixture's critical point goes over into the critical point of that
// fluid's equation: the line through x = 0.999 and 0.998 extrapolates to it at x = 1. Both a
// pair with the analytic derivatives (R143a/R32) and one by differences (R32/R125).
TEST_F(MixCritical, PureLimitIsTheEquationsCriticalPoint) {
    for (const auto& files : {std::vector<std::string>{"R32", "R125"}, std::vector<std::string>{"R143A", "R32"}}) {
        resetLibraryState();
        if (!setupFiles(files)) GTEST_SKIP() << skipReason_;
        for (int i = 1; i <= 2; ++i) {
            SCOPED_TRACE(files[i - 1] + " end");
            Comp pure{};
            pure[i] = 1;
            double tc = FLUIDK.tcrit[i], pc = 0, dc = FLUIDK.dcrit[i];
            equationCriticalPoint(pure, tc, pc, dc);
            auto near = [&](double eps) { return binary(i == 1 ? 1 - eps : eps); };
            const Crit c1 = crtpnt(near(1e-3)), c2 = crtpnt(near(2e-3));
            ASSERT_EQ(c1.code, 0) << c1.msg;
            ASSERT_EQ(c2.code, 0) << c2.msg;
            EXPECT_NEAR(2 * c1.t - c2.t, tc, 1e-3);
            EXPECT_NEAR(2 * c1.p - c2.p, pc, 2e-5 * pc);
            EXPECT_NEAR(2 * c1.d - c2.d, dc, 5e-3 * dc);
        }
    }
}

// Nitrogen/propane has no critical line from one pure critical point to the other: in the
// middle of the range the routine gives up with a failure code and its message (its own 151
// or the density failure of an iterate), not a made-up point.
TEST_F(MixCritical, NoCriticalPointIsAFailure) {
    if (!setupFiles({"NITROGEN", "PROPANE"})) GTEST_SKIP() << skipReason_;
    const Crit c = crtpnt(binary(0.5));
    EXPECT_GT(c.code, 0);
    EXPECT_TRUE(c.msg.find("CRTPNT error 151") != std::string::npos || c.msg.find("TPRHO error") != std::string::npos)
        << c.msg;
}

// ---- the estimate of CRITP from the fitted critical lines

namespace fs = std::filesystem;

// Pair header -> its TC and VC lines, from the fitted-lines file.
std::map<std::string, std::vector<std::string>> fittedLines() {
    std::map<std::string, std::vector<std::string>> out;
    std::ifstream f(fs::path(KORVEX_DATA_DIR) / ".." / "tools" / "critlines.txt");
    std::string line, head;
    while (std::getline(f, line)) {
        if (line.empty() || line[0] == '!') continue;
        if (line.find('/') != std::string::npos)
            head = line;
        else if (!head.empty())
            out[head].push_back(line);
    }
    return out;
}

// A data folder with the bundled files of the blends and a binary-parameter file carrying
// the fitted lines (the bundled file itself when it has its own).
class FittedLines : public MixCritTest {
protected:
    void SetUp() override {
        MixCritTest::SetUp();
        dir_ = fs::temp_directory_path() /
               ("vx_mixcrit_" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir_ / "fluids");
        const fs::path src = fs::path(KORVEX_DATA_DIR) / "fluids";
        for (const char* f : {"R32", "R125", "R134A", "R143A"})
            fs::copy_file(src / (std::string(f) + ".FLD"), dir_ / "fluids" / (std::string(f) + ".FLD"));
        std::ifstream in(src / "HMX.BNC");
        std::stringstream all;
        all << in.rdbuf();
        const std::string text = all.str();
        const bool own = text.find("\nTC") != std::string::npos;
        const auto lines = fittedLines();
        std::ofstream out(dir_ / "fluids" / "HMX.BNC");
        std::istringstream is(text);
        std::string line, pending;
        bool inRecord = false;
        while (std::getline(is, line)) {
            if (inRecord && (line.empty() || line[0] == '!')) {
                out << pending;  // the fitted lines go last among the record's data lines
                pending.clear();
                inRecord = false;
            }
            out << line << "\n";
            const auto it = lines.find(line);
            if (!own && it != lines.end()) {
                for (const std::string& l : it->second) pending += l + "\n";
                inRecord = true;
                ++merged_;
            }
        }
        if (own) merged_ = -1;
        fs::current_path(dir_);
    }
    void TearDown() override {
        MixCritTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    int merged_ = 0;
};

// The estimate reads the fitted lines (a warning, the point usable) and lies close to the
// critical point of the equation: a binary blend to the fit's accuracy, the ternaries
// (a mole-fraction weighting of their binary lines) within a fraction of a kelvin.
TEST_F(FittedLines, CritpEstimateIsCloseToTheTruePoint) {
    if (merged_ == 0) GTEST_SKIP() << "tools/critlines.txt has none of the blends' pairs";
    for (const BlendCase& bc : kBlends) {
        SCOPED_TRACE(bc.name);
        resetLibraryState();
        const Blend b = blendOf(bc.name);
        ASSERT_TRUE(setupFiles(b.files)) << skipReason_;
        double t = 0, p = 0, d = 0;
        int code = 0;
        std::string msg;
        CRITP(b.z.data(), t, p, d, code, msg);
        EXPECT_EQ(code, -316) << msg;
        const Crit c = crtpnt(b.z);
        ASSERT_EQ(c.code, 0) << c.msg;
        const bool binaryBlend = b.files.size() == 2;
        EXPECT_NEAR(t, c.t, binaryBlend ? 0.02 : 0.5);
        EXPECT_NEAR(d, c.d, (binaryBlend ? 0.005 : 0.01) * c.d);
        EXPECT_NEAR(p, c.p, (binaryBlend ? 0.001 : 0.01) * c.p);
        // Started from that estimate, the critical point is the one found from anywhere.
        const Crit s = crtpnt(b.z, t, p, d);
        ASSERT_EQ(s.code, 0) << s.msg;
        EXPECT_NEAR(s.t, c.t, 5e-5);
    }
}

// Without fitted lines the estimate is the linear mixing of the components' constants,
// still a usable point with a warning.
TEST_F(MixCritical, CritpOfABlendIsUsable) {
    const Blend b = blendOf("R404A");
    if (!setupFiles(b.files)) GTEST_SKIP() << skipReason_;
    double t = 0, p = 0, d = 0;
    int code = 0;
    std::string msg;
    CRITP(b.z.data(), t, p, d, code, msg);
    EXPECT_LE(code, 0) << msg;
    EXPECT_NEAR(t, 345.27, 5.0);
    EXPECT_NEAR(p, 3735, 300);
    EXPECT_GT(d, 0);
}

// CRITP keeps a mixture's critical point per composition within the library generation. A
// kept answer is told by a mark put into every kept entry (its temperature moved): the same
// composition comes back with the mark and with the code and error record the computation
// left; another composition, new pair parameters, a switch of the mixing model and CLRSTATE
// compute anew.
TEST_F(MixCritical, CritpKeepsABlendsPointPerComposition) {
    const Blend b = blendOf("R410A");
    if (!setupFiles(b.files)) GTEST_SKIP() << skipReason_;
    struct Answer {
        double t = 0, p = 0, d = 0;
        int code = 0, ierrnum = 0;
        std::string msg, name;
    };
    auto critp = [](const Comp& z) {
        Answer a;
        {
            ErrQuiet quiet;  // inside a flash, where the record replays
            CRITP(z.data(), a.t, a.p, a.d, a.code, a.msg);
        }
        a.ierrnum = ERRSTATE.ierrnum;
        a.name = ERRSTATE.herrname;
        return a;
    };
    auto mark = [] { markKeptCritPoints(1.25); };
    const Comp z = b.z;
    auto shifted = [&](double dx) {
        Comp c = z;
        c[1] += dx;
        c[2] -= dx;
        return c;
    };

    const Answer first = critp(z);
    ASSERT_GT(first.t, 0);
    EXPECT_LT(first.code, 0);  // the critical-line warning
    ERRSTATE.ierrnum = 0;
    mark();
    const Answer again = critp(z);
    EXPECT_EQ(again.t, first.t + 1.25);
    EXPECT_EQ(again.code, first.code);
    EXPECT_EQ(again.msg, first.msg);
    EXPECT_EQ(again.ierrnum, first.ierrnum);
    EXPECT_EQ(again.name, first.name);
    EXPECT_GT(critp(shifted(0.01)).t, 0);

    auto missesAfter = [&](const char* what, auto change) {
        SCOPED_TRACE(what);
        critp(z);
        mark();
        change();
        const Answer a = critp(z);
        EXPECT_EQ(a.t, first.t);
        EXPECT_EQ(a.code, first.code);
    };
    missesAfter("pair parameters", [] {
        std::string code, file, ref, model;
        std::array<std::string, 6> names;
        double k[6] = {};
        GETKTV(1, 2, code, k, file, names, ref, model);
        int e = 0;
        std::string m;
        SETKTV(1, 2, code, k, file, e, m);
        ASSERT_LE(e, 0) << m;
    });
    missesAfter("mixing model", [] {
        const std::string model = MIXSEL.heos;
        MODFAM("PR ");
        MODFAM(model);
    });
    missesAfter("CLRSTATE", [] { CLRSTATE(0); });

    // Four compositions are kept; a fifth takes the place of the one used longest ago.
    CLRSTATE(0);
    std::vector<double> computed;
    for (double dx : {0.0, 0.01, 0.02, 0.03}) computed.push_back(critp(shifted(dx)).t);
    critp(z);
    critp(shifted(0.04));
    mark();
    EXPECT_EQ(critp(z).t, computed[0] + 1.25);
    EXPECT_EQ(critp(shifted(0.02)).t, computed[2] + 1.25);
    EXPECT_EQ(critp(shifted(0.01)).t, computed[1]);

    // Outside any library call the warning's text is worded, and each call computes it.
    double t = 0, p = 0, d = 0;
    int c1 = 0, c2 = 0;
    std::string m1, m2;
    CRITP(z.data(), t, p, d, c1, m1);
    CRITP(z.data(), t, p, d, c2, m2);
    EXPECT_EQ(c1, c2);
    EXPECT_EQ(m1, m2);
    EXPECT_NE(rtrim(m1), "");
}

// A density search at a subcritical temperature reads no critical pressure, and leaves the
// kept point without it: CRITP afterwards, the pressure a search forms, and the densities of
// searches that meet the point kept or not are those of a fresh computation, record and all.
TEST_F(MixCritical, DensitySearchLeavesTheCriticalPressureToItsReader) {
    const Blend b = blendOf("R410A");
    if (!setupFiles(b.files)) GTEST_SKIP() << skipReason_;
    struct Answer {
        double t = 0, p = 0, d = 0;
        int code = 0, ierrnum = 0;
        std::string msg, name;
        bool operator==(const Answer&) const = default;
    };
    auto critp = [](const Comp& z) {
        Answer a;
        {
            ErrQuiet quiet;
            CRITP(z.data(), a.t, a.p, a.d, a.code, a.msg);
        }
        a.ierrnum = ERRSTATE.ierrnum;
        a.name = ERRSTATE.herrname;
        return a;
    };
    // From a start density, as a flash's next step asks (no start guess, which reads CRITP).
    auto density = [](const Comp& z, double t, double p, int kph) {
        double d = t > 345 ? 2.0 : kph == kphLiquid ? 16.0 : 0.4;
        int code = 0;
        std::string msg;
        TPRHO(t, p, z.data(), kph, 1, d, code, msg);
        EXPECT_LE(code, 0) << msg;
        return d;
    };
    auto pending = [] { return pendingCritPoints(); };
    const Comp z = b.z;
    CLRSTATE(0);
    const Answer fresh = critp(z);
    const double liquidKept = density(z, 270, 1500, 1);
    const double vapourKept = density(z, 290, 800, 2);
    const double superKept = density(z, 360, 3000, 1);

    CLRSTATE(0);
    EXPECT_EQ(density(z, 270, 1500, 1), liquidKept);
    EXPECT_EQ(pending(), 1);
    EXPECT_EQ(critp(z), fresh);
    EXPECT_EQ(pending(), 0);

    CLRSTATE(0);
    EXPECT_EQ(density(z, 270, 1500, 1), liquidKept);
    EXPECT_EQ(density(z, 290, 800, 2), vapourKept);  // reads Pc: formed in the kept entry
    EXPECT_EQ(pending(), 0);
    EXPECT_EQ(critp(z), fresh);

    CLRSTATE(0);
    EXPECT_EQ(density(z, 360, 3000, 1), superKept);
    EXPECT_EQ(critp(z), fresh);

    CLRSTATE(0);
    CriticalPoint c;
    int code = 0;
    std::string msg;
    CRITPDEFER(z.data(), c, code, msg);
    EXPECT_EQ(c.tc, fresh.t);
    EXPECT_EQ(c.dc, fresh.d);
    EXPECT_EQ(code, fresh.code);
    EXPECT_EQ(c.pressure(), fresh.p);
}

}  // namespace
}  // namespace veltrix::testing
