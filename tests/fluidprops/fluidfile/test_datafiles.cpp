// The bundled fluid files load cleanly and carry the published constants.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "core/cp0coef.h"
#include "core/feqcoef.h"

#include "fluidfile/ancblock.h"
#include "fluidfile/fldreader.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix {
namespace {

namespace fs = std::filesystem;

// One row of the independent reference's constants table, by column name.
std::map<std::string, std::map<std::string, std::string>> referenceConstants() {
    // The header line supplies the column names, and each later row is keyed by its "fluid" cell.
    // If the file cannot be opened, both reads fail and the map stays empty, which the test
    // reports through its ref.count check.
    std::ifstream in(std::string(KORVEX_REFERENCE_DIR) + "/fluids.csv");
    std::string line;
    std::getline(in, line);
    std::vector<std::string> cols;
    std::stringstream hs(line);
    for (std::string c; std::getline(hs, c, ',');) cols.push_back(c);
    std::map<std::string, std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        std::stringstream ls(line);
        std::map<std::string, std::string> row;
        std::size_t k = 0;
        // Cells pair with columns by position and the split is at every comma, so a quoted comma
        // would shift the rest of the row. Cells beyond the header are dropped.
        for (std::string v; std::getline(ls, v, ',') && k < cols.size(); ++k) row[cols[k]] = v;
        rows[row["fluid"]] = row;
    }
    return rows;
}

class DataFiles : public testing::InDataFolderTest {
protected:
    // The state a component file is read in at setup: every model code at its default.
    void freshSlot() {
        testing::resetLibraryState();
        testing::freshSlots(1, "ZRF");
    }
    void TearDown() override {
        // FLDFILES is shared library state; emptying it keeps slot 1's file name from reaching the
        // next test.
        FLDFILES = {};
        InDataFolderTest::TearDown();
    }
};

TEST_F(DataFiles, EveryFileLoadsWithItsPublishedConstants) {
    const auto ref = referenceConstants();
    const std::pair<const char*, const char*> fluids[] = {
        {"R134A", "R134a"},        {"R32", "R32"},           {"R125", "R125"},       {"R22", "R22"},
        {"R143A", "R143a"},        {"R152A", "R152A"},       {"R1234YF", "R1234yf"}, {"PROPANE", "n-Propane"},
        {"ISOBUTAN", "IsoButane"}, {"CO2", "CarbonDioxide"}, {"AMMONIA", "Ammonia"}, {"NITROGEN", "Nitrogen"}};
    for (const auto& [file, name] : fluids) {
        // Every fluid is read into slot 1, so without this reset a value missed by one read could
        // be left over from the previous fluid.
        freshSlot();
        SCOPED_TRACE(file);
        FLDFILES.hfldname[1] = fixlen(std::string("fluids\\") + file + ".FLD");
        int code = -1;
        std::string msg;
        SETFLD(1, FLDFILES.hfldname, 0, code, msg);
        ASSERT_EQ(code, 0) << rtrim(msg);
        ASSERT_TRUE(ref.count(name));
        const auto& r = ref.at(name);
        // The tolerance is relative: a reference value of 400 allows a difference of 4e-7. A
        // missing column or non-numeric cell throws instead of comparing.
        auto near = [&](double got, const char* col) {
            const double want = std::stod(r.at(col));
            EXPECT_NEAR(got, want, 1e-9 * std::fabs(want)) << col;
        };
        near(FLUIDK.wmas[1], "M_g_per_mol");
        near(FLUIDK.tcrit[1], "Tc_K");
        near(FLUIDK.pcrit[1], "pc_kPa");
        near(FLUIDK.txeos[1], "Tmax_K");
        near(FLUIDK.pxeos[1], "pmax_kPa");
        // Triple points are compared within an absolute 0.01 K, much looser than the relative
        // check above.
        EXPECT_NEAR(FLUIDK.ttpn[1], std::stod(r.at("Ttp_K")), 0.01);
        EXPECT_EQ(MODCODES.eos[1], "FEQ");
        // The remaining checks show that the later parts of the file were read too:
        // equation-of-state terms, reducing point, ideal-gas terms and the ST1 coefficients.
        EXPECT_GT(FEQCOEF.ntermf[1], 0);
        EXPECT_GT(FLUIDK.tz[1], 0);
        EXPECT_GT(FLUIDK.rhoz[1], 0);
        EXPECT_EQ(CP0COEF.kcp0mod[1], kPh0Model);
        EXPECT_GT(CP0COEF.helmholtzTerms(1), 0);
        EXPECT_EQ(MODCODES.stn[1], "ST1");
        EXPECT_GT(ANCCOEF.stn[1].n, 0);
    }
}

}  // namespace
}  // namespace veltrix
