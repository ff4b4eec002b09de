// Answers the zone routines keep from pass to pass while the property table answers: the same
// as fresh ones, and never one of another state, table, bulk or library generation.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "areas/hxareas.h"

#include "properties/libwrap.h"
#include "properties/lookupmemo.h"
#include "properties/lookupsat.h"

#include "tube/ht2ph.h"
#include "tube/partout.h"

#include "simulator/r134a_table.h"

namespace {

using namespace frimo;

struct Saved {
    PtableArea table;
    RefmixArea mix;
};

class KeptWithTable : public ::testing::Test {
protected:
    static inline bool loaded = false;
    static inline Saved* saved = nullptr;

    static void SetUpTestSuite() {
        loaded = tabletest::buildR134aTable();
        if (!loaded) return;
        CRITW(REFMIX.XMOLE, REFMIX.TCRIT, REFMIX.PCRIT, REFMIX.VCRIT);
        saved = new Saved{PTABLE, REFMIX};
    }
    static void TearDownTestSuite() {
        delete saved;
        saved = nullptr;
        PTABLE = PtableArea{};
        REFMIX = RefmixArea{};
    }
    void SetUp() override {
        ASSERT_TRUE(loaded) << "R134a did not load";
        PTABLE = saved->table;
        REFMIX = saved->mix;
        SEGCOM = SegcomArea{};
        ISURGM = IsurgmArea{};
        POOLCF = PoolcfArea{};
        propertyMemos().lookup = LookupMemoArea{};
        propertyMemos().tvprop = TvpropMemoArea{};
        resetHt2phKept();
        resetClosing();
    }
};

struct Stretch {
    double T = 274.0, p = 300, x1 = 0.2, x2 = 0.3, L = 0.5;
    bool table = true;
    double h() const {
        PTABLE.ITABLE = table ? 1 : 0;
        double h = 0;
        HT2PH(T, p, x1, x2, 0.01, 0.0085, L, 1, h);
        return h;
    }
};

// A sequence of stretches gives the same coefficients with the kept values and with none, the
// table switched off and on again in between (the library then answers the transport).
TEST_F(KeptWithTable, BoilingCoefficientsAnswerAsFreshOnes) {
    Stretch a, b = a, c = a, d = a, e = a, off = a;
    b.T += 0.5;  // a new temperature only
    c.p = 320;   // a new pressure, hence new phase states
    d.x1 = 0.5;  // new qualities at a's pressure and temperature
    d.x2 = 0.6;
    e.x1 = 0.85 - 0.05;  // the dry-out zone's stretch: its mean quality stays put
    e.x2 = 0.85 + 0.05;
    e.L = 0.2;
    off.table = false;
    const Stretch order[] = {a, a, b, a, c, d, c, e, e, off, a, off, a};
    auto run = [&](bool keep) {
        resetHt2phKept();
        std::vector<double> h;
        for (const Stretch& s : order) {
            if (!keep) resetHt2phKept();
            h.push_back(s.h());
        }
        return h;
    };
    const std::vector<double> kept = run(true), fresh = run(false);
    EXPECT_EQ(kept, fresh);
    for (double h : kept) EXPECT_TRUE(std::isfinite(h) && h > 0.0) << h;
}

// The closing look-up's answer stands for its own (P, H) only, and not across a change of the
// table, the bulk or the library's generation; a state the library answered is not kept.
TEST_F(KeptWithTable, ClosingLookUpStandsOnlyWhileItsInputsDo) {
    const double P = 300, H = 15000;
    double T = 0, Q = 0, VL = 0, VV = 0, HL = 0, HV = 0;
    MoleFractions X{}, Y{};
    closingLookup(P, H, T, Q, X, Y, VL, VV, HL, HV);
    ASSERT_TRUE(Q > 0.0 && Q < 1.0) << Q;
    const PartoutArea* k = keptClosing(P, H);
    ASSERT_NE(k, nullptr);
    double T2 = 0, Q2 = 0, VL2 = 0, VV2 = 0;
    MoleFractions X2{}, Y2{};
    HPINTB(P, H, REFMIX.XMOLE, T2, Q2, X2, Y2, VL2, VV2, HL, HV);
    EXPECT_EQ(k->Q, Q2);
    EXPECT_EQ(k->VL, VL2);
    EXPECT_EQ(k->VV, VV2);

    EXPECT_EQ(keptClosing(P, std::nextafter(H, 1e9)), nullptr);
    EXPECT_EQ(keptClosing(std::nextafter(P, 1e9), H), nullptr);

    countTableWrite();
    EXPECT_EQ(keptClosing(P, H), nullptr);
    closingLookup(P, H, T, Q, X, Y, VL, VV, HL, HV);
    ASSERT_NE(keptClosing(P, H), nullptr);
    PTABLE.ITABLE = 0;  // the table switched off: the library answers from now on
    EXPECT_EQ(keptClosing(P, H), nullptr);
    PTABLE.ITABLE = 1;

    closingLookup(P, H, T, Q, X, Y, VL, VV, HL, HV);
    ASSERT_NE(keptClosing(P, H), nullptr);
    REFMIX.XMOLE[1] = 0.5;
    EXPECT_EQ(keptClosing(P, H), nullptr);
    REFMIX.XMOLE[1] = 1.0;
    ASSERT_NE(keptClosing(P, H), nullptr);
    ASSERT_EQ(tabletest::setupR134a(), 0);  // a new library generation
    EXPECT_EQ(keptClosing(P, H), nullptr);

    // Above the table's last level the library answers.
    const long library = propertyMemos().counts.LIBRARY;
    closingLookup(700, 30000, T, Q, X, Y, VL, VV, HL, HV);
    ASSERT_GT(propertyMemos().counts.LIBRARY, library);
    EXPECT_EQ(keptClosing(700, 30000), nullptr);
}

}  // namespace
