// Coefficients of each slot's transport models (viscosity, thermal conductivity, critical
// enhancement, corresponding-states transport, collision integrals) and the readers of their
// fluid-file blocks. Slots 1..41 (1..20 components, 20+i the ECS reference of component i,
// 41 the mixture's transport reference); index 0 unused. Terms and rows are 1-based.
//
// Kept elsewhere, not duplicated here:
//  - the limits of the viscosity, conductivity and ECS transport models: TRNLIMS (trnlims.h),
//    .eta, .tcx and .ecs, written by the readers below;
//  - the per-slot sub-model codes in MODCODES: etaci (collision-integral code of the viscosity
//    model), tcxci (of the conductivity model), tcxtk (critical-enhancement code, read from
//    the last line of the conductivity block); eta and tcx (the model codes themselves).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/libstate.h"

#include "recio.h"

namespace veltrix {

// Capacities; a block whose counts exceed them is rejected with error 102.
inline constexpr int kMaxEtaTerms = 100;  // viscosity terms of one slot, all groups together
inline constexpr int kMaxChungRows = 9;
inline constexpr int kMaxTcxRows = 40;  // conductivity term rows
inline constexpr int kMaxTkRows = 40;   // enhancement term rows and TK6 values
inline constexpr int kMaxTc5Sets = 10;
inline constexpr int kMaxCiTerms = 15;  // collision-integral terms of each kind
inline constexpr int kMaxEcsRows = 10;  // rows of each ECS correction table, fint terms

// ------------------------------------------------------------------------- viscosity

struct ChungParams {
    double sigma = 0, eps = 0, omega = 0, mur = 0, kappa = 0;  // nm, K, -, -, -
};

struct EtaModel {
    std::string etahccode = "   ";                    // fluid-specific correlation (VS0)
    std::string etacrcode = "NUL";                    // last line of the block
    double etasigma = 0, etaeps = 0;                  // nm, K
    double etatred = 0, etavred = 0;                  // dilute-gas reducing T, viscosity
    double etacea = 0, etacet = 0;                    // VS7 Chung-Enskog coefficient, T exponent
    double etatredb = 0, etabred = 0;                 // initial-density reducing T, multiplier
    double etatredr = 0, etadredr = 0, etavredr = 0;  // residual reducing T, D, viscosity
    int ndgchung = 0, ndgci = 0, ndgmul = 0, ndgdiv = 0;
    int nbterms = 0;
    int nrpoly = 0;  // negative: close-packed density form
    int nrsum = 0, nrnum = 0, nrden = 0, nrxnum = 0, nrxden = 0;
    int vs2flag = 0, chungflag = 0;
    ChungParams etachung;  // dense-fluid parameters (VS5)
    int nchungrows = 0;
    std::array<ChungParams, kMaxChungRows + 1> chungrows{};  // rows 1..9
    // VS4 friction vectors 1..8 (index 0 unused), values 0..4
    std::array<std::array<double, 5>, 9> etafric{};
    std::array<double, kMaxEtaTerms + 1> etacoef{}, etatexp{}, etadexp{}, etapexp{};
    std::array<int, kMaxEtaTerms + 1> etalexp{};
};

struct EtacoefArea {
    PerSlot<EtaModel> s;
};
inline EtacoefArea ETACOEF;

// ------------------------------------------------------------------------- conductivity

struct Tc5Set {
    double sigma = 0, eps = 0, omega = 0, mur = 0, kappa = 0;
};

struct TcxModel {
    double tcxt0 = 0, tcxl0 = 0;             // dilute reducing T, conductivity
    double tcxtb = 0, tcxdb = 0, tcxlb = 0;  // background reducing T, D, conductivity
    int ntcx0n = 0, ntcx0d = 0, ntcxbn = 0, ntcxbd = 0;
    std::array<double, kMaxTcxRows + 1> tcxn{}, tcxt{}, tcxd{}, tcxl{};
    std::array<int, kMaxTcxRows + 1> tcxi{};  // TC0 only
    std::string tcxhccode = "   ";            // TC0 fluid code
    // TC5 header values; set 1 is what the background form reads
    double tc5sig = 0, tc5eps = 0, tc5omega = 0, tc5mur = 0, tc5kappa = 0;
    int ntc5set = 0;
    std::array<Tc5Set, kMaxTc5Sets + 1> tc5set{};  // sets 1..10
};

struct TcxcoefArea {
    PerSlot<TcxModel> s;
};
inline TcxcoefArea TCXCOEF;

// ------------------------------------------------------------------------- critical enhancement

struct TkModel {
    double tktmin = 0, tktmax = 0, tkpmax = 0, tkdmax = 0;
    double tktr = 0, tkdr = 0, tklr = 0;  // negative tktr: inverse reduced temperature
    double tkx2 = 0;                      // TK4 header, not used
    double tktr2 = 0, tkdr2 = 0;          // TK1 exponential group
    int ntka = 0, ntkb = 0, ntkc = 0;
    std::array<double, kMaxTkRows + 1> tkc1{}, tkc2{}, tkc3{}, tkc4{}, tkc5{};
    std::array<int, kMaxTkRows + 1> tki1{}, tki2{}, tki3{};
    std::array<double, kMaxTkRows + 1> tk6val{};  // TK6 values 1..m, in the TK3 row positions
};

// Every writer of s[k] sets used[k]: the clear empties only the slots so marked.
struct TkcoefArea {
    PerSlot<TkModel> s;
    PerSlot<bool> used{};
};
inline TkcoefArea TKCOEF;

// ------------------------------------------------------------------------- ECS transport

// Correction polynomial: n main rows; with m >= 2 row n+1 is the limit row and rows
// n+2..n+m the alternative terms. Row values: c, t, d, (unused).
struct EcsCorrTable {
    int n = 0, m = 0, third = 0;
    std::array<std::array<double, 4>, kMaxEcsRows + 1> rows{};
};

struct EcsTransport {
    double dilfac = 1.0;         // dilute-gas viscosity factor
    int ljmode = 0;              // 0 critical constants, 2 f and h, else file values
    double sigma = 0, epsk = 0;  // nm, K (overwritten per state by TRNECS)
    int nfint = 0;
    std::array<std::array<double, 4>, kMaxEcsRows + 1> fint{};  // a, b, (unused), (unused)
    EcsCorrTable visc, cond;
    std::string tkecs = "   ";  // ECS enhancement code
};

struct EcstrnArea {
    PerSlot<EcsTransport> s;
};
inline EcstrnArea ECSTRN;

// ------------------------------------------------------------------------- collision integrals

struct CollisionSet {
    int count1 = 0;  // general form ("CI1", "CI3")
    std::array<double, kMaxCiTerms + 1> b{};
    std::array<int, kMaxCiTerms + 1> nexp{};
    int count2 = 0;                                 // "CI2" form
    std::array<double, kMaxCiTerms + 1> c{}, c2{};  // c2 stored as 0, unused
};

// Every writer of s[k] sets used[k]: the clear empties only the slots so marked.
struct CicoefArea {
    PerSlot<CollisionSet> s;
    PerSlot<bool> used{};
};
inline CicoefArea CICOEF;

// Empties all of the above (the setup's start, and tests).
void clearTrnCoef();

// ------------------------------------------------------------------------- block readers
// Each is called with the file positioned at the block's first data line (after the marker,
// model and information lines); a closed unit returns at once with errcode 0. A line that
// cannot be read as the values asked for, a count beyond the capacity above or an end of
// file inside the block ends the reader with error 102 (slot number and the slot's fluid
// name); values read before stay. Limits go into TRNLIMS. The equation-language programs of
// "VS7", "TC7" and "TK7" blocks are compiled by RPNEQN (rpncompile.h) into EQNPROG; its
// failures are error 691.

// "ETA"/"VIS" block, codes VS0..VS7.
void RDETAM(recio::InFile& unit, int k, std::string_view code, int& errcode, std::string& errmsg);
// "TCX" block, codes TC0, TC1, TC2, TC3, TC5, TC7; sets MODCODES.tcxtk (and tcxci for TC2/TC7).
void RDTCXM(recio::InFile& unit, int k, std::string_view code, int& errcode, std::string& errmsg);
// "AUX" critical-enhancement block, codes TK1..TK7.
void RDTCXC(recio::InFile& unit, int k, std::string_view code, int& errcode, std::string& errmsg);
// "AUX" collision-integral block, codes CI0..CI3.
void RDCINT(recio::InFile& unit, int i, std::string_view code, int& errcode, std::string& errmsg);
// "TRN" block with the code "ECS". Returns the reference fluid's file name (255 characters)
// and model code (3 characters); writes the ECS model codes into MODCODES.eta/tcx of slot 41
// and, for s <= 20, of slot 20 + s.
void RDECSM(recio::InFile& unit, int s, std::string& reffile, std::string& refcode, int& errcode, std::string& errmsg);

}  // namespace veltrix
