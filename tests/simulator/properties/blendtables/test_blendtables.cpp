// Property tables of a blend (R410A, R32/R125 0.5/0.5 by mass): written by the generator, read back
// by the table reader, answered by the look-ups, against the fluid library's own flashes.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "vxphase.h"
#include "vxtypes.h"

#include "core/composition.h"

#include "eos/tdprops.h"

#include "saturation/saturation.h"

#include "flash/pflash.h"
#include "flash/qflash.h"
#include "flash/tpflsh.h"

#include "setup/setup.h"

#include "areas/ptable.h"
#include "areas/runctl.h"

#include "support/compqual.h"
#include "support/stops.h"

#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "tblgen/tblgen.h"

#include "simulator/sim_fixture.h"

namespace {

namespace fs = std::filesystem;
using frimo::MoleFractions;
using frimo::propertyMemos;
using frimo::PTABLE;
using frimo::REFMIX;

// R410A in the library and in REFMIX, as the start-up loads a blend.
void loadR410A() {
    frimo::RefmixArea& m = REFMIX;
    m = frimo::RefmixArea{};
    m.NCOMP = 2;
    const char* names[] = {"", "R32", "R125"};
    std::vector<std::string> files;
    for (int k = 1; k <= 2; ++k) {
        m.ICOMP[k] = k;
        m.XMASS[k] = 0.5;
        m.CNAME[k] = veltrix::fixlen(names[k], 10);
        m.FLDPATH[k] = veltrix::fixlen(std::string("fluids\\") + names[k] + ".fld", 255);
        files.push_back(m.FLDPATH[k]);
    }
    m.MIXPATH = veltrix::fixlen("fluids\\HMX.bnc", 255);
    m.REFST = "ASH";
    int ierr = 0;
    std::string herr;
    veltrix::SETUP(2, files, m.MIXPATH, m.REFST, ierr, herr);
    ASSERT_LE(ierr, 0) << herr;
    veltrix::MAS2MOL(m.XMASS.data(), m.XMOLE.data(), m.WMMIX);
    for (int k = 1; k <= 2; ++k) {
        double wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas;
        veltrix::CMPINFO(k, wmm, ttrp, tnbp, tc, pc, dc, zc, acf, dip, rgas);
        m.WMCOMP[k] = wmm;
    }
}

struct Lib {
    double T = 0, p = 0, q = 0, h = 0, dl = 0, dv = 0;
    MoleFractions x{}, y{};
};

Lib phflash(double p, double h) {
    Lib r;
    MoleFractions z = REFMIX.XMOLE;
    double d = 0, e = 0, s = 0, cv = 0, cp = 0, w = 0;
    int code = 0;
    std::string msg;
    veltrix::PHFLSH(p, h, z.data(), r.T, d, r.dl, r.dv, r.x.data(), r.y.data(), r.q, e, s, cv, cp, w, code, msg);
    r.h = h;
    return r;
}

Lib tpflash(double T, double p) {
    Lib r;
    MoleFractions z = REFMIX.XMOLE;
    double d = 0, e = 0, s = 0, cv = 0, cp = 0, w = 0;
    int code = 0;
    std::string msg;
    veltrix::TPFLSH(T, p, z.data(), d, r.dl, r.dv, r.x.data(), r.y.data(), r.q, e, r.h, s, cv, cp, w, code, msg);
    r.T = T;
    return r;
}

// Bubble (kph 1) or dew point (kph 2) of the blend at p, with the enthalpy of its own phase.
Lib saturated(double p, int kph) {
    Lib r;
    MoleFractions z = REFMIX.XMOLE;
    int code = 0;
    std::string msg;
    veltrix::SATP(p, z.data(), kph, r.T, r.dl, r.dv, r.x.data(), r.y.data(), code, msg);
    r.p = p;
    veltrix::HOFTD(r.T, kph == veltrix::kphLiquid ? r.dl : r.dv, z.data(), r.h);
    return r;
}

// The state at p and mass quality qw from the library (quality basis 2).
Lib massQuality(double p, double qw) {
    Lib r;
    MoleFractions z = REFMIX.XMOLE;
    double d = 0, e = 0, s = 0, cv = 0, cp = 0, w = 0;
    int code = 0;
    std::string msg;
    veltrix::PQFLSH(p, qw, z.data(), 2, r.T, d, r.dl, r.dv, r.x.data(), r.y.data(), e, r.h, s, cv, cp, w, code, msg);
    return r;
}

class BlendTable : public simtest::DataFolder {
protected:
    void SetUp() override {
        DataFolder::SetUp();
        for (const char* f : {"R32.FLD", "R125.FLD", "HMX.BNC"}) putFluid(f);
        loadR410A();
        PTABLE = frimo::PtableArea{};
        propertyMemos().counts = frimo::LookupCountArea{};
    }

