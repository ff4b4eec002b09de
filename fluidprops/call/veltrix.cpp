// Veltrix: the string-driven property call. Every step reports into its own message slot;
// the caller sees the first error in slot order, else the first warning.
#include "veltrix.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "core/composition.h"
#include "core/errcodes.h"
#include "core/errors.h"
#include "core/guarded.h"
#include "core/inputcheck.h"
#include "core/libflags.h"
#include "core/libstate.h"
#include "core/refstate.h"
#include "core/units.h"
#include "core/unittables.h"

#include "limits/ranges.h"

#include "flash/mix2ph.h"

#include "call/allprops.h"
#include "call/extras.h"
#include "call/lastcall.h"
#include "call/vxmain.h"

namespace veltrix {

namespace {

// The message slots 1..11 of the current call and the output unit texts (50 characters
// each) and dimension codes; kept so that their buffers outlive a call.
struct VxmainArea {
    // The index is the slot number. Place 0 is cleared with the rest, but the merge at the end of
    // Veltrix starts at 1 and does not read it.
    std::array<VxSlot, kVxSlots + 1> slot;
    std::array<std::string, kVxMaxOut> unitTexts;
    std::array<int, kVxMaxOut> dimCodes{};
};
VxmainArea VXMAIN;

}  // namespace

void resetVxmain() {
    VXMAIN = {};
    resetVxFluidNames();
    resetVxLogCount();
    resetVxShortForms();
}

namespace {

// Where the call goes on after a step.
enum class Next { Outputs, FinalUnits, Final, Messages };

// The first 255 characters of s, cut at its first NUL (the rest blank), a-z upper-cased.
void upperField(std::string_view s, std::string& out) {
    s = s.substr(0, std::min(s.size(), kTextLen));
    s = s.substr(0, s.find('\0'));
    // The result has the full width even for an empty string, so later steps can read hin[0] and
    // hin[1] without a length check.
    out.assign(kTextLen, ' ');
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
}

// Arrays are 1-based: component i stands in place i and place 0 is left alone. With no components
// loaded only the first places are cleared, so x needs room for index 2 even then.
void zeroPhases(double* x, double* y, double* x3) {
    const int nc = ncomp();
    if (nc == 0) {
        x[1] = x[2] = y[1] = x3[1] = 0;
        return;
    }
    std::fill(x + 1, x + 1 + nc, 0.0);
    std::fill(y + 1, y + 1 + nc, 0.0);
    std::fill(x3 + 1, x3 + 1 + nc, 0.0);
}

// A message of the call itself into slot 11.
void own(int number, std::string_view name) {
    VxSlot& s = VXMAIN.slot[11];
    // Slot 11 is the last one merged, so an error that a step left in a lower slot comes before
    // the call's own.
    RECERR(number, 0, name, "", 0, 0, 0, s.code, s.msg);
}

// A step may end the call without any error: a command that was carried out leaves a non-zero
// status, and dispatch() then picks the way out.
bool stops(const VxSlot& s) { return noAnswer(s.code) || VXCALL.status != 0; }

// The state of one call. The reference members and pointers are the caller's own arguments, so a
// step that writes q, x or hUnits writes the result directly. Veltrix fills the struct by
// position: the members up to q must keep the order of that initialiser.
struct Call {
    std::string_view hFld;
    int iUnits, iMass, iFlag;
    double a, b;
    double* z;
    double* Output;
    std::string& hUnits;
    int& iUnit;
    double *x, *y, *x3;
    double& q;
    // Densities of the liquid and the vapour, filled on the way through front() and used by
    // outputs() as the density of each phase pass.
    double dl = 0, dv = 0;
    std::string cacheMsg = std::string();  // the cache's message is not passed on

    VxmainArea& m = VXMAIN;
    VxcallArea& vx = VXCALL;

    // The status dispatch after a step that stopped the sequence.
    Next dispatch() {
        vx.q = 0;
        switch (vx.status) {
        case kVxUnitsDone: return Next::FinalUnits;
        case kVxStateKnown: return Next::Outputs;
        case kVxInvalid: own(kErrVxInvalid, "Veltrix"); return Next::Messages;
        case kVxEosMax: own(kWarnVxEosMax, "Veltrix"); return Next::Messages;
        case kVxFlagsFluid: own(kWarnVxFlagsFluid, "Veltrix"); return Next::Messages;
        default: return Next::Final;
        }
    }

