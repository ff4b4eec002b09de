#include "run/runev3.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "areas/hxareas.h"
#include "areas/runctl.h"

#include "support/constants.h"
#include "support/diagfile.h"
#include "support/iterstep.h"
#include "support/simfiles.h"
#include "support/stops.h"

#include "properties/libwrap.h"
#include "properties/lookuphp.h"
#include "properties/lookupsat.h"

#include "coil/frimohx.h"

namespace frimo {

namespace {
// The pressure and superheat loops of the three drivers of this file report a failure under the
// family's name (the wet-exit loop, bounded here, under the driver's own).
constexpr const char* kFamilyName = "RUNEV3";
}  // namespace

namespace {

// The run trace "diag\diag85.txt" of the debug switch: recreated by every driver call and left
// open for the rest of the run.
struct Run3traceArea {
    recio::OutFile unit85;
};
Run3traceArea RUN3TRACE;

enum class Kind { Run3, Run3X, Run3D };

// What tells the three versions apart.
struct Variant {
    const char* name;
    Kind kind;
    int superheatPasses;
    double superheatTol;  // K
};

// RUNEV3 and RUNEV3X solve for the flow by a bracketed secant, which makes a tight tolerance
// cheap; RUNEV3D keeps its own steps and tolerance (run type 7 moves on from its answer). The
// tolerances are tighter than any change of capacity they are used to compare (the optimiser
// ranks designs that differ by a few tenths of a per cent, a designer sweeps the superheat
// target in tenths of a kelvin): a looser one shows as noise, even a capacity that reverses,
// against every target.
constexpr Variant kRun3{"RUNEV3", Kind::Run3, 25, 0.01};
constexpr Variant kRun3X{"RUNEV3X", Kind::Run3X, 25, 0.01};
constexpr Variant kRun3D{"RUNEV3D", Kind::Run3D, 30, 0.5};

constexpr int kPressurePasses = 20;
constexpr int kWetExitPasses = 20;
constexpr double kPressureTol = 0.5;  // kPa
// RUNEV3 meets the exit pressure to the pressure change of this change of the exit saturation
// temperature (about 0.012 kPa for R134A at 7 C): near a dry exit the superheat moves by up to
// 1 K per kPa of exit pressure, so a looser pressure would leave the superheat off its target.
constexpr double kSaturationTol = 0.001;  // K
constexpr double kPressureLow = 100;      // kPa
constexpr double kFlowTol = 1e-4;         // kg/s
// RUNEV3's bracket counts as closed when it is this narrow relative to the flow; the superheat
// then steps across it (a tube's last section changing its regime), and the side nearer the
// target stands when it is within kStepTol.
constexpr double kClosedBracket = 1e-4;
constexpr double kStepTol = 0.25;  // K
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
// An exit pressure that steps across its target (a section changing its regime) is met when
// the nearer side misses by less than this (kPa; about 0.02 K of saturation temperature).
constexpr double kStepPressure = 0.25;
constexpr double kMaxDTsdp2 = 2.0;
// The superheat falls several times faster with the flow than the enthalpy estimate (the
// capacity held) says, as the two-phase length grows into the superheated one: the first
// flow step, before a secant can be formed, goes this many times as far.
constexpr double kFirstStepGain = 3.0;
// The least relative flow step towards the target before the flow is bracketed.
constexpr double kLeastStep = 1e-3;

void toConsole(const std::vector<std::string>& records) { console(records); }

void toDiag(const std::vector<std::string>& records) {
    if (RUNCTL.IDIAG != 1) return;
    for (const std::string& r : records) DIAGWRITE(r);
}

class Driver {
public:
    Driver(const Variant& v, const MoleFractions& z, double M, double x1, double tsatx, double tsupx, double m,
           double tai, double pair, double rhi)
        : v_(v), z_(z), M_(M), x1in_(x1), tsatx_(tsatx), tsupx_(tsupx), m_(m), tai_(tai), pair_(pair), rhi_(rhi) {}

    // The whole iteration; returns the capacity and leaves the last mass flow in massFlow().
    double run();
    double massFlow() const { return m_; }

private:
    const Variant& v_;
    const MoleFractions z_;
    const double M_, x1in_, tsatx_, tsupx_;
    double m_;
    double mPass_ = 0;  // the mass flow of the last model pass
    const double tai_, pair_, rhi_;

