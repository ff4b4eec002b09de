// The operating-conditions file: the mode, then 32-character captions with values, in SI.
#include <recio.h>

#include "coildoc.h"
#include "guistate.h"
#include "textfile.h"

namespace korvex {

namespace {

// A caption fills columns 0 to 31, comma included, so its value starts at index 32. The reader
// takes values by this column and never looks at the caption's words.
constexpr std::size_t kValueColumn = 32;

// These captions must keep their padding: 25 characters of text, 6 blanks and the comma make 32
// here. A longer or shorter caption would shift the value away from the column readOpc scans.
const char* const kAirTemp = "Air inlet temperature (C)      ,";
const char* const kAirPressure = "Air inlet pressure (kPa)       ,";
const char* const kAirRh = "Air inlet relative humidity (-),";
const char* const kInletQuality = "Refrig. inlet quality (-)      ,";
const char* const kMassFlow = "Refrig. mass flow rate (kg/h)  ,";
const char* const kIterate = "1/0 = Y/N; iterate subcooling  ,";
const char* const kTarget = "Target subcooling (C)          ,";

// Captions of lines 5 and 6 by mode; nullptr writes the bare value.
std::pair<const char*, const char*> specCaptions(int mode) {
    // The fields m_fRef1 and m_fRef2 hold different quantities in each mode. In mode 2 they are a
    // pressure and a quality, in mode 12 a temperature and a superheat.
    switch (mode) {
    case 1: return {"Refrig. outlet pressure (kPa)  ,", "Refrig. superheat (C)          ,"};
    case 2: return {"Refrig. outlet pressure (kPa)  ,", "Refrig. outlet quality (-)     ,"};
    case 3: return {"Refrig. outlet sat. temp. (C)  ,", "Refrig. superheat (C)          ,"};
    case 4: return {"Refrig. outlet sat. temp. (C)  ,", "Refrig. outlet quality (-)     ,"};
    case 5: return {"Refrig. inlet pressure (kPa)   ,", "Refrig. inlet quality (-)      ,"};
    case 6: return {"Refrig. inlet sat. temp. (C)   ,", "Refrig. inlet quality (-)      ,"};
    case 8: return {"Refrig. outlet sat. temp. (C)  ,", "Refrig. min. superheat (C)     ,"};
    case 11: return {"Refrig. inlet pressure (kPa)   ,", "Refrig. inlet temperature (C)  ,"};
    case 12: return {"Refrig. inlet sat. temp. (C)   ,", "Refrig. superheat (C)          ,"};
    default: return {nullptr, nullptr};
    }
}

// The writer and readOpc both ask this whether the extra line stands before the mass flow, so the
// line order agrees on both sides. The condenser modes 11 and 12 are not among these, which leaves
// m_fRef4 free for their target subcooling.
bool hasInletQuality(int mode) { return (mode >= 1 && mode <= 4) || mode == 8; }

// Six decimals are written, so 7.5 becomes "7.500000". A null caption leaves the number at the
// start of the line.
std::string value(const char* caption, float v) {
    return std::string(caption ? caption : "") + strprintf("%f", static_cast<double>(v)) + "\r\n";
}

// Both lines are written either way. With the flag at 0 the target line is the bare 32-character
// caption, which the reader's length test passes over.
std::string subcoolingLines(int iterate, float target) {
    if (iterate) return std::string(kIterate) + "1\r\n" + value(kTarget, target);
    return std::string(kIterate) + "0\r\n" + kTarget + "\r\n";
}

// Lines 2 to 6 and the inlet quality of one block of conditions.
std::string head(int mode, const OpcConditions& c) {
    // The values must already be in SI, as the captions name SI units. The mass flow is left to
    // the caller because the layouts differ from that line on.
    auto [cap5, cap6] = specCaptions(mode);
    std::string out = strprintf("%i", mode) + "\r\n";
    out += value(kAirTemp, c.m_fAirInletTemp);
    out += value(kAirPressure, c.m_fAirInletPressure);
    out += value(kAirRh, c.m_fAirInletRh);
    out += value(cap5, c.m_fRef1);
    out += value(cap6, c.m_fRef2);
    if (hasInletQuality(mode)) out += value(kInletQuality, c.m_fRef4);
    return out;
}

// The last two write one half of the dual conditions each. kOptimiser puts the evaporator's
// conditions and both halves' mass flows into one file.
enum Layout { kNormal, kOptimiser, kEvapHalf, kCondHalf };

// The file's text from copies of the conditions: converting a copy to SI leaves the values the
// dialogs hold as they are.
std::string opc7Text(EditOpc7 o) {
    // Mode 7 has its own set of values. The order of the lines below must match the reads in the
    // mode 7 branch of readOpc.
    o.ConvertToSi();
    std::string out = "7\r\n";
    out += value(kAirTemp, o.m_fAirInletTemp);
    out += value(kAirPressure, o.m_fAirInletPressure);
    out += value(kAirRh, o.m_fAirInletRh);
    out += value("Condenser bubble-point (C)     ,", o.m_fCondBubbleTemp);
    out += value("Condenser subcooling (C)       ,", o.m_fCondSubcooling);
    out += value("Evaporator sat. temp. (C)      ,", o.m_fEvapSatTemp);
    out += value("Evaporator superheat (C)       ,", o.m_fEvapSuperheat);
    out += value(kMassFlow, o.m_fMassFlowEstimate);
    return out;
}

// Both conditions come by value, so the conversions and the mode set below stay in the copies.
// Only the pass flag is shared with the rest of the program.
std::string layoutText(EditOpc opc, EditOpcDual o, int layout) {
    const int mode = opc.m_nMode;
    if (layout == kNormal) {
        opc.ConvertToSi();
        std::string out = head(mode, opc) + value(kMassFlow, opc.m_fRef3);
        if (IsCondenserMode(mode)) out += subcoolingLines(opc.m_bIterateSubcooling, opc.m_fRef4);
        return out;
    }
    // The dual conditions may still hold an earlier mode; the copy takes the document's before its
    // halves are converted.
    o.m_nMode = mode;
    // The halves convert by the pass that names them; the pass is the program's, so it is put back.
    const int pass = GUI.g_bDualCondenserPass;
    for (int half : {0, 1}) {
        GUI.g_bDualCondenserPass = half;
        o.ConvertToSi();
    }
    GUI.g_bDualCondenserPass = pass;
    if (layout == kOptimiser)
        return head(mode, o.m_evap) + value(kMassFlow, o.m_evap.m_fRef3) + value(kMassFlow, o.m_cond.m_fRef3) +
               subcoolingLines(o.m_bIterateSubcooling, o.m_cond.m_fRef4);
    // The condenser half ends with the subcooling lines in whatever mode it is written, while the
    // normal layout adds them only for modes 11 and 12.
    const OpcConditions& c = layout == kCondHalf ? o.m_cond : o.m_evap;
    std::string out = head(mode, c) + value(kMassFlow, c.m_fRef3);
    if (layout == kCondHalf) out += subcoolingLines(o.m_bIterateSubcooling, c.m_fRef4);
    return out;
}

}  // namespace

// Gives the text WriteOpcFile would write, without touching a file or the previous mode.
std::string CCoilDoc::opcText() const {
    if (m_dlgOpc.m_nMode == 7) return opc7Text(m_dlgOpc7);
    return layoutText(m_dlgOpc, m_dlgOpcDual, GUI.g_nDualMode == 1 ? kOptimiser : kNormal);
}

// Mode 7 is recorded as the previous mode before the write, so it stands even when the write
// fails.
bool CCoilDoc::WriteOpcFile7(std::string_view path) {
    m_dlgOpc.m_nPrevMode = 7;
    if (!writeBytes(ResolveIn("HX", path), opc7Text(m_dlgOpc7))) {
        messages().show("Could Not Open .opc File");
        return false;
    }
    return true;
}

// The file path comes already resolved. The normal layout updates the previous mode of the single
// conditions; the other layouts bring the dual conditions to the document's mode as well.
bool CCoilDoc::writeOpcLayout(const fs::path& file, int layout) {
    const int mode = m_dlgOpc.m_nMode;
    if (layout == kNormal) {
        m_dlgOpc.m_nPrevMode = mode;
    } else {
        m_dlgOpcDual.m_nMode = mode;
        m_dlgOpcDual.m_nPrevMode = mode;
    }
    if (!writeBytes(file, layoutText(m_dlgOpc, m_dlgOpcDual, layout))) {
        messages().show("Could Not Write to .opc File");
        return false;
    }
    return true;
}

bool CCoilDoc::WriteOpcFile(std::string_view path) {
    if (m_dlgOpc.m_nMode == 7) return WriteOpcFile7(path);
    return writeOpcLayout(ResolveIn("HX", path), GUI.g_nDualMode == 1 ? kOptimiser : kNormal);
}

// Writes one half per call, the one g_bDualCondenserPass names at that moment. In mode 7 there are
// no halves, and the dual previous mode is set here because WriteOpcFile7 sets only the single
// one.
bool CCoilDoc::WriteDualOpcFile(std::string_view path) {
    if (m_dlgOpc.m_nMode == 7) {
        m_dlgOpcDual.m_nPrevMode = 7;
        return WriteOpcFile7(path);
    }
    return writeOpcLayout(ResolveIn("HX", path), GUI.g_bDualCondenserPass ? kCondHalf : kEvapHalf);
}

bool CCoilDoc::ReadOpcFile(std::string_view path) { return readOpc(Resolve(path)); }

bool CCoilDoc::ReadOpcFileHx(std::string_view path) { return readOpc(ResolveIn("HX", path)); }

// One file fills the single conditions and both dual halves, together with their saved copies, so
// that a later Cancel goes back to the file's values. A line that is missing or has no number
// leaves its targets as they were.
bool CCoilDoc::readOpc(const fs::path& file) {
    // A missing file reads as an empty one; it is not created.
    std::vector<std::string> lines = readLines(file).value_or(std::vector<std::string>{});
    // The values stand in a column: a tab in a caption counts as the blanks an editor shows.
    for (std::string& l : lines) l = recio::expandTabs(l);
    std::size_t next = 0;
    auto line = [&]() -> const std::string* { return next < lines.size() ? &lines[next++] : nullptr; };
    // The line is used up even when it gives no value, which keeps the following reads on their
    // own lines. A line of 32 characters or fewer is a caption alone.
    auto readF = [&](std::initializer_list<float*> targets) {
        const std::string* l = line();
        if (!l || l->size() < kValueColumn + 1) return;
        if (auto v = scanFloat(*l, kValueColumn))
            for (float* t : targets) *t = *v;
    };
    auto readD = [&](std::initializer_list<int*> targets) {
        const std::string* l = line();
        if (!l || l->size() < kValueColumn + 1) return;
        if (auto v = scanInt(*l, kValueColumn))
            for (int* t : targets) *t = *v;
    };

    // The mode stands at the start of its line, without a caption. It is checked before anything
    // is stored, so an empty or unreadable file leaves the conditions unchanged.
    const std::string* first = line();
    std::optional<int> mode = first ? scanInt(*first) : std::nullopt;
    if (!mode) {
        messages().show("Warning: Operating conditions have an invalid data format.\nThe data will be ignored.");
        return false;
    }
    EditOpc& o = m_dlgOpc;
    EditOpcDual& dual = m_dlgOpcDual;
    OpcConditions& ev = dual.m_evap;
    OpcConditions& cd = dual.m_cond;
    o.m_nMode = *mode;
    o.m_nPrevMode = *mode;
    dual.m_nPrevMode = dual.m_nMode;

    if (*mode == 7) {
        EditOpc7& s = m_dlgOpc7;
        s.m_nPrevMode = 7;
        readF({&s.m_fAirInletTemp, &s.m_fSavedAirTemp});
        readF({&s.m_fAirInletPressure, &s.m_fSavedAirPressure});
        readF({&s.m_fAirInletRh, &s.m_fSavedAirRh});
        readF({&s.m_fCondBubbleTemp, &s.m_fSavedCondBubbleTemp});
        readF({&s.m_fCondSubcooling, &s.m_fSavedCondSubcooling});
        readF({&s.m_fEvapSatTemp, &s.m_fSavedEvapSatTemp});
        readF({&s.m_fEvapSuperheat, &s.m_fSavedEvapSuperheat});
        readF({&s.m_fMassFlowEstimate, &s.m_fSavedMassFlowEstimate});
        // The numbers just read are SI, whatever units were held before. The mark must be set
        // before ApplyUnitChoice brings them to the chosen units.
        s.m_nUnitsHeld = 1;
        s.ApplyUnitChoice();
        return true;
    }

    readF({&o.m_fAirInletTemp, &o.m_fSavedAirTemp, &ev.m_fAirInletTemp, &ev.m_fSavedAirTemp, &cd.m_fAirInletTemp,
           &cd.m_fSavedAirTemp});
    readF({&o.m_fAirInletPressure, &o.m_fSavedAirPressure, &ev.m_fAirInletPressure, &ev.m_fSavedAirPressure,
           &cd.m_fAirInletPressure, &cd.m_fSavedAirPressure});
    readF({&o.m_fAirInletRh, &o.m_fSavedAirRh, &ev.m_fAirInletRh, &ev.m_fSavedAirRh, &cd.m_fAirInletRh,
           &cd.m_fSavedAirRh});
    readF({&o.m_fRef1, &o.m_fSavedRef1, &ev.m_fRef1, &ev.m_fSavedRef1, &cd.m_fRef1, &cd.m_fSavedRef1});
    readF({&o.m_fRef2, &o.m_fSavedRef2, &ev.m_fRef2, &ev.m_fSavedRef2, &cd.m_fRef2, &cd.m_fSavedRef2});
    if (hasInletQuality(*mode))
        readF({&o.m_fRef4, &o.m_fSavedRef4, &ev.m_fRef4, &ev.m_fSavedRef4, &cd.m_fRef4, &cd.m_fSavedRef4});
    // The mass flow goes to m_fRef3 but follows m_fRef4 in the file, as head writes the inlet
    // quality first.
    readF({&o.m_fRef3, &o.m_fSavedRef3, &ev.m_fRef3, &ev.m_fSavedRef3, &cd.m_fRef3, &cd.m_fSavedRef3});
    if (IsCondenserMode(*mode)) {
        readD({&o.m_bIterateSubcooling, &dual.m_bIterateSubcooling});
        // The target belongs to the single conditions and the condenser half; the evaporator half
        // has none. The saved copies follow below, once the flag is known.
        readF({&o.m_fRef4, &cd.m_fRef4});
        // With the flag at 0 the target line holds no value, so a target of 5 from before would
        // survive the read. Value and copy are cleared instead.
        if (!o.m_bIterateSubcooling)
            o.m_fRef4 = o.m_fSavedRef4 = 0;
        else
            o.m_fSavedRef4 = o.m_fRef4;
        // The dual flag is tested by itself: if the flag's line could not be read, each set keeps
        // its own earlier flag and the two may differ.
        if (!dual.m_bIterateSubcooling)
            cd.m_fRef4 = cd.m_fSavedRef4 = 0;
        else
            cd.m_fSavedRef4 = cd.m_fRef4;
    }
    o.m_nUnitsHeld = 1;
    o.ApplyUnitChoice();
    const int pass = GUI.g_bDualCondenserPass;
    // Half() picks by the global pass, so each half is named in turn to be marked as SI and
    // converted. The pass found on entry is put back afterwards.
    for (int half : {0, 1}) {
        GUI.g_bDualCondenserPass = half;
        dual.Half().m_nUnitsHeld = 1;
        dual.ApplyUnitChoice();
    }
    GUI.g_bDualCondenserPass = pass;
    return true;
}

}  // namespace korvex
