// A small R134a property table computed from the fluid library, for the look-up tests:
// 17 levels 200..600 kPa by 25 kPa, 100 enthalpies 3000..32700 J/mol by 300 (subcooled liquid
// from about 253 K, the dome and some 60 K of superheat), every column filled.
#pragma once

#include <filesystem>
#include <string>

#include "eos/tdprops.h"

#include "saturation/saturation.h"

#include "flash/pflash.h"

#include "transport/trnprp.h"

#include "setup/setup.h"

#include "areas/ptable.h"

#include "properties/lookuphp.h"

namespace frimo::tabletest {

constexpr double kPlow = 200.0, kPup = 600.0, kPstep = 25.0;
constexpr int kNp = 17, kNh = 100;
constexpr double kHlow = 3000.0, kHstep = 300.0;
constexpr double kHup = kHlow + (kNh - 1) * kHstep;
constexpr double kWm = 102.032;

inline MoleFractions pureZ() {
    MoleFractions z{};
    z[1] = 1.0;
    return z;
}

struct LibState {
    double T = 0, d = 0, dl = 0, dv = 0, q = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
};

inline LibState phflash(double p, double h) {
    MoleFractions z = pureZ(), x{}, y{};
    LibState r;
    r.h = h;
    double e = 0;
    int code = 0;
    std::string msg;
    veltrix::PHFLSH(p, h, z.data(), r.T, r.d, r.dl, r.dv, x.data(), y.data(), r.q, e, r.s, r.cv, r.cp, r.w, code, msg);
    return r;
}

// Saturated liquid (kph 1) or vapour (kph 2) at p, with its enthalpy, entropy and heat capacities.
inline LibState saturated(double p, int kph) {
    MoleFractions z = pureZ(), x{}, y{};
    LibState s;
    int code = 0;
    std::string msg;
    veltrix::SATP(p, z.data(), kph, s.T, s.dl, s.dv, x.data(), y.data(), code, msg);
    s.d = kph == veltrix::kphLiquid ? s.dl : s.dv;
    veltrix::HOFTD(s.T, s.d, z.data(), s.h);
    veltrix::SOFTD(s.T, s.d, z.data(), s.s);
    veltrix::HCAPTD(s.T, s.d, z.data(), s.cv, s.cp);
    return s;
}

// Viscosity in Pa s and conductivity in kW/(m K), the table's units.
inline void transport(double T, double d, double& eta, double& tcx) {
    MoleFractions z = pureZ();
    int code = 0;
    std::string msg;
    veltrix::TRNPRP(T, d, z.data(), eta, tcx, code, msg);
    eta *= 1e-6;
    tcx *= 1e-3;
}

// One table entry: the level's pressure, quality (extrapolated outside the dome), state.
inline void putEntry(int k, int i, double p, double h, const LibState& bub, const LibState& dew) {
    PtableArea& t = PTABLE;
    const double q = (h - bub.h) / (dew.h - bub.h);
    LibState s;
    if (k == t.IBUB || k == t.IDEW) {
        s = k == t.IBUB ? bub : dew;
        s.dl = bub.dl;
        s.dv = dew.dv;
    } else {
        s = phflash(p, h);
        if (q < 0) s.dl = s.d, s.dv = dew.dv;
        if (q > 1) s.dv = s.d, s.dl = bub.dl;
        if (q >= 0 && q <= 1) s.cp = 0.0;  // a two-phase state has no heat capacity of its own
    }
    t.PRES[i] = p;
    t.QTAB[k][i] = k == t.IBUB ? 0.0 : k == t.IDEW ? 1.0 : q;
    t.HTAB[k][i] = h;
    t.TTAB[k][i] = s.T;
    t.VLTAB[k][i] = 1.0 / s.dl;
    t.VVTAB[k][i] = 1.0 / s.dv;
    t.XLTAB[k][i][1] = t.XVTAB[k][i][1] = 1.0;
    t.VTAB[k][i] = 1.0 / s.d;
    t.CPTAB[k][i] = s.cp;
    transport(s.T, s.dl, t.ETALTAB[k][i], t.TCXLTAB[k][i]);
    transport(s.T, s.dv, t.ETAVTAB[k][i], t.TCXVTAB[k][i]);
}

struct SavedTable {
    PtableArea table;
    RefmixArea mix;
};

// Sets R134A up in the library with the "ASH" reference state, from the data folder and back
// in the caller's; the setup's code.
inline int setupR134a() {
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(KORVEX_DATA_DIR);
    int ierr = -1;
    std::string herr;
    veltrix::SETUP(1, {"fluids\\R134A.FLD"}, "fluids\\HMX.BNC", "ASH", ierr, herr);
    std::filesystem::current_path(here);
    return ierr;
}

// Sets R134A up (setupR134a) and fills PTABLE and REFMIX with the table; false when the fluid
// did not load.
inline bool buildR134aTable() {
    if (setupR134a() != 0) return false;
    PTABLE = PtableArea{};
    REFMIX = RefmixArea{};
    REFMIX.NCOMP = 1;
    REFMIX.XMOLE[1] = 1.0;
    REFMIX.WMCOMP[1] = REFMIX.WMMIX = kWm;
    PtableArea& t = PTABLE;
    t.PLOWER = kPlow;
    t.PUPPER = kPup;
    t.PSTEP = kPstep;
    t.NPRES = kNp;
    t.NENTH = kNh;
    t.HLOWER = kHlow;
    t.HUPPER = kHup;
    t.HSTEP = kHstep;
    t.IBUB = kNh + 1;
    t.IDEW = kNh + 2;
    t.ITABLE = 1;
    for (int i = 1; i <= kNp; ++i) {
        const double p = kPlow + (i - 1) * kPstep;
        const LibState bub = saturated(p, veltrix::kphLiquid), dew = saturated(p, veltrix::kphVapour);
        for (int k = 1; k <= kNh; ++k) putEntry(k, i, p, kHlow + (k - 1) * kHstep, bub, dew);
        putEntry(t.IBUB, i, p, bub.h, bub, dew);
        putEntry(t.IDEW, i, p, dew.h, bub, dew);
    }
    return true;
}

}  // namespace frimo::tabletest