    double pmax_ = 0, p2x_ = 0, h2x_ = 0, ptol_ = kPressureTol;
    double p1_ = 0, T1_ = 0, h1_ = 0, X1_ = 0;
    double T2_ = 0, p2_ = 0, h2_ = 0, X2_ = 0;
    double dp_ = 0, dTs_ = 0, Q_ = 0, lastStep_ = 0;
    int a_ = 0, i_ = 0, n3_ = 0, n4_ = 0;
    double lower_ = 0, upper_ = 0;  // mass-flow bounds of RUNEV3
    // RUNEV3's secant: the residuals at its bounds and the last converged point.
    double dLower_ = 0, dUpper_ = 0, mLast_ = 0, dLast_ = 0;
    bool haveLower_ = false, haveUpper_ = false, haveLast_ = false;

    // RUNEV3's joint iteration: the superheat's change per kPa of exit pressure at one flow, the
    // exit pressure's per kPa of inlet pressure, and the previous pass at the current flow.
    double dTsdp2_ = 0, dp2dp1_ = 1, prevP1_ = 0, prevP2_ = 0, prevTs_ = 0;
    bool haveDTsdp2_ = false, havePrev_ = false;
    // The inlet pressures at the current flow that left the exit pressure below (pLo_) and above
    // (pHi_) its target, with what they missed; a step of the exit pressure across the target.
    double pLo_ = 0, pHi_ = 0, dpLo_ = 0, dpHi_ = 0;
    bool havePLo_ = false, havePHi_ = false, pressureStep_ = false;
    double halfWidth_ = 0;  // half the bracket's width when it last halved
    int slowSteps_ = 0;     // bracketed steps since then

