// Ancillary correlations of each component (saturation-line estimates, melting and
// sublimation lines, surface tension, dielectric constant) and the reader of their blocks.
#pragma once

#include <array>
#include <string>

#include "core/libstate.h"

#include "recio.h"

namespace veltrix {

// Block kinds, as the fluid-file reader asks for them.
inline constexpr int kAncPL = 1, kAncPS = 2, kAncDL = 3, kAncDV = 4, kAncMLT = 5, kAncSBL = 6, kAncSTN = 7, kAncDE = 8;

inline constexpr int kMaxAncTerms = 8;
inline constexpr int kMaxStnTerms = 5;
inline constexpr int kMaxDeTerms = 15;

// A saturation-line ancillary (PL, PS, DL, DV) or a melting or sublimation line. Terms are
// 1-based; the melting and sublimation forms run their three groups on consecutively, the
// saturation forms use the first group only.
struct AncEquation {
    double tr = 0;  // K
    double xr = 0;  // kPa (PL, PS, MLT, SBL) or mol/L (DL, DV)
    int n1 = 0, n2 = 0, n3 = 0;
    int ieqtype = 0;  // digit of the model code, stored by the fluid-file reader
    std::array<double, kMaxAncTerms + 1> coef{}, expo{};
};

struct SurfaceTensionFit {
    int n = 0;
    std::array<double, kMaxStnTerms + 1> a{}, e{};  // terms 1..n
};

struct DielectricFit {
    std::array<double, 3> red{};  // file order: Tr (K), Dr (mol/L), Pr (MPa)
    std::array<int, 4> n{};       // groups 1..4, terms numbered through them
    // terms 1..15: coefficient, exponents of reduced temperature, density and pressure
    std::array<double, kMaxDeTerms + 1> coef{}, et{}, ed{}, ep{};
    int terms() const { return n[0] + n[1] + n[2] + n[3]; }
};

struct AnccoefArea {
    PerComp<AncEquation> pl, ps, dl, dv, mlt, sbl;
    PerComp<SurfaceTensionFit> stn;
    PerComp<DielectricFit> de;

    // The table of kinds 1 to 6; nullptr for any other kind.
    PerComp<AncEquation>* equations(int kind);
};
inline AnccoefArea ANCCOEF;

// Reads the body of one block (the file positioned after its model-code line) into slot
// icomp's record of the kind. Error 102 when the block ends early, a line cannot be read or
// its counts exceed the record; values read before the failure stay. Slots 21..41 have no
// record: their block is read and dropped so the file stays in step.
void RDANCEQ(recio::InFile& unit, int icomp, int kind, int& errcode, std::string& errmsg);

}  // namespace veltrix
