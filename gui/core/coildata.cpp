/*
 * Converts the coil's design data between SI and British units, checks what was entered, and
 * matches conductivities to material presets. m_nUnitsHeld says which system the numbers are in
 * and m_bSiUnits which one is wanted; ApplyUnitChoice compares the two and converts only when they
 * differ. Each converter rewrites ten inputs and their unit texts together. Face height, tube
 * offset and the areas are not among them, so those values do not follow the held system through
 * these calls.
 */
#include "coildata.h"

#include <cmath>

namespace korvex {

namespace {

constexpr float kInch = 25.4f;
constexpr float kConductivity = 577.789f;  // kW/(m C) to Btu/(ft h F)
constexpr float kFlow = 35.316f;           // m3/min to ft3/min

void setTexts(EditData& d, bool british) {
    const char* len = british ? " in" : " mm";
    const char* k = british ? " Btu/(ft.h.F)" : " kW/(m.C)";
    for (std::string* s : {&d.m_strUnitInnerDia, &d.m_strUnitOuterDia, &d.m_strUnitTubePitch, &d.m_strUnitRowPitch,
                           &d.m_strUnitFinThickness, &d.m_strUnitFinPitch, &d.m_strUnitTubeLength})
        *s = len;
    d.m_strUnitTubeK = k;
    d.m_strUnitFinK = k;
    d.m_strUnitAirFlow = british ? "ft\u00b3/min" : "m\u00b3/min";
    d.m_strLengthUnit = british ? "in" : "mm";
    d.m_strFlowUnit = british ? "ft\u00b3/min" : "m\u00b3/min";
    d.m_strVelUnit = british ? "ft/s" : "m/s";
}

// The order fixes the memo slots: the converters count k from 0 to 6 along this list, and slots 7
// to 9 go to the conductivities and the air flow. Both directions share the list, so a length
// meets its own slot again on the way back.
std::vector<float*> lengths(EditData& d) {
    return {&d.m_fInnerDiameter, &d.m_fOuterDiameter, &d.m_fTubePitch, &d.m_fRowPitch,
            &d.m_fFinThickness,  &d.m_fFinPitch,      &d.m_fTubeLength};
}

}  // namespace

int EditData::TubesInRow(int row) const {
    switch (row) {
    case 1: return m_nTubesRow1;
    case 2: return m_nTubesRow2;
    case 3: return m_nTubesRow3;
    case 4: return m_nTubesRow4;
    case 5: return m_nTubesRow5;
    default: return 0;
    }
}

int EditData::TotalTubes() const { return m_nTubesRow1 + m_nTubesRow2 + m_nTubesRow3 + m_nTubesRow4 + m_nTubesRow5; }

void EditData::ConvertToBritish() {
    // Without this guard a second call would divide again: 254 mm would become 10 in and then
    // about 0.39.
    if (m_nUnitsHeld == 0) return;
    m_nUnitsHeld = 0;
    std::size_t k = 0;
    for (float* v : lengths(*this)) *v = m_unitMemo.Convert(k++, *v, *v / kInch);
    m_fTubeConductivity = m_unitMemo.Convert(7, m_fTubeConductivity, m_fTubeConductivity * kConductivity);
    m_fFinConductivity = m_unitMemo.Convert(8, m_fFinConductivity, m_fFinConductivity * kConductivity);
    m_fAirFlow = m_unitMemo.Convert(9, m_fAirFlow, m_fAirFlow * kFlow);
    setTexts(*this, true);
}

void EditData::ConvertToSi() {
    if (m_nUnitsHeld == 1) return;
    m_nUnitsHeld = 1;
    std::size_t k = 0;
    for (float* v : lengths(*this)) *v = m_unitMemo.Convert(k++, *v, *v * kInch);
    m_fTubeConductivity = m_unitMemo.Convert(7, m_fTubeConductivity, m_fTubeConductivity / kConductivity);
    m_fFinConductivity = m_unitMemo.Convert(8, m_fFinConductivity, m_fFinConductivity / kConductivity);
    m_fAirFlow = m_unitMemo.Convert(9, m_fAirFlow, m_fAirFlow / kFlow);
    setTexts(*this, false);
}

void EditData::ApplyUnitChoice() {
    if (m_bSiUnits != m_nUnitsHeld) {
        if (m_bSiUnits == 1)
            ConvertToSi();
        else
            ConvertToBritish();
        m_nUnitsHeld = m_bSiUnits;
    }
    m_bBritishUnits = !m_bSiUnits;
}

void EditData::ToggleUnits() {
    int was = m_bSiUnits;
    m_bSiUnits = !was;
    m_bBritishUnits = was;
    ApplyUnitChoice();
}

std::string EditData::RangeCheck() const {
    auto intRange = [](int v, int lo, int hi) {
        return v < lo || v > hi
                   ? "Please enter an integer between " + std::to_string(lo) + " and " + std::to_string(hi) + "."
                   : std::string();
    };
    // Row 1 needs at least one tube, while rows 2 to 5 may be empty.
    for (auto [v, lo] :
         {std::pair{m_nTubesRow1, 1}, {m_nTubesRow2, 0}, {m_nTubesRow3, 0}, {m_nTubesRow4, 0}, {m_nTubesRow5, 0}})
        if (auto m = intRange(v, lo, 50); !m.empty()) return m;
    // The negated range test also rejects NaN, for which both comparisons are false.
    for (float v : {m_fOuterDiameter, m_fTubePitch, m_fTubeLength})
        if (!(v >= 0.000001f && v <= 1000000.0f)) return "Please enter a number between 1e-006 and 1e+006.";
    return {};
}

// Collects every failure instead of stopping at the first. The diameter and pitch comparisons are
// strict, so equal values fail too.
std::vector<std::string> EditData::CheckData() const {
    std::vector<std::string> out;
    if (TotalTubes() > 130) out.emplace_back("Total number of tubes exceeds 130.\nPlease correct data for the section");
    if (m_nSlabs < 1)
        out.emplace_back(
            "The number of slabs must be an integer greater than or equal to 1.\nPlease correct data for this section.");
    if (!(m_fOuterDiameter > m_fInnerDiameter))
        out.emplace_back(
            "The inner diameter must be smaller than the outer diameter.\nPlease correct data for this section.");
    if (!(m_fOuterDiameter < m_fRowPitch))
        out.emplace_back(
            "The outer diameter must be smaller than the depth row pitch.\nPlease correct data for this section.");
    return out;
}

float MaterialPreset(Material m, int unitsHeld) {
    float si = m == kAluminum ? 0.237f : m == kCopper ? 0.386f : 0.0f;
    return unitsHeld == 1 ? si : si * kConductivity;
}

// The window suits SI values such as 0.237. In British units the presets are about 137 and 223,
// where neighbouring floats lie some 0.000015 apart, so only the identical float matches;
// MaterialPreset therefore has to multiply by the same constant as ConvertToBritish.
Material MaterialFor(float conductivity, int unitsHeld) {
    double k = conductivity;
    for (Material m : {kAluminum, kCopper}) {
        double p = MaterialPreset(m, unitsHeld);
        if (k > p - 0.000002 && k < p + 0.000002) return m;
    }
    return kCustom;
}

}  // namespace korvex
