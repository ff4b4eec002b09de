// The legend of a run's conditions and totals, the per-tube result values, the result commands
// and the summary.
#include "coilview.h"
#include "textfile.h"

namespace korvex {

namespace {

// Draws a run's conditions and totals as a legend and one chosen result item as a value on each
// tube, and serves the commands that choose the item and show the summary. OnResultItem stores the
// item in the document and has the views updated. DrawResultCaption uses the item number both as
// the row of kItems, for caption, unit and format, and to find the value in the result block.
// SummaryPages cuts a summary text into pages of lines.
struct Item {
    const char* caption;
    const char* si;
    const char* british;
    const char* format;
};
// The row order is fixed by the results: rows 0 to 9 match the offsets within a tube's ten values,
// rows 10 and 11 the tube's pair of air values. Moving a row would put a caption over other
// numbers.
const Item kItems[12] = {
    {"Refrigerant Inlet Temperature %s", "(C)", "(F)", "%.1f"},
    {"Refrigerant Outlet Temperature %s", "(C)", "(F)", "%.1f"},
    {"Refrigerant Inlet Quality %s", "(fraction)", "(fraction)", "%.2f"},
    {"Refrigerant Outlet Quality %s", "(fraction)", "(fraction)", "%.2f"},
    {"Refrigerant Inlet Pressure %s", "(kPa)", "(psia)", "%.1f"},
    {"Refrigerant Pressure Drop %s", "(kPa)", "(psi)", "%.2f"},
    {"Refrigerant Inlet Enthalpy %s", "(kJ/kg)", "(Btu/lb)", "%.1f"},
    {"Refrigerant Capacity %s", "(kW)", "(Btu/h)", "%.3f"},
    {"Refrigerant Entropy %s", "(kJ/(kg.C))", "(Btu/(lb.F))", "%0.4f"},
    // The unit of the result file's per-tube mass flow.
    {"Refrigerant Mass Flow Rate %s", "(kg/h)", "(lb/h)", "%.3f"},
    {"Air Inlet Temperature %s", "(C)", "(F)", "%.1f"},
    {"Air Outlet Temperature %s", "(C)", "(F)", "%.1f"},
};

// f must hold exactly one floating-point conversion, since a single double is passed.
std::string fmt(const char* f, float v) { return strprintf(f, static_cast<double>(v)); }

}  // namespace

// Lays out three columns, with labels left-aligned at the L positions and values right-aligned at
// the V positions. Rows go down as y becomes more negative, 20 units apart.
void CCoilView::DrawLegend(Painter& dc) {
    CCoilDoc& d = *m_doc;
    if (!d.m_bResultsValid) return;
    // The captions of the mode the results were run in, on a copy: a paint leaves the
    // document's current mode alone. A run mode out of range reads as mode 0.
    EditOpc labels = d.m_dlgOpc;
    int mode = labels.m_nRunMode;
    if (mode < 0 || mode > 13) mode = 0;
    labels.SetMode(mode);
    const bool print = dc.printing();
    const bool si = d.m_dlgCoilData.m_bSiUnits != 0;
    const ResultBlock& r = d.m_results;
    const int airL = print ? 30 : 20, airV = print ? 230 : 280;
    const int refL = print ? 270 : 300, refV = print ? 430 : 530;
    const int resL = print ? 470 : 550, resV = (print ? 640 : 780) + (d.m_nUnitsWanted == 0 ? 40 : 0);
    // Chooses the unit's text only; the values are printed as they are held, without conversion.
    auto u = [&](const char* s, const char* b) { return si ? s : b; };
    auto label = [&](int x, int y, const std::string& text) {
        dc.setTextAlign(Align::Left);
        dc.textOut(x, y, text);
    };
    auto value = [&](int x, int y, const std::string& text) {
        dc.setTextAlign(Align::Right);
        dc.textOut(x, y, text);
    };

    dc.setFont(ViewFont(dc, FontUse::LegendHeadings));
    label(airL, -7, "Air");
    label(refL, -7, "Refrigerant");
    label(resL, -7, "Results");
    dc.setFont(ViewFont(dc, FontUse::LegendLines));

    // Mode 7 keeps its inputs in a dialog record of its own, m_dlgOpc7; the other modes read
    // m_dlgOpc.
    const bool seven = mode == 7;
    float airT = seven ? d.m_dlgOpc7.m_fAirInletTemp : d.m_dlgOpc.m_fAirInletTemp;
    float airP = seven ? d.m_dlgOpc7.m_fAirInletPressure : d.m_dlgOpc.m_fAirInletPressure;
    float airRh = seven ? d.m_dlgOpc7.m_fAirInletRh : d.m_dlgOpc.m_fAirInletRh;
    label(airL, -30, strprintf("Inlet temperature %s", u("(C)", "(F)")));
    value(airV, -30, fmt("%.1f", airT));
    label(airL, -50, strprintf("Inlet pressure %s", u("(kPa)", "(psia)")));
    value(airV, -50, fmt("%.2f", airP));
    label(airL, -70, "Inlet relative humidity (fraction)");
    value(airV, -70, fmt("%.2f", airRh));
    label(airL, -90, strprintf("Vol. flow rate %s", u("(m\u00b3/min)", "(cfm)")));
    value(airV, -90, fmt("%.2f", d.m_dlgCoilData.m_fAirFlow));

    const bool condenser = mode == 11 || mode == 12;
    if (seven) {
        label(refL, -30, strprintf("Cond. bubble p-t %s", d.m_dlgOpc7.m_strBubbleUnit.c_str()));
        value(refV, -30, fmt("%.1f", d.m_dlgOpc7.m_fCondBubbleTemp));
        label(refL, -50, strprintf("Evap. sat. temp. %s", d.m_dlgOpc7.m_strSatUnit.c_str()));
        value(refV, -50, fmt("%.2f", d.m_dlgOpc7.m_fEvapSatTemp));
    } else {
        label(refL, -30, labels.m_strRefCaption1 + " " + labels.m_strRefUnit1);
        // In these modes the first refrigerant value comes from the run's results instead of the
        // input. The test for the second value differs, so mode 3 takes both from the results and
        // mode 4 just the first.
        const bool slot5 = mode == 3 || mode == 4 || mode == 8;
        value(refV, -30, fmt("%.1f", slot5 ? r[res::kEvapTotal5] : d.m_dlgOpc.m_fRef1));
        label(refL, -50, labels.m_strRefCaption2 + " " + labels.m_strRefUnit2);
        const bool slot6 = mode == 1 || mode == 3;
        value(refV, -50, fmt("%.2f", slot6 ? r[res::kEvapTotal6] : d.m_dlgOpc.m_fRef2));
    }
    const char* massFlow = u("(kg/h)", "(lb/h)");
    // The two condenser modes show two more lines, which moves the mass flow from -70 down to
    // -110.
    if (condenser) {
        label(refL, -70, "Outlet quality (-)");
        value(refV, -70, fmt("%.2f", r[res::kCondTotal5]));
        label(refL, -90, strprintf("Outlet subcooling %s", u("(C)", "(F)")));
        value(refV, -90, fmt("%.2f", r[res::kCondTotal6]));
        label(refL, -110, strprintf("Mass flow rate %s", massFlow));
        value(refV, -110, fmt("%.2f", r[res::kTotals + 3]));
    } else {
        label(refL, -70, strprintf("Mass flow rate %s", massFlow));
        value(refV, -70, fmt("%.2f", r[res::kTotals + 3]));
    }

    const char* power = u("(kW)", "(Btu/h)");
    label(resL, -30, strprintf("Total capacity %s", power));
    value(resV, -30, fmt("%.2f", r[res::kTotals]));
    // Modes 10 to 13 show the total capacity alone.
    if (mode >= 0 && mode <= 9) {
        label(resL, -50, strprintf("Sensible capacity %s", power));
        value(resV, -50, fmt("%.2f", r[res::kTotals + 1]));
        label(resL, -70, strprintf("Latent capacity %s", power));
        value(resV, -70, fmt("%.2f", r[res::kTotals + 2]));
    }
    // The last value left the alignment at right; what is drawn next would otherwise inherit it.
    dc.setTextAlign(Align::Left);
}

// Stores the item before the checks, so the choice is kept even when there are no valid results to
// draw. An item outside 0 to 11 draws nothing.
void CCoilView::DrawResultCaption(Painter& dc, int item) {
    CCoilDoc& d = *m_doc;
    d.m_nResultItem = item;
    if (!d.m_bResultsValid || item < 0 || item > 11) return;
    const Item& it = kItems[item];
    // The unit follows the units the results are held in, not the coil data's setting that the
    // legend uses.
    const bool si = d.m_results.m_nUnitsHeld != 0;
    m_strCaption = strprintf(it.caption, si ? it.si : it.british);
    dc.setTextAlign(Align::Left);
    dc.setFont(ViewFont(dc, FontUse::ResultCaption));
    dc.textOut(30, -350, "Simulation Results: " + m_strCaption + std::string(21, ' '));
    dc.setTextAlign(Align::Center);
    dc.setFont(ViewFont(dc, FontUse::ResultValues));
    // Capacity in Btu/h gets one decimal in place of the three used for kW.
    const char* format = item == 7 && !si ? "%.1f" : it.format;
    const int n = std::min(d.TubeCount(), kTubeSlots);
    const int page = m_printPage;
    // The first pass writes blanks at the tubes, the second the values. In a single pass the
    // blanks of one tube could fall on a neighbour's value already written.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i) {
            const Point& p = d.m_tubePos[static_cast<std::size_t>(i)];
            // Page 0 means no paged printing and takes all tubes. Page 2 takes x from 1039 to
            // 2076; a tube at 1038 still belongs to page 1.
            if (page > 0 && !(p.x > 1038 * (page - 1) && p.x <= 1038 * page)) continue;
            // A tube at x 1100 on page 2 is drawn at 1100 + 1078 - 2076 = 102.
            const int x = page > 1 ? p.x + 1078 - 1038 * page : p.x;
            if (pass == 0) {
                dc.textOut(x + 4, -p.y - 10, std::string(12, ' '));
                continue;
            }
            // Tube 3 with item 7 reads slot 37; with item 11 it reads kAirBase + 7.
            const float v = item <= 9 ? d.m_results[10 * i + item] : d.m_results[res::kAirBase + 2 * i + (item - 10)];
            dc.textOut(x + 4, -p.y - 10, fmt(format, v));
        }
}

