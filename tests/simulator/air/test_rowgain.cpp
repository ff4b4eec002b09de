// The gain of a second row, by fin type: whole run-type-5 runs of the example coil cut to its
// first one and two rows, in-process through the start-up and the run routine.
#include "areas/hxareas.h"

#include "air/airhtc.h"

#include "program/simmain.h"

#include "simulator/sim_fixture.h"

#include "build_kind.h"

namespace {

using namespace frimo;
using namespace simtest;

const fs::path kData = KORVEX_DATA_DIR;

// The example coil (3 x 12 tubes) cut to its first ROWS rows, with fin type IFIN and three
// counterflow serpentine circuits of four tubes a row, each entering in the last row.
std::vector<std::string> exampleCut(int rows, int ifin) {
    std::vector<std::string> coil;
    std::ifstream in(kData / "examples" / "FRIMO.DAT");
    for (std::string line; std::getline(in, line);) coil.push_back(line);
    std::vector<int> feeder(131, 999);
    for (int c = 0; c < 3; ++c) {
        int prev = 0;
        for (int r = rows, k = 0; r >= 1; --r, ++k) {
            for (int p = 1; p <= 4; ++p) {
                const int t = (r - 1) * 12 + (k % 2 == 0 ? 4 * c + p : 4 * c + 5 - p);
                feeder[t] = prev;
                prev = t;
            }
        }
    }
    coil.at(3) = std::to_string(ifin) + ", 1";
    coil.at(5) = rows == 1 ? "12, 0, 0, 0, 0" : "12, 12, 0, 0, 0";
    for (int l = 0; l < 13; ++l) {
        std::string line;
        for (int k = 1; k <= 10; ++k) line += (k > 1 ? ", " : "") + std::to_string(feeder[10 * l + k]);
        coil.at(6 + l) = line;
    }
    return coil;
}

class RowGain : public DataFolder {
protected:
    // The capacity of run type 5 at 387 kPa and 150 kg/h (two-phase exit on every coil here).
    double capacity(const std::vector<std::string>& coil) {
        for (const auto& f : fs::directory_iterator(kData / "fluids"))
            fs::copy_file(f.path(), dir.path() / "fluids" / f.path().filename(), fs::copy_options::overwrite_existing);
        std::ofstream(dir.path() / "Table" / "Table.evp") << "R134A.ev\n" << fileText(kData / "table" / "R134A.ev");
        std::ofstream(dir.path() / "Table" / "usetable.txt") << " 1\n";
        putExample("evset.txt");
        put("HX/FRIMO.DAT", coil);
        put("HX/FRIMO.OPC",
            {" 5", opcValue("Inlet air temperature [C]", 26.7), opcValue("Inlet air pressure [kPa]", 101.325),
             opcValue("Inlet air relative humidity [-]", 0.5), opcValue("Inlet pressure [kPa]", 387.0),
             opcValue("Inlet quality [-]", 0.2), opcValue("Refrigerant mass flow [kg/h]", 150.0)});
        Outcome o = run([] {
            STARTUP(0);
            RUNSIM();
        });
        CLOSERUN();
        EXPECT_FALSE(o.stop.has_value()) << o.out;
        EXPECT_FALSE(o.error.has_value()) << o.error.value_or("");
        EXPECT_EQ(o.out.find("NOT converged"), std::string::npos) << o.out;
        return HXRES.QTOT;
    }
};

// A second row meets air the first has cooled and dried: it adds less than the first gives.
// One-row plain fins once got a sixth of their coefficient, and two rows rated 5.7 times one.
TEST_F(RowGain, TwoRowsGiveMoreThanOneRowAndAtMostTwice) {
    RELEASE_ONLY();
    for (int ifin = kFinFlat; ifin <= kFinLouvered; ++ifin) {
        SCOPED_TRACE(testing::Message() << "fin type " << ifin);
        const double one = capacity(exampleCut(1, ifin));
        const double two = capacity(exampleCut(2, ifin));
        EXPECT_GT(one, 1.0);
        EXPECT_GT(two, 1.5 * one);
        EXPECT_LE(two, 2.0 * one);
    }
}

}  // namespace
