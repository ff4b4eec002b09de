// Mixtures set up by hand for the composition-derivative tests: a multi-fluid mixture of
// bundled fluid files with pair parameters written straight into BNCPAIRS, and a two-component
// Peng-Robinson mixture without any file. Helpers evaluate the model directly (n alphar at
// fixed volume, pressure, density at given pressure) as the references the tests differ.
#pragma once

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/bncpairs.h"
#include "core/cubick.h"
#include "core/libflags.h"

#include "eos/ardispatch.h"
#include "eos/arhmx.h"
#include "eos/phiderv.h"

#include "fluidfile/fldreader.h"

#include "setup/flags.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

using Comp = std::array<double, kMaxComp + 1>;

inline Comp comp(std::initializer_list<double> v) {
    Comp x{};
    int i = 1;
    for (double e : v) x[i++] = e;
    return x;
}

struct PairSpec {
    int i, j;
    double betaT, gammaT, betaV, gammaV, f;
    bool departure;
};

class MixDerivTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        home_ = std::filesystem::current_path();
        resetDerivbufMore();
        clearFijCache();
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        resetDerivbufMore();
        clearFijCache();
        LibTest::TearDown();
    }
    std::filesystem::path home_;

public:
    static int nc() { return MIXSEL.numcomp; }

    // Fluid files into slots 1..n and the multi-fluid model over them.
    static int loadFluids(const std::vector<std::string>& files) {
        namespace fs = std::filesystem;
        defaultSlots();
        fs::current_path(KORVEX_DATA_DIR);
        const int n = static_cast<int>(files.size());
        MIXSEL.numcomp = n;
        int code = 0;
        for (int i = 1; i <= n; ++i) {
            FLDFILES.hfldname[i] = fixlen("fluids\\" + files[i - 1] + ".FLD");
            std::string msg;
            SETFLD(i, FLDFILES.hfldname, 0, code, msg);
            if (code > 0) return code;
        }
        // One gas constant for the whole system, so that every pressure below is the model's.
        LIBFLAGS.lrcommon = -1;
        LIBFLAGS.lrall = -1;
        FLUIDK.r = kRDefault;
        return code;
    }

    // Pair rules in the multi-fluid form: quadratic reducing functions and, where asked, a
    // small departure function of two power terms and one exponential term.
    static void setPairs(const std::vector<PairSpec>& pairs) {
        MODFAM("HMX");
        BncpairsArea& bp = BNCPAIRS;
        const FluidkArea& fk = FLUIDK;
        const int n = MIXSEL.numcomp;
        for (int i = 1; i <= n; ++i)
            for (int j = i; j <= n; ++j) {
                bp.p[i][j] = {0, 1, 1, 1, 1, 0, 0};
                bp.r[i][j] = {0, 1, 1, 1, 1, 0, 0};
            }
        int slot = 0;
        for (const PairSpec& s : pairs) {
            const int i = s.i, j = s.j;
            bp.irule[i][j] = bp.idepr[i][j] = s.departure ? 3000 : 4000;
            bp.p[i][j] = {0, s.betaT, s.gammaT, s.betaV, s.gammaV, s.f, 0};
            if (s.departure) {
                TermTable& t = termFor(i, j);
                t[1] = {0, -0.12, 1.2, 1, 0};
                t[2] = {0, 0.05, 2.5, 3, 1};
                t[3] = {0, 0.03, 1.0, 2, 1.0, 0.5, 1.0, 0.5};
                bp.n1[i][j] = 2;
                bp.n2[i][j] = 1;
                bp.n3[i][j] = 0;
                bp.lmax[i][j] = 2;
                bp.islot[i][j] = ++slot;
            }
        }
        // The derived constants as the mixing-rule setup forms them.
        for (int i = 1; i <= n; ++i)
            for (int j = i; j <= n; ++j) {
                const Six& p = bp.p[i][j];
                const Six& r = bp.r[i][j];
                bp.st[i][j] = std::sqrt(fk.tz[i] * fk.tz[j]);
                const double c = std::cbrt(1 / fk.rhoz[i]) + std::cbrt(1 / fk.rhoz[j]);
                bp.sv[i][j] = 0.125 * c * c * c;
                bp.kt[i][j] = 2 * p[1] * r[1] * p[2] * bp.st[i][j];
                bp.kv[i][j] = 2 * p[3] * r[3] * p[4] * bp.sv[i][j];
                bp.p1sq[i][j] = p[1] * p[1];
                bp.p3sq[i][j] = p[3] * p[3];
                bp.r1sq[i][j] = r[1] * r[1];
                bp.r3sq[i][j] = r[3] * r[3];
            }
        bp.nslot = slot;
        clearFijCache();
    }

    // R32 + R125 + R134a: two pairs with departure functions, one without.
    static int loadTernary() {
        const int code = loadFluids({"R32", "R125", "R134A"});
        setPairs({{1, 2, 0.98, 1.03, 1.01, 0.99, 1.0, true},
                  {1, 3, 1.02, 0.97, 0.99, 1.02, 0.5, true},
                  {2, 3, 1.0, 1.01, 1.0, 0.995, 0, false}});
        return code;
    }
    static int loadBinary() {
        const int code = loadFluids({"R32", "R125"});
        setPairs({{1, 2, 0.98, 1.03, 1.01, 0.99, 1.0, true}});
        return code;
    }

    // Peng-Robinson binary set up without a fluid file (no volume translation).
    static void loadCubic() {
        struct Pr {
            double tc, pc, acentric, rhoz;
        };
        const Pr fl[] = {{374.21, 4059.28, 0.32684, 5.017}, {351.255, 5782.0, 0.2769, 8.150}};
        for (int i = 1; i <= 2; ++i) {
            const Pr& f = fl[i - 1];
            CUBICK.tcpr[i] = f.tc;
            CUBICK.pcpr[i] = f.pc;
            CUBICK.acnpr[i] = f.acentric;
            CUBICK.prcoef[i][1] = 0;
            FLUIDK.tz[i] = FLUIDK.tcrit[i] = f.tc;
            FLUIDK.pcrit[i] = f.pc;
            FLUIDK.rhoz[i] = FLUIDK.dcrit[i] = f.rhoz;
            FLUIDK.vz[i] = 1 / f.rhoz;
            FLUIDK.wmas[i] = 100;
            MODCODES.eos[i] = "PR ";
            MODFAMK(i, "PR ");
        }
        CUBICK.pairset = true;
        CUBICK.kij[1][1][2] = CUBICK.kij[1][2][1] = 0.02;
        MIXSEL.numcomp = 2;
        MODFAM("PR ");
        FLUIDK.r = kRDefault;
    }

    // --- the model evaluated directly ---
    static double alphar(int it, int id, double t, double d, const Comp& x) {
        double tr = 0, dr = 0;
        REDPAR(x.data(), tr, dr);
        return ARDERV(it, id, tr / t, d / dr, x.data());
    }
    static double pressure(double t, double d, const Comp& x) {
        const double a = alphar(0, 1, t, d, x);
        return d * FLUIDK.r * t * (1 + a);
    }
    // Density at (T, P) by Newton steps from dstart.
    static double densityAt(double t, double p, const Comp& x, double dstart) {
        double d = dstart;
        for (int k = 0; k < 200; ++k) {
            const double a1 = alphar(0, 1, t, d, x), a2 = alphar(0, 2, t, d, x);
            const double rt = FLUIDK.r * t;
            const double f = d * rt * (1 + a1) - p;
            const double dpdd = rt * (1 + 2 * a1 + a2);
            double step = f / dpdd;
            if (std::fabs(step) > 0.2 * d) step = step > 0 ? 0.2 * d : -0.2 * d;
            d -= step;
            if (std::fabs(step) < 1e-15 * d) break;
        }
        return d;
    }
    // Amounts n (total |n|) in the volume v: composition and density.
    static double total(const Comp& n) {
        double s = 0;
        for (int i = 1; i <= kMaxComp; ++i) s += n[i];
        return s;
    }
    static Comp fractions(const Comp& n) {
        Comp x{};
        const double s = total(n);
        for (int i = 1; i <= kMaxComp; ++i) x[i] = n[i] / s;
        return x;
    }
    static Comp bumped(Comp n, int i, double h) {
        n[i] += h;
        return n;
    }
    // n alphar of the amounts n in the volume v.
    static double bigF(const Comp& n, double t, double v) {
        return total(n) * alphar(0, 0, t, total(n) / v, fractions(n));
    }

    struct First {
        Comp dadn{}, dnadn{};
        int err = 0;
        std::string msg;
    };
    static First phiderv(int iderv, double t, double d, const Comp& x) {
        First r;
        PHIDERV(iderv, t, d, x.data(), r.dadn.data(), r.dnadn.data(), r.err, r.msg);
        return r;
    }
    // ln phi_i at (T, D, x) from the first-order results.
    static double lnPhi(int i, double t, double d, const Comp& x) {
        const First r = phiderv(1, t, d, x);
        return r.dnadn[i] - std::log(1 + alphar(0, 1, t, d, x));
    }
};

inline void expectRel(double got, double want, double tol, const std::string& what) {
    EXPECT_NEAR(got, want, tol * std::max(1.0, std::fabs(want))) << what;
}

}  // namespace veltrix::testing
