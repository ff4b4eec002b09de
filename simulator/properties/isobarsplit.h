// A mixture's two-phase state on an isobar at a given enthalpy, molar quality or mass quality,
// by secant steps on the temperature between the bulk's bubble and dew temperatures. Each step
// is the library's two-phase split at (T, P), started from the split before it; the first from
// the nearest split solved lately for the composition (PropertyMemos::splitStart), else from the two
// saturation points. A target is first the library's split at (P, quality) or (P, enthalpy)
// from that start, T one of its unknowns; the steps answer where it gives up. Library units (K, kPa,
// J/mol, mol/L), library-form compositions.
#pragma once

#include <array>
#include <cmath>

#include "support/compqual.h"

#include "properties/memos.h"

namespace frimo {

class IsobarSplit {
public:
    enum class Target { Enthalpy, MolarQuality, MassQuality };

    // z in the library's form; ends must satisfy tb < td and hb < hd.
    IsobarSplit(double P, const MoleFractions& z, const SplitEnds& ends) : P_(P), z_(z), e_(ends) {}

    // The state at the target value (inside the ends' range); false when a split fails or the
    // steps do not settle in 25 passes (the caller then asks the library's own flash).
    bool solve(Target kind, double value, SplitState& s);

private:
    double residual(Target kind, double value, const SplitState& s) const;
    // The target's state by the library's split at (P, quality) or (P, enthalpy) from the
    // start s at T; false (s unchanged) where it gives up or its answer misses the target by
    // more than tol.
    bool atTarget(Target kind, double value, double T, double tol, SplitState& s) const;
    // Start values at T; q the molar quality's start where one is at hand (else outside (0, 1)).
    void start(double T, double q, SplitState& s) const;
    // The temperature fraction of the glide (with quality, the molar quality) at fraction u of
    // the target's own span, and its slope, through the ends and the kept splits of nearby
    // pressures (molar quality standing for both quality targets): the parabola through the
    // two bracketing points and a third apart from them, the line beyond the kept splits' span.
    double glideFraction(Target kind, double u, double& slope, bool quality = false) const;
    // Start values s carried from glide temperature fraction `from` to `to` (unchanged where
    // that would leave them unusable).
    void shift(double from, double to, SplitState& s) const;
    // The straight glide line between the ends at glide temperature fraction u: the phases
    // run from (z, yb) at the bubble end to (xd, z) at the dew end.
    void glideLine(double u, MoleFractions& x, MoleFractions& y, double& dl, double& dv) const;
    // Start values s at glide fraction u from the kept split k's departure from the glide line,
    // carried along the line through k2's where k2 is given; false (s unchanged) where they
    // would be unusable.
    bool fromLine(const SplitState& k, const SplitState* k2, double u, double q, SplitState& s) const;
    // Keeps a solved state, with where it lies in the glide.
    void keepSolved(SplitState& s) const;

    double P_;
    MoleFractions z_;
    SplitEnds e_;
};

// The bulk's saturation ends at P: kept ones of the same pressure, else the library's points
// started from kept ends of nearby pressures (endsStart, SATPSTART), else solved afresh. false
// when either saturation point fails or the glide is too narrow to step in.
bool splitEnds(double P, const MoleFractions& z, SplitEnds& e);

// The start splitEnds gives the library's saturation steps at a pressure not kept: on the
// parabola in ln P through the kept ends of three pressures within 5 % of P, else on the line
// through two, else the nearest one's ends; false when none within 5 % are kept for z under
// this generation. Only its temperatures, densities and incipient phases are to be read.
bool endsStart(double P, const MoleFractions& z, SplitEnds& e);

// Whether the kept ends are those of composition z (library form) under this generation.
bool endsKeptFor(const MoleFractions& z);
// The ends kept at P itself for z under this generation, without solving any; false when none.
bool endsKeptAt(double P, const MoleFractions& z, SplitEnds& e);

// The ends at P by linear steps in P through the two nearest kept ends of other pressures,
// both within 1 % of P; false when there are no such two. Only for a state well inside the
// glide, whose split then settles it: the ends bound the steps and scale the residual.
bool estimatedEnds(double P, const MoleFractions& z, SplitEnds& e);

// Keeps a solved split as a start for later ones.
void keepSplit(const MoleFractions& z, const SplitState& s);
// The kept split of the composition nearest to P, or nullptr.
const SplitState* nearestSplit(const MoleFractions& z, double P);

}  // namespace frimo
