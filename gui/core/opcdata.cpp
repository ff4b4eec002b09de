/*
 * Keeps operating conditions in step with their units, captions and dialog edits. A table row
 * picked by the mode says what the refrigerant inputs hold, and that kind selects both conversion
 * and unit text. ApplyUnitChoice compares the chosen system with the held one and converts values
 * and their saved copies together. A dialog goes through BeginModal, then Accept, which renews the
 * saved copies, or Cancel, which puts them back. The dual conditions work on the half named by
 * GUI.g_bDualCondenserPass, so that flag must be set before labels or conversions.
 */
#include "opcdata.h"

#include "guistate.h"
#include "textfile.h"

namespace korvex {

namespace {

using VC = ValueClass;

// Stands in for modes without a row of their own (0, 9, 10 and 13) and, through ModeTableRow, for
// numbers outside the table.
constexpr ModeRow kZero{"Superheat", VC::TempDifference, "Superheat", VC::TempDifference, nullptr, nullptr, VC::None};

// The index is the mode number, so the kZero rows must stay to keep later modes in place. Caption
// 3 has no class beside it because the third input is a mass flow in each row that names it.
constexpr ModeRow kModes[14] = {
    kZero,
    {"Outlet pressure", VC::Pressure, "Superheat", VC::TempDifference, "Mass flow rate (estimate)", "Inlet quality",
     VC::Fraction},
    {"Outlet pressure", VC::Pressure, "Outlet quality", VC::Fraction, "Mass flow rate (estimate)", "Inlet quality",
     VC::Fraction},
    {"Outlet sat. temp.", VC::Temperature, "Superheat", VC::TempDifference, "Mass flow rate (estimate)",
     "Inlet quality", VC::Fraction},
    {"Outlet sat. temp.", VC::Temperature, "Outlet quality", VC::Fraction, "Mass flow rate (estimate)", "Inlet quality",
     VC::Fraction},
    {"Inlet pressure", VC::Pressure, "Inlet quality", VC::Fraction, "Mass flow rate", nullptr, VC::None},
    {"Inlet sat. temp.", VC::Temperature, "Inlet quality", VC::Fraction, "Mass flow rate", nullptr, VC::None},
    {"Cond. bubble p-t", VC::Temperature, "Evap. sat. temp.", VC::Temperature, "Mass flow rate (estimate)",
     "Cond. subcool. & evap. superheat", VC::TempDifference},
    {"Outlet sat. temp.", VC::Temperature, "Min. superheat", VC::TempDifference, "Mass flow rate (estimate)",
     "Inlet quality", VC::Fraction},
    kZero,
    kZero,
    {"Inlet pressure", VC::Pressure, "Inlet temperature", VC::Temperature, "Mass flow rate", "Subcooling",
     VC::TempDifference},
    {"Inlet sat. temp.", VC::Temperature, "Superheat", VC::TempDifference, "Mass flow rate", "Subcooling",
     VC::TempDifference},
    kZero,
};

// Returns the text now stored in c, so setUnitTexts has to run before labels are made from it. A
// temperature and a temperature difference share one text.
const std::string& unitOf(const OpcConditions& c, ValueClass k) {
    switch (k) {
    case VC::Pressure: return c.m_strPressureUnit;
    case VC::Temperature:
    case VC::TempDifference: return c.m_strTempUnit;
    case VC::MassFlow: return c.m_strMassFlowUnit;
    case VC::VolumeFlow: return c.m_strVolFlowUnit;
    default: return c.m_strFractionUnit;
    }
}

void setUnitTexts(OpcConditions& c, bool british) {
    c.m_strPressureUnit = UnitText(VC::Pressure, british);
    c.m_strMassFlowUnit = UnitText(VC::MassFlow, british);
    c.m_strTempUnit = UnitText(VC::Temperature, british);
    c.m_strVolFlowUnit = UnitText(VC::VolumeFlow, british);
    c.m_strFractionUnit = UnitText(VC::Fraction, british);
}

// A value and its saved copy converted by f as kind k, in memo slots slot and slot + 1.
template <class F, class Memo> void convertPair(F& f, Memo& memo, std::size_t slot, float& v, float& saved, VC k) {
    // The memo gets the old and the converted value under a fixed slot, which lets a switch back
    // return the number as typed and not a rounded one.
    v = memo.Convert(slot, v, f(k, v));
    saved = memo.Convert(slot + 1, saved, f(k, saved));
}

// Every value with its saved copy, converted by f.
template <class F> void convertAll(OpcConditions& c, const ModeRow& row, F f) {
    // A value must have the same slot in both directions. Mass flow takes 0 and 1, air temperature
    // 2 and 3, air pressure 4 and 5, air flow 6 alone as it has no saved copy, then the first two
    // refrigerant inputs 7 to 10 and the fourth 11 and 12. A new value in the middle moves all
    // later slots.
    std::size_t slot = 0;
    auto both = [&](float& v, float& saved, VC k) {
        convertPair(f, c.m_unitMemo, slot, v, saved, k);
        slot += 2;
    };
    both(c.m_fRef3, c.m_fSavedRef3, VC::MassFlow);
    both(c.m_fAirInletTemp, c.m_fSavedAirTemp, VC::Temperature);
    both(c.m_fAirInletPressure, c.m_fSavedAirPressure, VC::Pressure);
    c.m_fAirFlow = c.m_unitMemo.Convert(slot++, c.m_fAirFlow, f(VC::VolumeFlow, c.m_fAirFlow));
    both(c.m_fRef1, c.m_fSavedRef1, row.class1);
    both(c.m_fRef2, c.m_fSavedRef2, row.class2);
    // The other classes this input has in the table, Fraction and None, do not depend on the unit
    // system.
    if (row.class4 == VC::TempDifference) both(c.m_fRef4, c.m_fSavedRef4, VC::TempDifference);
}

}  // namespace

const ModeRow& ModeTableRow(int mode) { return mode >= 0 && mode <= 13 ? kModes[mode] : kModes[0]; }

// Mode 7 also takes a condenser temperature but does not count here; it has its own data in
// EditOpc7.
bool IsCondenserMode(int mode) { return mode == 11 || mode == 12; }

const char* ModeMenuText(int mode) {
    switch (mode) {
    case 1: return "Outlet pressure and superheat";
    case 2: return "Outlet pressure and quality";
    case 3: return "Outlet sat. temp. and superheat";
    case 4: return "Outlet sat. temp. and quality";
    case 5: return "Inlet pressure and quality";
    case 6: return "Inlet sat. temp. and quality";
    case 7: return "Cond. bubble pt. and evap. sat. temp.";
    case 8: return "Outlet sat. temp. and min. superheat";
    case 11: return "Inlet pressure and temperature";
    case 12: return "Inlet sat. temp. and superheat";
    default: return "";
    }
}

// A temperature has the offset of 32, a difference has not: 20 C becomes 68 F, but 5 C of
// superheat becomes 9 F. Fractions pass unchanged. The factors must stay the same as in ToSi, or a
// value would drift when switched there and back.
float ToBritish(ValueClass c, float v) {
    switch (c) {
    case VC::Pressure: return v * 0.145038f;
    case VC::Temperature: return v * 1.8f + 32.0f;
    case VC::TempDifference: return v * 1.8f;
    case VC::MassFlow: return v * 2.204622f;
    case VC::VolumeFlow: return v * 35.316f;
    default: return v;
    }
}

// The reverse of ToBritish: 68 F gives (68 - 32) * 5 / 9 = 20 C, and a difference of 9 F gives 5
// C.
float ToSi(ValueClass c, float v) {
    switch (c) {
    case VC::Pressure: return v / 0.145038f;
    case VC::Temperature: return (v - 32.0f) * 5.0f / 9.0f;
    case VC::TempDifference: return v * 5.0f / 9.0f;
    case VC::MassFlow: return v / 2.204622f;
    case VC::VolumeFlow: return v / 35.316f;
    default: return v;
    }
}

const char* UnitText(ValueClass c, bool british) {
    switch (c) {
    case VC::Pressure: return british ? " (psia)" : " (kPa)";
    case VC::Temperature:
    case VC::TempDifference: return british ? " (F)" : " (C)";
    case VC::MassFlow: return british ? " (lb/h)" : " (kg/h)";
    case VC::VolumeFlow: return british ? " (ft\u00b3/min)" : " (m\u00b3/min)";
    default: return " (fraction)";
    }
}

// Copies the unit texts as they are now, so it has to be called again after each change of mode or
// units. A row without a fourth caption clears that field, while one without a third leaves the
// old caption standing.
void OpcConditions::SetLabels(int mode, int iterateSubcooling) {
    const ModeRow& row = ModeTableRow(mode);
    m_strRefCaption1 = row.caption1;
    m_strRefUnit1 = unitOf(*this, row.class1);
    m_strRefCaption2 = row.caption2;
    m_strRefUnit2 = unitOf(*this, row.class2);
    if (row.caption4) {
        m_strRefCaption4 = row.caption4;
        m_strRefUnit4 = unitOf(*this, row.class4);
    } else {
        m_strRefCaption4.clear();
        m_strRefUnit4.clear();
    }
    if (row.caption3) {
        m_strRefCaption3 = row.caption3;
        // Where the flow is only an estimate, the given-flow choice is the opposite of iterating
        // on subcooling.
        if (std::string(row.caption3) == "Mass flow rate (estimate)") m_bMassFlowGiven = !iterateSubcooling;
    }
    // The table holds "Mass flow rate" for condenser modes; iterating on subcooling makes the same
    // input an estimate, so the caption from the row is replaced.
    if (IsCondenserMode(mode)) {
        if (iterateSubcooling) {
            m_strRefCaption3 = "Mass flow rate (estimate)";
            m_bMassFlowGiven = !iterateSubcooling;
        } else {
            m_strRefCaption3 = "Mass flow rate";
        }
    }
}

void OpcConditions::ConvertToBritish(int mode, int iterateSubcooling) {
    // Held units are 0 for British and 1 for SI. Without this return a second call would convert
    // again and turn 20 C into 68 and then 154.4.
    if (m_nUnitsHeld == 0) return;
    m_nUnitsHeld = 0;
    // The mode decides how the refrigerant inputs are converted, so it must be the one their
    // values were entered under. The unit texts follow, and the labels come last because they copy
    // those texts.
    convertAll(*this, ModeTableRow(mode), ToBritish);
    setUnitTexts(*this, true);
    SetLabels(mode, iterateSubcooling);
}

void OpcConditions::ConvertToSi(int mode, int iterateSubcooling) {
    if (m_nUnitsHeld == 1) return;
    m_nUnitsHeld = 1;
    convertAll(*this, ModeTableRow(mode), ToSi);
    setUnitTexts(*this, false);
    SetLabels(mode, iterateSubcooling);
}

// m_bSiUnits is the wish and m_nUnitsHeld the state of the numbers; when they agree, nothing is
// converted. Set the wish first, then call this.
void OpcConditions::ApplyUnitChoice(int mode, int iterateSubcooling) {
    if (m_bSiUnits == m_nUnitsHeld) return;
    if (m_bSiUnits == 1)
        ConvertToSi(mode, iterateSubcooling);
    else
        ConvertToBritish(mode, iterateSubcooling);
    m_nUnitsHeld = m_bSiUnits;
    m_bBritishUnits = !m_bSiUnits;
}

// The copies are in the units held now and are converted along with the values. If 20 C is saved
// and the user switches to British, Cancel brings back 68 and not 20.
void OpcConditions::SaveCopies() {
    m_fSavedRef1 = m_fRef1;
    m_fSavedRef2 = m_fRef2;
    m_fSavedRef3 = m_fRef3;
    m_fSavedRef4 = m_fRef4;
    m_fSavedAirTemp = m_fAirInletTemp;
    m_fSavedAirPressure = m_fAirInletPressure;
    m_fSavedAirRh = m_fAirInletRh;
}

// Leaves the air values alone, so BeginModal can undo refrigerant inputs without losing the air
// state.
void OpcConditions::RestoreRefFromCopies() {
    m_fRef1 = m_fSavedRef1;
    m_fRef2 = m_fSavedRef2;
    m_fRef3 = m_fSavedRef3;
    m_fRef4 = m_fSavedRef4;
}

void OpcConditions::RestoreAllFromCopies() {
    RestoreRefFromCopies();
    m_fAirInletTemp = m_fSavedAirTemp;
    m_fAirInletPressure = m_fSavedAirPressure;
    m_fAirInletRh = m_fSavedAirRh;
}

// Changes captions and units but no numbers; BeginModal deals with inputs whose meaning has
// changed.
void EditOpc::SetMode(int mode) {
    m_nMode = mode;
    SetLabels();
}

void EditOpc::ToggleUnits() {
    int was = m_bSiUnits;
    m_bSiUnits = !was;
    m_bBritishUnits = was;
    ApplyUnitChoice();
}

// This and OnMassFlowGiven keep the two flags opposite. The caption changes only in condenser
// modes, since in the others the row fixes it.
void EditOpc::OnIterateSubcooling() {
    m_bIterateSubcooling = 1;
    m_bMassFlowGiven = 0;
    if (IsCondenserMode(m_nMode)) m_strRefCaption3 = "Mass flow rate (estimate)";
}

void EditOpc::OnMassFlowGiven() {
    m_bIterateSubcooling = 0;
    m_bMassFlowGiven = 1;
    if (IsCondenserMode(m_nMode)) m_strRefCaption3 = "Mass flow rate";
}

// m_nPrevMode is the mode last accepted. With the same mode the values stay as they are; otherwise
// the refrigerant inputs go back to their saved copies before those with a new meaning are set to
// 0.
void EditOpc::BeginModal() {
    m_bChanged = 0;
    if (m_nMode == m_nPrevMode) return;
    RestoreRefFromCopies();
    // The values stay by row; a row that now holds another quantity starts at its default (0)
    // instead of showing a temperature under a pressure's caption.
    const ModeRow &was = ModeTableRow(m_nPrevMode), &now = ModeTableRow(m_nMode);
    // Compares the words and not the pointers; a missing caption on either side counts as
    // different.
    auto other = [](const char* a, const char* b) { return !a || !b || std::string(a) != b; };
    // From mode 1 to mode 3 the first input changes from outlet pressure to outlet saturation
    // temperature and becomes 0, while superheat and inlet quality keep their values.
    if (other(was.caption1, now.caption1)) m_fRef1 = 0;
    if (other(was.caption2, now.caption2)) m_fRef2 = 0;
    // If the new mode has no fourth input, the number is left as it is.
    if (now.caption4 && other(was.caption4, now.caption4)) m_fRef4 = 0;
}

// Returns the number of the first input out of range with a message, or -1 and empty text when
// none is. 0 is the air humidity; 1, 2 and 4 are the refrigerant inputs.
std::pair<int, std::string> EditOpc::FractionCheck() const {
    auto outside = [](const char* caption, float v, bool belowOne) {
        // An inlet quality of 1 is refused, an outlet quality or humidity of 1 is accepted. A NaN
        // fails both comparisons and is reported as outside.
        const bool in = v >= 0 && (belowOne ? v < 1 : v <= 1);
        if (in) return std::string();
        return std::string(caption) + " " + strprintf("%g", static_cast<double>(v)) + " is outside 0 to " +
               (belowOne ? "below 1" : "1") + ", the range the simulator takes.";
    };
    if (auto m = outside("Air inlet relative humidity", m_fAirInletRh, false); !m.empty()) return {0, m};
    const ModeRow& row = ModeTableRow(m_nMode);
    const std::pair<const char*, float> rows[3] = {
        {row.caption1, m_fRef1}, {row.caption2, m_fRef2}, {row.caption4, m_fRef4}};
    // There is no 3, because the third input is a mass flow and not a fraction.
    const int ids[3] = {1, 2, 4};
    for (int k = 0; k < 3; ++k) {
        const char* caption = rows[k].first;
        if (!caption) continue;
        const std::string c = caption;
        // The caption decides whether an input is a quality, so these words must match the table
        // exactly.
        if (c != "Inlet quality" && c != "Outlet quality") continue;
        if (auto m = outside(caption, rows[k].second, c == "Inlet quality"); !m.empty()) return {ids[k], m};
    }
    return {-1, {}};
}

void EditOpc::Cancel() {
    RestoreAllFromCopies();
    m_nMode = m_nPrevMode;
}

// Making the mode the previous one tells the next BeginModal that the values belong to it.
void EditOpc::Accept() {
    m_nPrevMode = m_nMode;
    SaveCopies();
}

// Modes 0 to 9 count as evaporator, mode 7 included; any other number gives the condenser title.
std::string EditOpc::WindowCaption() const {
    bool evaporator = m_nMode >= 0 && m_nMode <= 9;
    std::string c = evaporator ? "Evaporator Operating Conditions" : "Condenser Operating Conditions";
    return m_bOptSelecting ? "Orvik " + c : c;
}

namespace {

// The mode-7 values with their saved copies converted by f, and the unit texts of the system
// converted to.
template <class F> void convertOpc7(EditOpc7& o, F f, bool british) {
    // Seven pairs take slots 0 to 13 in this fixed order, which must be the same in both
    // directions. Relative humidity is left out, as it has no unit to convert. f and british must
    // name the same system, or numbers and unit texts would disagree.
    std::size_t slot = 0;
    auto both = [&](float& v, float& s, VC k) {
        convertPair(f, o.m_unitMemo, slot, v, s, k);
        slot += 2;
    };
    both(o.m_fAirInletTemp, o.m_fSavedAirTemp, VC::Temperature);
    both(o.m_fAirInletPressure, o.m_fSavedAirPressure, VC::Pressure);
    both(o.m_fCondBubbleTemp, o.m_fSavedCondBubbleTemp, VC::Temperature);
    both(o.m_fCondSubcooling, o.m_fSavedCondSubcooling, VC::TempDifference);
    both(o.m_fEvapSatTemp, o.m_fSavedEvapSatTemp, VC::Temperature);
    both(o.m_fEvapSuperheat, o.m_fSavedEvapSuperheat, VC::TempDifference);
    both(o.m_fMassFlowEstimate, o.m_fSavedMassFlowEstimate, VC::MassFlow);
    o.m_strPressureUnit = UnitText(VC::Pressure, british);
    o.m_strTempUnit = o.m_strBubbleUnit = o.m_strSubcoolUnit = o.m_strSatUnit = o.m_strSuperheatUnit = UnitText(
        VC::Temperature, british);
    o.m_strMassFlowUnit = o.m_strMassUnit = UnitText(VC::MassFlow, british);
    o.m_strVolFlowUnit = UnitText(VC::VolumeFlow, british);
}

}  // namespace

void EditOpc7::ConvertToBritish() {
    // As in OpcConditions, a value already held in British units must not be converted again.
    if (m_nUnitsHeld == 0) return;
    m_nUnitsHeld = 0;
    convertOpc7(*this, ToBritish, true);
}

void EditOpc7::ConvertToSi() {
    if (m_nUnitsHeld == 1) return;
    m_nUnitsHeld = 1;
    convertOpc7(*this, ToSi, false);
}

void EditOpc7::ApplyUnitChoice() {
    if (m_bSiUnits == m_nUnitsHeld) return;
    if (m_bSiUnits == 1)
        ConvertToSi();
    else
        ConvertToBritish();
    m_nUnitsHeld = m_bSiUnits;
    m_bBritishUnits = !m_bSiUnits;
}

void EditOpc7::ToggleUnits() {
    int was = m_bSiUnits;
    m_bSiUnits = !was;
    m_bBritishUnits = was;
    ApplyUnitChoice();
}

// Has to list the same eight values as Cancel; one missing here would be restored to an older
// number.
void EditOpc7::SaveCopies() {
    m_fSavedAirTemp = m_fAirInletTemp;
    m_fSavedAirPressure = m_fAirInletPressure;
    m_fSavedAirRh = m_fAirInletRh;
    m_fSavedCondBubbleTemp = m_fCondBubbleTemp;
    m_fSavedCondSubcooling = m_fCondSubcooling;
    m_fSavedEvapSatTemp = m_fEvapSatTemp;
    m_fSavedEvapSuperheat = m_fEvapSuperheat;
    m_fSavedMassFlowEstimate = m_fMassFlowEstimate;
}

// After a mode change the five refrigerant values start at 0 and the air values stay. The saved
// copies are not touched, so Cancel still brings the old numbers back.
void EditOpc7::BeginModal() {
    m_bChanged = 0;
    if (m_nMode != m_nPrevMode)
        m_fCondBubbleTemp = m_fCondSubcooling = m_fEvapSatTemp = m_fEvapSuperheat = m_fMassFlowEstimate = 0;
}

void EditOpc7::Cancel() {
    m_fAirInletTemp = m_fSavedAirTemp;
    m_fAirInletPressure = m_fSavedAirPressure;
    m_fAirInletRh = m_fSavedAirRh;
    m_fCondBubbleTemp = m_fSavedCondBubbleTemp;
    m_fCondSubcooling = m_fSavedCondSubcooling;
    m_fEvapSatTemp = m_fSavedEvapSatTemp;
    m_fEvapSuperheat = m_fSavedEvapSuperheat;
    m_fMassFlowEstimate = m_fSavedMassFlowEstimate;
    m_nMode = m_nPrevMode;
}

void EditOpc7::Accept() {
    m_nPrevMode = m_nMode;
    SaveCopies();
}

// Returns a reference into this object, so changes go straight to the chosen half: any nonzero
// flag means the condenser.
OpcConditions& EditOpcDual::Half() { return GUI.g_bDualCondenserPass ? m_cond : m_evap; }

void EditOpcDual::SetMode(int mode) {
    m_nMode = mode;
    SetLabels();
}

void EditOpcDual::SetLabels() {
    // The iterate choice belongs to the condenser half; the evaporator half's radios are hidden.
    Half().SetLabels(m_nMode, GUI.g_bDualCondenserPass ? m_bIterateSubcooling : 0);
}

// Converts one half only. Each half records its own held units, so the other must be converted in
// a pass of its own with the flag changed.
void EditOpcDual::ConvertToBritish() {
    Half().ConvertToBritish(m_nMode, GUI.g_bDualCondenserPass ? m_bIterateSubcooling : 0);
}

void EditOpcDual::ConvertToSi() { Half().ConvertToSi(m_nMode, GUI.g_bDualCondenserPass ? m_bIterateSubcooling : 0); }

void EditOpcDual::ApplyUnitChoice() {
    Half().ApplyUnitChoice(m_nMode, GUI.g_bDualCondenserPass ? m_bIterateSubcooling : 0);
}

// Restores the refrigerant inputs of both halves whatever the pass flag says, and sets none of
// them to 0.
void EditOpcDual::BeginModal() {
    m_bChanged = 0;
    if (m_nMode != m_nPrevMode) {
        m_evap.RestoreRefFromCopies();
        m_cond.RestoreRefFromCopies();
    }
}

void EditOpcDual::Cancel() {
    m_evap.RestoreAllFromCopies();
    m_cond.RestoreAllFromCopies();
    m_nMode = m_nPrevMode;
}

// Saves both halves, as both share one mode and Cancel restores them together.
void EditOpcDual::Accept() {
    m_nPrevMode = m_nMode;
    m_evap.SaveCopies();
    m_cond.SaveCopies();
}

}  // namespace korvex