    // Steps 3 to 19: commands, fluid, input checks, inputs, the state.
    Next front() {
        // Stage 1 has to run before the fluid is loaded: PATH changes the folder that the load
        // searches, and FLAGS and SPLINENODES read iFlag from the status, which stage 1 resets
        // when no input command matched.
        SPCLCMD(hFld, iUnits, 1, a, b, Output, hUnits, iUnit, m.unitTexts.data(), m.slot[10].code, m.slot[10].msg);
        if (stops(m.slot[10])) return dispatch();

        vxFluid(hFld, iMass, iFlag, z, m.slot[4]);
        // setupstat was zeroed when the call began, so a non-zero value belongs to this call. The
        // number of components may have changed since the first clearing, which went by the old
        // count.
        if (SETUPSTATUS.setupstat != 0) zeroPhases(x, y, x3);
        if (stops(m.slot[4])) return dispatch();

        const bool inBlank = isblank(vx.hin), outBlank = isblank(vx.hout);
        if (!inBlank && outBlank) {
            own(kWarnVxNoOutput, "Veltrix");
            return Next::Messages;
        }
        // With both strings blank the call has done its work once the fluid step is through, and
        // it ends without a message of its own. A blank input with an output list goes on, because
        // stage 2 can answer a list of fluid constants without a state.
        if (inBlank && outBlank) return Next::Messages;
        if (MIXSEL.numcomp <= 0) {
            own(kErrNoFluidLoaded, "Veltrix");
            return Next::Messages;
        }

        // Stage 2 needs the loaded fluid and its composition: SETREF, EOSMAX and SATSPLN all work
        // on vx.z.
        SPCLCMD(hFld, iUnits, 2, a, b, Output, hUnits, iUnit, m.unitTexts.data(), m.slot[7].code, m.slot[7].msg);
        if (stops(m.slot[7])) return dispatch();
        if (inBlank) {
            own(kWarnVxNoInput, "Veltrix");
            return Next::Messages;
        }

        // Inputs and outputs in a system without units would be numbers in none.
        if (iUnits < 0 || iUnits >= kUnitSystems || unitCode(iUnits, 1) == 0) {
            RECERR(kErrUnitUnavailable, 1, "Veltrix",
                   "iUnits = " + std::to_string(iUnits) + ", no unit system of that number", 0, 0, 0, m.slot[1].code,
                   m.slot[1].msg);
            return Next::FinalUnits;
        }
        // Before the cache: an input that is not a number would match the previous call's.
        const char n1[2] = {vx.hin[0], 0}, n2[2] = {vx.hin[1], 0};
        if (refuseInputs("Veltrix", {{n1, a}, {n2, b}}, vx.z.data(), m.slot[1].code, m.slot[1].msg))
            return Next::FinalUnits;

        const int e1 = letterNumber(vx.hin[0]), e2 = letterNumber(vx.hin[1]);
        if ((e1 == 1 && (e2 == 5 || e2 == 6)) || (e2 == 1 && (e1 == 5 || e1 == 6))) vx.flashOpt = 999;
        {
            int e = 0;
            std::string msg, unit;
            // The negative system number asks for the conversion from the caller's units to
            // internal ones; EOSMAX passes it positive for the way back.
            vx.in1 = CNVUNIT(a, -iUnits, e1, vx.z.data(), unit, 0, e, msg);
            vx.in2 = CNVUNIT(b, -iUnits, e2, vx.z.data(), unit, 0, e, msg);
        }

        SPCLINP(1, iMass, x, y, x3, q, Output, hUnits, m.slot[8].code, m.slot[8].msg);
        if (stops(m.slot[8])) return dispatch();
        // Mass-based input is marked by adding 200, so an option of 0 becomes 200. The bound keeps
        // the 999 set above as it is.
        if (iMass == 1 && vx.flashOpt < 100) vx.flashOpt += 200;

        int ce = 0;
        LASTCALL(1, iUnits, iMass, iFlag, x, y, x3, q, dl, dv, ce, cacheMsg);
        // inBlank was false further up, so a blank hin here means that a step since then cleared
        // it and no flash is wanted. cacheValid started as the cache switch; if it is 1 after the
        // lookup, the state is already in place.
        if (isblank(vx.hin) || vx.cacheValid == 1) return Next::Outputs;

        double e = 0, h = 0, s = 0, cv = 0, cp = 0, w = 0;
        ABFLSH(std::string_view(vx.hin).substr(0, 2), vx.in1, vx.in2, vx.z.data(), vx.flashOpt, vx.t, vx.p, vx.d, dl,
               dv, x, y, q, e, h, s, cv, cp, w, m.slot[1].code, m.slot[1].msg);
        if (noAnswer(m.slot[1].code)) return Next::FinalUnits;
        FLSHCHK(std::string_view(vx.hin).substr(0, 2), vx.t, vx.d, vx.p, vx.z.data(), m.slot[2].code, m.slot[2].msg);
        if (noAnswer(m.slot[2].code)) return Next::FinalUnits;
        // This comes after both checks, so a state whose flash or limit check gave no answer is
        // not handed to the cache.
        LASTCALL(2, iUnits, iMass, iFlag, x, y, x3, q, dl, dv, ce, cacheMsg);
        return Next::Outputs;
    }

