// Shared fixtures of the transport tests: the transport areas reset around each test, slots
// loaded from the bundled fluid files and small, fully known transport models set directly
// into the coefficient areas.
#pragma once

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/libstate.h"
#include "core/trnlims.h"

#include "fluidfile/fldreader.h"
#include "fluidfile/trncoef.h"

#include "transport/conftd.h"
#include "transport/tcxpure.h"
#include "transport/trnecs.h"
#include "transport/trnprp.h"

#include "fluidprops/fluid_loader.h"
#include "fluidprops/lib_fixture.h"

namespace veltrix::testing {

inline void resetTransport() {
    trnParts() = {};
    resetTrnSwitches();
    TRNPAIRS = {};
    resetEcswork();
    resetConftd();
    resetTcx5Last();
    TRNLIMS = {};
    clearTrnCoef();
}

class TrnTest : public LibTest {
protected:
    void SetUp() override {
        LibTest::SetUp();
        resetTransport();
    }
    void TearDown() override {
        resetTransport();
        LibTest::TearDown();
    }
};

// Reads data/fluids/<file>.FLD into a further slot (a component or a reference slot) of the
// system that loadPureFluid started.
inline int loadSlot(int slot, const std::string& file) {
    FLDFILES.hfldname[slot] = fixlen("fluids\\" + file + ".FLD");
    int code = -1;
    std::string msg;
    SETFLD(slot, FLDFILES.hfldname, 0, code, msg);
    return code;
}

// R-134a Lennard-Jones parameters.
inline constexpr double kSigma = 0.46893, kEps = 299.363;

// A viscosity model of the VS1 layout whose dilute part is exactly the kinetic-theory form
// the corresponding-states method uses (collision integral CI0, coefficient 0.026692 sqrt(M)),
// with an initial-density part and two residual terms.
inline void setViscosityModel(int s, double residualScale = 1) {
    MODCODES.eta[s] = "VS1";
    MODCODES.etaci[s] = "CI0";
    EtaModel m;
    m.etasigma = kSigma;
    m.etaeps = kEps;
    m.etatred = 1;
    m.etavred = 1;
    m.ndgci = 1;
    m.etacoef[1] = 0.026692 * std::sqrt(FLUIDK.wmas[s]);
    m.etatexp[1] = 0.5;
    m.nbterms = 2;
    m.etatredb = kEps;
    m.etabred = 0.1;
    m.etacoef[2] = -0.5, m.etatexp[2] = 0;
    m.etacoef[3] = 0.3, m.etatexp[3] = -1;
    m.etatredr = FLUIDK.tcrit[s];
    m.etadredr = FLUIDK.dcrit[s];
    m.etavredr = 1;
    m.nrsum = 2;
    m.etacoef[4] = 4 * residualScale, m.etatexp[4] = 0, m.etadexp[4] = 2;
    m.etacoef[5] = 0.6 * residualScale, m.etatexp[5] = -1, m.etadexp[5] = 5;
    ETACOEF.s[s] = m;
}

// A TC1 conductivity model whose dilute part is exactly the corresponding-states dilute form
// with the default internal factor 0.00132 (one plain row, then the -96 marker), and two
// background terms.
inline void setConductivityModel(int s) {
    MODCODES.tcx[s] = "TC1";
    MODCODES.tcxtk[s] = "NUL";
    TcxModel m;
    m.ntcx0n = 2;
    m.tcxt0 = 1;
    m.tcxl0 = 0.001;
    m.tcxn[1] = 1.32, m.tcxt[1] = 0;
    m.tcxn[2] = 0, m.tcxt[2] = -96;
    m.ntcxbn = 2;
    m.tcxtb = FLUIDK.tcrit[s];
    m.tcxdb = FLUIDK.dcrit[s];
    m.tcxlb = 1;
    m.tcxn[3] = 0.012, m.tcxt[3] = 0, m.tcxd[3] = 1, m.tcxl[3] = 0;
    m.tcxn[4] = 0.004, m.tcxt[4] = -1, m.tcxd[4] = 2, m.tcxl[4] = 0;
    TCXCOEF.s[s] = m;
}

// Simplified crossover enhancement rows (TK3 layout) with the default parameters.
inline void setCrossover(int s) {
    MODCODES.tcxtk[s] = "TK3";
    TkModel m;
    m.tklr = 1;
    const double rows[10] = {0, 0.63, 1.239, 1.03, 0, 0, 1.94e-10, 0.0496, 5e-10, 1.5 * FLUIDK.tcrit[s]};
    for (int i = 1; i <= 9; ++i) m.tkc1[i] = rows[i];
    TKCOEF.s[s] = m;
    TKCOEF.used[static_cast<std::size_t>(s)] = true;
}

inline void setLimits(ModelLimits& m, double tmin, double tmax, double dmax, double pmax) {
    m.tmin = tmin;
    m.tmax = tmax;
    m.dmax = dmax;
    m.pmax = pmax;
}

// Component s described by corresponding states with unit shape factors.
inline void setEcsComponent(int s) {
    MODCODES.eta[s] = "ECS";
    MODCODES.tcx[s] = "ECS";
    EcsTransport e;
    e.ljmode = 0;
    e.sigma = kSigma;
    e.epsk = kEps;
    ECSTRN.s[s] = e;
    setLimits(TRNLIMS.ecs[s], 170, 700, 16, 70000);
}

// R-134a in slot 1 and again in the transport reference slot 41, both with the models above.
// The component carries its own models (ownModels) or corresponding states.
inline void loadSelfReferenced(bool ownModels) {
    ASSERT_LE(loadPureFluid("R134A"), 0);
    ASSERT_LE(loadSlot(kMaxSlot, "R134A"), 0);
    resetTransport();
    setViscosityModel(kMaxSlot);
    setConductivityModel(kMaxSlot);
    setLimits(TRNLIMS.eta[kMaxSlot], 170, 700, 16, 70000);
    setLimits(TRNLIMS.tcx[kMaxSlot], 170, 700, 16, 70000);
    if (ownModels) {
        setViscosityModel(1);
        setConductivityModel(1);
        setLimits(TRNLIMS.eta[1], 170, 400, 16, 70000);
        setLimits(TRNLIMS.tcx[1], 170, 700, 16, 70000);
        ECSTRN.s[1].sigma = kSigma;
        ECSTRN.s[1].epsk = kEps;
        ECSTRN.s[1].ljmode = 0;
        setLimits(TRNLIMS.ecs[1], 170, 700, 16, 70000);
    } else {
        setEcsComponent(1);
    }
}

struct PureX {
    double x[kMaxComp + 1] = {0, 1};
};

inline std::string trimmed(const std::string& s) { return std::string(rtrim(s)); }

// A bundled fluid in slot 1 and the transport reference fluid its ECS block names in slot 41.
inline void loadWithReference(const std::string& file) {
    ASSERT_LE(loadPureFluid(file), 0);
    const std::string ref(rtrim(FLDREAD.hrefecs));
    ASSERT_FALSE(ref.empty()) << file;
    FLDFILES.hfldname[kMaxSlot] = fixlen("fluids\\" + ref);
    int code = 0;
    std::string msg;
    SETFLD(kMaxSlot, FLDFILES.hfldname, 0, code, msg);
    ASSERT_LE(code, 0) << msg;
}

}  // namespace veltrix::testing
