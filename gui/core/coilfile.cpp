// The coil file: 29 lines, always in SI.
#include <algorithm>

#include <recio.h>

#include "coildoc.h"
#include "textfile.h"

namespace korvex {

namespace {

// Each caption is padded to 39 characters, so the value written after it starts at index 39 and
// readCoil can scan from kValueColumn without looking at the caption. The order matches values in
// coilText and targets in readCoil; change all three together.
constexpr const char* kCaptions[5] = {
    "Refrigerant heat transfer coefficient: ", "Refrigerant pressure drop            : ",
    "Air-side heat transfer coefficient   : ", "Air vol. flow rate (m3/min)          : ",
    "Fan power (W)                        : "};
constexpr std::size_t kValueColumn = 38;  // the blank before the value (column 39)

// An unknown name is written as 4, and finType reads an unknown code as "Louver", so a fin code of
// 9 comes back from a load and save as 4.
int finCode(const std::string& s) { return s == "Flat" ? 1 : s == "Wavy" ? 2 : s == "Lanced" ? 3 : 4; }
const char* finType(int code) { return code == 1 ? "Flat" : code == 2 ? "Wavy" : code == 3 ? "Lanced" : "Louver"; }

double d(float v) { return static_cast<double>(v); }

// A line break in the title would move every later line; the simulator keeps a short title.
std::string oneLineTitle(const std::string& title) {
    // Blanks replace line breaks one for one, so a CR LF pair becomes two blanks; the cut to 80
    // comes afterwards and counts bytes.
    std::string t = title;
    for (char& c : t)
        if (c == '\r' || c == '\n') c = ' ';
    if (t.size() > 80) t.resize(80);
    return t;
}

// One comma-separated field of a coil-file line: blanks around it are allowed, nothing else.
bool wholeField(std::string_view f, bool integer) {
    // pos is left where the number ended, so in "12abc" the rest "abc" is found and the field is
    // refused.
    std::size_t pos = 0;
    const bool read = integer ? readLong(f, pos).has_value() : readFloat(f, pos).has_value();
    return read && f.find_first_not_of(" \t", pos) == std::string_view::npos;
}

// The fields of a line; "exact": all of count must be there, else the last ones may be missing.
bool fieldsRead(const std::string& line, std::size_t count, bool integer, bool exact) {
    std::vector<std::string_view> fields;
    std::string_view rest(line);
    for (;;) {
        // A line without a comma gives one field, an empty line one empty field, and a comma at
        // the end adds an empty last field.
        const std::size_t comma = rest.find(',');
        fields.push_back(rest.substr(0, comma));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Missing values at the end of a line read as missing, not as damage.
    while (!exact && !fields.empty() && fields.back().find_first_not_of(" \t") == std::string_view::npos)
        fields.pop_back();
    // Without "exact", "1,2,," counts as two fields and a blank line as none. Only blanks at the
    // end are dropped: in "1,,3" the middle field stays and must read as a number.
    if (fields.size() > count || (exact && fields.size() != count)) return false;
    for (std::string_view f : fields)
        if (!wholeField(f, integer)) return false;
    return true;
}

// Why the lines are not a coil file, naming the line and what it should hold; nothing when they
// are one. Lines the reader takes as optional (the five captioned lines, values missing at the
// end of a circuitry or profile line) are not damage.
std::optional<std::string> coilFault(const std::vector<std::string>& lines) {
    // k counts lines from 1, as the messages do, so the text is at k - 1; a k past the end gives
    // "is missing" instead of reading outside the vector.
    auto at = [&](std::size_t k) -> std::string {
        return "Line " + std::to_string(k) +
               (k <= lines.size() ? " reads \"" + quotedLine(lines[k - 1]) + "\"" : " is missing");
    };
    struct Expect {
        std::size_t line, count;
        bool integer, exact;
        const char* what;
    };
    // The table is in file order, so the first bad line is the one the user is told about.
    static const Expect kHead[] = {
        {2, 7, false, true,
         "seven lengths in mm: inner and outer tube diameter, tube pitch, depth-row pitch, tube length, face height, first-tube offset"},
        {3, 4, false, true, "fin pitch and fin thickness in mm, fin and tube thermal conductivity"},
        {4, 2, true, true, "the fin type code and the inner surface code, two whole numbers"},
        {5, 1, true, true, "the number of slabs, a whole number"},
        {6, 5, true, true, "the tubes in depth rows 1 to 5, five whole numbers"},
    };
    // ch is unsigned because a signed char would make bytes from 0x80 up, as in accented titles,
    // compare below 0x20 and be taken for control characters.
    for (std::size_t k = 1; k <= lines.size(); ++k)
        for (unsigned char ch : lines[k - 1])
            if (ch < 0x20 && ch != '\t') return at(k) + ".\nExpected: text (this is not a text file).";
    for (const Expect& e : kHead)
        if (e.line > lines.size() || !fieldsRead(lines[e.line - 1], e.count, e.integer, e.exact))
            return at(e.line) + ".\nExpected: " + e.what + ", separated by commas.";
    int rows[5] = {};
    // lines[5] exists here: the loop over kHead has already returned for a file of fewer than six
    // lines.
    scanInts(lines[5], {&rows[0], &rows[1], &rows[2], &rows[3], &rows[4]});
    int total = 0;
    // Row 1 must hold a tube, while rows 2 to 5 may be 0. The sum has its own limit because rows
    // within 50 can still exceed the slots: 50,50,30,0,0 passes with 130, 50,50,31,0,0 fails with
    // 131.
    bool rowsOk = rows[0] >= 1;
    for (int r : rows) {
        rowsOk = rowsOk && r >= 0 && r <= 50;
        total += r;
    }
    if (!rowsOk || total > kTubeSlots)
        return at(6) +
               ".\nExpected: the tubes in depth rows 1 to 5: row 1 holds 1 to 50, rows 2 to 5 hold 0 to 50, "
               "at most 130 in all.";
    // Only the form of the circuitry is checked here. A whole number that names no tube passes,
    // and readCoil turns it into kNotConnected.
    for (std::size_t k = 7; k <= 19; ++k)
        if (k > lines.size() || !fieldsRead(lines[k - 1], 10, true, false))
            return at(k) +
                   ".\nExpected: the circuitry, ten whole numbers separated by commas (for each tube the "
                   "number of the tube that feeds it, 0 for an inlet, 999 for a tube not connected).";
    if (lines.size() < 20 || !fieldsRead(lines[19], 1, true, true))
        return at(20) + ".\nExpected: the number of velocity profile points, a whole number.";
    if (scanInt(lines[19]).value_or(0) == 0) return std::nullopt;
    for (std::size_t k = 21; k <= 24; ++k)
        if (k > lines.size() || !fieldsRead(lines[k - 1], 8, false, false))
            return at(k) + ".\nExpected: eight velocity profile " + (k < 23 ? "locations in mm" : "velocities in m/s") +
                   ", separated by commas.";
    return std::nullopt;
}

std::string quoted(const fs::path& path) {
    std::string q(1, '"');
    q += path.string();
    q += '"';
    return q;
}

}  // namespace

namespace {

// The 29 lines from copies of the data: the held values are converted on the copy, so writing
// never moves a value held in British units by a round trip.
std::string coilText(EditData c, const std::vector<int>& upstream, VelocityProfile p, const CCorrection& k) {
    // c and p are taken by value for this: ConvertToSi and SizeArrays change only the copies,
    // which lets the const SavedForm call this function.
    c.ConvertToSi();
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\r\n"; };
    line(oneLineTitle(c.m_strTitle));
    line(strprintf("%f,%f,%f,%f,%f,%f,%f", d(c.m_fInnerDiameter), d(c.m_fOuterDiameter), d(c.m_fTubePitch),
                   d(c.m_fRowPitch), d(c.m_fTubeLength), d(c.m_fFaceHeight), d(c.m_fTubeOffset)));
    line(strprintf("%f,%f,%f,%f", d(c.m_fFinPitch), d(c.m_fFinThickness), d(c.m_fFinConductivity),
                   d(c.m_fTubeConductivity)));
    // Any surface but "Smooth" is written as 2, and readCoil takes any code but 1 as "Rifled".
    line(strprintf("%i,%i", finCode(c.m_strFinType), c.m_strSurface == "Smooth" ? 1 : 2));
    line(strprintf("%i", c.m_nSlabs));
    line(strprintf("%i,%i,%i,%i,%i", c.m_nTubesRow1, c.m_nTubesRow2, c.m_nTubesRow3, c.m_nTubesRow4, c.m_nTubesRow5));
    for (std::size_t k2 = 0; k2 < 13; ++k2) {
        std::string s;
        for (std::size_t i = 0; i < 10; ++i) {
            if (i) s += ",";
            const std::size_t slot = 10 * k2 + i;
            // The file counts tubes from 1 and memory from 0: a feeding tube held as 4 is written
            // as 5, and an inlet held as -1 becomes 0. Slots past the end of upstream are written
            // as not connected.
            s += strprintf("%i", (slot < upstream.size() ? upstream[slot] : kNotConnected) + 1);
        }
        line(s);
    }
    // Has to run before slots() below, which indexes the arrays up to n - 1.
    p.SizeArrays();
    const int n = std::clamp(p.m_nProfilePoints, 0, kProfileSlots);
    line(strprintf("%i", n));
    // Writes every slot even when few are used, because a fixed line count keeps the captioned
    // lines at 25 to 29. With n = 3 the first line holds three values and five "0.0", the second
    // eight "0.0".
    auto slots = [&](const std::vector<float>& v, const char* fmt) {
        for (int j = 0; j < kProfileSlots; ++j) {
            out += j < n ? strprintf(fmt, d(v[static_cast<std::size_t>(j)])) : std::string("0.0");
            out += (j == 7 || j == 15) ? "\r\n" : ",";
        }
    };
    slots(p.m_profileLoc, "%.1f");
    slots(p.m_profileVel, "%.2f");
    const float values[5] = {k.m_fRefHtcFactor, k.m_fRefDpFactor, k.m_fAirHtcFactor, c.m_fAirFlow, c.m_fFanPower};
    for (int j = 0; j < 5; ++j) line(kCaptions[j] + strprintf("%f", d(values[j])));
    return out;
}

}  // namespace

// Unlike SavedForm this may change the document: it fills up the link and profile arrays and
// brings the coil data to the chosen units. The added links are kNotConnected, which is what
// coilText writes for absent slots, so the growth does not change the text.
std::string CCoilDoc::WriteCoilData() {
    if (m_upstream.size() < kTubeSlots) m_upstream.resize(kTubeSlots, kNotConnected);
    m_dlgProfile.SizeArrays();
    std::string out = coilText(m_dlgCoilData, m_upstream, m_dlgProfile, m_dlgCorrection);
    m_dlgCoilData.ApplyUnitChoice();
    return out;
}

// The coil, conditions and velocity texts as one string to compare. The NUL characters between
// them keep the end of one text from being mistaken for the start of the next.
std::string CCoilDoc::SavedForm() const {
    return coilText(m_dlgCoilData, m_upstream, m_dlgProfile, m_dlgCorrection) + '\0' + opcText() + '\0' +
           velocityText();
}

// Call this to learn of edits, since it compares the current text with the one kept by MarkSaved.
// It sets m_bModified but does not clear it, so typing the old value back leaves the document
// modified. With an empty m_runForm there is no run to compare with, and the results keep their
// state.
bool CCoilDoc::IsModified() {
    const std::string form = SavedForm();
    // A unit switch gives back the values as typed (UnitMemo), so any other text is an edit.
    if (!m_bModified && form != m_savedForm) m_bModified = true;
    // Results of other inputs than these are no longer shown as this coil's.
    if (m_bResultsValid && !m_runForm.empty() && form != m_runForm) m_bResultsValid = 0;
    return m_bModified;
}

// Call it after the last change of a load, reset or save: whatever changes the text later counts
// as an edit.
void CCoilDoc::MarkSaved() {
    m_bModified = false;
    m_savedForm = SavedForm();
}

// Refrigerant values lie ten to a tube from index 0, air values two to a tube from res::kAirBase.
// For t = 2 that is r[20] to r[29] and kAirBase + 4 and + 5. The table is in the units held on
// entry, because SwitchResultUnits runs only after the text is built.
std::string CCoilDoc::WriteResultTable() {
    const ResultBlock& r = m_results;
    std::string out = m_strResLine1 + "\r\n" + m_strResLine2 + "\r\n\r\nRefrigerant Side Data\r\n";
    // Limited to kTubeSlots so that the indexes stay inside the result block.
    const int n = std::min(TubeCount(), kTubeSlots);
    for (int t = 0; t < n; ++t) {
        const int b = 10 * t;
        out += strprintf("%3d %4.1f %4.1f %3.2f %3.2f %6.1f %3.2f %6.1f %3.3f %3.4f %4.3f\r\n", t + 1, d(r[b]),
                         d(r[b + 1]), d(r[b + 2]), d(r[b + 3]), d(r[b + 4]), d(r[b + 5]), d(r[b + 6]), d(r[b + 7]),
                         d(r[b + 8]), d(r[b + 9]));
    }
    out += "\r\nAir Side Data\r\n";
    for (int t = 0; t < n; ++t)
        out += strprintf("%3d %5.1f %5.1f\r\n", t + 1, d(r[res::kAirBase + 2 * t]), d(r[res::kAirBase + 2 * t + 1]));
    SwitchResultUnits();
    return out;
}

void CCoilDoc::DeriveCompanionPaths(const fs::path& path) {
    fs::path p = path;
    m_strDocPath = p;
    // replace_extension changes the path it is called on, so each name starts from a new copy.
    // "coil.dat" gives "coil.res", "coil.opc" and "coil.vel".
    m_strResPath = fs::path(p).replace_extension(".res").string();
    m_strOpcPath = fs::path(p).replace_extension(".opc").string();
    m_strVelPath = fs::path(p).replace_extension(".vel").string();
}

bool CCoilDoc::readCoil(const std::vector<std::string>& lines, const std::string& name) {
    auto at = [&](std::size_t k) -> const std::string* { return k - 1 < lines.size() ? &lines[k - 1] : nullptr; };
    EditData& c = m_dlgCoilData;

    // A file that does not read as a coil is refused whole, before anything of it is taken.
    if (auto fault = coilFault(lines)) {
        messages().show("The coil file " + name + " has an invalid data format and was not opened.\n" + *fault);
        return false;
    }
    int rows[5] = {};
    scanInts(lines[5], {&rows[0], &rows[1], &rows[2], &rows[3], &rows[4]});

    m_bShifted = 0;
    if (m_upstream.empty()) {
        m_upstream.assign(kTubeSlots, kBeyondTubes);
        m_upstreamAux.assign(kTubeSlots, kBeyondTubes);
    }
    if (at(1)) c.m_strTitle = *at(1);
    int fin = 0, surface = 0;
    if (at(2))
        scanFloats(*at(2), {&c.m_fInnerDiameter, &c.m_fOuterDiameter, &c.m_fTubePitch, &c.m_fRowPitch, &c.m_fTubeLength,
                            &c.m_fFaceHeight, &c.m_fTubeOffset});
    if (at(3)) scanFloats(*at(3), {&c.m_fFinPitch, &c.m_fFinThickness, &c.m_fFinConductivity, &c.m_fTubeConductivity});
    if (at(4)) scanInts(*at(4), {&fin, &surface});
    if (at(5)) scanInts(*at(5), {&c.m_nSlabs});
    c.m_nTubesRow1 = rows[0];
    c.m_nTubesRow2 = rows[1];
    c.m_nTubesRow3 = rows[2];
    c.m_nTubesRow4 = rows[3];
    c.m_nTubesRow5 = rows[4];

    // With equal counts in rows 1 and 2 the offset alone tells a shifted layout. Both sides are
    // cut to whole mm: an outer diameter of 10 gives 10, so an offset of 10.4 is not shifted and
    // one of 22.7 is. The test needs the SI values just read.
    if (c.m_nTubesRow1 == c.m_nTubesRow2 &&
        static_cast<int>(c.m_fTubeOffset) != static_cast<int>(c.m_fOuterDiameter * 0.5f + 5.0f))
        m_bShifted = 1;
    InitTubeLayout();

    // Both arrays need all 130 slots before the loop below takes addresses into m_upstream.
    m_upstream.resize(kTubeSlots, kBeyondTubes);
    m_upstreamAux.resize(kTubeSlots, kBeyondTubes);
    for (int k = 0; k < 13; ++k) {
        if (!at(7 + static_cast<std::size_t>(k))) continue;
        std::vector<int*> slots;
        for (int i = 0; i < 10; ++i) slots.push_back(&m_upstream[static_cast<std::size_t>(10 * k + i)]);
        scanInts(*at(7 + static_cast<std::size_t>(k)), slots);
    }
    const int n = TubeCount();
    // Back to counting from 0, the reverse of the + 1 in coilText. In a coil of 12 tubes a 12 in
    // the file becomes 11 and stays, while a 13 becomes 12, names no tube and is replaced by
    // kNotConnected.
    for (int& v : m_upstream) {
        v -= 1;
        // A link to a tube that does not exist would be followed by every circuit walk.
        bool valid = v == -1 || v == kNotConnected || v == kBeyondTubes || (v >= 0 && v < n);
        if (!valid) v = kNotConnected;
    }

    c.m_strFinType = finType(fin);
    c.m_strSurface = surface == 1 ? "Smooth" : "Rifled";

    VelocityProfile& p = m_dlgProfile;
    if (at(20)) scanInts(*at(20), {&p.m_nProfilePoints});
    // A count outside the slots is pulled into range before coilText or others use it as an array
    // limit.
    p.m_nProfilePoints = std::clamp(p.m_nProfilePoints, 0, kProfileSlots);
    p.SizeArrays();
    // Reads one line into the eight elements of v from first on. v must already be sized, as the
    // scan writes through pointers into it.
    auto eight = [&](std::size_t line, std::vector<float>& v, std::size_t first) {
        if (!at(line)) return;
        std::vector<float*> t;
        for (std::size_t i = 0; i < 8; ++i) t.push_back(&v[first + i]);
        scanFloats(*at(line), t);
    };
    eight(21, p.m_profileLoc, 0);
    eight(22, p.m_profileLoc, 8);
    eight(23, p.m_profileVel, 0);
    eight(24, p.m_profileVel, 8);

    float* targets[5] = {&m_dlgCorrection.m_fRefHtcFactor, &m_dlgCorrection.m_fRefDpFactor,
                         &m_dlgCorrection.m_fAirHtcFactor, &c.m_fAirFlow, &c.m_fFanPower};
    for (std::size_t k = 0; k < 5; ++k) {
        const std::string* l = at(25 + k);
        if (!l || l->empty()) continue;
        // The value stands in a column: a tab before it counts as the blanks an editor shows.
        auto v = scanFloat(recio::expandTabs(*l), kValueColumn);
        *targets[k] = v ? *v : 1.0f;
    }
    return true;
}

// The coil is read first, so a refused file leaves the companion paths as they were. The result
// depends on the coil file alone.
bool CCoilDoc::LoadCoilFile(const fs::path& path) {
    auto lines = readLines(path);
    if (!lines) {
        messages().show("Could Not Open .dat File " + path.string());
        return false;
    }
    if (!readCoil(*lines, path.string())) return false;

    DeriveCompanionPaths(path);
    ReadOpcFile(m_strOpcPath);
    ReadVelocityFile(m_strVelPath);

    // What was just read is in SI, so the held system is set to 1 before the choice is applied. If
    // it still said British and British were chosen, ApplyUnitChoice would see no difference and
    // 20 C would be shown as 20 F.
    m_dlgCoilData.m_nUnitsHeld = 1;
    m_dlgCoilData.ApplyUnitChoice();
    m_dlgOpc.m_nUnitsHeld = 1;
    m_dlgOpc.ApplyUnitChoice();
    m_dlgOpc7.m_nUnitsHeld = 1;
    m_dlgOpc7.ApplyUnitChoice();
    m_results.m_nUnitsHeld = 1;
    SwitchResultUnits();
    UpdateFaceGeometry();
    return true;
}

// The coil file is written first; if that fails, the companion paths and files are not touched.
bool CCoilDoc::StoreCoilFile(const fs::path& path) {
    if (!writeBytes(path, WriteCoilData())) {
        messages().show("Could Not Open .dat File");
        return false;
    }
    DeriveCompanionPaths(path);
    m_dlgOpc.ApplyUnitChoice();
    m_dlgOpc7.ApplyUnitChoice();
    SwitchResultUnits();
    WriteOpcFile(m_strOpcPath);
    WriteVelocityFile(m_strVelPath);
    return true;
}

bool CCoilDoc::OnNewDocument() {
    ResetDocument();
    MarkSaved();
    return true;
}

// m_bCoilDefined is set after ResetDocument, and MarkSaved comes last, so that the text to compare
// with is that of the finished document.
bool CCoilDoc::OnOpenDocument(const fs::path& path) {
    if (!LoadCoilFile(path)) return false;
    m_dlgOptParams.m_strPatternPath = quoted(path);
    ResetDocument();
    m_bCoilDefined = 1;
    MarkSaved();
    return true;
}

// A failed save returns before MarkSaved, so the document still counts as modified.
bool CCoilDoc::OnSaveDocument(const fs::path& path) {
    if (!StoreCoilFile(path)) return false;
    m_dlgOptParams.m_strPatternPath = quoted(path);
    MarkSaved();
    return true;
}

// Writes the coil file alone: companion paths, companion files and the saved state stay those of
// the current document.
bool CCoilDoc::SaveCoilAs(std::string_view name) {
    fs::path file = ResolveIn("HX", name);
    if (!writeBytes(file, WriteCoilData())) {
        messages().show("Could Not Open .dat File");
        return false;
    }
    return true;
}

}  // namespace korvex
