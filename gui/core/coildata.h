// The coil's design data as the coil-data dialog holds it, its unit conversion, material
// presets and the checks the dialog runs on OK; and the three correction factors.
#pragma once

#include <string>
#include <vector>

#include "unitmemo.h"

namespace korvex {

struct EditData {
    int m_nUnitsHeld = 1;  // 1 SI, 0 British
    int m_bShowCoilDataLabels = 0;
    std::string m_strSurface;
    int m_nTubesRow1 = 0, m_nTubesRow2 = 0, m_nTubesRow5 = 0, m_nTubesRow4 = 0, m_nTubesRow3 = 0;
    int m_nSlabs = 1;
    float m_fInnerDiameter = 0, m_fOuterDiameter = 0, m_fTubePitch = 0, m_fRowPitch = 0;
    float m_fTubeConductivity = 0, m_fFinThickness = 0, m_fFinPitch = 0, m_fFinConductivity = 0;
    float m_fFanPower = 100.0f;
    std::string m_strFinType;
    std::string m_strTitle;
    int m_bSiUnits = 1;
    std::string m_strUnitTubeK = " kW/(m.C)", m_strUnitFinK = " kW/(m.C)";
    std::string m_strUnitInnerDia = " mm", m_strUnitOuterDia = " mm", m_strUnitTubePitch = " mm",
                m_strUnitRowPitch = " mm", m_strUnitFinThickness = " mm", m_strUnitFinPitch = " mm";
    std::string m_strUnitFanPower = "W";
    float m_fTubeLength = 0;
    std::string m_strUnitTubeLength = " mm";
    int m_bBritishUnits = 0;
    std::string m_strUnitAirFlow = " m\u00b3/min";
    float m_fAirFlow = 0;
    float m_fTubeOffset = 0;
    float m_fFaceHeight = 0;
    int m_nDepthRows = 0;
    float m_fFaceArea = 0;
    float m_fProfileArea = 0;
    std::string m_strLengthUnit, m_strFlowUnit, m_strVelUnit;
    UnitMemo<10> m_unitMemo;  // the seven lengths, the two conductivities, the air flow

    // Row counts in depth order 1..5.
    int TubesInRow(int row) const;
    int TotalTubes() const;

    void ConvertToBritish();
    void ConvertToSi();
    // Brings the held values to the system the SI check box asks for.
    void ApplyUnitChoice();
    // Both check boxes flip the unit system.
    void ToggleUnits();

    // The range checks of the validating exchange on OK, in their order; the message of the
    // first failure, or empty when all pass.
    std::string RangeCheck() const;
    // The cross checks after OK, each failed one's message in order (empty: the data is taken).
    std::vector<std::string> CheckData() const;
};

// Material lists, in their sorted order.
enum Material { kAluminum = 0, kCopper = 1, kCustom = 2 };
// The conductivity a material selection stores in the given unit system (Custom: none).
float MaterialPreset(Material m, int unitsHeld);
// The material the dialog preselects for a conductivity.
Material MaterialFor(float conductivity, int unitsHeld);

struct CCorrection {
    float m_fRefHtcFactor = 1.0f;
    float m_fRefDpFactor = 1.0f;
    float m_fAirHtcFactor = 1.0f;
};

}  // namespace korvex