    // Reads a table file through the selector file, as the start-up does, and enables it.
    void readTable(const fs::path& file) {
        put("Table/TABLE.EVP", {"R410A.ev"});
        std::ofstream(dir.path() / "Table" / "TABLE.EVP", std::ios::app) << simtest::fileText(file);
        PTABLE.TABFILE = "table\\TABLE.EVP";
        PTABLE.ITABLE = -1;
        simtest::Outcome r = run([] { frimo::RDTABLE(1); });
        ASSERT_FALSE(r.stop) << r.out;
        PTABLE.ITABLE = 1;
        propertyMemos().counts = frimo::LookupCountArea{};
    }
    void readInstalled() { readTable(fs::path(KORVEX_DATA_DIR) / "table" / "R410A.ev"); }

    // A small table from the generator: its dialog answered with the limits (kPa), the level
    // count and the coarse grid.
    fs::path generate(double plow, double pup, int levels) {
        PTABLE.ITABLE = 0;
        frimo::RUNCTL.IUNITS = 1;
        frimo::RUNCTL.TUNIT = 'C';
        frimo::tblgenSettings().OUTFILE = (dir.path() / "Table" / "R410A.ev").string();
        frimo::tblgenSettings().TITLE = "R410A";
        std::ostringstream answers, out;
        answers << plow << '\n' << pup << '\n' << levels << "\nY\n";
        std::istringstream in(answers.str());
        std::streambuf* savedIn = std::cin.rdbuf(in.rdbuf());
        std::streambuf* savedOut = std::cout.rdbuf(out.rdbuf());
        bool stopped = false;
        try {
            frimo::TBLDLG();
        } catch (const frimo::Stop&) {
            stopped = true;
        }
        std::cin.rdbuf(savedIn);
        std::cin.clear();
        std::cout.rdbuf(savedOut);
        EXPECT_FALSE(stopped) << out.str();
        return frimo::tblgenSettings().OUTFILE;
    }
};

// What the generator keeps in memory is what the reader gets back from its file, and the blend's
// entries carry its glide and the separation of its phases.
TEST_F(BlendTable, GeneratedTableReadsBackWithTheGlide) {
    const fs::path file = generate(400, 1200, 5);
    auto written = std::make_unique<frimo::PtableArea>(PTABLE);
    const MoleFractions z = REFMIX.XMOLE;
    readTable(file);
    const frimo::PtableArea& t = PTABLE;

    EXPECT_EQ(REFMIX.NCOMP, 2);
    EXPECT_EQ(veltrix::rtrim(REFMIX.CNAME[1]), "R32");
    EXPECT_EQ(veltrix::rtrim(REFMIX.CNAME[2]), "R125");
    EXPECT_DOUBLE_EQ(REFMIX.XMASS[1], 0.5);
    EXPECT_DOUBLE_EQ(REFMIX.XMASS[2], 0.5);
    EXPECT_EQ(veltrix::rtrim(t.TABTITLE), "R410A");
    ASSERT_EQ(t.NPRES, 5);
    ASSERT_EQ(t.NENTH, 24);
    ASSERT_EQ(t.IBUB, 25);
    ASSERT_EQ(t.IDEW, 26);

    auto same = [](double a, double b) { return std::abs(a - b) <= 1e-14 * std::max(1.0, std::abs(b)); };
    for (int i = 1; i <= t.NPRES; ++i) {
        EXPECT_TRUE(same(t.PRES[i], written->PRES[i])) << i;
        for (int k = 1; k <= t.NENTH + 2; ++k) {
            for (auto a : {&frimo::PtableArea::QTAB, &frimo::PtableArea::HTAB, &frimo::PtableArea::TTAB,
                           &frimo::PtableArea::VLTAB, &frimo::PtableArea::VVTAB, &frimo::PtableArea::VTAB,
                           &frimo::PtableArea::ETAVTAB, &frimo::PtableArea::TCXLTAB})
                EXPECT_TRUE(same((t.*a)[k][i], ((*written).*a)[k][i])) << k << " " << i;
            for (int c = 1; c <= frimo::kTabComp; ++c) {
                EXPECT_TRUE(same(t.XLTAB[k][i][c], written->XLTAB[k][i][c])) << k << " " << i;
                EXPECT_TRUE(same(t.XVTAB[k][i][c], written->XVTAB[k][i][c])) << k << " " << i;
            }
            EXPECT_LT(t.QTAB[k][i], 998.0) << k << " " << i;
        }
        // The dew point lies above the bubble point; R32, the more volatile component, is richer
        // in the incipient vapour and poorer in the incipient liquid than in the blend.
        const int b = t.IBUB, d = t.IDEW;
        EXPECT_GT(t.TTAB[d][i] - t.TTAB[b][i], 0.05) << i;
        EXPECT_DOUBLE_EQ(t.XLTAB[b][i][1], z[1]);
        EXPECT_DOUBLE_EQ(t.XVTAB[d][i][1], z[1]);
        EXPECT_GT(t.XVTAB[b][i][1], z[1] + 0.005) << i;
        EXPECT_LT(t.XLTAB[d][i][1], z[1] - 0.005) << i;
        const Lib lb = saturated(t.PRES[i], veltrix::kphLiquid), ld = saturated(t.PRES[i], veltrix::kphVapour);
        EXPECT_NEAR(t.TTAB[b][i], lb.T, 1e-9);
        EXPECT_NEAR(t.TTAB[d][i], ld.T, 1e-9);
        EXPECT_NEAR(t.HTAB[b][i], lb.h, 1e-6);
        EXPECT_NEAR(t.HTAB[d][i], ld.h, 1e-6);
    }
}

// 200 random (p, h) inside the installed table against the library's pressure-enthalpy flash.
// Temperature: the bilinear value and the true one both lie within the range of the four
// tabulated temperatures of the grid cell, and the interpolation misses by less than half that
// range (plus 0.02 K). With levels 108 kPa apart the range is about 15 K between the two lowest
// levels, where the saturation temperature rises steeply, and below 1.5 K from 1 MPa up.
// Quality: the saturated enthalpies are interpolated between levels and the quality is taken
// linear in h between them; the curvature of the saturated enthalpies over one level and the
// near-azeotrope's small departure from the lever rule keep it within 0.01.
TEST_F(BlendTable, RandomStatesAgreeWithTheLibrary) {
    readInstalled();
    const frimo::PtableArea& t = PTABLE;
    std::mt19937 rng(20261215);
    std::uniform_real_distribution<double> u(0, 1);
    int twoPhaseChecked = 0;
    for (int n = 0; n < 200; ++n) {
        const double p = t.PLOWER + u(rng) * (t.PUPPER - t.PLOWER);
        const double h = t.HLOWER + u(rng) * (t.HUPPER - t.HLOWER);
        double T = 0, Q = 0, vl = 0, vv = 0, hl = 0, hv = 0;
        MoleFractions x{}, y{};
        propertyMemos().counts = frimo::LookupCountArea{};
        frimo::HPINTB(p, h, REFMIX.XMOLE, T, Q, x, y, vl, vv, hl, hv);
        const long calls = propertyMemos().counts.LIBRARY;
        const Lib lib = phflash(p, h);

        int i = 0;
        double fp = 0;
        ASSERT_TRUE(frimo::tableLevels(p, t.PCTAB, true, i, fp)) << p;
        const int lo = std::min(static_cast<int>((h - t.HLOWER) / t.HSTEP) + 1, t.NENTH - 1);
        double tmin = 1e9, tmax = -1e9;
        for (int l : {i, i + 1})
            for (int k : {lo, lo + 1}) {
                tmin = std::min(tmin, t.TTAB[k][l]);
                tmax = std::max(tmax, t.TTAB[k][l]);
            }
        EXPECT_NEAR(T, lib.T, 0.5 * (tmax - tmin) + 0.02) << p << " " << h;
        // Above the critical temperature the library marks the vapour 998.
        const double qlib = lib.q >= veltrix::kQualVapour ? 1.0 : std::clamp(lib.q, 0.0, 1.0);
        EXPECT_NEAR(Q, qlib, 0.01) << p << " " << h;
        if (Q >= 0.05 && Q <= 0.95) {
            ++twoPhaseChecked;
            EXPECT_EQ(calls, 0) << p << " " << h;
            // Inside the dome the phases keep the blend's split: vapour richer in R32.
            EXPECT_GT(y[1], x[1]) << p << " " << h;
            EXPECT_NEAR(x[1], lib.x[1], 2e-3) << p << " " << h;
            EXPECT_NEAR(y[1], lib.y[1], 2e-3) << p << " " << h;
        }
    }
    EXPECT_GT(twoPhaseChecked, 40);
}

// At the table's edges (first and last level, first and last grid enthalpy, the saturated
// slots) the look-ups give the library's values (to what the library's own revisions since the
// installed table was written allow).
TEST_F(BlendTable, TableEdgesAgreeWithTheLibrary) {
    readInstalled();
    const frimo::PtableArea& t = PTABLE;
    for (double p : {t.PLOWER, t.PUPPER}) {
        for (int kph : {veltrix::kphLiquid, veltrix::kphVapour}) {
            const Lib lib = saturated(p, kph);
            MoleFractions x = REFMIX.XMOLE, y = REFMIX.XMOLE;
            double T = 0, vl = 0, vv = 0, H = 0;
            int ierr = 0;
            frimo::BBLPTB(p, x, y, T, vl, vv, kph == veltrix::kphLiquid, ierr);
            EXPECT_NEAR(T, lib.T, 1e-3) << p << " " << kph;
            EXPECT_NEAR(kph == veltrix::kphLiquid ? y[1] : x[1], kph == veltrix::kphLiquid ? lib.y[1] : lib.x[1], 1e-6)
                << p << " " << kph;
            EXPECT_NEAR(kph == veltrix::kphLiquid ? vl : vv, 1.0 / (kph == veltrix::kphLiquid ? lib.dl : lib.dv),
                        1e-5 * (kph == veltrix::kphLiquid ? vl : vv));
            x = y = REFMIX.XMOLE;
            frimo::BBLPTH(p, x, y, T, H, vl, vv, kph == veltrix::kphLiquid);
            EXPECT_NEAR(H, lib.h, 0.1) << p << " " << kph;

            // And back: the saturation pressure at the tabulated temperature of that edge.
            x = y = REFMIX.XMOLE;
            double P = 0;
            const int c = kph == veltrix::kphLiquid ? t.IBUB : t.IDEW;
            frimo::TSATTB(t.TTAB[c][p == t.PLOWER ? 1 : t.NPRES], x, y, P, vl, vv, kph == veltrix::kphLiquid, ierr);
            EXPECT_NEAR(P, p, 1e-9 * p) << p << " " << kph;
        }
        for (double h : {t.HLOWER, t.HUPPER}) {
            double T = 0, Q = 0, vl = 0, vv = 0, hl = 0, hv = 0;
            MoleFractions x{}, y{};
            frimo::HPINTB(p, h, REFMIX.XMOLE, T, Q, x, y, vl, vv, hl, hv);
            const Lib lib = phflash(p, h);
            EXPECT_NEAR(T, lib.T, 0.01) << p << " " << h;
            EXPECT_EQ(Q, h == t.HLOWER ? 0.0 : 1.0) << p << " " << h;
        }
    }
    EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
}

// The table is in molar qualities; for a blend the phases differ in molar mass, so the state at
// a mass quality is iterated, and its ends are the bubble and the dew point, which differ.
TEST_F(BlendTable, MassQualityStatesAlongTheGlide) {
    readInstalled();
    const frimo::PtableArea& t = PTABLE;
    const double p = t.PRES[9];  // on a level: only the enthalpy direction is interpolated
    const Lib bub = saturated(p, veltrix::kphLiquid), dew = saturated(p, veltrix::kphVapour);
    ASSERT_GT(dew.T - bub.T, 0.05);
    double last = 0;
    for (double qw : {0.0, 0.3, 0.7, 1.0}) {
        double H = 0, T = 0, V = 0, VL = 0, VV = 0, HL = 0, HV = 0;
        MoleFractions x{}, y{};
        propertyMemos().counts = frimo::LookupCountArea{};
        simtest::Outcome o = run([&] { frimo::PXQWTB(p, qw, REFMIX.XMOLE, 0.0, H, T, x, y, V, VL, VV, HL, HV); });
        EXPECT_EQ(o.out.find("PXQWTB"), std::string::npos) << o.out;
        EXPECT_EQ(propertyMemos().counts.LIBRARY, 0);
        const Lib lib = massQuality(p, qw);
        EXPECT_NEAR(H, lib.h, 0.002 * (HV - HL)) << qw;
        EXPECT_NEAR(T, lib.T, 0.002) << qw;
        if (qw == 0.0 || qw == 1.0) {
            EXPECT_EQ(propertyMemos().counts.PXQTB, 1) << qw;
            EXPECT_NEAR(T, qw == 0.0 ? bub.T : dew.T, 1e-9);
            EXPECT_NEAR(H, qw == 0.0 ? bub.h : dew.h, 1e-6);
        } else {
            EXPECT_GT(propertyMemos().counts.PXQTB, 1) << qw;
            const double qm = (V - VL) / (VV - VL);
            EXPECT_NEAR(frimo::QMOMAS(qm, x, y), qw, 1e-5);
            EXPECT_GT(std::abs(qm - qw), 1e-3) << "molar and mass quality of a blend differ";
            EXPECT_GT(T, bub.T);
            EXPECT_LT(T, dew.T);
        }
        EXPECT_GE(T, last);
        last = T;
    }
}

// A temperature inside the glide at a pressure between two levels: at that temperature the
// lower level is superheated and the upper one subcooled, so the library's flash decides, and
// its two-phase state is what comes back, not a quality interpolated between the levels.
TEST_F(BlendTable, TemperatureInsideTheGlideBetweenLevels) {
    readInstalled();
    const frimo::PtableArea& t = PTABLE;
    for (double f : {0.25, 0.5, 0.75}) {
        for (int i : {8, 20, 32}) {
            const double p = 0.5 * (t.PRES[i] + t.PRES[i + 1]);
            const Lib bub = saturated(p, veltrix::kphLiquid), dew = saturated(p, veltrix::kphVapour);
            const double T = bub.T + f * (dew.T - bub.T);
            double Q = 0, V = 0, VL = 0, VV = 0, H = 0, HL = 0, HV = 0;
            MoleFractions x{}, y{};
            frimo::TPINTB(T, p, REFMIX.XMOLE, Q, x, y, V, VL, VV, H, HL, HV);
            const Lib lib = tpflash(T, p);
            ASSERT_GT(lib.q, 0.0);
            ASSERT_LT(lib.q, 1.0);
            EXPECT_NEAR(Q, lib.q, 1e-9) << p << " " << T;
            EXPECT_NEAR(H, lib.h, 0.01 * (dew.h - bub.h)) << p << " " << T;
        }
    }
}

}  // namespace

