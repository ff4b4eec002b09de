// Special inputs: input strings that fix the state directly, name a saturation, melting or
// sublimation state by a word, or choose a root by a third character.
#include <string>

#include "veltrix.h"
#include "vxtypes.h"

#include "core/composition.h"
#include "core/libstate.h"
#include "core/vxcall.h"

#include "critical/crthmx.h"

#include "limits/ranges.h"

#include "call/calltext.h"
#include "call/extras.h"

namespace veltrix {

namespace {

constexpr double kAtmosphere = 101.325;             // kPa
constexpr double kMeltLine = -99, kSublLine = -98;  // the flash's quality codes of those lines

// The input becomes a quality input of its first letter: "TLIQ" becomes "TQ".
void toQuality(std::string& hin) { hin = fixlen(hin.substr(0, 1) + "Q"); }

// The first rule that applies ends the stage; true when the state is now known.
bool specialInputs(int& errcode, std::string& errmsg) {
    VxcallArea& v = VXCALL;
    std::string& h = v.hin;
    if (h.size() < kTextLen) h.resize(kTextLen, ' ');
    // Two-character inputs are ordinary pairs; a text without a word end is none of ours.
    const std::size_t end = blankRun(h, 2);
    if (end == std::string::npos || end < 3) return false;
    const std::string_view tail = std::string_view(h).substr(1);

    if (sameText(h, "TD&")) {
        v.t = v.in1;
        v.d = v.in2;
        return true;
    }
    if (sameText(h, "DT&")) {
        v.t = v.in2;
        v.d = v.in1;
        return true;
    }
    const char third = h[2];
    if (third == '>' || third == 'L') {
        v.flashOpt = v.flashOpt == 999 ? 400 : 10;
        return false;
    }
    if (third == '<' || third == 'V') {
        v.flashOpt = v.flashOpt == 999 ? 600 : 20;
        return false;
    }
    if (sameText(h, "NBP")) {
        v.in1 = kAtmosphere;
        v.in2 = 0;
        h = fixlen("PQ");
        return false;
    }
    if (sameText(tail, "LIQ") || sameText(tail, "VAP")) {
        v.in2 = tail[0] == 'L' ? 0 : 1;
        toQuality(h);
        return false;
    }
    if (tail.substr(0, 3) == "SAT") {
        double b = 0;
        const std::string_view first5 = std::string_view(h).substr(0, 5);
        if (h[0] == 'D') {
            // A density below the critical one lies on the vapour side.
            double tc = 0, pc = 0, dc = 0;
            CRITP(v.z.data(), tc, pc, dc, errcode, errmsg);
            if (dc > v.in1) b = 1;
        } else if (h[0] == 'S') {
            if (first5 == "SSAT2")
                b = 1;
            else if (first5 == "SSAT3")
                b = 2;
        } else if (h[0] == 'H') {
            if (first5 == "HSAT2") b = 1;
        }
        v.in2 = b;
        toQuality(h);
        return false;
    }
    if (sameText(tail, "MELT") || sameText(tail, "SUBL")) {
        v.in2 = tail[0] == 'M' ? kMeltLine : kSublLine;
        toQuality(h);
        return false;
    }
    if (sameText(h, "CRIT")) {
        CRTHMX(v.z.data(), v.t, v.p, v.d, errcode, errmsg);
        return true;
    }
    if (sameText(h, "TRIP") || sameText(h, "EOSMIN")) {
        // A mixture has no triple point: the lower limit of its equation of state stands in.
        const int k = PURECMP(v.z.data());
        v.in2 = 0;
        if (k > 0) {
            v.in1 = FLUIDK.ttpn[k];
        } else {
            double tmin = 0, tmax = 0, dmax = 0, pmax = 0;
            MODLIMS("EOS", v.z.data(), tmin, tmax, dmax, pmax);
            v.in1 = tmin;
        }
        h = fixlen("TQ");
    }
    return false;
}

}  // namespace

void SPCLINP(int mode, int iMass, const double* x, const double* y, const double* /*x3*/, double& q, double* Output,
             std::string& hUnits, int& errcode, std::string& errmsg) {
    VXCALL.status = kVxGoOn;
    errcode = 0;
    if (mode == 2) {
        specialOutputs(iMass, x, y, q, Output, hUnits, errcode, errmsg);
        return;
    }
    if (specialInputs(errcode, errmsg)) {
        VXCALL.status = kVxStateKnown;
        q = kVxNotSet;
    }
}

}  // namespace veltrix
