#include "run/exitsolver.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <recio.h>

#include "areas/hxareas.h"
#include "areas/runctl.h"
#include "areas/runin.h"

#include "support/constants.h"
#include "support/diagfile.h"
#include "support/iterstep.h"
#include "support/simfiles.h"
#include "support/stops.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "coil/frimohx.h"

#include "run/runev2.h"
#include "run/runev3.h"

namespace frimo {

namespace {

// The run trace "diag\diag85.txt" of the debug switch: recreated by every driver call and left
// open for the rest of the run.
struct Run3traceArea {
    recio::OutFile unit85;
};
Run3traceArea RUN3TRACE;

}  // namespace

void RUN3TRACECLOSE() { RUN3TRACE.unit85.close(); }

namespace exitstate {

namespace {

// RUNEV3 meets the exit pressure to the pressure change of this change of the exit saturation
// temperature (about 0.012 kPa for R134A at 7 C): near a dry exit the superheat moves by up to
// 1 K per kPa of exit pressure, so a looser pressure would leave the superheat off its target.
constexpr double kSaturationTol = 0.001;  // K
constexpr double kPressureLow = 100;      // kPa
constexpr double kFlowTol = 1e-4;         // kg/s
// RUNEV3's bracket counts as closed when it is this narrow relative to the flow; the superheat
// then steps across it (a tube's last section changing its regime), and the side nearer the
// target stands when it is within the variant's stepTol.
constexpr double kClosedBracket = 1e-4;
// RUNEV3's passes in all, and the flow below which (as a share of the start flow) no flow is
// left to try when the pressure keeps falling below zero.
constexpr int kJointPasses = 120;
constexpr double kLeastFlowShare = 1e-3;
// The refrigerant pressure drop grows about as the flow to this power: the inlet pressure that
// keeps the exit pressure where a pass left it at another flow.
constexpr double kDropExponent = 1.8;
// Exit pressures nearer their target than this (kPa) give a superheat the flow steps may use
// before the superheat's change with the exit pressure is known; nearer than kSidePressure,
// one whose side of the target counts for the bracket.
constexpr double kNearPressure = 2.0;
constexpr double kSidePressure = 0.25;
// Exit pressures of two passes at one flow give slopes only when this far apart (kPa); the
// superheat's change per kPa of exit pressure is held to +-kMaxDTsdp2 K.
constexpr double kSlopeSpan = 0.05;
constexpr double kMaxDTsdp2 = 2.0;
// The superheat falls several times faster with the flow than the enthalpy estimate (the
// capacity held) says, as the two-phase length grows into the superheated one: the first
// flow step, before a secant can be formed, goes this many times as far.
constexpr double kFirstStepGain = 3.0;
// The least relative flow step towards the target before the flow is bracketed.
constexpr double kLeastStep = 1e-3;

}  // namespace

void ExitStateSolver::passLine() const {
    if (!traceTo82())
        toConsole({recio::formatFree({"I,II=", pressurePass_, flowPass_})});
    else if (traceFiles().unit82.isOpen())
        traceFiles().unit82.writeRecord(
            recio::formatFree({variant_.kind == Kind::Run2 ? "II,I=" : "I,II=", flowPass_, pressurePass_}));
}

double ExitStateSolver::dewPressure(double T) const {
    MoleFractions x{}, y = in_.composition;
    double p = 0, vl = 0, vv = 0;
    int ierr = 0;
    TSATTB(T, x, y, p, vl, vv, false, ierr);
    return p;
}

double ExitStateSolver::targetEnthalpy() const {
    if (holdsQuality()) {
        double t = 0, h = 0;
        runev::stateAtQuality(targetP2_, in_.target, in_.composition, in_.molarMass, t, h);
        return h;
    }
    const double t = in_.exitTsat + in_.target;
    double q = 0, v = 0, vl = 0, vv = 0, h = 0, hl = 0, hv = 0;
    MoleFractions x{}, y{};
    TPINTB(t, targetP2_, in_.composition, q, x, y, v, vl, vv, h, hl, hv);
    double H = 0, cv = 0, cp = 0, w = 0;
    TVPROP(1, t, v, in_.composition, H, cv, cp, w);
    return H / in_.molarMass;
}

void ExitStateSolver::inletState() {
    X1_ = in_.inletQuality;
    double h = 0, t = 0, v = 0, vl = 0, vv = 0, hl = 0, hv = 0;
    MoleFractions x{}, y{};
    PXQWTB(p1_, X1_, in_.composition, in_.molarMass, h, t, x, y, v, vl, vv, hl, hv);
    T1_ = t;
    h1_ = h / in_.molarMass;
    HXRES.T1 = T1_;
}

void ExitStateSolver::modelPass() {
    ++RUNCTL.NCALL;
    dropPassRecords();  // the previous pass is given up
    passFlow_ = flow_;
    FrimohxResult r;
    {
        DiagHold hold;
        try {
            FRIMOHX({.ICOIL = 1,
                     .AMREF = flow_,
                     .T1 = T1_,
                     .p1 = p1_,
                     .h1 = h1_,
                     .TAI = in_.airT,
                     .PAIR = in_.airP,
                     .RHI = in_.airRH},
                    r);
        } catch (const PressureBelowZero&) {
            hold.take();  // the driver lowers the flow and goes on
            throw;
        }
        passRecords_ = hold.take();
        passSettled_ = frimohxConverged() == 1;
    }
    T1_ = r.T1;
    p1_ = r.p1;
    X1_ = r.X1;
    T2_ = r.T2;
    p2_ = r.p2;
    h2_ = r.h2;
    X2_ = r.X2;
    const double tsup = HXRES.Tsup;
    if (RUNCTL.IDEBUG == 1 && traceTo82()) {
        // Run types 2 and 8 keep their pass record on the trace file of unit 82.
        static const recio::Format fmt("(' ','FRIMOHX #',2I3,2F7.1,1X,F5.2,2X,F5.2,2X,2F7.1,F8.5)");
        if (traceFiles().unit82.isOpen())
            traceFiles().unit82.write(fmt, {pressurePass_, flowPass_, p1_, p2_, X2_, tsup, T1_, in_.airT, flow_});
    } else if (RUNCTL.IDEBUG == 1) {
        if (variant_.kind != Kind::Run3D) {
            static const recio::Format fmt("(1X,'FRIMOHX #',2I3,2F10.4,1X,F8.5,3F6.1,F8.5)");
            const std::vector<std::string> r = recio::format(
                fmt, {pressurePass_, flowPass_, p1_, p2_, X2_, tsup, T1_, in_.airT, flow_});
            if (isRun3())
                toConsole(r);
            else
                for (const std::string& s : r) RUN3TRACE.unit85.writeRecord(s);
        }
    }
    p2Miss_ = targetP2_ - p2_;
    heldOfPass();
    superheatMiss_ = heldValue_ - in_.target;
    capacity_ = flow_ * (h2_ - h1_);
    if (RUNCTL.IDEBUG == 1) {
        static const recio::Format fmt("(1X,'rms,p1,p2,dp,dts=',2I4,1PE12.3,2E18.9,3E11.2)");
        RUN3TRACE.unit85.write(fmt,
                               {flowPass_, pressurePass_, flow_, p1_, p2_, p2Miss_, superheatMiss_, lastPressureStep_});
    }
}

void ExitStateSolver::heldOfPass() {
    switch (variant_.held) {
    case Held::MixedSuperheat:
        shows_ = dryExit();
        heldValue_ = HXRES.Tsup;
        break;
    case Held::LeastOutletSuperheat:
        shows_ = runev::leastOutletQuality(1) > 0.9999;
        heldValue_ = shows_ ? runev::leastOutletSuperheat(1) : 0.0;
        break;
    case Held::ExitQuality:
        shows_ = X2_ <= 0.99999;
        heldValue_ = X2_;
        break;
    }
}

// A pass whose refrigerant pressure falls below zero had too much flow: the caller moves it.
bool ExitStateSolver::passRanOutOfPressure() {
    try {
        modelPass();
    } catch (const PressureBelowZero&) {
        return true;
    }
    return false;
}

// A wet exit cannot show a superheat: lower the flow until the coil dries the refrigerant out
// (a dry one no exit quality: raise it until the exit is wet).
void ExitStateSolver::wetExitLoop() {
    for (int j = 1; j <= kWetExitPasses; ++j) {
        if (passRanOutOfPressure()) {
            lowerFlowAfterNegativePressure();
            pressureSteps_ = 0;
            continue;
        }
        if (shows_) return;
        const double g = (holdsQuality() ? 1.05 : 0.95) * flow_ * (h2_ - h1_) / (targetH2_ - h1_);
        double mnew = 0;
        if (holdsQuality()) {
            mnew = std::min(g, 1.2 * flow_);
            if (mnew < flow_) mnew = 1.05 * flow_;
        } else if (isRun3()) {
            mnew = std::max(g, 0.8 * flow_);
            if (mnew > flow_) mnew = 0.95 * flow_;
        } else {
            mnew = std::clamp(g, 0.8 * flow_, 1.2 * flow_);
        }
        flow_ = mnew;
        pressureSteps_ = 0;
    }
    wetExitNote("the pressure moves on");
}

// True when the exit pressure met its target.
bool ExitStateSolver::pressureLoop() {
    pressureSteps_ = 0;
    bool bracket = false;
    for (pressurePass_ = 1; pressurePass_ <= kPressurePasses; ++pressurePass_) {
        inletState();
        if (RUNCTL.IDEBUG == 1 && variant_.kind != Kind::Run3D) passLine();
        wetExitLoop();
        if (std::abs(p2Miss_) < exitPressureTol_) return true;
        // The inlet pressures bracket the target narrower than the tolerance: the exit pressure
        // steps across it (a section changing its regime), and the middle of the bracket stands
        // when it is near enough.
        if (joint() && bracket && std::abs(p2Miss_) < kStepPressure) return true;
        ++pressureSteps_;
        double pnew = p1_;
        bool konv = true;
        bracket = false;
        const double first = std::abs(p2Miss_) / 4;
        ITER3A(pressureSteps_, first, kPressureLow, inletPressureCap_, p1_, p2Miss_, exitPressureTol_, pnew, konv,
               bracket);
        lastPressureStep_ = p1_ - pnew;
        p1_ = pnew;
    }
    pressurePass_ = kPressurePasses;
    pressureNote("the flow moves on");
    return false;
}

// A converged pass at pressure closes the bracket from its side: too much superheat means too
// little flow. A wet exit (no superheat) is an upper end whose residual says only its sign. A
// pass that did not settle within its sweeps still tells the side; inside a bracket it only
// narrows it, which keeps a secant that keeps landing on such passes from going round.
void ExitStateSolver::recordPoint() {
    if (frimohxConverged() != 1 && !(haveFlowLow_ && haveFlowHigh_ && flow_ > flowLow_ && flow_ < flowHigh_)) return;
    if (superheatMiss_ > 0 && (!haveFlowLow_ || flow_ > flowLow_)) {
        flowLow_ = flow_;
        missLow_ = superheatMiss_;
        haveFlowLow_ = true;
        lowShown_ = shows_;
    } else if (superheatMiss_ < 0 && (!haveFlowHigh_ || flow_ < flowHigh_)) {
        flowHigh_ = flow_;
        missHigh_ = superheatMiss_;
        haveFlowHigh_ = true;
        highShown_ = shows_;
    }
}

// The superheat falls steeply and unevenly with the flow near a dry exit, where a step limited
// to the enthalpy estimate creeps: once the flow is bracketed a secant on the superheat
// residual (bisection when it leaves the bracket or stalls) converges for every reachable
// target.
void ExitStateSolver::bracketedSecant() {
    const double g = flow_ * (h2_ - h1_) / (targetH2_ - h1_);
    const double mPrev = flow_;
    double mnew = g;
    if (haveSecant_ && secantFlow_ != mPrev && secantMiss_ != superheatMiss_ && showsPositive())
        mnew = mPrev - superheatMiss_ * (mPrev - secantFlow_) / (superheatMiss_ - secantMiss_);
    else if (haveFlowLow_ && haveFlowHigh_)
        mnew = flowLow_ + missLow_ * (flowHigh_ - flowLow_) / (missLow_ - missHigh_);
    if (haveFlowLow_ && haveFlowHigh_) {
        const double w = flowHigh_ - flowLow_;
        if (!(mnew > flowLow_ + 0.01 * w && mnew < flowHigh_ - 0.01 * w)) mnew = 0.5 * (flowLow_ + flowHigh_);
    } else {
        // Not yet bracketed: no step beyond what the enthalpy estimate allows.
        mnew = std::clamp(mnew, 0.95 * g, 1.05 * g);
    }
    if (showsPositive()) {
        secantFlow_ = mPrev;
        secantMiss_ = superheatMiss_;
        haveSecant_ = true;
    }
    flow_ = mnew;
}

// With the bracket closed on a step of the superheat no flow meets the tolerance; the side
// nearer the target is run once more (so that the shared areas hold its pass) and stands when
// it is near enough.
bool ExitStateSolver::settleOnStep() {
    if (!(haveFlowLow_ && haveFlowHigh_ && lowShown_ && highShown_) ||
        flowHigh_ - flowLow_ > kClosedBracket * flowHigh_)
        return false;
    const bool lowerNearer = std::abs(missLow_) <= std::abs(missHigh_);
    if (std::abs(lowerNearer ? missLow_ : missHigh_) >= variant_.stepTol) return false;
    flow_ = lowerNearer ? flowLow_ : flowHigh_;
    return pressureLoop() && frimohxConverged() == 1 && std::abs(superheatMiss_) < variant_.stepTol;
}

void ExitStateSolver::massFlowStep() {
    if (joint()) {
        if (!holdsQuality() && in_.airT - T2_ < 1) {
            flowLow_ = flow_;
            missLow_ = std::max(superheatMiss_, 0.0);
            haveFlowLow_ = true;
            lowShown_ = shows_;
            flow_ *= 1.25;
            return;
        }
        ++flowSteps_;
        bracketedSecant();
        return;
    }
    if (in_.airT - T2_ < 1) {
        flow_ *= 1.25;
        return;
    }
    // A coil whose pressure drop exceeds half the exit pressure gets small steps only.
    const double f = 2 * (p1_ - p2_) > p2_ ? 0.05 : 0.25;
    const double lo = flow_ * (1 - f), hi = flow_ * (1 + f);
    const double g = std::clamp(flow_ * (h2_ - h1_) / (targetH2_ - h1_), lo, hi);
    ++flowSteps_;
    double mnew = flow_;
    bool konv = true, bracket = false;
    ITER4A(flowSteps_, std::abs(g - flow_), 1e-4, 0.5, flow_, superheatMiss_, kFlowTol, mnew, konv, bracket);
    mnew = std::clamp(mnew, lo, hi);
    // Not back to a flow whose pressure fell below zero.
    if (haveFlowHigh_ && mnew > flow_) mnew = std::min(mnew, 0.5 * (flow_ + flowHigh_));
    flow_ = mnew;
}

// The next flow; the inlet pressure follows it by what the last pass missed of the exit pressure
// and the change of the drop (scaled with the flow), through the exit pressure's change per
// kPa of inlet pressure.
void ExitStateSolver::newFlow(double m, bool scalePressure) {
    if (scalePressure && flow_ > 0 && p1_ > p2_) {
        const double drop = (p1_ - p2_) * (std::pow(m / flow_, kDropExponent) - 1);
        const double p = p1_ + (p2Miss_ + drop) / p2PerP1_;
        const double pnew = std::clamp(p, kPressureLow, inletPressureCap_);
        lastPressureStep_ = p1_ - pnew;
        p1_ = pnew;
    }
    flow_ = m;
    havePrev_ = false;
    haveP1Low_ = haveP1High_ = p2Steps_ = false;
    ++flowPass_;
    pressurePass_ = 0;
}

// The inlet pressure of the next pass at this flow: a step on the exit pressure's slope, inside
// the bracket of inlet pressures once there is one (bisection when it leaves it). A bracket
// closed on a step of the exit pressure stands at its nearer side.
void ExitStateSolver::pressureStep() {
    if (p2Miss_ > 0 && (!haveP1Low_ || p1_ > p1Low_)) {
        p1Low_ = p1_;
        p2MissLow_ = p2Miss_;
        haveP1Low_ = true;
    } else if (p2Miss_ < 0 && (!haveP1High_ || p1_ < p1High_)) {
        p1High_ = p1_;
        p2MissHigh_ = p2Miss_;
        haveP1High_ = true;
    }
    double pnew = p1_ + p2Miss_ / p2PerP1_;
    if (haveP1Low_ && haveP1High_ && p1Low_ < p1High_) {
        const double w = p1High_ - p1Low_;
        // Narrower than a quarter of the tolerance, with the tolerance missed on both sides: a step.
        if (w < 0.25 * exitPressureTol_) {
            pnew = std::abs(p2MissLow_) <= std::abs(p2MissHigh_) ? p1Low_ : p1High_;
            p2Steps_ = true;
        } else if (!(pnew > p1Low_ + 0.01 * w && pnew < p1High_ - 0.01 * w)) {
            pnew = 0.5 * (p1Low_ + p1High_);
        }
    }
    pnew = std::clamp(pnew, kPressureLow, inletPressureCap_);
    lastPressureStep_ = p1_ - pnew;
    p1_ = pnew;
}

// A pass whose superheat residual r (at the target exit pressure) tells the side closes the
// bracket from there: too much superheat means too little flow. A pass that did not settle
// counts only inside the bracket, which it narrows, or for a side that has no bound yet, so
// that a secant that keeps landing on such passes cannot go round. True when a bound moved.
bool ExitStateSolver::recordJoint(double r) {
    const bool missing = r > 0 ? !haveFlowLow_ : !haveFlowHigh_;
    if (frimohxConverged() != 1 && !missing &&
        !(haveFlowLow_ && haveFlowHigh_ && flow_ > flowLow_ && flow_ < flowHigh_))
        return false;
    int side = 0;  // the bound that moved
    // A point on the wrong side of the other bound is a pass's scatter, not a bound.
    if (r > 0 && (!haveFlowLow_ || flow_ > flowLow_) && (!haveFlowHigh_ || flow_ < flowHigh_)) {
        flowLow_ = flow_;
        missLow_ = r;
        haveFlowLow_ = true;
        lowShown_ = true;
        side = -1;
    } else if (r < 0 && (!haveFlowHigh_ || flow_ < flowHigh_) && (!haveFlowLow_ || flow_ > flowLow_)) {
        flowHigh_ = flow_;
        missHigh_ = r;
        haveFlowHigh_ = true;
        highShown_ = true;
        side = 1;
    }
    return side != 0;
}

// The flow of the next pass: a secant on the superheat residual through the last two flows,
// inside the bracket once there is one (bisection when it leaves it, or when one bound keeps
// moving), the enthalpy estimate before there are two flows.
double ExitStateSolver::jointFlowStep(double r) {
    const double g = flow_ * (h2_ - h1_) / (targetH2_ - h1_);
    double mnew = g;
    // The superheat falls as the flow rises: a secant of the other slope is the passes'
    // scatter and is not followed.
    const bool secant = haveSecant_ && secantFlow_ != flow_ && (r - secantMiss_) / (flow_ - secantFlow_) < 0;
    if (secant) mnew = flow_ - r * (flow_ - secantFlow_) / (r - secantMiss_);
    secantFlow_ = flow_;
    secantMiss_ = r;
    haveSecant_ = true;
    if (haveFlowLow_ && haveFlowHigh_) {
        const double w = flowHigh_ - flowLow_;
        if (!secant) mnew = flowLow_ + missLow_ * w / (missLow_ - missHigh_);
        // A secant that keeps landing on one side narrows slowly: bisection when the bracket
        // has not halved in three steps.
        if (halfWidth_ == 0 || w <= halfWidth_) {
            halfWidth_ = 0.5 * w;
            slowSteps_ = 0;
        }
        if (++slowSteps_ > 3 || !(mnew > flowLow_ + 0.01 * w && mnew < flowHigh_ - 0.01 * w)) {
            mnew = 0.5 * (flowLow_ + flowHigh_);
            slowSteps_ = 0;
        }
        return mnew;
    }
    mnew = secant ? std::clamp(mnew, 0.7 * flow_, 1.5 * flow_)
                  : std::clamp(flow_ + kFirstStepGain * (g - flow_), 0.8 * flow_, 1.25 * flow_);
    // Too much superheat wants more flow, too little less, whatever the estimate says.
    if ((r > 0) != (mnew > flow_)) mnew = flow_ * (r > 0 ? 1.0 + kLeastStep : 1.0 - kLeastStep);
    if (haveFlowLow_) mnew = std::max(mnew, 0.5 * (flowLow_ + flow_));
    if (haveFlowHigh_) mnew = std::min(mnew, 0.5 * (flowHigh_ + flow_));
    return mnew;
}

// Too much flow for any pressure this inlet can give: less, as long as there is any.
void ExitStateSolver::lowerFlowAfterNegativePressure() {
    if ((!haveFlowHigh_ || flow_ < flowHigh_) && (!haveFlowLow_ || flow_ > flowLow_)) {
        flowHigh_ = flow_;
        missHigh_ = -in_.target;
        haveFlowHigh_ = true;
        highShown_ = false;
    }
    const double mnew = haveFlowLow_ && flowLow_ < flow_ ? 0.5 * (flowLow_ + flow_) : 0.5 * flow_;
    if (mnew < kLeastFlowShare * startFlow_) negativePressureStop();
    flow_ = mnew;
}

// All but RUNEV3D: each pass moves the flow and the inlet pressure together, the pressure by the
// drop scaled with the flow and the flow by a secant on the held value it would have at the
// target exit pressure; a pass whose held value already meets its target moves the pressure alone.
// True when it converged (finish has run); false leaves the last pass for the nested loops.
bool ExitStateSolver::runJoint() {
    int wet = 0, atPressure = 0;
    bool settling = false;
    flowPass_ = 1;
    pressurePass_ = 0;
    for (int pass = 1; pass <= kJointPasses; ++pass) {
        ++pressurePass_;
        inletState();
        if (RUNCTL.IDEBUG == 1) passLine();
        if (passRanOutOfPressure()) {
            const double m = flow_;
            lowerFlowAfterNegativePressure();
            const double mnew = flow_;
            flow_ = m;
            newFlow(mnew, false);
            continue;
        }
        if (!shows_) {
            if (++wet == kWetExitPasses) {
                wetExitNote("the flow moves on");
                wet = 0;
            }
            // An exit pressure far above its target leaves the exit wet whatever the flow (far
            // below, dry): the pressure first.
            const bool wetExit = !holdsQuality();
            if (wetExit ? p2Miss_ < -kNearPressure : p2Miss_ > kNearPressure) {
                // Bracketed: the exit pressure may rise faster than the inlet pressure (a long
                // circuit whose drop falls as its pressure rises), where plain steps diverge.
                pressureStep();
                havePrev_ = false;
                continue;
            }
            const bool near = wetExit ? p2Miss_ < kNearPressure : p2Miss_ > -kNearPressure;
            const bool inside = (!haveFlowHigh_ || flow_ < flowHigh_) && (!haveFlowLow_ || flow_ > flowLow_);
            double mnew = 0;
            if (wetExit) {
                if (near && inside) {
                    flowHigh_ = flow_;
                    missHigh_ = -in_.target;
                    haveFlowHigh_ = true;
                    highShown_ = false;
                }
                const double g = 0.95 * flow_ * (h2_ - h1_) / (targetH2_ - h1_);
                mnew = std::max(g, 0.8 * flow_);
                if (mnew > flow_) mnew = 0.95 * flow_;
                if (haveFlowLow_ && flowLow_ < flow_) mnew = std::max(mnew, 0.5 * (flowLow_ + flow_));
            } else {
                if (near && inside) {
                    flowLow_ = flow_;
                    missLow_ = heldValue_ - in_.target;
                    haveFlowLow_ = true;
                    lowShown_ = false;
                }
                const double g = 1.05 * flow_ * (h2_ - h1_) / (targetH2_ - h1_);
                mnew = std::min(g, 1.2 * flow_);
                if (mnew < flow_) mnew = 1.05 * flow_;
                if (haveFlowHigh_ && flowHigh_ > flow_) mnew = std::min(mnew, 0.5 * (flowHigh_ + flow_));
            }
            newFlow(mnew, true);
            continue;
        }
        wet = 0;
        const double tsup = heldValue_;
        // Slopes from two passes at one flow only where their exit pressures differ by more
        // than the passes' scatter could: nearer, the quotient is noise.
        if (havePrev_ && std::abs(p2_ - prevP2_) > kSlopeSpan && std::abs(p1_ - prevP1_) > kSlopeSpan) {
            p2PerP1_ = std::clamp((p2_ - prevP2_) / (p1_ - prevP1_), 0.5, 2.0);
            superheatPerP2_ = std::clamp((tsup - prevSuperheat_) / (p2_ - prevP2_), -kMaxDTsdp2, kMaxDTsdp2);
            haveSuperheatPerP2_ = true;
        }
        prevP1_ = p1_;
        prevP2_ = p2_;
        prevSuperheat_ = tsup;
        havePrev_ = true;
        const bool pressureMet = this->pressureMet();
        if (pressureMet && std::abs(superheatMiss_) < variant_.superheatTol) {
            finish(true);
            return true;
        }
        if (settling) {
            if (pressureMet) {
                const bool ok = frimohxConverged() == 1 && std::abs(superheatMiss_) < variant_.stepTol;
                if (ok) {
                    // Said where a reader of the held value looks for why it missed its tolerance.
                    static const recio::Format superheat(
                        "(1X,A,': the exit superheat steps across the flow at',F9.3,' kg/h; met within',F6.3,' K')");
                    static const recio::Format quality(
                        "(1X,A,': the exit quality steps across the flow at',F9.3,' kg/h; met within',F7.4)");
                    toDiag(
                        recio::format(holdsQuality() ? quality : superheat,
                                      {std::string(variant_.name), flow_ * kSecondsPerHour, std::abs(superheatMiss_)}));
                }
                if (!ok) return false;
                finish(true);
                return true;
            }
        } else {
            // Refrigerant leaving within 1 K of the air with too much superheat: far too little
            // flow, whose superheat tells little. Not once the flow is bracketed, nor when the
            // target itself lies that near the air.
            if (!holdsQuality() && in_.airT - T2_ < 1 && superheatMiss_ > 0 && !(haveFlowLow_ && haveFlowHigh_)) {
                flowLow_ = flow_;
                missLow_ = superheatMiss_;
                haveFlowLow_ = true;
                lowShown_ = true;
                newFlow(1.25 * flow_, true);
                continue;
            }
            // The superheat this pass would have given at the target exit pressure; at a met
            // pressure its own, which decides convergence.
            const bool known = std::abs(p2Miss_) < kNearPressure;
            const double r = pressureMet ? superheatMiss_
                                         : superheatMiss_ + (haveSuperheatPerP2_ ? superheatPerP2_ * p2Miss_ : 0.0);
            if (known && std::abs(r) >= variant_.superheatTol) {
                if (std::abs(p2Miss_) < kSidePressure) recordJoint(r);
                if (haveFlowLow_ && haveFlowHigh_ && lowShown_ && highShown_ &&
                    flowHigh_ - flowLow_ <= kClosedBracket * flowHigh_ &&
                    std::abs(std::abs(missLow_) <= std::abs(missHigh_) ? missLow_ : missHigh_) < variant_.stepTol) {
                    // The bracket closed on a step of the superheat: the side nearer the target
                    // stands when it is near enough, at its own exit pressure.
                    settling = true;
                    const double side = std::abs(missLow_) <= std::abs(missHigh_) ? flowLow_ : flowHigh_;
                    newFlow(side, true);
                    atPressure = 0;
                    continue;
                }
                if (++flowSteps_ > variant_.superheatPasses) break;
                newFlow(jointFlowStep(r), true);
                atPressure = 0;
                continue;
            }
        }
        // The pressure alone: a secant on the exit pressure at this flow.
        if (++atPressure > kPressurePasses) {
            pressureNote(settling || flowSteps_ >= variant_.superheatPasses ? "the nested loops next"
                                                                            : "the flow moves on");
            atPressure = 0;
            if (settling || ++flowSteps_ > variant_.superheatPasses) break;
            const double r = superheatMiss_ + (haveSuperheatPerP2_ ? superheatPerP2_ * p2Miss_ : 0.0);
            newFlow(jointFlowStep(r), true);
            continue;
        }
        pressureStep();
    }
    return false;
}

double ExitStateSolver::run() {
    // A pass whose pressure falls below zero had too much flow: the driver lowers it and goes on.
    const NegativePressureToCaller lowerFlowInstead;
    if (RUNCTL.IDEBUG == 1) {
        RUN3TRACE.unit85.close();
        deleteAnyCase(kRunTraceFile);
        openForWrite(RUN3TRACE.unit85, kRunTraceFile);
    }
    inletPressureCap_ = dewPressure(in_.airT);
    targetP2_ = in_.exitPressure > 0 ? in_.exitPressure : dewPressure(in_.exitTsat);
    if (joint()) {
        // The tolerance about the dew point of the target pressure, which is exitTsat but for an
        // exit quality below 1.
        const double tdew = holdsQuality() ? runev::dewTemperature(targetP2_) : in_.exitTsat;
        exitPressureTol_ = dewPressure(tdew + 0.5 * kSaturationTol) - dewPressure(tdew - 0.5 * kSaturationTol);
    }
    targetH2_ = targetEnthalpy();
    p1_ = in_.startP1 > 0
              ? in_.startP1
              : dewPressure(variant_.kind == Kind::Run3X ? std::min(in_.exitTsat + 3.5, in_.airT) : in_.exitTsat + 3.5);
    banner();
    flowLow_ = 0;
    flowHigh_ = 100000;
    flowSteps_ = 0;
    lastPressureStep_ = 0;
    // Where the joint steps find no answer (a superheat that jumps about with the flow and the
    // pressure), the nested loops take over from the last pass: the exit pressure met at each
    // flow before the flow moves, the flow bisected inside its bracket.
    if (joint()) {
        if (runJoint()) return capacity_;
        flowLow_ = 0;
        flowHigh_ = 100000;
        haveFlowLow_ = haveFlowHigh_ = haveSecant_ = false;
        flowSteps_ = 0;
    }
    for (flowPass_ = 1; flowPass_ <= variant_.superheatPasses; ++flowPass_) {
        if (pressureLoop()) {
            if (std::abs(superheatMiss_) < variant_.superheatTol) {
                finish(true);
                return capacity_;
            }
            if (joint()) {
                recordPoint();
                if (settleOnStep()) {
                    finish(true);
                    return capacity_;
                }
            }
        }
        massFlowStep();
    }
    flowPass_ = variant_.superheatPasses;
    finish(false);
    return capacity_;
}

}  // namespace exitstate

}  // namespace frimo
