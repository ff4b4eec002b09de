// The bundled binary-parameter file against the library: its pair records name the bundled
// fluids by numbers the library matches, and the blends set up from it reproduce the
// reference tables.
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/bncpairs.h"
#include "core/fldinfo.h"

#include "eos/ardispatch.h"
#include "eos/tdprops.h"

#include "fluidfile/fldident.h"

#include "setup/flags.h"
#include "setup/setup.h"

#include "fluidprops/eos/props/props_support.h"
#include "fluidprops/ref_blends.h"

namespace veltrix {
namespace {

namespace fs = std::filesystem;
using testing::CsvTable;
using testing::referencePath;

constexpr const char* kBncFile = "fluids\\HMX.BNC";
using testing::Blend;
using testing::blendOf;
// The reference tables take the residual part of the mixture and the ideal-gas pressure with
// one constant, kRefGasConstant, and each component's ideal-gas heat capacity with its own
// equation's constant (their cv differs from the one-constant form by exactly that).
using testing::kRefGasConstant;
constexpr double kTol = 1e-7;

class MixData : public testing::InDataFolderTest {
protected:
    // Sets the blend up from the bundled file; code and message of the setup.
    int setupBlend(const Blend& b) {
        testing::setupNamed(b.files, code_, msg_, kBncFile);
        return code_;
    }

