// Binary-parameter files written by the tests into a scratch folder (the working folder), and
// mixtures of made-up components for the mixing-rule setup.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/bncpairs.h"

#include "eos/arhmx.h"

#include "setup/hmxsetup.h"

#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

namespace fs = std::filesystem;

// Lines joined with line feeds.
inline std::string lines(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& l : v) s += l + "\n";
    return s;
}

// The model definitions every fixture file carries. KW0: two power terms with l = 1 and 3;
// KW1: one exponential term; TR1: no terms.
inline const std::string kModels = lines({
    "#MXM",
    "XR0 quadratic reducing functions",
    "?no departure function",
    "!",
    "Beta_T   Gamma_T  Beta_v   Gamma_v  Fij      not used",
    " 1.0 1.0 1.0 1.0 0.0 0.0",
    " 0 0 0 0 0 0 0",
    "#MXM",
    "LJ6 linear cross terms",
    "!",
    "Ktv      Kvv      Kv2      Kexp     Kexpv    not used",
    " 0.0 0.0 0.0 1.0 1.0 0.0",
    " 0 0 0 0 0 0 0",
    "@MXM",
    "KW0 power terms",
    "?first",
    "?second",
    "!",
    "Beta_T   Gamma_T  Beta_v   Gamma_v  Fij      not used",
    " 1 1 1 1 1 0",
    " 2 4 0 0 0 0 0",
    " 0.5 1.0 1.0 1.0",
    " 0.25 2.0 2.0 3.0",
    "#MXM",
    "KW1 one exponential term",
    "!",
    "Beta_T   Gamma_T  Beta_v   Gamma_v  Fij      not used",
    " 1 1 1 1 1 0",
    " 0 0 0 1 7 0 0",
    " 0.1 1.0 2.0 1.5 0.5 0.5 0.5",
    "#MXM",
    "TR1 water and ammonia",
    "!",
    "a        b        c        d        e        f",
    " 1 1 1 1 1 0",
    " 0 0 0 0 0 0 0",
    "#END",
});

// A whole file: header, the pair section with the given records, the models.
inline std::string bncFile(const std::string& records, const std::string& models = kModels) {
    return lines({"HMX", "9.5", "!comment", "#BNC", "BNC   binary pairs", "?about", "!"}) + records + models;
}

class BncTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        clearFijCache();
        home_ = fs::current_path();
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        scratch_ = fs::temp_directory_path() /
                   ("korvex_mixbnc_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "_" + std::to_string(stamp));
        fs::create_directories(scratch_ / "fluids");
        fs::current_path(scratch_);
        MIXSEL.heos = "HMX";
        MIXSEL.kfammix = kFamHMX;
    }
    void TearDown() override {
        fs::current_path(home_);
        fs::remove_all(scratch_);
        clearFijCache();
        LibTest::TearDown();
    }

    static void write(const std::string& name, const std::string& text) {
        std::ofstream(name, std::ios::binary) << text;
    }

    // A made-up component: its hash code (8 hex digits) and optional ALTID, family, special
    // number and constants; the reducing values equal the critical ones.
    struct Comp {
        Comp(std::string h, std::string a = "", std::string f = "", int i = 0, double m = 50, double t = 300,
             double p = 4000, double d = 5)
            : hash(std::move(h)), altid(std::move(a)), family(std::move(f)), id(i), wmas(m), tc(t), pc(p), dc(d) {}
        std::string hash;
        std::string altid;
        std::string family;
        int id = 0;
        double wmas = 50, tc = 300, pc = 4000, dc = 5, accen = 0.2, dipole = 0, tnbp = 200;
    };
    static void mixture(const std::vector<Comp>& comps) {
        MIXSEL.numcomp = static_cast<int>(comps.size());
        for (int i = 1; i <= MIXSEL.numcomp; ++i) {
            const Comp& c = comps[static_cast<std::size_t>(i - 1)];
            FLDINFO.hhash[i] = fixlen(c.hash, 10);
            FLDINFO.haltid[i] = fixlen(c.altid, 15);
            FLDINFO.hfamily[i] = fixlen(c.family);
            FLUIDK.ifluidid[i] = c.id;
            FLUIDK.wmas[i] = c.wmas;
            FLUIDK.tcrit[i] = FLUIDK.tz[i] = c.tc;
            FLUIDK.pcrit[i] = c.pc;
            FLUIDK.dcrit[i] = FLUIDK.rhoz[i] = c.dc;
            FLUIDK.accen[i] = CUBICK.acnpr[i] = c.accen;
            FLUIDK.dipole[i] = c.dipole;
            FLUIDK.tnbp[i] = c.tnbp;
        }
    }

    int sethmx(const std::string& file = "T.BNC") {
        SETHMX(file, code_, msg_);
        return code_;
    }
    std::string msg() const { return std::string(rtrim(msg_)); }

    int code_ = 0;
    std::string msg_;
    fs::path home_, scratch_;
};

}  // namespace veltrix::testing
