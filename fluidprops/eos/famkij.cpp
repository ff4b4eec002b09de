/*
 * Estimates the pair parameter kij by turning each fluid into a family code, looking up a
 * coefficient set for the two codes, and evaluating a polynomial in the critical-density ratio and
 * the acentric-factor difference. Two special rules, hydrogen and then water with an n-alkane,
 * replace that value when they apply, so the last matching rule wins. FLDINFO, FLUIDK and CUBICK
 * must already hold both fluids; nothing shared is written.
 */
#include "eos/famkij.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "vxtypes.h"

#include "core/cubick.h"
#include "core/fldinfo.h"
#include "core/guarded.h"
#include "core/libstate.h"

namespace veltrix {

namespace {

bool family(int i, std::string_view name) { return fixlen(FLDINFO.hfamily[i]) == fixlen(name); }

// Family code of a component; a later test that holds replaces the code.
int familyCode(int i) {
    int code = 0;
    if (family(i, "n-alkane") || family(i, "br-alkane")) code = FLUIDK.wmas[i] < 227 ? 1 : 5;
    if (family(i, "napthene")) code = 2;
    if (family(i, "n-alkene") || family(i, "br-alkene")) code = 3;
    if (family(i, "aromatic")) code = 4;
    if (family(i, "other")) code = 10;
    // Runs after the family tests so that a specific fluid outranks its family: id 31 in the
    // family "other" ends with code 6, not 10.
    switch (FLUIDK.ifluidid[i]) {
    case 31: code = 6; break;
    case 16: code = 7; break;
    case 32: code = 8; break;
    case 30: code = 9; break;
    default: break;
    }
    return code;
}

// Set number of two family codes 1..9 (symmetric).
constexpr std::array<std::array<int, 10>, 10> kSet{{
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 1, 1, 2, 3, 4, 5, 7, 8, 10},
    {0, 1, 1, 0, 3, 0, 5, 0, 0, 0},
    {0, 2, 0, 2, 3, 4, 6, 7, 8, 9},
    {0, 3, 3, 3, 3, 0, 6, 7, 12, 11},
    {0, 4, 0, 4, 0, 0, 4, 0, 0, 0},
    {0, 5, 5, 6, 6, 4, 0, 12, 13, 0},
    {0, 7, 0, 7, 7, 0, 12, 0, 14, 0},
    {0, 8, 0, 8, 12, 0, 13, 14, 0, 0},
    {0, 10, 0, 9, 11, 0, 0, 0, 0, 0},
}};

// Coefficients a0..a4 of each set, held in single precision as the correlation was fitted.
constexpr std::array<std::array<float, 5>, 15> kCoef{{
    {0, 0, 0, 0, 0},
    {1.041f, 0.11f, -0.0403f, 0.0367f, 0},
    {1.017f, -0.417f, -0.0124f, 0.0852f, 0},
    {1.025f, 0.317f, -0.0385f, -0.0258f, 0},
    {0.823f, 0, 0.0673f, 0, -0.0051f},
    {0.883f, 0, 0.0023f, 0, 0},
    {0.948f, 0, -0.0084f, 0, 0},
    {0.982f, 0, -0.0241f, 0, 0},
    {0.907f, 0, 0.0109f, 0, 0},
    {1.09f, 0, -0.1435f, 0, 0},
    {0.855f, 0, 0, 0, 0},
    {0.965f, 0, 0, 0, 0},
    {1.016f, 0, 0, 0, 0},
    {0.894f, 0, 0, 0, 0},
    {0.848f, 0, 0, 0, 0},
}};

}  // namespace

void FAMKIJ(int i, int j, int, double& kij, int& errcode, std::string& errmsg) {
    errcode = 0;
    errmsg = blankText();
    kij = 0;
    if (i < 1 || j < 1 || i > kMaxComp || j > kMaxComp) {
        errcode = -117;
        return;
    }
    const FluidkArea& f = FLUIDK;
    if (i != j) {
        // Codes 0 and 10 have no set with any family.
        auto row = [](int code) { return static_cast<std::size_t>(code >= 1 && code <= 9 ? code : 0); };
        const int s = kSet[row(familyCode(j))][row(familyCode(i))];
        if (s == 0) {
            // No return here: the hydrogen and water rules below need no set and may still supply
            // a value and clear this code.
            errcode = -117;
        } else {
            const auto& a = kCoef[static_cast<std::size_t>(s)];
            // Taking the larger of both quotients makes the result independent of the order of i
            // and j.
            const double r = std::max(SDIVBIG(f.dcrit[i], f.dcrit[j]), SDIVBIG(f.dcrit[j], f.dcrit[i]));
            const double dw = std::fabs(CUBICK.acnpr[i] - CUBICK.acnpr[j]);
            // Codes 1 and 6 select set 5; with r = 2 this gives 1 - 0.883 - 2 * 0.0023 = 0.1124,
            // whatever dw is, since a1 and a3 are 0 there.
            kij = 1 - double(a[0]) - double(a[1]) * dw - r * (double(a[2]) + double(a[3]) * dw) - double(a[4]) * r * r;
        }
        // Hydrogen with anything: from the other fluid's acentric factor and boiling point.
        int c = 0;
        if (f.ifluidid[i] == 12)
            c = j;
        else if (f.ifluidid[j] == 12)
            c = i;
        if (c != 0) {
            const double w = CUBICK.acnpr[c];
            const double tr = SDIVBIG(f.tnbp[c], f.tcrit[c]);
            // For w = 0 and a boiling point at 0.6 of the critical temperature: 0.1805 - 0.1323 /
            // 0.6 = -0.04.
            kij = 0.1805 + 3.21 * w + 2.437 * w * w - SDIVBIG(0.1323 + 0.5507 * w + 3.5994 * w * w, tr);
            errcode = 0;
        }
    }
    // Water with an n-alkane: by the alkane's carbon number.
    int c = 0;
    auto water = [&](int k) { return f.ifluidid[k] == 1 || f.ifluidid[k] == 3; };
    if (water(i) && family(j, "n-alkane"))
        c = j;
    else if (water(j) && family(i, "n-alkane"))
        c = i;
    if (c != 0) {
        // An n-alkane with N carbons weighs about 14 N + 2, so n is N - 2 and the integer division
        // absorbs the fractional masses. Hexane at 86.18 gives 84 / 14 - 2 = 4 and kij = 0.46664;
        // methane gives n = -1 and 0.50834.
        const int n = (static_cast<int>(f.wmas[c]) - 2) / 14 - 2;
        kij = 0.5 - 0.00834 * n;
        errcode = 0;
    }
}

}  // namespace veltrix