    int code_ = 0;
    std::string msg_;
};

// Every pair record names its fluids by CAS numbers that the library turns into the bundled
// files' own identification numbers, so the blends' pairs come from the file, not from the
// estimation; and the pairs the blends need are all there.
TEST_F(MixData, PairRecordsNameTheBundledFluids) {
    std::map<int, std::string> idOf;
    std::vector<std::string> files;
    for (const auto& f : testing::kBundled) files.emplace_back(f.file);
    // The natural-gas components have no reference tables, but pairs in the file.
    for (const char* f :
         {"METHANE", "ETHANE", "BUTANE", "PENTANE", "HEXANE", "OCTANE", "NONANE", "DECANE", "HYDROGEN", "ARGON"})
        files.emplace_back(f);
    for (const std::string& f : files) {
        ASSERT_EQ(testing::loadPureFluid(f), 0) << f;
        idOf[FLDINFO.ihashnum[1]] = f;
    }
    std::ifstream in(std::string(KORVEX_DATA_DIR) + "/fluids/HMX.BNC");
    ASSERT_TRUE(in) << "data/fluids/HMX.BNC missing";
    std::string line;
    bool pairs = false;
    std::set<std::set<std::string>> found;
    while (std::getline(in, line)) {
        if (line.rfind("#BNC", 0) == 0) pairs = true;
        if (line.rfind("#MXM", 0) == 0) break;
        if (!pairs || line.empty() || line[0] == '?' || line[0] == '!' || line[0] == '#') continue;
        const std::size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string a = line.substr(0, slash), b = line.substr(slash + 1);
        const int ia = CASPARSE(fixlen(a, 15), 15), ib = CASPARSE(fixlen(b, 15), 15);
        ASSERT_TRUE(idOf.count(ia)) << "no bundled fluid for " << a;
        ASSERT_TRUE(idOf.count(ib)) << "no bundled fluid for " << b;
        EXPECT_TRUE(found.insert({idOf[ia], idOf[ib]}).second) << line << " twice";
    }
    for (const char* blend : {"R410A", "R407C", "R404A"}) {
        const Blend b = blendOf(blend);
        ASSERT_GE(b.files.size(), 2u) << blend;
        for (std::size_t i = 0; i < b.files.size(); ++i)
            for (std::size_t j = i + 1; j < b.files.size(); ++j)
                EXPECT_TRUE(found.count({b.files[i], b.files[j]})) << blend << ": " << b.files[i] << "/" << b.files[j];
    }
}

// p, cv, cp and w of the blends at the tabulated (T, D), from the whole chain: the file's
// records, the mixing rules and the mixture model.
TEST_F(MixData, BlendsMatchReferenceTables) {
    for (const char* blend : {"R410A", "R407C", "R404A"}) {
        SCOPED_TRACE(blend);
        const Blend b = blendOf(blend);
        setupBlend(b);
        if (code_ == 175)
            GTEST_SKIP() << "the mixture model is not in the library yet (SETUP answers 175: " << rtrim(msg_) << ")";
        ASSERT_LE(code_, 0) << rtrim(msg_);
        const int n = static_cast<int>(b.files.size());
        for (int i = 1; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j)
                EXPECT_TRUE(BNCPAIRS.imatch[i][j] == 1 || BNCPAIRS.imatch[i][j] == 2)
                    << b.files[i - 1] << "/" << b.files[j - 1] << " not taken from the file";

        // The library runs on one constant; its results are rescaled to the tables' split:
        // the residual part and the ideal-gas pressure by kRefGasConstant / rlib, each
        // component's ideal-gas heat capacity by its own constant / rlib.
        int setting = 0, code = 0;
        std::string msg;
        FLAGS("GAS CONSTANT", 1, setting, code, msg);
        double rlib = 0;
        RMIXGAS(b.z.data(), rlib);
        ASSERT_GT(rlib, 8.3);
        const double ratio = kRefGasConstant / rlib;
        const auto idealCv = [&](double t, double d, double& mix, double& own) {
            mix = own = 0;
            for (int i = 1; i <= n; ++i) {
                std::array<double, kMaxComp + 1> e{};
                e[i] = 1;
                double p0 = 0, e0 = 0, h0 = 0, s0 = 0, cv0 = 0, cp0 = 0, w0 = 0, a0 = 0, g0 = 0;
                IGPROPS(t, d, e.data(), p0, e0, h0, s0, cv0, cp0, w0, a0, g0);
                mix += b.z[i] * cv0;
                // The tables evaluate a component's ideal part at tau = Tc/T (critical, not
                // reducing temperature: they differ for R-134a), the library's at tz/T; cv0
                // depends on tau alone, so the tables' value is the library's at T tz/Tc.
                IGPROPS(t * FLUIDK.tz[i] / FLUIDK.tcrit[i], d, e.data(), p0, e0, h0, s0, cv0, cp0, w0, a0, g0);
                own += b.z[i] * cv0 * FLUIDK.rfile[i] / rlib;
            }
        };

        const CsvTable ref(referencePath(std::string(blend) + "_single.csv"));
        ASSERT_EQ(ref.size(), 15u);
        for (std::size_t r = 0; r < ref.size(); ++r) {
            const double t = ref.num(r, "T_K"), d = ref.num(r, "D_mol_per_L");
            SCOPED_TRACE("T=" + std::to_string(t) + " D=" + std::to_string(d) + " " + ref.text(r, "phase"));
            double p = 0, e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0, hjt = 0;
            PROPTD(t, d, b.z.data(), p, e, h, s, cv, cp, w, hjt);
            double cv0 = 0, cv0own = 0;
            idealCv(t, d, cv0, cv0own);
            const double cvt = (cv - cv0) * ratio + cv0own;
            const double cpt = cvt + (cp - cv) * ratio;  // cp - cv holds only p derivatives
            const double wt = w * std::sqrt(ratio * (cpt / cvt) / (cp / cv));
            const struct {
                const char* col;
                double got;
            } props[] = {{"P_kPa", p * ratio}, {"cv_J_per_mol_K", cvt}, {"cp_J_per_mol_K", cpt}, {"w_m_per_s", wt}};
            for (const auto& q : props) {
                const double want = ref.num(r, q.col);
                EXPECT_NEAR(q.got, want, kTol * std::fabs(want)) << q.col;
            }
        }
    }
}

}  // namespace
}  // namespace veltrix