    // The property number of an input letter (the list of property names).
    static int letterNumber(char c) {
        return units::findEnum(units::propertyNames(), std::string_view(&c, c == ' ' ? 0 : 1));
    }

    // Step 20: the second stage of the special inputs, the two-phase values and the passes.
    Next outputs() {
        SPCLINP(2, iMass, x, y, x3, q, Output, hUnits, m.slot[9].code, m.slot[9].msg);
        if (stops(m.slot[9])) return dispatch();

        vx.q = kVxNotSet;
        if (q >= 0 && q <= 1) {
            vx.twoPhase = true;
            double p = vx.p, d = vx.d, l = dl, v = dv, qq = q, qout = 0, cv = 0, cp = 0, w = 0;
            std::array<double, kMaxComp + 1> xl{}, yv{};
            // MIX2PH gets copies, which leaves the flash's pressure, densities and compositions
            // untouched. The copy takes kMaxComp + 1 places whatever the number of components, so
            // the caller's x and y must be that long.
            std::copy(x, x + kMaxComp + 1, xl.begin());
            std::copy(y, y + kMaxComp + 1, yv.begin());
            MIX2PH(1, 0, qq, vx.t, p, d, l, v, vx.z.data(), xl.data(), yv.data(), qout, vx.emix, vx.hmix, vx.smix, cv,
                   cp, w);
            vx.pmix = p;
            std::array<double, kMaxComp + 1> xk{}, yk{};
            double wl = 0, wv = 0;
            int e = 0;
            std::string msg;
            QMASS(q, x, y, vx.qmass, xk.data(), yk.data(), wl, wv, e, msg);
            // Where pressure was an input, small differences from the mixture calculation are
            // dropped: with 1000 given and 1000.5 computed the ratio is about 0.0005, and pmix
            // becomes 1000 again.
            if ((vx.hin[0] == 'P' || vx.hin[1] == 'P') && SDIVBIG(std::fabs(vx.pmix - vx.p), vx.pmix) < 0.001)
                vx.pmix = vx.p;
            vx.qmole = q;
            // Only the copy for the output list follows iMass. q itself stays molar until final(),
            // since the steps in between work with molar values.
            vx.q = iMass != 0 ? vx.qmass : q;
        }

        vx.pass = 2;
        ALLPROPS(vx.hout, -iUnits, 0, -1, vx.t, vx.d, vx.z.data(), Output, m.unitTexts.data(), m.dimCodes.data(),
                 m.slot[3].code, m.slot[3].msg);
        // Cleared before the status is looked at, so that neither an early exit nor the phase
        // passes below still see the two-phase mark.
        vx.twoPhase = false;
        if (stops(m.slot[3])) return dispatch();
        hUnits.assign(kTextLen, ' ');
        const std::string& first = m.unitTexts[0];
        std::copy_n(first.begin(), std::min<std::size_t>(first.size(), 50), hUnits.begin());
        iUnit = m.dimCodes[0];

        const bool marked = std::any_of(vx.phaseMark.begin(), vx.phaseMark.begin() + vx.nOut,
                                        [](int k) { return k != 0; });
        if ((q >= 0 && q <= 1) || marked) {
            // The vapour pass is skipped when the liquid pass stops the call. phaseSide is put
            // back to 0 in either case, before dispatch() can leave.
            const bool stopped = phasePass(1, dl, x, m.slot[5]) || phasePass(2, dv, y, m.slot[6]);
            vx.phaseSide = 0;
            if (stopped) return dispatch();
        }
        return Next::FinalUnits;
    }

    // A liquid (1) or vapour (2) pass; true when its slot or the status stops the call.
    bool phasePass(int side, double d, const double* comp, VxSlot& s) {
        // The same list is evaluated again into the same Output array, now at the density and
        // composition of one phase; phaseSide and pass 3 tell ALLPROPS which.
        vx.phaseSide = side;
        vx.pass = 3;
        ALLPROPS(vx.hout, -iUnits, 0, -1, vx.t, d, comp, Output, m.unitTexts.data(), m.dimCodes.data(), s.code, s.msg);
        return stops(s);
    }