// The installed tables of R134a and of the blends, at and a few kJ/kg either side of the dew and
// the bubble line: the uniform enthalpy grid straddles each line, and a cell interpolated across
// the kink of T(h) there was off by up to a grid step's rise (2.2 K); so was a pair of levels
// that put the point on different sides of the line (up to 1 K at 55 kPa per level). What is
// left is the curvature of the saturation temperature between two levels, below 0.1 K.
TEST_F(BlendTable, InstalledTablesAgreeWithTheLibraryAcrossTheSaturationLines) {
    struct Case {
        const char* table;
        std::vector<std::pair<const char*, double>> comps;
        std::vector<double> pressures;  // kPa
    };
    const Case cases[] = {
        {"R134A", {{"R134A", 1.0}}, {340, 378, 420, 700}},
        {"R410A", {{"R32", 0.5}, {"R125", 0.5}}, {600, 800, 1200}},
        {"R407C", {{"R32", 0.23}, {"R125", 0.25}, {"R134A", 0.52}}, {350, 450, 700}},
        {"R404A", {{"R125", 0.44}, {"R143A", 0.52}, {"R134A", 0.04}}, {400, 550, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        frimo::RefmixArea& m = REFMIX;
        m = frimo::RefmixArea{};
        m.NCOMP = static_cast<int>(c.comps.size());
        std::vector<std::string> files;
        for (int k = 1; k <= m.NCOMP; ++k) {
            putFluid((std::string(c.comps[k - 1].first) + ".FLD").c_str());
            m.ICOMP[k] = k;
            m.XMASS[k] = c.comps[k - 1].second;
            m.CNAME[k] = veltrix::fixlen(c.comps[k - 1].first, 10);
            m.FLDPATH[k] = veltrix::fixlen(std::string("fluids\\") + c.comps[k - 1].first + ".fld", 255);
            files.push_back(m.FLDPATH[k]);
        }
        m.MIXPATH = veltrix::fixlen(m.NCOMP > 1 ? "fluids\\HMX.bnc" : "", 255);
        m.REFST = "ASH";
        int ierr = 0;
        std::string herr;
        veltrix::SETUP(m.NCOMP, files, m.MIXPATH, m.REFST, ierr, herr);
        ASSERT_LE(ierr, 0) << herr;
        veltrix::MAS2MOL(m.XMASS.data(), m.XMOLE.data(), m.WMMIX);
        readTable(fs::path(KORVEX_DATA_DIR) / "table" / (std::string(c.table) + ".ev"));
        for (const double p : c.pressures) {
            for (const int kph : {veltrix::kphLiquid, veltrix::kphVapour}) {
                const Lib sat = saturated(p, kph);
                for (const double dh : {-6.0, -3.0, -1.0, 0.0, 1.0, 3.0, 6.0, 10.0}) {
                    // Enthalpies within the dome's edge, exactly on it and just outside, kJ/kg.
                    const double h = sat.h + dh * m.WMMIX;
                    double T = 0, Q = 0, vl = 0, vv = 0, hl = 0, hv = 0;
                    MoleFractions x{}, y{};
                    frimo::HPINTB(p, h, m.XMOLE, T, Q, x, y, vl, vv, hl, hv);
                    const Lib lib = phflash(p, h);
                    EXPECT_NEAR(T, lib.T, 0.15)
                        << p << " kPa, " << (kph == veltrix::kphLiquid ? "bubble" : "dew") << " " << dh;
                }
            }
        }
    }
}
