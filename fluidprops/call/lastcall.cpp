// LASTCALL: one entry keyed by the flash's inputs, so that a repeated call skips the flash.
#include "call/lastcall.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "core/errors.h"
#include "core/guarded.h"
#include "core/libgen.h"
#include "core/libstate.h"
#include "core/vxcall.h"

namespace veltrix {

namespace {

// The previous call: the state its flash found, keyed by what the flash was given. One entry
// for the process; a store overwrites it. An entry of an earlier library generation (every
// setup and CLRSTATE starts a new one) is never served.
struct VxcacheArea {
    // Key.
    int iUnits = kVxNoUnits, iMass = 0, iFlag = 0, flashOpt = 0;
    double in1 = 0, in2 = 0;                 // converted inputs, internal units
    std::string hin;                         // upper-cased input string (255 characters)
    std::array<double, kVxMaxComp + 1> z{};  // internal composition, z[1..20]
    std::uint64_t gen = 0;                   // library generation the entry was stored in
    // State.
    double t = 0, p = 0, d = 0, dl = 0, dv = 0, q = 0;
    std::array<double, kVxMaxComp + 1> x{}, y{}, x3{};
    int errcode = 0;
    std::string errmsg;  // 255 characters
};
VxcacheArea VXCACHE;

// Inputs within 1e-10 in internal units are the same input. The relative bound keeps a
// small value from matching one several times its size (1e-9 against 1.5e-9 mol/L is another
// state, not the same one).
bool sameInput(double a, double b) {
    const double diff = std::fabs(a - b);
    return NEAREQ(a, b) && diff <= 1e-10 * std::max(std::fabs(a), std::fabs(b));
}

// The 255-character comparison of the input strings, without building the padded copy.
bool sameInputString(const std::string& given, const std::string& stored) {
    for (std::size_t i = 0; i < kTextLen; ++i) {
        const char a = i < given.size() ? given[i] : ' ';
        const char b = i < stored.size() ? stored[i] : ' ';
        if (a != b) return false;
    }
    return true;
}

void lookUp(int iUnits, int iMass, int iFlag, double* x, double* y, double* x3, double& q, double& dl, double& dv,
            int& errcode, std::string& errmsg) {
    VxcallArea& v = VXCALL;
    const VxcacheArea& c = VXCACHE;
    const int n = ncomp();
    if (n == 0 || c.gen != LIBGEN.gen) v.cacheValid = 0;
    if (iUnits != c.iUnits || iMass != c.iMass || iFlag != c.iFlag || v.flashOpt != c.flashOpt ||
        !sameInput(v.in1, c.in1))
        v.cacheValid = 0;
    if (!sameInput(v.in2, c.in2)) {
        v.cacheValid = 0;
        return;
    }
    if (v.cacheValid == 0) return;
    if (!sameInputString(v.hin, c.hin)) v.cacheValid = 0;
    if (n > 1) {
        for (int i = 1; i <= n; ++i)
            if (!NEAREQ(v.z[static_cast<std::size_t>(i)], c.z[static_cast<std::size_t>(i)])) v.cacheValid = 0;
    }
    if (v.cacheValid != 1) return;
    v.t = c.t;
    v.p = c.p;
    v.d = c.d;
    dl = c.dl;
    dv = c.dv;
    q = c.q;
    errcode = c.errcode;
    errmsg = c.errmsg;
    for (int i = 1; i <= n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        x[i] = c.x[k];
        y[i] = c.y[k];
        x3[i] = c.x3[k];
    }
}

void store(int iUnits, int iMass, int iFlag, const double* x, const double* y, const double* x3, double q, double dl,
           double dv, const std::string& errmsg) {
    const VxcallArea& v = VXCALL;
    VxcacheArea& c = VXCACHE;
    const int n = ncomp();
    if (n == 0) return;
    c.hin = fixlen(v.hin);
    c.flashOpt = v.flashOpt;
    c.iUnits = iUnits;
    c.iMass = iMass;
    c.iFlag = iFlag;
    c.in1 = v.in1;
    c.in2 = v.in2;
    c.z = v.z;
    c.gen = LIBGEN.gen;
    c.t = v.t;
    c.p = v.p;
    c.d = v.d;
    c.dl = dl;
    c.dv = dv;
    c.q = q;
    for (int i = 1; i <= n; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        c.x[k] = x[i];
        c.y[k] = y[i];
        c.x3[k] = x3[i];
    }
    c.errcode = 0;
    c.errmsg = fixlen(errmsg);
}

}  // namespace

int lastCallUnits() { return VXCACHE.iUnits; }
double lastCallInput1() { return VXCACHE.in1; }
void resetLastCall() { VXCACHE = {}; }

void LASTCALL(int mode, int iUnits, int iMass, int iFlag, double* x, double* y, double* x3, double& q, double& dl,
              double& dv, int& errcode, std::string& errmsg) {
    errcode = 0;
    if (mode == 1)
        lookUp(iUnits, iMass, iFlag, x, y, x3, q, dl, dv, errcode, errmsg);
    else if (mode == 2)
        store(iUnits, iMass, iFlag, x, y, x3, q, dl, dv, errmsg);
}

}  // namespace veltrix
