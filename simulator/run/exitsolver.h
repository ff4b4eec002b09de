// The iteration of every driver aiming at an exit state (run types 1, 2, 3, 4, 7's first
// solution and 8): one solver over explicit inputs, the variant saying what it holds besides the
// exit pressure. Private to run/: runev3.cpp gives its entry points, exitsolver.cpp the
// iteration, exitreport.cpp the messages and the end of a call.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "support/compqual.h"

namespace frimo::exitstate {

enum class Kind { Run3, Run3X, Run3D, Run8, Run2 };

// What the driver holds to its target besides the exit pressure. A superheat cannot be told
// from a wet exit, which means too much flow; an exit quality not from a dry one, too little.
enum class Held { MixedSuperheat, LeastOutletSuperheat, ExitQuality };

// What tells the versions apart.
struct Variant {
    const char* name;
    const char* family;  // the name its pressure and superheat loops report under
    Kind kind;
    Held held;
    int superheatPasses;
    double superheatTol;  // K, or of the exit quality
    // Where the held value steps across its target between flows a bracket cannot part: the
    // nearer side stands when it misses by less than this.
    double stepTol;
};

// Passes at one flow before the pressure loop (and the passes with an exit that does not show
// the held value) are given up.
inline constexpr int kPressurePasses = 20;
inline constexpr int kWetExitPasses = 20;
inline constexpr double kPressureTol = 0.5;  // kPa
// An exit pressure that steps across its target (a section changing its regime) is met when
// the nearer side misses by less than this (kPa; about 0.02 K of saturation temperature).
inline constexpr double kStepPressure = 0.25;

// A driver's console records; its diagnostics while the diagnostics flag is 1.
void toConsole(const std::vector<std::string>& records);
void toDiag(const std::vector<std::string>& records);

// What a driver is given: the refrigerant, its inlet quality, the exit state to reach and the
// air inlet state.
struct Inputs {
    MoleFractions composition{};
    double molarMass = 0;     // g/mol
    double inletQuality = 0;  // mass basis
    double exitTsat = 0;      // K: the exit's saturation temperature (RUNEV2: of the target exit state)
    double exitPressure = 0;  // kPa: RUNEV2's target; the others' is the dew pressure at exitTsat
    double target = 0;        // the held value's target: superheat (K) or exit quality
    double startP1 = 0;       // kPa: the first pass's inlet pressure; 0: the dew pressure 3.5 K above exitTsat
    double airT = 0, airP = 0, airRH = 0;  // K, kPa, -
    bool fromTemperature = false;          // RUNEV2: the exit pressure stands for a saturation temperature
};

// One driver call: finds the slab mass flow and the inlet pressure that give the exit state.
class ExitStateSolver {
public:
    ExitStateSolver(const Variant& v, const Inputs& in, double startFlow)
        : variant_(v), in_(in), startFlow_(startFlow), flow_(startFlow) {}

    // The whole iteration; returns the capacity and leaves the last mass flow in massFlow().
    double run();
    double massFlow() const { return flow_; }

private:
    const Variant& variant_;
    const Inputs in_;
    const double startFlow_;  // kg/s
    double flow_;             // kg/s, the flow of the next pass
    double passFlow_ = 0;     // the mass flow of the last model pass
    // The diagnostics of the last model pass, written only when the run ends on it, and whether
    // it settled.
    std::vector<std::string> passRecords_;
    bool passSettled_ = true;

