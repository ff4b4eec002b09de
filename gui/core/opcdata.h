// Operating conditions as the three conditions dialogs hold them: the mode table that labels
// the four refrigerant rows, unit conversion by value class, and the saved copies that Cancel
// restores.
#pragma once

#include <string>
#include <utility>

#include "unitmemo.h"

namespace korvex {

enum class ValueClass { None, Pressure, Temperature, TempDifference, MassFlow, VolumeFlow, Fraction };

struct ModeRow {
    const char* caption1;
    ValueClass class1;
    const char* caption2;
    ValueClass class2;
    const char* caption3;  // nullptr: leaves row 3's caption as it is
    const char* caption4;  // nullptr: no fourth quantity
    ValueClass class4;
};
// Entry of modes 0..13; any other mode reads as the all-zero entry.
const ModeRow& ModeTableRow(int mode);
bool IsCondenserMode(int mode);  // 11, 12
// Menu text of an operating mode ("" for none).
const char* ModeMenuText(int mode);

float ToBritish(ValueClass c, float v);
float ToSi(ValueClass c, float v);
const char* UnitText(ValueClass c, bool british);

// The values of one block of conditions: EditOpc's members, and each half of EditOpcDual.
struct OpcConditions {
    int m_nUnitsHeld = 1;
    float m_fAirInletTemp = 0, m_fAirInletPressure = 0, m_fAirInletRh = 0, m_fAirFlow = 0;
    std::string m_strPressureUnit = " (kPa)", m_strMassFlowUnit = " (kg/h)", m_strTempUnit = " (C)",
                m_strVolFlowUnit = " (m\u00b3/min)";
    int m_bSiUnits = 1;
    std::string m_strFractionUnit = " (fraction)";
    int m_bBritishUnits = 0;
    std::string m_strRefCaption1, m_strRefCaption2, m_strRefCaption3, m_strRefCaption4;
    std::string m_strRefUnit1, m_strRefUnit2, m_strRefUnit4;
    float m_fRef1 = 0, m_fRef2 = 0, m_fRef4 = 0, m_fRef3 = 0;
    // Values as at the last OK (or as last read from a file).
    float m_fSavedRef1 = 0, m_fSavedRef2 = 0, m_fSavedRef4 = 0, m_fSavedRef3 = 0;
    float m_fSavedAirTemp = 0, m_fSavedAirPressure = 0, m_fSavedAirRh = 0;
    int m_bMassFlowGiven = 1;
    UnitMemo<13> m_unitMemo;  // the converted values and their saved copies

    void SetLabels(int mode, int iterateSubcooling);
    void ConvertToBritish(int mode, int iterateSubcooling);
    void ConvertToSi(int mode, int iterateSubcooling);
    void ApplyUnitChoice(int mode, int iterateSubcooling);
    void SaveCopies();
    void RestoreRefFromCopies();
    void RestoreAllFromCopies();
};

// Modes 1-6, 8, 11, 12 and the document's current mode.
struct EditOpc : OpcConditions {
    int m_nMode = 0;
    int m_nPrevMode = 0;
    int m_nRunMode = 0;
    int m_bChanged = 0;
    int m_bOptSelecting = 0;
    int m_bIterateSubcooling = 0;

    void SetMode(int mode);
    void SetLabels() { OpcConditions::SetLabels(m_nMode, m_bIterateSubcooling); }
    void ConvertToBritish() { OpcConditions::ConvertToBritish(m_nMode, m_bIterateSubcooling); }
    void ConvertToSi() { OpcConditions::ConvertToSi(m_nMode, m_bIterateSubcooling); }
    void ApplyUnitChoice() { OpcConditions::ApplyUnitChoice(m_nMode, m_bIterateSubcooling); }
    void ToggleUnits();
    void OnIterateSubcooling();
    void OnMassFlowGiven();
    // What DoModal does around the window: before showing, on Cancel, on OK.
    void BeginModal();
    void Cancel();
    void Accept();
    std::string WindowCaption() const;
    // The fractions the simulator takes (air humidity 0 to 1, outlet quality 0 to 1, inlet
    // quality 0 to below 1): the first one outside, as {row, message} (row 0 the humidity, 1, 2
    // or 4 the refrigerant row), or {-1, ""} when all are inside.
    std::pair<int, std::string> FractionCheck() const;
};

// Mode 7.
struct EditOpc7 {
    int m_nUnitsHeld = 1;
    float m_fAirInletTemp = 0, m_fAirInletPressure = 0, m_fAirInletRh = 0;
    float m_fCondBubbleTemp = 0, m_fCondSubcooling = 0, m_fEvapSatTemp = 0, m_fEvapSuperheat = 0,
          m_fMassFlowEstimate = 0;
    // Saved copies in the same order.
    float m_fSavedAirTemp = 0, m_fSavedAirPressure = 0, m_fSavedAirRh = 0;
    float m_fSavedCondBubbleTemp = 0, m_fSavedCondSubcooling = 0, m_fSavedEvapSatTemp = 0, m_fSavedEvapSuperheat = 0,
          m_fSavedMassFlowEstimate = 0;
    std::string m_strPressureUnit = " (kPa)", m_strTempUnit = " (C)", m_strFractionUnit = " (fraction)",
                m_strMassFlowUnit = " (kg/h)", m_strVolFlowUnit = " (m\u00b3/min)";
    std::string m_strBubbleUnit = " (C)", m_strSubcoolUnit = " (C)", m_strSatUnit = " (C)", m_strSuperheatUnit = " (C)",
                m_strMassUnit = " (kg/h)";
    int m_bSiUnits = 1, m_bBritishUnits = 0;
    int m_nMode = 7, m_nPrevMode = 0;
    int m_bChanged = 0;
    UnitMemo<14> m_unitMemo;  // the converted values and their saved copies

    void ConvertToBritish();
    void ConvertToSi();
    void ApplyUnitChoice();
    void ToggleUnits();
    void SaveCopies();
    void BeginModal();
    void Cancel();
    void Accept();
};

// The optimiser's dual conditions; the operations act on the half g_bDualCondenserPass names.
struct EditOpcDual {
    OpcConditions m_evap, m_cond;
    int m_nMode = 0, m_nPrevMode = 0;
    int m_bChanged = 0;
    int m_bOptSelecting = 0;
    int m_bIterateSubcooling = 0;

    OpcConditions& Half();
    void SetMode(int mode);
    void SetLabels();
    void ConvertToBritish();
    void ConvertToSi();
    void ApplyUnitChoice();
    void BeginModal();
    void Cancel();
    void Accept();
};

}  // namespace korvex
