// The fluid handling of the string-driven call: the fluid string read, a new fluid loaded
// (a predefined mixture or a list of names), the composition checked, the splines fitted.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "veltrix.h"

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/libstate.h"
#include "core/predefmix.h"
#include "core/splnstate.h"
#include "core/textutil.h"

#include "setup/mixfile.h"

#include "call/vxmain.h"

namespace veltrix {

namespace {

// The file list of the last fluid string (10000 characters): a string like it is not read
// again.
std::string FLUIDNAMES;

}  // namespace

void resetVxFluidNames() { FLUIDNAMES.clear(); }

namespace {

int prSwitch(int value) {
    int result = 0, e = 0;
    std::string m;
    FLAGS("PR", value, result, e, m);
    return result;
}

// A list of fluid names, split at any of ";*#|" and set up with the standard binary file.
void loadNames(const std::string& names, VxSlot& s4) {
    std::array<std::string, kMaxComp> split;
    split.fill(blankText());
    int count = 0, code = 0;
    std::string rest;
    SPLITNMS(kMaxComp, names, ";*#|", count, split, code, rest);
    if (count < 1 || count > kMaxComp || noAnswer(code)) {
        if (noAnswer(code))
            RECERR(kErrFluidNameCount, -1, "SETFLUIDS", rtrim(rest), 0, 0, 0, s4.code, s4.msg);
        else
            RECERR(kErrFluidNameCount, count, "SETFLUIDS", "", 0, 0, 0, s4.code, s4.msg);
        return;
    }
    SETUP(count, std::vector<std::string>(split.begin(), split.begin() + count), "HMX.BNC", "   ", s4.code, s4.msg);
}

}  // namespace

void vxFluid(std::string_view hFld, int iMass, int iFlag, double* z, VxSlot& s4) {
    VxcallArea& vx = VXCALL;
    StrpathArea& sp = STRPATH;
    s4.code = 0;
    s4.msg.assign(kTextLen, ' ');
    if (iMass != sp.lastbasis && sp.lastbasis != -1) SETUPSTATUS.needsetup = 1;
    sp.lastbasis = iMass;
    // The setting FLAGS("PR", -999) reports, read without the switch table's name search.
    const int p0 = MIXSEL.kfammix == kFamPR ? 2 : MIXSEL.kfammix == kFamPR3 ? 3 : 0;

    std::string& names = FLUIDNAMES;
    int m = 0, k = 0, fresh = 0, nc = 0;
    READFLUIDSTRING(hFld, names, m, k, fresh, nc, z, s4.code, s4.msg);
    const bool blankFld = isblank(hFld.substr(0, hFld.find('\0')));
    // A composition that does not sum to one stands however the setup ends.
    const int offSum = s4.code == 805 ? 805 : 0;
    const std::string offText = offSum != 0 ? s4.msg : std::string();
    if (!(s4.code > 0 && s4.code != 805)) {
        const int n = std::clamp(nc, 0, kMaxComp);
        std::copy(z + 1, z + 1 + n, vx.z.begin() + 1);
        double wm = 0;
        if (fresh == -1 && (iMass == 1 || m == 1)) MAS2MOL(z, vx.z.data(), wm);
        if (n > 1) {
            double s = 0;
            for (int i = 1; i <= n; ++i) s += vx.z[static_cast<std::size_t>(i)];
            if (!std::isfinite(s)) {
                // A composition that is not a number would reach every routine unnoticed.
                RECERR(kErrCompositionSum, 0, "Veltrix", "", 0, 0, 0, s4.code, s4.msg);
            } else if (std::fabs(s - 1) > 1e-4) {
                if (std::fabs(s - 100) < 0.01) {
                    for (int i = 1; i <= n; ++i) vx.z[static_cast<std::size_t>(i)] /= 100;
                } else if (s != 0) {
                    RECERR(kErrCompositionSum, 0, "Veltrix", "", 0, 0, 0, s4.code, s4.msg);
                }
            }
        }
        const bool load = fresh != -1 || (SETUPSTATUS.needsetup != 0 && !blankFld);
        bool loaded = true;
        if (load) {
            vx.cacheValid = 0;
            sp.keptpr = 0;
            const std::string w = sp.remembered.substr(0, kTextLen);
            if (k == 1) {
                std::string bnc = fixlen("HMX.BNC");
                int count = 0;
                std::vector<std::string> files;
                SETMIX(mixtureFileName(names.substr(0, kTextLen)), bnc, "   ", count, files, vx.z.data(), s4.code,
                       s4.msg);
                mixtureReference(vx.z.data(), s4.code, s4.msg);
                if (s4.code != 0) ERRTEXT(s4.code, s4.msg);
                const int nl = ncomp();
                std::copy(vx.z.begin() + 1, vx.z.begin() + 1 + nl, z + 1);
                if (iMass == 1) MOL2MAS(vx.z.data(), z, wm);
                sp.lastbasis = iMass;
            } else {
                loadNames(names, s4);
                if (m == 1) {
                    MAS2MOL(z, vx.z.data(), wm);
                    if (iMass == 0) std::copy(vx.z.begin() + 1, vx.z.begin() + 1 + n, z + 1);
                } else if (iMass == 1) {
                    MOL2MAS(vx.z.data(), z, wm);
                }
            }
            sp.remembered = blankText(kLongTextLen);
            if (s4.code != 0) ERRTEXT(s4.code, s4.msg);
            if (s4.code > 0) {
                loaded = false;  // the string stays forgotten: the next call tries again
            } else {
                sp.remembered = fixlen(w, kLongTextLen);
                vx.cacheValid = 0;
                mixtureReference(vx.z.data(), s4.code, s4.msg);
                if (p0 != sp.keptpr) {
                    vx.cacheValid = 0;
                    prSwitch(p0);
                }
                sp.keptpr = p0;
            }
        }
        if (loaded && iFlag == 1) {
            double fitted = 0;
            for (int i = 1; i <= kMaxComp; ++i) fitted += SPLNDATA.zfit[static_cast<std::size_t>(i)];
            if (!blankFld || fitted == 0) {
                int e = 0;
                std::string msg = blankText();
                SATSPLN(vx.z.data(), e, msg);
                KEEPERR(s4.code, e, s4.msg, msg);
            }
        }
    }
    if (offSum != 0 && s4.code <= 0) {
        s4.code = offSum;
        s4.msg = offText;
    }
    // One fluid has no composition to give: its own is 1, whatever z holds.
    if (MIXSEL.numcomp == 1) vx.z[1] = 1;
}

}  // namespace veltrix