    // Fixed for the call: the inlet pressure's upper limit (dew point at the air inlet), the target
    // exit pressure and enthalpy, and the tolerance on the exit pressure.
    double inletPressureCap_ = 0, targetP2_ = 0, targetH2_ = 0, exitPressureTol_ = kPressureTol;
    // The inlet state of the next pass and the outlet of the last.
    double p1_ = 0, T1_ = 0, h1_ = 0, X1_ = 0;
    double T2_ = 0, p2_ = 0, h2_ = 0, X2_ = 0;
    // What the last pass missed: exit pressure (target less reached), superheat (reached less
    // target); its capacity; the last change of the inlet pressure (for the trace).
    double p2Miss_ = 0, superheatMiss_ = 0, capacity_ = 0, lastPressureStep_ = 0;
    // The held value of the last pass (superheat or exit quality), and whether the pass shows
    // it at all (not a wet exit where a superheat is held, nor a dry one for a quality).
    double heldValue_ = 0;
    bool shows_ = false;
    // Flow passes and the pressure passes at the current flow (both for the trace), and the
    // step counts of the inlet-pressure and mass-flow step routines.
    int flowPass_ = 0, pressurePass_ = 0, pressureSteps_ = 0, flowSteps_ = 0;
    // The flows known to give too much (low) and too little (high) superheat, with what they
    // missed; the last point of the flow secant.
    double flowLow_ = 0, flowHigh_ = 0, missLow_ = 0, missHigh_ = 0;
    bool haveFlowLow_ = false, haveFlowHigh_ = false;
    // Whether those bounds come from passes that showed the held value: only a step between two
    // such passes may stand at its nearer side.
    bool lowShown_ = false, highShown_ = false;
    double secantFlow_ = 0, secantMiss_ = 0;
    bool haveSecant_ = false;

    // The joint iteration: the superheat's change per kPa of exit pressure at one flow, the
    // exit pressure's per kPa of inlet pressure, and the previous pass at the current flow.
    double superheatPerP2_ = 0, p2PerP1_ = 1, prevP1_ = 0, prevP2_ = 0, prevSuperheat_ = 0;
    bool haveSuperheatPerP2_ = false, havePrev_ = false;
    // The inlet pressures at the current flow that left the exit pressure below (p1Low_) and above
    // (p1High_) its target, with what they missed; true when the exit pressure steps across it.
    double p1Low_ = 0, p1High_ = 0, p2MissLow_ = 0, p2MissHigh_ = 0;
    bool haveP1Low_ = false, haveP1High_ = false, p2Steps_ = false;
    double halfWidth_ = 0;  // half the flow bracket's width when it last halved
    int slowSteps_ = 0;     // bracketed steps since then

    bool isRun3() const { return variant_.kind == Kind::Run3; }
    // All but RUNEV3D: flow and pressure moved together, the flow bracketed.
    bool joint() const { return variant_.kind != Kind::Run3D; }
    bool dryExit() const { return isRun3() ? X2_ > 0.9999 : X2_ >= 1.0; }
    // The last pass met the exit pressure (or stood at the nearer side of a step across it).
    bool pressureMet() const {
        return std::abs(p2Miss_) < exitPressureTol_ || (p2Steps_ && std::abs(p2Miss_) < kStepPressure);
    }
    bool traceTo82() const { return variant_.kind == Kind::Run2 || variant_.kind == Kind::Run8; }
    // The debug trace's line before a pass.
    void passLine() const;
    bool holdsQuality() const { return variant_.held == Held::ExitQuality; }
    // A pass that shows the held value on the side of too little flow (a superheat above zero).
    bool showsPositive() const { return holdsQuality() ? shows_ : heldValue_ > 0; }
    void heldOfPass();
    void dropPassRecords();
    void writePassRecords();
    bool runJoint();
    void lowerFlowAfterNegativePressure();
    void newFlow(double m, bool scalePressure);
    void abandoned(const std::string& what, const char* next) const;
    void wetExitNote(const char* next) const;
    void pressureNote(const char* next) const;
    void pressureLoopMessage() const;
    bool recordJoint(double r);
    double jointFlowStep(double r);
    void pressureStep();
    double dewPressure(double T) const;
    double targetEnthalpy() const;
    void inletState();
    void modelPass();
    bool passRanOutOfPressure();
    void wetExitLoop();
    bool pressureLoop();
    void massFlowStep();
    void bracketedSecant();
    void recordPoint();
    bool settleOnStep();
    void banner() const;
    void closingRecords(bool toConsoleToo, bool toDiagToo) const;
    void failureRecords() const;
    void finish(bool converged);
    // RUNEV3 and RUNEV3X, whose interactive build closes with the differences even after a failure.
    bool joint3() const { return variant_.kind == Kind::Run3 || variant_.kind == Kind::Run3X; }
};

}  // namespace frimo::exitstate