    bool isRun3() const { return v_.kind == Kind::Run3; }
    // RUNEV3 and RUNEV3X: flow and pressure moved together, the flow bracketed.
    bool joint() const { return v_.kind != Kind::Run3D; }
    bool dryExit() const { return isRun3() ? X2_ > 0.9999 : X2_ >= 1.0; }
    bool runJoint();
    void newFlow(double m, bool scalePressure);
    void wetExitMessage() const;
    void pressureLoopMessage() const;
    bool recordJoint(double r);
    double jointFlowStep(double r);
    void pressureStep();
    double dewPressure(double T) const;
    double targetEnthalpy() const;
    void inletState();
    void modelPass();
    void wetExitLoop();
    bool pressureLoop();
    void massFlowStep();
    void bracketedSecant();
    void recordPoint();
    bool settleOnStep();
    void banner() const;
    void closingRecords(bool toConsoleToo, bool toDiagToo) const;
    void finish(bool converged);
};

double Driver::dewPressure(double T) const {
    MoleFractions x{}, y = z_;
    double p = 0, vl = 0, vv = 0;
    int ierr = 0;
    TSATTB(T, x, y, p, vl, vv, false, ierr);
    return p;
}

double Driver::targetEnthalpy() const {
    const double t = tsatx_ + tsupx_;
    double q = 0, v = 0, vl = 0, vv = 0, h = 0, hl = 0, hv = 0;
    MoleFractions x{}, y{};
    TPINTB(t, p2x_, z_, q, x, y, v, vl, vv, h, hl, hv);
    double H = 0, cv = 0, cp = 0, w = 0;
    TVPROP(1, t, v, z_, H, cv, cp, w);
    return H / M_;
}

void Driver::inletState() {
    X1_ = x1in_;
    double h = 0, t = 0, v = 0, vl = 0, vv = 0, hl = 0, hv = 0;
    MoleFractions x{}, y{};
    PXQWTB(p1_, X1_, z_, M_, h, t, x, y, v, vl, vv, hl, hv);
    T1_ = t;
    h1_ = h / M_;
    HXRES.T1 = T1_;
}

void Driver::modelPass() {
    ++RUNCTL.NCALL;
    mPass_ = m_;
    FrimohxResult r;
    FRIMOHX({.ICOIL = 1, .AMREF = m_, .T1 = T1_, .p1 = p1_, .h1 = h1_, .TAI = tai_, .PAIR = pair_, .RHI = rhi_}, r);
    T1_ = r.T1;
    p1_ = r.p1;
    X1_ = r.X1;
    T2_ = r.T2;
    p2_ = r.p2;
    h2_ = r.h2;
    X2_ = r.X2;
    const double tsup = HXRES.Tsup;
    if (RUNCTL.IDEBUG == 1) {
        if (v_.kind != Kind::Run3D) {
            static const recio::Format fmt("(1X,'FRIMOHX #',2I3,2F10.4,1X,F8.5,3F6.1,F8.5)");
            const std::vector<std::string> r = recio::format(fmt, {i_, a_, p1_, p2_, X2_, tsup, T1_, tai_, m_});
            if (isRun3())
                toConsole(r);
            else
                for (const std::string& s : r) RUN3TRACE.unit85.writeRecord(s);
        }
    }
    dp_ = p2x_ - p2_;
    dTs_ = tsup - tsupx_;
    Q_ = m_ * (h2_ - h1_);
    if (RUNCTL.IDEBUG == 1) {
        static const recio::Format fmt("(1X,'rms,p1,p2,dp,dts=',2I4,1PE12.3,2E18.9,3E11.2)");
        RUN3TRACE.unit85.write(fmt, {a_, i_, m_, p1_, p2_, dp_, dTs_, lastStep_});
    }
}

// A wet exit cannot show a superheat: lower the flow until the coil dries the refrigerant out.
void Driver::wetExitLoop() {
    for (int j = 1; j <= kWetExitPasses; ++j) {
        modelPass();
        if (dryExit()) return;
        const double g = 0.95 * m_ * (h2_ - h1_) / (h2x_ - h1_);
        double mnew = 0;
        if (isRun3()) {
            mnew = std::max(g, 0.8 * m_);
            if (mnew > m_) mnew = 0.95 * m_;
        } else {
            mnew = std::clamp(g, 0.8 * m_, 1.2 * m_);
        }
        m_ = mnew;
        n3_ = 0;
    }
    wetExitMessage();
}

void Driver::wetExitMessage() const {
    const std::string text = recio::formatFree({std::string(v_.name) + " did not converge in the wet-exit loop"});
    static const recio::Format fmt("('Reached X2 = ',F7.4,4X,'Mass flow (kg/s) = ',1PE11.4,/)");
    if (RUNCTL.IQUIET == 0) toConsole({text});
    toDiag({text});
    toDiag(recio::format(fmt, {X2_, m_}));
}

// True when the exit pressure met its target.
bool Driver::pressureLoop() {
    n3_ = 0;
    bool bracket = false;
    for (i_ = 1; i_ <= kPressurePasses; ++i_) {
        inletState();
        if (RUNCTL.IDEBUG == 1 && v_.kind != Kind::Run3D) toConsole({recio::formatFree({"I,II=", i_, a_})});
        wetExitLoop();
        if (std::abs(dp_) < ptol_) return true;
        // The inlet pressures bracket the target narrower than the tolerance: the exit pressure
        // steps across it (a section changing its regime), and the middle of the bracket stands
        // when it is near enough.
        if (joint() && bracket && std::abs(dp_) < kStepPressure) return true;
        ++n3_;
        double pnew = p1_;
        bool konv = true;
        bracket = false;
        const double first = std::abs(dp_) / 4;
        ITER3A(n3_, first, kPressureLow, pmax_, p1_, dp_, ptol_, pnew, konv, bracket);
        lastStep_ = p1_ - pnew;
        p1_ = pnew;
    }
    i_ = kPressurePasses;
    pressureLoopMessage();
    return false;
}

void Driver::pressureLoopMessage() const {
    const std::string named = recio::formatFree({std::string(kFamilyName) + " did not converge in the pressure loop"});
    static const recio::Format fmt(
        "('Reached p2  (kPa) = ',F5.1,4X,'Target p2x (kPa) = ',F5.1,/,"
        "'Difference (reached - target) (kPa) =',F5.1,/)");
    if (RUNCTL.IQUIET == 0) toConsole({named});
    toDiag({named});
    toDiag(recio::format(fmt, {p2_, p2x_, p2_ - p2x_}));
}

// A converged pass at pressure closes the bracket from its side: too much superheat means too
// little flow. A wet exit (no superheat) is an upper end whose residual says only its sign. A
// pass that did not settle within its sweeps still tells the side; inside a bracket it only
// narrows it, which keeps a secant that keeps landing on such passes from going round.
void Driver::recordPoint() {
    if (frimohxConverged() != 1 && !(haveLower_ && haveUpper_ && m_ > lower_ && m_ < upper_)) return;
    if (dTs_ > 0 && (!haveLower_ || m_ > lower_)) {
        lower_ = m_;
        dLower_ = dTs_;
        haveLower_ = true;
    } else if (dTs_ < 0 && (!haveUpper_ || m_ < upper_)) {
        upper_ = m_;
        dUpper_ = dTs_;
        haveUpper_ = true;
    }
}

// The superheat falls steeply and unevenly with the flow near a dry exit, where a step limited
// to the enthalpy estimate creeps: once the flow is bracketed a secant on the superheat
// residual (bisection when it leaves the bracket or stalls) converges for every reachable
// target.
void Driver::bracketedSecant() {
    const double g = m_ * (h2_ - h1_) / (h2x_ - h1_);
    const double mPrev = m_;
    double mnew = g;
    if (haveLast_ && mLast_ != mPrev && dLast_ != dTs_ && HXRES.Tsup > 0)
        mnew = mPrev - dTs_ * (mPrev - mLast_) / (dTs_ - dLast_);
    else if (haveLower_ && haveUpper_)
        mnew = lower_ + dLower_ * (upper_ - lower_) / (dLower_ - dUpper_);
    if (haveLower_ && haveUpper_) {
        const double w = upper_ - lower_;
        if (!(mnew > lower_ + 0.01 * w && mnew < upper_ - 0.01 * w)) mnew = 0.5 * (lower_ + upper_);
    } else {
        // Not yet bracketed: no step beyond what the enthalpy estimate allows.
        mnew = std::clamp(mnew, 0.95 * g, 1.05 * g);
    }
    if (HXRES.Tsup > 0) {
        mLast_ = mPrev;
        dLast_ = dTs_;
        haveLast_ = true;
    }
    m_ = mnew;
}

// With the bracket closed on a step of the superheat no flow meets the tolerance; the side
// nearer the target is run once more (so that the shared areas hold its pass) and stands when
// it is near enough.
bool Driver::settleOnStep() {
    if (!(haveLower_ && haveUpper_) || upper_ - lower_ > kClosedBracket * upper_) return false;
    const bool lowerNearer = std::abs(dLower_) <= std::abs(dUpper_);
    if (std::abs(lowerNearer ? dLower_ : dUpper_) >= kStepTol) return false;
    m_ = lowerNearer ? lower_ : upper_;
    return pressureLoop() && frimohxConverged() == 1 && std::abs(dTs_) < kStepTol;
}

void Driver::massFlowStep() {
    if (joint()) {
        if (tai_ - T2_ < 1) {
            lower_ = m_;
            dLower_ = std::max(dTs_, 0.0);
            haveLower_ = true;
            m_ *= 1.25;
            return;
        }
        ++n4_;
        bracketedSecant();
        return;
    }
    if (tai_ - T2_ < 1) {
        m_ *= 1.25;
        return;
    }
    // A coil whose pressure drop exceeds half the exit pressure gets small steps only.
    const double f = 2 * (p1_ - p2_) > p2_ ? 0.05 : 0.25;
    const double lo = m_ * (1 - f), hi = m_ * (1 + f);
    const double g = std::clamp(m_ * (h2_ - h1_) / (h2x_ - h1_), lo, hi);
    ++n4_;
    double mnew = m_;
    bool konv = true, bracket = false;
    ITER4A(n4_, std::abs(g - m_), 1e-4, 0.5, m_, dTs_, kFlowTol, mnew, konv, bracket);
    m_ = std::clamp(mnew, lo, hi);
}

// The next flow; the inlet pressure follows it by what the last pass missed of the exit pressure
// and the change of the drop (scaled with the flow), through the exit pressure's change per
// kPa of inlet pressure.
void Driver::newFlow(double m, bool scalePressure) {
    if (scalePressure && m_ > 0 && p1_ > p2_) {
        const double drop = (p1_ - p2_) * (std::pow(m / m_, kDropExponent) - 1);
        const double p = p1_ + (dp_ + drop) / dp2dp1_;
        const double pnew = std::clamp(p, kPressureLow, pmax_);
        lastStep_ = p1_ - pnew;
        p1_ = pnew;
    }
    m_ = m;
    havePrev_ = false;
    havePLo_ = havePHi_ = pressureStep_ = false;
    ++a_;
    i_ = 0;
}

// The inlet pressure of the next pass at this flow: a step on the exit pressure's slope, inside
// the bracket of inlet pressures once there is one (bisection when it leaves it). A bracket
// closed on a step of the exit pressure stands at its nearer side.
void Driver::pressureStep() {
    if (dp_ > 0 && (!havePLo_ || p1_ > pLo_)) {
        pLo_ = p1_;
        dpLo_ = dp_;
        havePLo_ = true;
    } else if (dp_ < 0 && (!havePHi_ || p1_ < pHi_)) {
        pHi_ = p1_;
        dpHi_ = dp_;
        havePHi_ = true;
    }
    double pnew = p1_ + dp_ / dp2dp1_;
    if (havePLo_ && havePHi_ && pLo_ < pHi_) {
        const double w = pHi_ - pLo_;
        // Narrower than a quarter of the tolerance, with the tolerance missed on both sides: a step.
        if (w < 0.25 * ptol_) {
            pnew = std::abs(dpLo_) <= std::abs(dpHi_) ? pLo_ : pHi_;
            pressureStep_ = true;
        } else if (!(pnew > pLo_ + 0.01 * w && pnew < pHi_ - 0.01 * w)) {
            pnew = 0.5 * (pLo_ + pHi_);
        }
    }
    pnew = std::clamp(pnew, kPressureLow, pmax_);
    lastStep_ = p1_ - pnew;
    p1_ = pnew;
}

// A pass whose superheat residual r (at the target exit pressure) tells the side closes the
// bracket from there: too much superheat means too little flow. A pass that did not settle
// counts only inside the bracket, which it narrows, or for a side that has no bound yet, so
// that a secant that keeps landing on such passes cannot go round. True when a bound moved.
bool Driver::recordJoint(double r) {
    const bool missing = r > 0 ? !haveLower_ : !haveUpper_;
    if (frimohxConverged() != 1 && !missing && !(haveLower_ && haveUpper_ && m_ > lower_ && m_ < upper_)) return false;
    int side = 0;  // the bound that moved
    // A point on the wrong side of the other bound is a pass's scatter, not a bound.
    if (r > 0 && (!haveLower_ || m_ > lower_) && (!haveUpper_ || m_ < upper_)) {
        lower_ = m_;
        dLower_ = r;
        haveLower_ = true;
        side = -1;
    } else if (r < 0 && (!haveUpper_ || m_ < upper_) && (!haveLower_ || m_ > lower_)) {
        upper_ = m_;
        dUpper_ = r;
        haveUpper_ = true;
        side = 1;
    }
    return side != 0;
}

// The flow of the next pass: a secant on the superheat residual through the last two flows,
// inside the bracket once there is one (bisection when it leaves it, or when one bound keeps
// moving), the enthalpy estimate before there are two flows.
double Driver::jointFlowStep(double r) {
    const double g = m_ * (h2_ - h1_) / (h2x_ - h1_);
    double mnew = g;
    // The superheat falls as the flow rises: a secant of the other slope is the passes'
    // scatter and is not followed.
    const bool secant = haveLast_ && mLast_ != m_ && (r - dLast_) / (m_ - mLast_) < 0;
    if (secant) mnew = m_ - r * (m_ - mLast_) / (r - dLast_);
    mLast_ = m_;
    dLast_ = r;
    haveLast_ = true;
    if (haveLower_ && haveUpper_) {
        const double w = upper_ - lower_;
        if (!secant) mnew = lower_ + dLower_ * w / (dLower_ - dUpper_);
        // A secant that keeps landing on one side narrows slowly: bisection when the bracket
        // has not halved in three steps.
        if (halfWidth_ == 0 || w <= halfWidth_) {
            halfWidth_ = 0.5 * w;
            slowSteps_ = 0;
        }
        if (++slowSteps_ > 3 || !(mnew > lower_ + 0.01 * w && mnew < upper_ - 0.01 * w)) {
            mnew = 0.5 * (lower_ + upper_);
            slowSteps_ = 0;
        }
        return mnew;
    }
    mnew = secant ? std::clamp(mnew, 0.7 * m_, 1.5 * m_)
                  : std::clamp(m_ + kFirstStepGain * (g - m_), 0.8 * m_, 1.25 * m_);
    // Too much superheat wants more flow, too little less, whatever the estimate says.
    if ((r > 0) != (mnew > m_)) mnew = m_ * (r > 0 ? 1.0 + kLeastStep : 1.0 - kLeastStep);
    if (haveLower_) mnew = std::max(mnew, 0.5 * (lower_ + m_));
    if (haveUpper_) mnew = std::min(mnew, 0.5 * (upper_ + m_));
    return mnew;
}

// RUNEV3 and RUNEV3X: each pass moves the flow and the inlet pressure together, the pressure by the drop
// scaled with the flow and the flow by a secant on the superheat it would have at the target
// exit pressure; a pass whose superheat already meets its target moves the pressure alone.
// True when it converged (finish has run); false leaves the last pass for the nested loops.
bool Driver::runJoint() {
    const NegativePressureToCaller lowerFlowInstead;
    const double m0 = m_;
    int wet = 0, atPressure = 0;
    bool settling = false;
    a_ = 1;
    i_ = 0;
    for (int pass = 1; pass <= kJointPasses; ++pass) {
        ++i_;
        inletState();
        if (RUNCTL.IDEBUG == 1) toConsole({recio::formatFree({"I,II=", i_, a_})});
        bool negative = false;
        try {
            modelPass();
        } catch (const PressureBelowZero&) {
            negative = true;
        }
        if (negative) {
            // Too much flow for any pressure this inlet can give: less, as long as there is any.
            if ((!haveUpper_ || m_ < upper_) && (!haveLower_ || m_ > lower_)) {
                upper_ = m_;
                dUpper_ = -tsupx_;
                haveUpper_ = true;
            }
            const double mnew = haveLower_ && lower_ < m_ ? 0.5 * (lower_ + m_) : 0.5 * m_;
            if (mnew < kLeastFlowShare * m0) negativePressureStop();
            newFlow(mnew, false);
            continue;
        }
        if (!dryExit()) {
            if (++wet == kWetExitPasses) {
                wetExitMessage();
                wet = 0;
            }
            // An exit pressure far above its target leaves the exit wet whatever the flow: the
            // pressure first.
            if (dp_ < -kNearPressure) {
                const double pnew = std::clamp(p1_ + dp_ / dp2dp1_, kPressureLow, pmax_);
                lastStep_ = p1_ - pnew;
                p1_ = pnew;
                havePrev_ = false;
                continue;
            }
            if (dp_ < kNearPressure && (!haveUpper_ || m_ < upper_) && (!haveLower_ || m_ > lower_)) {
                upper_ = m_;
                dUpper_ = -tsupx_;
                haveUpper_ = true;
            }
            const double g = 0.95 * m_ * (h2_ - h1_) / (h2x_ - h1_);
            double mnew = std::max(g, 0.8 * m_);
            if (mnew > m_) mnew = 0.95 * m_;
            if (haveLower_ && lower_ < m_) mnew = std::max(mnew, 0.5 * (lower_ + m_));
            newFlow(mnew, true);
            continue;
        }
        wet = 0;
        const double tsup = HXRES.Tsup;
        // Slopes from two passes at one flow only where their exit pressures differ by more
        // than the passes' scatter could: nearer, the quotient is noise.
        if (havePrev_ && std::abs(p2_ - prevP2_) > kSlopeSpan && std::abs(p1_ - prevP1_) > kSlopeSpan) {
            dp2dp1_ = std::clamp((p2_ - prevP2_) / (p1_ - prevP1_), 0.5, 2.0);
            dTsdp2_ = std::clamp((tsup - prevTs_) / (p2_ - prevP2_), -kMaxDTsdp2, kMaxDTsdp2);
            haveDTsdp2_ = true;
        }
        prevP1_ = p1_;
        prevP2_ = p2_;
        prevTs_ = tsup;
        havePrev_ = true;
        const bool pressureMet = std::abs(dp_) < ptol_ || (pressureStep_ && std::abs(dp_) < kStepPressure);
        if (pressureMet && std::abs(dTs_) < v_.superheatTol) {
            finish(true);
            return true;
        }
        if (settling) {
            if (pressureMet) {
                const bool ok = frimohxConverged() == 1 && std::abs(dTs_) < kStepTol;
                if (ok) {
                    // Said where a reader of the superheat looks for why it missed its tolerance.
                    static const recio::Format fmt(
                        "(1X,A,': the exit superheat steps across the flow at',F9.3,' kg/h; met within',F6.3,' K')");
                    toDiag(recio::format(fmt, {std::string(v_.name), m_ * kSecondsPerHour, std::abs(dTs_)}));
                }
                if (!ok) return false;
                finish(true);
                return true;
            }
        } else {
            // Refrigerant leaving within 1 K of the air with too much superheat: far too little
            // flow, whose superheat tells little. Not once the flow is bracketed, nor when the
            // target itself lies that near the air.
            if (tai_ - T2_ < 1 && dTs_ > 0 && !(haveLower_ && haveUpper_)) {
                lower_ = m_;
                dLower_ = dTs_;
                haveLower_ = true;
                newFlow(1.25 * m_, true);
                continue;
            }
            // The superheat this pass would have given at the target exit pressure.
            const bool known = std::abs(dp_) < kNearPressure;
            const double r = dTs_ + (haveDTsdp2_ ? dTsdp2_ * dp_ : 0.0);
            if (known && std::abs(r) >= v_.superheatTol) {
                if (std::abs(dp_) < kSidePressure) recordJoint(r);
                if (haveLower_ && haveUpper_ && upper_ - lower_ <= kClosedBracket * upper_ &&
                    std::abs(std::abs(dLower_) <= std::abs(dUpper_) ? dLower_ : dUpper_) < kStepTol) {
                    // The bracket closed on a step of the superheat: the side nearer the target
                    // stands when it is near enough, at its own exit pressure.
                    settling = true;
                    const double side = std::abs(dLower_) <= std::abs(dUpper_) ? lower_ : upper_;
                    newFlow(side, true);
                    atPressure = 0;
                    continue;
                }
                if (++n4_ > v_.superheatPasses) break;
                newFlow(jointFlowStep(r), true);
                atPressure = 0;
                continue;
            }
        }
        // The pressure alone: a secant on the exit pressure at this flow.
        if (++atPressure > kPressurePasses) {
            pressureLoopMessage();
            atPressure = 0;
            if (settling || ++n4_ > v_.superheatPasses) break;
            const double r = dTs_ + (haveDTsdp2_ ? dTsdp2_ * dp_ : 0.0);
            newFlow(jointFlowStep(r), true);
            continue;
        }
        pressureStep();
    }
    return false;
}

void Driver::banner() const {
    if (v_.kind == Kind::Run3D || RUNCTL.IQUIET != 0) return;
    const char* target = isRun3() ? "target exit sat. temperature and superheat)"
                                  : "target exit pressure and superheat)";
    toConsole({std::string(" ") + " (Evaporator simulation runs iterate refrigerant" + " mass flow rate and inlet",
               std::string("  pressure to converge on ") + target, ""});
}

// The remaining differences from the targets.
void Driver::closingRecords(bool toConsoleToo, bool toDiagToo) const {
    const double tsup = HXRES.Tsup;
    std::vector<std::string> r;
    if (isRun3()) {
        static const recio::Format fmt("(/,2X,\"'Target Tsat,exit' - 'Obtained Tsat,exit' =\",F5.1,' (C)')");
        r = recio::format(fmt, {tsatx_ - (T2_ - tsup)});
    } else {
        static const recio::Format fmt("(/,2X,\"'Target exit pressure' - 'Obtained exit pressure' =\",F7.1,' (kPa)')");
        r = recio::format(fmt, {p2x_ - p2_});
    }
    static const recio::Format sh("(2X,\"'Target exit superheat' - 'Obtained exit superheat' =\",F5.1,' (C)')");
    const std::vector<std::string> s = recio::format(sh, {tsupx_ - tsup});
    r.insert(r.end(), s.begin(), s.end());
    if (toConsoleToo) toConsole(r);
    if (toDiagToo) toDiag(r);
}

void Driver::finish(bool converged) {
    const bool quiet = RUNCTL.IQUIET == 1;
    RUNCTL.NOCONV = converged ? 0 : 1;  // the last driver to finish decides
    if (converged) {
        Q_ = m_ * (h2_ - h1_);
    } else {
        // The quiet build says so too: the optimiser's log is all that shows a design that failed.
        const std::string text = isRun3() ? " RUNEV3 did not converge in the superheat loop"
                                          : std::string(kFamilyName) + " did not converge in the superheat loop";
        const std::string rec = recio::formatFree({text});
        toConsole({rec});
        toDiag({rec});
        if (isRun3()) {
            closingRecords(false, true);
        } else {
            static const recio::Format fmt(
                "('Target Tsup (K) = ',F5.1,4X,'Reached Tsup (K) = ',F5.1,/,"
                "'Difference (reached - target) (K) =',F5.1,/)");
            toDiag(recio::format(fmt, {tsupx_, HXRES.Tsup, HXRES.Tsup - tsupx_}));
        }
        // The flow and capacity handed back are those of the pass HXRES holds, not a step
        // that was never tried.
        m_ = mPass_;
        Q_ = quiet ? 0.0 : m_ * (h2_ - h1_);
    }
    if (quiet) {
        WRCAPA(Q_);
        if (isRun3()) {
            static const recio::Format fmt("(1X,' Another evaporator circuitry design; ','capacity =',F8.2,' kW')");
            toConsole(recio::format(fmt, {Q_}));
        }
    } else if (v_.kind != Kind::Run3D) {
        closingRecords(true, false);
    }
}

double Driver::run() {
    if (RUNCTL.IDEBUG == 1) {
        RUN3TRACE.unit85.close();
        deleteAnyCase(kRunTraceFile);
        openForWrite(RUN3TRACE.unit85, kRunTraceFile);
    }
    pmax_ = dewPressure(tai_);
    p2x_ = dewPressure(tsatx_);
    if (joint()) ptol_ = dewPressure(tsatx_ + 0.5 * kSaturationTol) - dewPressure(tsatx_ - 0.5 * kSaturationTol);
    h2x_ = targetEnthalpy();
    p1_ = dewPressure(v_.kind == Kind::Run3X ? std::min(tsatx_ + 3.5, tai_) : tsatx_ + 3.5);
    banner();
    lower_ = 0;
    upper_ = 100000;
    n4_ = 0;
    lastStep_ = 0;
    // Where the joint steps find no answer (a superheat that jumps about with the flow and the
    // pressure), the nested loops take over from the last pass: the exit pressure met at each
    // flow before the flow moves, the flow bisected inside its bracket.
    if (joint()) {
        if (runJoint()) return Q_;
        lower_ = 0;
        upper_ = 100000;
        haveLower_ = haveUpper_ = haveLast_ = false;
        n4_ = 0;
    }
    for (a_ = 1; a_ <= v_.superheatPasses; ++a_) {
        if (pressureLoop()) {
            if (std::abs(dTs_) < v_.superheatTol) {
                finish(true);
                return Q_;
            }
            if (joint()) {
                recordPoint();
                if (settleOnStep()) {
                    finish(true);
                    return Q_;
                }
            }
        }
        massFlowStep();
    }
    a_ = v_.superheatPasses;
    finish(false);
    return Q_;
}

void drive(const Variant& v, const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX,
           const double& TSUPX, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    Driver d(v, XMOLE, WMMIX, X1, TSATX, TSUPX, AMREF, TAI, PAIR, RHI);
    const double q = d.run();
    AMREF = d.massFlow();
    Q = q;
}

}  // namespace

void RUNEV3(const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX, const double& TSUPX,
            double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    drive(kRun3, XMOLE, WMMIX, X1, TSATX, TSUPX, AMREF, TAI, PAIR, RHI, Q);
}

void RUNEV3X(const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX,
             const double& TSUPX, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    drive(kRun3X, XMOLE, WMMIX, X1, TSATX, TSUPX, AMREF, TAI, PAIR, RHI, Q);
}

void RUNEV3D(const MoleFractions& XMOLE, const double& WMMIX, const double& X1, const double& TSATX,
             const double& TSUPX, double& AMREF, const double& TAI, const double& PAIR, const double& RHI, double& Q) {
    drive(kRun3D, XMOLE, WMMIX, X1, TSATX, TSUPX, AMREF, TAI, PAIR, RHI, Q);
}

void RUN3TRACECLOSE() { RUN3TRACE.unit85.close(); }

}  // namespace frimo
