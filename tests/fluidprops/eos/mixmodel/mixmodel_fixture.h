// Mixtures of bundled fluids with pair data filled by hand, the way the mixing-rule setup
// leaves them, for tests of the mixture model without a binary-parameter file.
#pragma once

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/bncpairs.h"
#include "core/libstate.h"

#include "eos/arhmx.h"

#include "fluidfile/fldreader.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

using Comp = std::array<double, kMaxComp + 1>;

inline Comp comp(std::initializer_list<double> v) {
    Comp x{};
    int i = 1;
    for (double f : v) x[static_cast<std::size_t>(i++)] = f;
    return x;
}

// One row of a departure function; unused columns stay 0.
struct Term {
    double n, t, d;
    double c4 = 0, c5 = 0, c6 = 0, c7 = 0, c8 = 0, c9 = 0;
};

class MixModelTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        clearFijCache();
        home_ = std::filesystem::current_path();
    }
    void TearDown() override {
        std::filesystem::current_path(home_);
        clearFijCache();
        LibTest::TearDown();
    }

    // Reads the bundled files into slots 1..n of a mixture on the multi-fluid model. Every pair
    // starts as an "XR0" pair with beta = gamma = 1 and no departure function.
    static void loadFluids(const std::vector<std::string>& files) {
        resetLibraryState();
        clearFijCache();
        const int n = static_cast<int>(files.size());
        freshSlots(n, "HMX");
        std::filesystem::current_path(KORVEX_DATA_DIR);
        for (int i = 1; i <= n; ++i) {
            FLDFILES.hfldname[i] = fixlen("fluids\\" + files[static_cast<std::size_t>(i - 1)] + ".FLD");
            int code = -1;
            std::string msg;
            SETFLD(i, FLDFILES.hfldname, 0, code, msg);
            ASSERT_LE(code, 0) << msg;
            REFSTATE.tref[i] = 298.15;
            REFSTATE.dref[i] = 0.001;
        }
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j) setRule(i, j, 4000, {1, 1, 1, 1, 0, 0});
        pairConst();
    }

    static void setRule(int i, int j, int rule, std::array<double, 6> p, std::array<double, 6> r = {1, 1, 1, 1, 0, 0}) {
        BncpairsArea& b = BNCPAIRS;
        b.irule[i][j] = b.idepr[i][j] = rule;
        for (int k = 1; k <= 6; ++k) {
            b.p[i][j][k] = p[static_cast<std::size_t>(k - 1)];
            b.r[i][j][k] = r[static_cast<std::size_t>(k - 1)];
        }
    }

    // Departure function of the pair: n1 power rows, n2 exponential rows, n3 Gaussian rows.
    static void setTerms(int i, int j, const std::vector<Term>& pw, const std::vector<Term>& ex,
                         const std::vector<Term>& ga) {
        BncpairsArea& b = BNCPAIRS;
        b.n1[i][j] = static_cast<int>(pw.size());
        b.n2[i][j] = static_cast<int>(ex.size());
        b.n3[i][j] = static_cast<int>(ga.size());
        TermTable& tt = termFor(i, j);
        tt = {};
        int k = 1;
        for (const auto* set : {&pw, &ex, &ga})
            for (const Term& t : *set)
                tt[static_cast<std::size_t>(k++)] = {0, t.n, t.t, t.d, t.c4, t.c5, t.c6, t.c7, t.c8, t.c9, 0, 0, 0};
    }

    // The derived pair constants, departure slots and lmax as the mixing-rule setup forms them.
    static void pairConst() {
        BncpairsArea& b = BNCPAIRS;
        const FluidkArea& f = FLUIDK;
        const int n = MIXSEL.numcomp;
        for (int i = 1; i <= n; ++i) {
            for (int j = i; j <= n; ++j) {
                const Six& p = b.p[i][j];
                const Six& r = b.r[i][j];
                b.st[i][j] = std::sqrt(f.tz[i] * f.tz[j]);
                b.sv[i][j] = 0.125 * std::pow(std::pow(f.rhoz[i], -1.0 / 3) + std::pow(f.rhoz[j], -1.0 / 3), 3);
                b.kt[i][j] = 2 * p[1] * r[1] * p[2] * b.st[i][j];
                b.kv[i][j] = 2 * p[3] * r[3] * p[4] * b.sv[i][j];
                b.p1sq[i][j] = p[1] * p[1];
                b.p3sq[i][j] = p[3] * p[3];
                b.r1sq[i][j] = r[1] * r[1];
                b.r3sq[i][j] = r[3] * r[3];
            }
        }
        int slot = 0;
        for (int i = 1; i < n; ++i) {
            for (int j = i + 1; j <= n; ++j) {
                b.islot[i][j] = 0;
                b.lmax[i][j] = 2;
                const int rule = b.idepr[i][j];
                if (rule != 1000 && rule != 3000 && rule != 5000 && rule != 3) continue;
                b.islot[i][j] = ++slot;
                const int nt = b.n1[i][j] + b.n2[i][j] + b.n3[i][j];
                for (int k = 1; k <= nt; ++k)
                    b.lmax[i][j] = std::max(b.lmax[i][j],
                                            static_cast<int>(b.term[i][j][static_cast<std::size_t>(k)][4]));
            }
        }
        b.nslot = slot;
    }

    std::filesystem::path home_;
};

}  // namespace veltrix::testing
