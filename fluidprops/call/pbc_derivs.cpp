// Codes 41 to 188: the multi-output routines of the derivatives, virial coefficients, excess,
// ideal-gas and residual properties; each evaluated once per call.
#include <string>

#include "core/guarded.h"

#include "eos/tdderivs.h"
#include "eos/tdprops.h"
#include "eos/virial.h"

#include "call/pbcwork.h"

namespace veltrix {

namespace {

// DIFPDT's outputs (argument order) for the codes 61..75, which follow the names' order.
constexpr int kDifOfCode[15] = {
    0,   // DPDD
    1,   // DPDT
    5,   // DDDP
    6,   // DDDT
    10,  // DTDP
    11,  // DTDD
    2,   // D2PDD2
    3,   // D2PDT2
    4,   // D2PDTD
    7,   // D2DDP2
    8,   // D2DDT2
    9,   // D2DDPT
    12,  // D2TDP2
    13,  // D2TDD2
    14,  // D2TDPD
};

double virialOutput(const VirialSet& v, int i) {
    const double o[12] = {v.b, v.c, v.d, v.e, v.dbdt, v.d2bdt2, v.dcdt, v.d2cdt2, v.dddt, v.d2ddt2, v.ba, v.ca};
    return o[i];
}

}  // namespace

int pbcDerivs(int c, PbcWork& w, double* value) {
    if (c >= 41 && c <= 49) {
        w.kapbet();
        *value = c == 49 ? w.kap[9] : w.kap[static_cast<std::size_t>(c - 41)];
        return 0;
    }
    if (c >= 61 && c <= 75) {
        w.difpdt();
        *value = w.dif[static_cast<std::size_t>(kDifOfCode[c - 61])];
        return 0;
    }
    if (c >= 91 && c <= 96) {
        if (!w.dhDone) {
            w.dhDone = true;
            double* o = w.dh.data();
            DHDERV(w.t, w.d, w.z, o[0], o[1], o[2], o[3], o[4], o[5]);
        }
        *value = w.dh[static_cast<std::size_t>(c - 91)];
        return 0;
    }
    if (c >= 101 && c <= 106) {
        if (!w.dsDone) {
            w.dsDone = true;
            double* o = w.ds.data();
            DSDERV(w.t, w.d, w.z, o[0], o[1], o[2], o[3], o[4], o[5]);
        }
        *value = w.ds[static_cast<std::size_t>(c - 101)];
        return 0;
    }
    if (c >= 121 && c <= 132) {
        w.virset();
        *value = virialOutput(w.vir, c - 121);
        return 0;
    }
    if (c >= 151 && c <= 156) {
        int m = 0;
        if (!w.excDone) {
            w.excDone = true;
            w.basic();
            double dens = 0;
            double* o = w.exc.data();
            EXCPROP(w.t, w.p, w.z, 0, dens, o[0], o[1], o[2], o[3], o[4], o[5], m, *w.errmsg);
        }
        *value = w.exc[static_cast<std::size_t>(c - 151)];
        return m;
    }
    if (c >= 161 && c <= 172) {
        if (!w.igDone) {
            w.igDone = true;
            double* o = w.ig.data();
            IGPROPS(w.t, w.d, w.z, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7], o[8]);
        }
        // P0, (D0), E0, H0, S0, CV0, CP0, (CP0/CV0), W0, A0, G0, (P-P0)
        constexpr int kIgOfCode[12] = {0, -1, 1, 2, 3, 4, 5, -1, 6, 7, 8, -1};
        const int o = kIgOfCode[c - 161];
        if (o >= 0)
            *value = w.ig[static_cast<std::size_t>(o)];
        else if (c == 168)
            *value = SDIVFLAG(w.ig[5], w.ig[4]);
        else if (c == 172) {
            w.basic();
            *value = w.p - w.ig[0];
        }
        return 0;  // D0 (162): an accepted name without a value
    }
    if (c >= 181 && c <= 188) {
        if (!w.resDone) {
            w.resDone = true;
            double* o = w.res.data();
            RESPROP(w.t, w.d, w.z, o[0], o[1], o[2], o[3], o[4], o[5], o[6], o[7]);
        }
        *value = w.res[static_cast<std::size_t>(c - 181)];
        return 0;
    }
    return 0;
}

}  // namespace veltrix
