// The bundled fluid files load with all their transport blocks.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/fldinfo.h"
#include "core/trnlims.h"

#include "fluidprops/setup/setup_fixture.h"
#include "fluidprops/transport/trn_fixture.h"

namespace veltrix::testing {
namespace {

class TrnFiles : public TransportDataTest<SetupTest> {};

struct Expected {
    const char* fluid;
    const char* eta;  // viscosity and conductivity model codes of the component
    const char* tcx;
    const char* tk;   // enhancement code named by the conductivity block
    const char* ref;  // ECS reference fluid file (slot 41 in a one-component setup)
    int nci;          // terms of the collision-integral block (0: none read)
    int npsi, nchi;   // ECS correction rows
};

const Expected kFluids[] = {
    {"R134A", "VS1", "TC1", "TK3", "R134A", 3, 0, 0},    {"R32", "ECS", "ECS", "NUL", "PROPANE", 0, 3, 2},
    {"R125", "VS1", "TC1", "TK3", "R134A", 0, 0, 0},     {"R22", "ECS", "ECS", "NUL", "R134A", 0, 2, 2},
    {"R143A", "ECS", "ECS", "NUL", "R134A", 0, 2, 4},    {"R152A", "VS1", "TC1", "TK3", "R134A", 5, 0, 0},
    {"R1234YF", "ECS", "TC1", "TK3", "R134A", 0, 3, 0},  {"PROPANE", "VS1", "TC1", "TK3", "R134A", 3, 0, 0},
    {"ISOBUTAN", "VS1", "TC1", "TK3", "R134A", 3, 0, 0}, {"CO2", "ECS", "ECS", "NUL", "R134A", 0, 0, 0},
    {"AMMONIA", "VS1", "TC1", "NH3", "R134A", 5, 0, 0},  {"NITROGEN", "VS1", "TC1", "TK3", "R134A", 5, 0, 0},
};

TEST_F(TrnFiles, EveryFluidLoadsItsTransportModels) {
    for (const Expected& e : kFluids) {
        SCOPED_TRACE(e.fluid);
        resetTransportData();
        ASSERT_EQ(setup({e.fluid}, "DEF"), 0) << msg();
        const ModcodesArea& c = MODCODES;
        EXPECT_EQ(c.eta[1], e.eta);
        EXPECT_EQ(c.tcx[1], e.tcx);
        EXPECT_EQ(c.tcxtk[1], e.tk);
        EXPECT_EQ(MIXSEL.hmxeta, e.eta);
        EXPECT_EQ(MIXSEL.hmxtcx, e.tcx);
        // The ECS block names its reference fluid, which is loaded with its own models.
        EXPECT_NE(FLDFILES.hfldname[kMaxSlot].find(std::string(e.ref) + ".FLD"), std::string::npos)
            << FLDFILES.hfldname[kMaxSlot];
        EXPECT_EQ(c.eta[kMaxSlot], "VS1");
        EXPECT_EQ(c.tcx[kMaxSlot], "TC1");
        EXPECT_GT(FLUIDK.wmas[kMaxSlot], 0);
        EXPECT_GT(ETACOEF.s[kMaxSlot].ndgci, 0);
        EXPECT_GT(TCXCOEF.s[kMaxSlot].ntcxbn, 0);
        EXPECT_EQ(TKCOEF.s[kMaxSlot].ntka, 9);

        const EcsTransport& x = ECSTRN.s[1];
        EXPECT_GT(x.sigma, 0.2);
        EXPECT_GT(x.epsk, 50);
        EXPECT_EQ(x.visc.n, e.npsi);
        EXPECT_EQ(x.cond.n, e.nchi);
        EXPECT_EQ(x.tkecs, "TK3");
        EXPECT_GT(TRNLIMS.ecs[1].tmax, TRNLIMS.ecs[1].tmin);
        // Every fluid carries crossover parameters for the corresponding-states enhancement.
        EXPECT_EQ(TKCOEF.s[1].ntka, 9);
        EXPECT_GT(TKCOEF.s[1].tkc1[8], 0);
        EXPECT_GT(TKCOEF.s[1].tkc1[9], FLUIDK.tcrit[1]);

        const bool ownEta = std::string(e.eta) == "VS1";
        EXPECT_EQ(TRNLIMS.eta[1].tmax > 0, ownEta);
        if (ownEta) {
            const EtaModel& m = ETACOEF.s[1];
            EXPECT_EQ(m.ndgci, 1);
            EXPECT_EQ(MODCODES.etaci[1], e.nci ? "CI1" : "CI0");
            EXPECT_EQ(CICOEF.s[1].count1, e.nci);
            EXPECT_GT(m.nrsum, 0);
            EXPECT_EQ(m.etacrcode, "NUL");
        }
        EXPECT_EQ(TRNLIMS.tcx[1].tmax > 0, std::string(e.tcx) == "TC1");
    }
}

// Two components each get their own reference fluid in slot 20 + i. (The mixture setup is not
// there yet, so the slots are read in the setup's order by hand.)
TEST_F(TrnFiles, ComponentReferencesGoToTheirSlots) {
    MIXSEL.numcomp = 2;
    MIXSEL.hmxeta = MIXSEL.hmxtcx = "ECS";
    ModcodesArea& c = MODCODES;
    for (int i = 0; i <= kMaxSlot; ++i) {
        c.eos[i] = c.cp0[i] = c.eta[i] = c.tcx[i] = "ZRF";
        FLDFILES.hfldname[i] = fixlen("NUL");
    }
    for (int i = 1; i <= kMaxComp; ++i) c.stn[i] = c.de[i] = c.tcxtk[i] = c.etaci[i] = c.tcxci[i] = "NUL";
    FLDFILES.hfldname[1] = fixlen(fileName("R32"));
    FLDFILES.hfldname[2] = fixlen(fileName("R134A"));
    for (int slot : {1, 2, kMaxComp + 1, kMaxComp + 2}) {
        SETFLD(slot, FLDFILES.hfldname, 0, code_, msg_);
        ASSERT_EQ(code_, 0) << slot << " " << msg();
    }
    EXPECT_NE(FLDFILES.hfldname[kMaxComp + 1].find("PROPANE.FLD"), std::string::npos);
    EXPECT_NE(FLDFILES.hfldname[kMaxComp + 2].find("R134A.FLD"), std::string::npos);
    EXPECT_EQ(c.eta[1], "ECS");
    EXPECT_EQ(c.eta[2], "VS1");
    for (int s : {kMaxComp + 1, kMaxComp + 2}) {
        EXPECT_EQ(c.eta[s], "VS1") << s;
        EXPECT_GT(ETACOEF.s[s].nrsum, 0) << s;
        EXPECT_GT(TCXCOEF.s[s].ntcxbn, 0) << s;
    }
    EXPECT_EQ(FLUIDK.wmas[kMaxComp + 1], 44.09562);
    EXPECT_EQ(ECSTRN.s[1].visc.n, 3);
    EXPECT_EQ(ECSTRN.s[2].visc.n, 0);
}

}  // namespace
}  // namespace veltrix::testing
