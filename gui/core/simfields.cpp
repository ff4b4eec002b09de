// The simulator's input errors told in the front end's words: the record it names in the coil
// or conditions file becomes the dialog and the field the user typed the value into.
#include "simfields.h"

#include <cctype>
#include <cstdlib>
#include <vector>

#include "opcdata.h"
#include "textfile.h"

namespace korvex {

namespace {

// The cast to unsigned char keeps std::tolower defined for bytes above 127, which are negative
// where char is signed.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Only text is lowered, so word has to be given in lower case or it can never match.
bool has(const std::string& text, const char* word) { return lower(text).find(word) != std::string::npos; }

// An empty dialog means the record has no known place; NameTheField then passes over that line.
struct Place {
    std::string dialog, field;  // empty field: the dialog (or place) as a whole
};

// The record number picks the dialog, and the simulator's wording in what separates fields that
// share one record. A record outside 1 to 29 gives an empty Place.
Place coilPlace(int record, const std::string& what) {
    const std::string data = "Coil Design Data";
    switch (record) {
    case 1: return {data, "the title"};
    case 2:
        if (has(what, "inner diameter")) return {data, "Inner diameter"};
        if (has(what, "outer diameter")) return {data, "Outer diameter"};
        if (has(what, "row pitch")) return {data, "Depth row pitch"};
        if (has(what, "tube pitch")) return {data, "Tube pitch"};
        if (has(what, "length")) return {data, "Tube length"};
        // Derived by the front end from the rows, the tube pitch and the outer diameter.
        return {data, "No. of tubes in depth rows, Tube pitch and Outer diameter (the face follows from them)"};
    case 3:
        // The order counts: "tube" is tried only after the two fin words, and wording with none of
        // the three falls through to the fin's conductivity.
        if (has(what, "fin pitch")) return {data, "Fin data, Pitch"};
        if (has(what, "thickness")) return {data, "Fin data, Thickness"};
        if (has(what, "tube")) return {data, "Tube data, Thermal conductivity"};
        return {data, "Fin data, Thermal conductivity"};
    case 4: return {data, has(what, "surface") ? "Inner surface" : "Fin data, Type"};
    case 5: return {data, "Number of slabs"};
    case 6:
        // Wording with "row 3" gives "No. of tubes in depth row #3"; without a row number from 1
        // to 5 the field is named as a whole.
        for (char k = '1'; k <= '5'; ++k)
            if (has(what, (std::string("row ") + k).c_str()))
                return {data, std::string("No. of tubes in depth row #") + k};
        return {data, "No. of tubes in depth rows"};
    case 25: return {"Correction Parameters", "Refrigerant heat transfer coefficient"};
    case 26: return {"Correction Parameters", "Refrigerant pressure drop"};
    case 27: return {"Correction Parameters", "Air-side heat transfer coefficient"};
    case 28: return {data, "Volumetric flow rate"};
    case 29: return {data, "Fan power"};
    default: break;
    }
    // These thirteen records are as many as the circuitry lines SeedLine takes after the marker.
    if (record >= 7 && record <= 19) return {"The circuitry drawn on the coil", ""};
    if (record >= 20 && record <= 24) return {"Velocity Profile", ""};
    return {};
}

// Record 1 is the mode and records 2 to 4 are the air values; the refrigerant values start at
// record 5, and their captions depend on the mode.
Place opcPlace(int record, int mode) {
    if (record == 1) return {"Operating Conditions", "the operating mode"};
    EditOpc captions;
    captions.SetMode(mode == 7 ? 3 : mode);
    const std::string dialog = mode == 7 ? "Evaporator Operating Conditions" : captions.WindowCaption();
    static const char* const air[3] = {"Inlet temperature", "Inlet pressure", "Inlet relative humidity"};
    if (record >= 2 && record <= 4) return {dialog, std::string("Air, ") + air[record - 2]};
    if (mode == 7) {
        static const char* const seven[5] = {"Cond. bubble p-t", "Cond. subcooling", "Evap. sat. temp.",
                                             "Evap. superheat", "Mass flow rate (estimate)"};
        return record <= 9 ? Place{dialog, std::string("Refrigerant, ") + seven[record - 5]} : Place{dialog, ""};
    }
    const ModeRow& row = ModeTableRow(mode);
    const bool quality = (mode >= 1 && mode <= 4) || mode == 8;
    // The order here must follow the order of the records from 5 on. With quality set, caption4
    // takes record 7 and moves caption3 to record 8; without it caption3 is at record 7.
    std::vector<const char*> rows = {row.caption1, row.caption2};
    if (quality) rows.push_back(row.caption4);
    rows.push_back(row.caption3 ? row.caption3 : "Mass flow rate");
    if (IsCondenserMode(mode)) rows.insert(rows.end(), {"Subcooling", "Subcooling"});
    // A record below 5 wraps to a huge index, fails the size test and so names the dialog alone,
    // as does a null caption.
    const std::size_t k = static_cast<std::size_t>(record - 5);
    if (k < rows.size() && rows[k]) return {dialog, std::string("Refrigerant, ") + rows[k]};
    return {dialog, ""};
}

}  // namespace

// Goes through the output line by line and returns at the first line that yields a place; lines
// that fail a test are skipped, not reported.
std::string NameTheField(const std::string& output, int mode) {
    // " Error in file HX\FRIMO.DAT, record 28: air volume flow rate (m3/min) -18.3 is not above 0."
    // and the shorter " HX\FRIMO.DAT, record 10: circuitry value of tube 36." of later checks.
    const std::string key = ", record ";
    std::size_t lineStart = 0;
    while (lineStart < output.size()) {
        std::size_t lineEnd = output.find('\n', lineStart);
        // A last line without a line feed still counts; lineStart then passes the end and stops
        // the loop.
        if (lineEnd == std::string::npos) lineEnd = output.size();
        std::string line = output.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        const std::size_t at = line.find(key);
        if (at == std::string::npos) continue;
        std::string file = line.substr(0, at);
        // Cuts "Error in file HX\FRIMO.DAT" down to the path; the shorter form has no "file " and
        // only loses its leading blank below.
        if (const std::size_t in = file.find("file "); in != std::string::npos) file = file.substr(in + 5);
        file.erase(0, file.find_first_not_of(' '));
        const bool coil = has(file, ".dat"), opc = has(file, ".opc");
        if (!coil && !opc) continue;
        std::size_t end = at + key.size();
        // end moves past the digits, so the colon must follow the number directly.
        const auto number = readLong(line, end);
        if (!number || end >= line.size() || line[end] != ':') continue;
        const long record = *number;
        std::string said = line.substr(end + 1);
        said.erase(0, said.find_first_not_of(' '));
        const Place p = coil ? coilPlace(static_cast<int>(record), said) : opcPlace(static_cast<int>(record), mode);
        if (p.dialog.empty()) continue;
        const std::string where = p.dialog + (p.field.empty() ? "" : ", " + p.field);
        const std::string source = file + ", record " + std::to_string(record);
        // "<field> <value> is <what>": the value under the dialog's name for the field, the
        // simulator's words after it.
        const std::size_t is = said.find(" is ");
        // The value is the last word before " is ", here "-18.3". The test for 0 keeps is - 1 from
        // wrapping.
        const std::size_t blank = is == std::string::npos || is == 0 ? std::string::npos : said.rfind(' ', is - 1);
        // With no single field or no value to lift out, as in "circuitry value of tube 36.", the
        // simulator's words are quoted whole.
        if (p.field.empty() || blank == std::string::npos)
            return where + ": " + said + " (the simulator's check of " + source + ")";
        // The example for record 28 becomes "Coil Design Data, Volumetric flow rate: -18.3 is not
        // above 0.", followed by the source and the simulator's own name for the field.
        return where + ": " + said.substr(blank + 1, is - blank - 1) + " is " + said.substr(is + 4) +
               " (the simulator's check of " + source + ": " + said.substr(0, blank) + ", in SI units)";
    }
    return {};
}

}  // namespace korvex
