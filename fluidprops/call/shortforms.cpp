// Short forms of the string-driven call and the phase text of a quality code.
#include <algorithm>
#include <array>
#include <string>

#include "veltrix.h"

#include "core/errcodes.h"
#include "core/errors.h"

#include "call/extras.h"
#include "call/vxmain.h"

namespace veltrix {

namespace {

// Work areas of VXSINGLE and VXSHORT, overwritten by every call.
struct ShortformWork {
    std::array<double, kVxMaxOut> output{};
    std::string hUnits;
    std::array<double, kVxMaxComp + 1> x{}, y{}, x3{};
};
ShortformWork SHORTFORMWK;

}  // namespace

void resetVxShortForms() { SHORTFORMWK = {}; }

namespace {

void toLength(std::string& s, int len) { s.resize(static_cast<std::size_t>(std::max(len, 0)), ' '); }

// The string call names itself where no fluid system is loaded: the short form's caller reads
// the short form's name.
void nameNoSystem(const char* routine, int& errcode, std::string& errmsg) {
    if (errcode == kErrNoFluidLoaded) RECERR(kErrNoFluidLoaded, 0, routine, "", 0, 0, 0, errcode, errmsg);
}

}  // namespace

void VXSINGLE(std::string_view hIn, std::string_view hOut, int iUnits, int iMass, double a, double b, double* z,
              double& c, double& q, int& errcode, std::string& errmsg, int errmsgLen) {
    ShortformWork& m = SHORTFORMWK;
    int iUnit = 0;
    Veltrix(" ", hIn, hOut, iUnits, iMass, 0, a, b, z, m.output.data(), m.hUnits, iUnit, m.x.data(), m.y.data(),
            m.x3.data(), q, errcode, errmsg);
    c = m.output[0];
    nameNoSystem("VXSINGLE", errcode, errmsg);
    if (errcode == 0) errmsg = m.hUnits;
    toLength(errmsg, errmsgLen);
}

void VXSHORT(std::string_view hFld, std::string_view hIn, std::string_view hOut, int iUnits, int iFlag, double a,
             double b, double* z, double* Output, double& q, int& errcode, std::string& errmsg, int errmsgLen) {
    ShortformWork& m = SHORTFORMWK;
    int iUnit = 0;
    Veltrix(hFld, hIn, hOut, iUnits, 0, iFlag, a, b, z, Output, m.hUnits, iUnit, m.x.data(), m.y.data(), m.x3.data(), q,
            errcode, errmsg);
    nameNoSystem("VXSHORT", errcode, errmsg);
    if (errcode == 0) errmsg = m.hUnits;
    toLength(errmsg, errmsgLen);
}

// The PATH command's folder rule; the call cache stays, a later setup searches the new folder.
void SETHPATH(std::string_view path, int pathLen) {
    setPathText(path.substr(0, static_cast<std::size_t>(std::max(pathLen, 0))));
}

void PHASETXT(double q, std::string& text, int textLen) {
    text = phaseText(q);
    toLength(text, textLen);
}

}  // namespace veltrix
