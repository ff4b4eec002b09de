// The writers no run calls: the condenser result file and page, and the short listing.
#include <iostream>

#include "areas/circdat.h"

#include "io/summary.h"
#include "io/writers.h"

#include "simulator/io/results/results_fixture.h"

namespace {

using restest::capture;

// Two tubes, 2 fed by 1, one slab, fan 100 W; no refrigerant loaded (entropy column 0).
class CondenserForms : public restest::Areas {
protected:
    void SetUp() override {
        // The base reset has to come first, because it replaces the shared areas with fresh ones
        // and would wipe the values set below. It leaves the condenser results alone, so those are
        // cleared separately here.
        Areas::SetUp();
        frimo::condres() = frimo::CondresArea{};
        auto& c = frimo::COILDAT;
        c.NTOT[1] = 2;
        c.NSLAB[1] = 1;
        c.FANPW[1] = 100.0;
        c.ICIRC[1][2] = 1;
        c.TUBEK[1] = 0.386;
        c.FINK[1] = 0.237;
        frimo::CIRCDAT.FRAC[1][1] = frimo::CIRCDAT.FRAC[1][2] = 1.0;
        frimo::REFMIX.PCRIT = 4059.0;
        auto& r = frimo::TUBERES;
        // The second index is the tube end, 1 for inlet and 2 for outlet, and the third is the
        // tube. Tube 1 runs from 1.2 down to -0.3, so both sides of the 0 to 1 range are present.
        r.XRT[1][1][1] = 1.2;
        r.XRT[1][2][1] = -0.3;
        r.XRT[1][1][2] = -0.3;
        r.XRT[1][2][2] = -0.5;
        r.TRT[1][2][1] = 313.15;
        r.PRT[1][1][1] = 1000.0;
        r.PRT[1][2][1] = 995.0;
        auto& cr = frimo::condres();
        cr.QREF = 2.5;
        cr.X2 = 0.0;
        cr.TSUB = 4.0;
        cr.TSATO = 318.15;
        cr.p1 = 1000.0;
        cr.p2 = 990.0;
    }
};

TEST_F(CondenserForms, ResultFileClampsNegativeQualities) {
    const auto f = capture([](recio::OutFile& u) { frimo::WRRESC(u, 1, 0.02, 1); });
    // Fatal on a mismatch, since the checks below index records up to 7.
    ASSERT_EQ(f.size(), 10u);  // no resistance section
    EXPECT_EQ(f[0], " CAPACITY;TOTAL,SENSIBLE,LATENT;Mref,X2,Tsub,Tsatout (kW,kW,kW,kg/h,-,C,C)");
    // 2.5 kW plus the 0.1 kW fan, latent 0, 72 kg/h; exit quality, subcooling, 45 C.
    EXPECT_EQ(f[1], "       2.60000    2.60000    0.00000   72.00000    0.000    4.000   45.000");
    // Tube 1's inlet temperature stays at 0 K from the reset and prints as -273.1. The outlet's
    // 313.15 K gives 40.0, the outlet quality of -0.3 prints as 0.00, and 1000 less 995 kPa gives
    // the drop of 5.00.
    EXPECT_EQ(f[4], "    1-273.1  40.0 1.20 0.00   1000.0   5.00     0.0  0.000 0.0000  1.000");
    EXPECT_EQ(f[7], "  AIR SIDE DATA");
    // The clamp is written back to the shared area, so code that runs after the writer sees 0 as
    // well. A quality above 1 is kept.
    EXPECT_EQ(frimo::TUBERES.XRT[1][2][1], 0.0);
    EXPECT_EQ(frimo::TUBERES.XRT[1][1][2], 0.0);
    EXPECT_EQ(frimo::TUBERES.XRT[1][1][1], 1.2);

    // Form 2 drops the exit quality and puts the saturation temperature ahead of the subcooling.
    const auto g = capture([](recio::OutFile& u) { frimo::WRRESC(u, 1, 0.02, 2); });
    EXPECT_EQ(g[0], " CAPACITY;TOTAL,SENSIBLE,LATENT;Mref,Tsatout,Tsub");
    EXPECT_EQ(g[1], "       2.60000    2.60000    0.00000   72.00000   45.000    4.000");
}

// Above the critical pressure less 1 kPa the saturation values print as n/a and the page notes
// the supercritical operation; the outlet table lists the circuits' inlet tubes.
TEST_F(CondenserForms, PageMarksSupercriticalStates) {
    // Each call writes the page anew, so it shows the state at that moment.
    auto page = [] { return capture([](recio::OutFile& u) { frimo::WRSUMC(1, u); }); };
    // Returns the first record that begins with the given text. A missing one comes back as a
    // marker, so absence can be tested by comparison too.
    auto find = [](const std::vector<std::string>& p, const std::string& start) {
        for (const std::string& r : p)
            if (r.rfind(start, 0) == 0) return r;
        return std::string("<none>");
    };
    std::vector<std::string> p = page();
    EXPECT_EQ(find(p, "  Sat. outlet temp."), "  Sat. outlet temp. and subcooling:      45.0      4.0     [C]");
    EXPECT_EQ(find(p, "  HX heating capacity:"),
              restest::at("  HX heating capacity:", 37, "      2.500           [kW]"));
    EXPECT_EQ(find(p, "    1 "), "    1       0.000         40.0          5.0         1.000");
    // Tube 2 is fed by tube 1 and starts no circuit, so it gets no row.
    EXPECT_EQ(find(p, "    2 "), "<none>");
    EXPECT_EQ(find(p, "  NOTE"), "<none>");

    // Exactly 4059 - 1 kPa, so the limit itself already counts as supercritical. The table row
    // goes by the tube's own outlet pressure, which is therefore raised as well.
    frimo::condres().p1 = frimo::condres().p2 = 4058.0;
    frimo::TUBERES.PRT[1][2][1] = 4058.0;
    p = page();
    EXPECT_EQ(find(p, "  Sat. outlet temp."), restest::at("  Sat. outlet temp. and subcooling:", 43, "n/a      n/a "));
    EXPECT_EQ(find(p, "  Inlet and outlet qualities:"),
              restest::at("  Inlet and outlet qualities:", 43, "n/a      n/a"));
    EXPECT_EQ(find(p, "    1 "), "    1        n/a          40.0          n/a          1.000");
    EXPECT_EQ(find(p, "  NOTE"), "  NOTE: supercritical condenser operation");
}

TEST_F(CondenserForms, ListingConvertsToBritishUnits) {
    frimo::HXRES.QSENS = 1.0;
    frimo::HXRES.PAIR = 101.325;
    frimo::HXRES.TROWH[0][1] = 300.0;
    const auto si = capture([](recio::OutFile& u) { frimo::WRRESU(u, 1, 1, 0.02); });
    const auto bt = capture([](recio::OutFile& u) { frimo::WRRESU(u, 0, 1, 0.02); });
    // Equal lengths let one index pick the same quantity in both listings: 1 kW against 3412.1
    // Btu/h, and 0.02 kg/s against 158.7 lb/h.
    ASSERT_EQ(si.size(), bt.size());
    EXPECT_EQ(si[4], restest::at("  HX sensible capacity:", 37, "      1.000 [kW]"));
    EXPECT_EQ(bt[4], restest::at("  HX sensible capacity:", 37, "   3412.1   [Btu/h]"));
    EXPECT_EQ(bt[3], restest::at("  Refrigerant mass flow rate:", 37, "    158.7   [lb/h] "));
}

// On the console the page stops after the flow-correction line until Enter is pressed.
TEST_F(CondenserForms, ConsoleSummaryPauses) {
    std::ostringstream out;
    // A single newline plays the Enter key, so the test doesn't wait for a keyboard.
    std::istringstream in("\n");
    auto* savedOut = std::cout.rdbuf(out.rdbuf());
    auto* savedIn = std::cin.rdbuf(in.rdbuf());
    recio::OutFile console;
    console.attach(std::cout, "console");
    frimo::WRSUMM(console, 1, 0.0, true);
    console.close();
    // Both buffers go back before the checks, so that failure messages reach the real console and
    // the standard streams don't keep pointers to local buffers that are about to be destroyed.
    std::cout.rdbuf(savedOut);
    std::cin.rdbuf(savedIn);
    const std::string text = out.str();
    const std::string pause = "blockage):  0.000\n\n" + std::string(51, ' ') + "Press ENTER to continue\n \n";
    EXPECT_NE(text.find(pause), std::string::npos) << text;
    // Nothing may be left over: the pause has to consume the whole line.
    EXPECT_TRUE(in.eof() || in.peek() == EOF);
}

}  // namespace
