// The loaded fluid system: component slots, fluid constants and model selection; and the
// setup's own state beside them (status words, file stamps, the library generation).
// Slots: 0 reserved (zeroed, readable), 1..20 components, 20+i the ECS reference fluid of
// component i, 41 the mixture's transport reference fluid.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "vxtypes.h"

namespace veltrix {

template <class T> using PerSlot = std::array<T, kNSlot>;
template <class T> using PerComp = std::array<T, kMaxComp + 1>;  // index 0 unused/ancillary

inline constexpr int kFamHMX = 10, kFamFEQ = 20, kFamBWR = 30, kFamAGA = 40, kFamPR = 50, kFamPR3 = 53, kFamECS = 60,
                     kFamZRF = 70;

struct FluidkArea {
    PerSlot<double> tcrit{}, pcrit{}, dcrit{};
    PerSlot<double> ttpn{}, ptpn{}, dtpn{}, dtpv{};
    PerSlot<double> tnbp{}, wmas{};
    PerSlot<double> tmeos{}, txeos{}, pxeos{}, dxeos{};
    PerSlot<double> accen{}, dipole{};
    PerSlot<double> reos{}, tz{}, rhoz{}, vz{};
    PerSlot<double> rfile{};  // gas constant as the slot's EOS block states it; kept across setups
    PerSlot<double> rsave{};  // gas constant GAS CONSTANT puts back into reos
    PerSlot<int> ifluidid{};
    double r = kRDefault;  // gas constant of the current system
    FluidkArea() {
        for (int i = 1; i <= kMaxSlot; ++i) {
            tcrit[i] = 300;
            reos[i] = kRDefault;
            rsave[i] = kRDefault;
        }
    }
};
inline FluidkArea FLUIDK;

struct MixselArea {
    int numcomp = 0;
    int ipure = 0;     // component treated as a pure fluid; 0 none
    int ipurebad = 0;  // SELPURE's number outside the loaded system (ipure then -1), else 0
    std::string heos;  // mixing model (3 characters)
    int kfammix = 0;
    std::string hsavedmix;  // last heos other than "AGA"
    PerSlot<int> kfamk{};
    std::string hmxeta, hmxtcx, hmxstn, hmxde;  // mixture transport models
    int mixtyp = 0;
    int ihmxbnc = 0;
    PerComp<int> lppf{};  // 1: pseudo-pure fluid file (".PPF")
};
inline MixselArea MIXSEL;

// The number of components loaded, within the slots there are.
inline int ncomp() { return std::clamp(MIXSEL.numcomp, 0, kMaxComp); }

// Model codes (3 characters) per slot and property kind; "ZRF" takes the first model in the file.
struct ModcodesArea {
    PerSlot<std::string> eos, cp0, eta, tcx;
    PerSlot<std::string> etaci, etack, tcxci,
        tcxtk;  // transport sub-models (collision integral, enhancement)
    PerComp<std::string> stn, de;
    PerComp<std::string> mlt, sbl, ps, pl, dl, dv;  // slots 0..20
    // Model texts (255 characters): the second line of the model block in force.
    PerComp<std::string> teos, tcp0, teta, tvsk, ttcx, ttkk, tstn, tde, tmlt, tsbl, tps, tpl, tdl, tdv;
    PerSlot<std::string> tetaRef, ttcxRef, ttkkRef;  // ETA, TCX, TKK texts of slots 21..41
};
inline ModcodesArea MODCODES;

// File name and directory of each slot's fluid file (255 characters).
struct FldfilesArea {
    PerSlot<std::string> hfldname, hdir;
};
inline FldfilesArea FLDFILES;

// The model request SETMOD leaves for the next setup.
struct ModreqArea {
    std::string kind, mixcode;
    PerComp<std::string> comp;
    int nc = 0;
};
inline ModreqArea MODREQ;

// The record of the last setup, compared with a new call to skip reloading.
struct LastsetupArea {
    PerComp<std::string> files;
    std::string bncfile = fixlen("ZRF");
    std::string heos = "ZRF", eta = "ZRF", tcx = "ZRF", stn = "ZRF";
    PerComp<std::string> eos, ceta, ctcx, cstn;
    std::string refcode = "ZRF";
    LastsetupArea() {
        files[1] = "ZRF";
        for (int i = 1; i <= kMaxComp; ++i) eos[i] = ceta[i] = ctcx[i] = cstn[i] = "ZRF";
    }
};
inline LastsetupArea LASTSETUP;

// Status words; flags hold -1 for true and 0 for false.
struct SetupStatusArea {
    int setupstat = 0;
    int needsetup = 0;
    int lmodreset = -1;
    int lnoreuse = 0;
};
inline SetupStatusArea SETUPSTATUS;

// A data file as it was read: where it was found, its size and a hash of its contents.
struct FileStamp {
    std::string path;
    bool readable = false;
    std::uintmax_t size = 0;
    std::uint64_t hash = 0;
    bool operator==(const FileStamp&) const = default;
};

// State of the setup kept between calls: the reference-state code, the GERG-2008 switch and
// the files the loaded system was read from.
struct SetupArea {
    std::string refcode = "   ";  // reference-state code of the setup, kept for the reference state
    int igerg08 = 0;              // 0 off, 1 on and waiting, 2 active, -1 off and waiting
    int lgerg08 = 0;              // GERG-2008 in force
    // The same-name shortcut keys on these too: the fluid files of every slot and the
    // binary-parameter file of the last completed setup, so an edited file is read again.
    std::vector<FileStamp> files;
    // The binary-parameter file whose contents are loaded (kept across setups).
    FileStamp bnc;
};
inline SetupArea SETUPAREA;

// The generation of the library's state (libgen.h): raised by every SETUP and CLRSTATE.
struct LibgenArea {
    std::uint64_t gen = 1;
};
inline LibgenArea LIBGEN;

// Family code of a three-letter model name (0 when unknown).
int modelFamily(std::string_view name);
void MODFAM(std::string_view name);
void MODFAMK(int slot, std::string_view name);

}  // namespace veltrix