// The number is not checked here; DrawResultCaption ignores one out of range.
void CCoilView::OnResultItem(int item) {
    m_doc->m_nResultItem = item;
    m_doc->messages().updateViews();
}

// Looks for the summary named after the result file first, such as SI-coil.res for coil.res, then
// for the general SI.res or BT.res. If neither exists, the message names the general file.
void CCoilView::OnResultsSummary() {
    CCoilDoc& d = *m_doc;
    const bool si = d.m_dlgCoilData.m_nUnitsHeld == 1;
    std::string name = std::string(si ? "SI-" : "BT-") + fs::path(d.m_strResPath).filename().string();
    // An empty path would leave the bare prefix as the name, so it goes straight to the general
    // file.
    if (d.m_strResPath.empty() || !d.FileExists("Results\\" + name)) {
        name = si ? "SI.res" : "BT.res";
        if (!d.FileExists("Results\\" + name)) {
            d.messages().show(name + " No results found; have you run the simulation yet?");
            return;
        }
    }
    // Emptied first, so that a read that leaves the string alone does not show an earlier summary.
    m_strSummary.clear();
    d.ReadWholeFile("Results\\" + name, m_strSummary);
    m_host->showSummary(m_strSummary);
}

// Splits the text into pages of at most 74 lines: 150 lines give 74, 74 and 2. Empty text gives no
// pages.
std::vector<std::vector<std::string>> SummaryPages(const std::string& text) {
    std::vector<std::vector<std::string>> pages;
    std::size_t at = 0;
    // Starting at a full page makes the first line open page one through the same branch as later
    // pages.
    int onPage = 74;
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        // The last line is printed too when no line end follows it.
        std::string line = text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        // Drops the carriage return of a CRLF line end.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (onPage == 74) {
            pages.emplace_back();
            onPage = 0;
        }
        pages.back().push_back(line);
        ++onPage;
        if (lf == std::string::npos) break;
        // After a final line end this equals the text's size and the loop stops, so no empty line
        // is added.
        at = lf + 1;
    }
    return pages;
}

}  // namespace korvex
