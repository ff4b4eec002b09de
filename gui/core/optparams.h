// The optimiser's control parameters as the parameter dialog holds them.
#pragma once

#include <string>

namespace korvex {

// The per-row bounds and the seed marker need the coil's depth rows.
inline constexpr const char* kNoDepthRows = "The coil has no depth rows. Please define the coil first.";

struct Orvik_ParamsDlg {
    int m_nTubes = 130;
    int m_nRows = 5;
    double m_dMaxDist = 5.0;
    int m_nPopulation = 20;
    int m_nGenerations = 300;
    int m_nOpTries = 5;
    int m_nTrace = 1;
    int m_nProbeLimit = 2;
    int m_nLearnLimit = 1;
    int m_nPersist = 500;
    int m_nMinInlets = 1;
    int m_nMaxInlets = 3;
    int m_nMaxFed = 2;
    // Design rules: 0 Yes, 1 No.
    int m_nPredecessorAdjacent = 0;
    int m_nInletExitApart = 0;
    int m_nSingleSided = 0;
    int m_nExitFront = 0;
    int m_nSuccessorAdjacent = 0;
    std::string m_strMinCaption = "Minimum number of inlets (1-10)";
    std::string m_strMaxCaption = "Maximum number of inlets (1-10)";
    std::string m_strFedCaption = "Maximum number of tubes fed from a single tube (1-8)";
    std::string m_strPatternPath;
    int m_nHxType = 3;  // 3 evaporator, 12 condenser
    // Hairpin options: each member is 0 exactly when its own option is chosen.
    int m_nNoHairpins = 0;
    int m_nPredefinedPattern = 1;
    int m_nFreeHairpins = 1;
    int m_nUserPattern = 1;
    int m_nDualMode = 1;  // 0 Yes, 1 No
    double m_dDualWeight = 0.7;

    void CopyFrom(const Orvik_ParamsDlg& other);
    // The checks of the dialog's exchange, in order: the first failure's message (empty when
    // all pass, or when a check fails for a type that is neither 3 nor 12) and the edit it
    // concerns (1102 generations, 1104 output level, 1111, 1112, 1113 the three bounds).
    bool Check(std::string& message, int* control = nullptr) const;
    // Bound captions by heat-exchanger type; false for a type that is neither.
    bool LabelBounds();
    // One chosen hairpin option: the first whose member is 0, in the caller's order.
    void NormaliseHairpins();
    std::string WindowCaption() const;
};

}  // namespace korvex