    void finalUnits() {
        if (Output[0] == kVxNotRecognised) hUnits.assign(kTextLen, ' ');
    }

    void final() {
        // Keeps only what stands between braces: "abc{kJ/kg}" becomes "kJ/kg}" here and "kJ/kg" in
        // the next step. A text without braces passes unchanged.
        if (const std::size_t o = hUnits.find('{'); o != std::string::npos)
            hUnits = fixlen(std::string_view(hUnits).substr(o + 1));
        if (const std::size_t c = hUnits.find('}'); c != std::string::npos)
            hUnits = fixlen(std::string_view(hUnits).substr(0, c));
        if (q > 0 && q < 1 && iMass != 0) {
            std::array<double, kMaxComp + 1> xk{}, yk{};
            double qk = 0, wl = 0, wv = 0;
            int e = 0;
            std::string msg;
            // The change to mass basis waits until all property passes are done, as they need
            // molar compositions. The results go to local arrays first because x and y are also
            // the inputs.
            QMASS(q, x, y, qk, xk.data(), yk.data(), wl, wv, e, msg);
            const int nc = ncomp();
            q = qk;
            std::copy(xk.begin() + 1, xk.begin() + 1 + nc, x + 1);
            std::copy(yk.begin() + 1, yk.begin() + 1 + nc, y + 1);
        }
        vx.q = 0;
    }
};

// The text cut or blank-padded to the length the caller passed (negative counts as 0).
void toLength(std::string& s, int len) { s.resize(static_cast<std::size_t>(std::max(len, 0)), ' '); }

}  // namespace

// Runs the steps in order: front() finds the state, outputs() evaluates the list, then the units
// text and the mass basis are settled and the slots merged. Each step names the next one.
// Next::Messages goes straight to the merge, leaving hUnits and q as they stand.
void Veltrix(std::string_view hFld, std::string_view hIn, std::string_view hOut, int iUnits, int iMass, int iFlag,
             double a, double b, double* z, double* Output, std::string& hUnits, int& iUnit, double* x, double* y,
             double* x3, double& q, int& errcode, std::string& errmsg, int hUnitsLen, int errmsgLen) {
    VxmainArea& m = VXMAIN;
    VxcallArea& vx = VXCALL;
    q = kVxNotSet;
    errcode = 0;
    vx.flashOpt = 0;
    for (VxSlot& s : m.slot) {
        s.code = 0;
        s.msg.assign(kTextLen, ' ');
    }
    vx.textMarker = 0;
    SETUPSTATUS.setupstat = 0;
    REFSTATE.refstat = 0;
    // Until a step replaces them, t and d hold the raw inputs; the parse pass of SPCLCMD is called
    // with these.
    vx.t = a;
    vx.d = b;
    // The status carries iFlag into stage 1 of SPCLCMD, where the commands read it as their
    // argument; only after that does it tell how the call goes on.
    vx.status = iFlag;
    upperField(hIn, vx.hin);
    upperField(hOut, vx.hout);
    // Only the lowest bit counts: 3 switches the cache on, 2 does not.
    vx.cacheValid = LIBFLAGS.lcache2 & 1;
    vx.phaseMark.fill(0);
    hUnits.assign(kTextLen, ' ');
    zeroPhases(x, y, x3);
    if (LIBFLAGS.idebug != 0) vxLogInput(iUnits, iMass, iFlag, a, b, z, hFld);

    Call call{hFld, iUnits, iMass, iFlag, a, b, z, Output, hUnits, iUnit, x, y, x3, q};
    Next next = call.front();
    if (next == Next::Outputs) next = call.outputs();
    if (next == Next::FinalUnits) {
        call.finalUnits();
        next = Next::Final;
    }
    if (next == Next::Final) call.final();

    errmsg.assign(kTextLen, ' ');
    for (int i = 1; i <= kVxSlots; ++i) {
        VxSlot& s = m.slot[static_cast<std::size_t>(i)];
        if (s.code != 0) KEEPERR(errcode, s.code, errmsg, s.msg);
        // A code of -999 is not passed to the caller. Zeroing it inside the loop lets the message
        // of a later slot still be kept.
        if (errcode == -999) errcode = 0;
    }
    if (LIBFLAGS.idebug != 0) vxLogOutput(errcode, iUnit, Output, x, q, hUnits, errmsg);
    toLength(hUnits, hUnitsLen);
    toLength(errmsg, errmsgLen);
}

}  // namespace veltrix
