// Choosing the exchanger type of an optimisation and its conditions, and the seed designs.
#include "coildoc.h"
#include "guistate.h"
#include "seeds.h"
#include "textfile.h"

namespace korvex {

namespace {

void zeroSavedCopies(OpcConditions& c) {
    c.m_fSavedAirTemp = c.m_fSavedAirPressure = c.m_fSavedAirRh = 0;
    c.m_fSavedRef1 = c.m_fSavedRef2 = c.m_fSavedRef3 = 0;
}

// The folders the conditions are written into, made when an installation lacks them.
void makeHx(std::initializer_list<const fs::path*> folders) {
    std::error_code ec;
    for (const fs::path* f : folders) fs::create_directories(*f / "HX", ec);
}

}  // namespace

void CCoilDoc::SetOpcMode(int m) {
    EditOpc& o = m_dlgOpc;
    o.SetMode(m);
    if (m == 7) {
        if (o.m_nPrevMode != 7) {
            m_dlgOpc7.m_fAirInletTemp = o.m_fAirInletTemp;
            m_dlgOpc7.m_fAirInletPressure = o.m_fAirInletPressure;
            m_dlgOpc7.m_fAirInletRh = o.m_fAirInletRh;
        }
        // The mode-7 values are edited on m_dlgOpc7 by the window layer; here only the outcome.
        if (!messages().editConditions(o)) {
            o.m_nMode = o.m_nPrevMode;
            return;
        }
        o.m_nPrevMode = 7;
        IsModified();
        if (m_dlgOpc7.m_bChanged || m_nLastMode != 7) m_bResultsValid = 0;
        m_nLastMode = 7;
    } else {
        o.BeginModal();
        if (!messages().editConditions(o)) {
            o.Cancel();
            o.SetLabels();
            return;
        }
        o.Accept();
        // The conditions file follows at Save (or Execute): Close with No leaves it as it was.
        if (!o.m_bOptSelecting) IsModified();
        if (o.m_bChanged || m != m_nLastMode) m_bResultsValid = 0;
        m_nLastMode = m;
    }
    messages().updateViews();
}

void CCoilDoc::SetDualOpcMode(int a, int b) {
    EditOpcDual& d = m_dlgOpcDual;
    GUI.g_bDualCondenserPass = 0;
    d.SetMode(a);
    GUI.g_bDualCondenserPass = 1;
    d.SetMode(b);
    d.BeginModal();
    if (!messages().editDualConditions(d)) {
        d.Cancel();
        return;
    }
    d.Accept();
    if (!d.m_bOptSelecting) IsModified();
    if (d.m_bChanged || a != m_nLastMode) m_bResultsValid = 0;
    m_nLastMode = a;
    messages().updateViews();
}

namespace {

// The document's own conditions around an optimiser type command, which edits the optimiser's
// conditions on the same dialogs: they come back from memory, so neither the document's file nor
// its unsaved edits are touched.
struct OwnConditions {
    CCoilDoc& doc;
    EditOpc opc;
    EditOpc7 opc7;
    EditOpcDual dual;
    int lastMode;
    explicit OwnConditions(CCoilDoc& d)
        : doc(d), opc(d.m_dlgOpc), opc7(d.m_dlgOpc7), dual(d.m_dlgOpcDual), lastMode(d.m_nLastMode) {}
    // A document with a file of its own gets its conditions back; a new one keeps the
    // optimiser's, which then are an edit of it.
    void restore() {
        if (doc.m_strOpcPath.empty()) {
            doc.IsModified();
            return;
        }
        const int selecting = doc.m_dlgOpc.m_bOptSelecting;
        doc.m_dlgOpc = opc;
        doc.m_dlgOpc.m_bOptSelecting = selecting;
        doc.m_dlgOpc7 = opc7;
        doc.m_dlgOpcDual.m_evap = dual.m_evap;
        doc.m_dlgOpcDual.m_cond = dual.m_cond;
        doc.m_nLastMode = lastMode;
    }
};

}  // namespace

void CCoilDoc::OnOptSelectEvaporator() {
    GUI.g_nDualMode = 0;
    auto frimo = EnsureOptimizerFolders("COILS\\frimo");
    auto coils = EnsureOptimizerFolders("COILS");
    if (!frimo || !coils) return;
    makeHx({&*frimo, &*coils});
    OwnConditions own(*this);
    EditOpc& o = m_dlgOpc;
    o.m_bOptSelecting = 1;
    // Not mode 3: the dialog starts from the document's conditions as they are (its saved
    // copies are what it shows after the mode change); a new document starts from nothing.
    if (o.m_nMode == 3)
        messages().show("Evaporator selected. Operating conditions \nwill be copied from the current design.");
    else if (!m_strOpcPath.empty())
        o.SaveCopies();
    else {
        zeroSavedCopies(o);
        o.m_fRef3 = 0;
    }
    SetOpcMode(3);
    WriteOpcFile((*frimo / "HX" / "FRIMO.opc").string());
    WriteOpcFile((*coils / "HX" / "FRIMO.opc").string());
    // The optimiser itself reads the mode from here.
    WriteOpcFile((*coils / "frimo.opc").string());
    own.restore();
    m_nOptHxType = 3;
}

void CCoilDoc::OnOptSelectCondenser() {
    GUI.g_nDualMode = 0;
    auto torvo = EnsureOptimizerFolders("COILS\\torvo");
    auto coils = EnsureOptimizerFolders("COILS");
    if (!torvo || !coils) return;
    makeHx({&*torvo, &*coils});
    OwnConditions own(*this);
    EditOpc& o = m_dlgOpc;
    o.m_bOptSelecting = 1;
    if (o.m_nMode == 12)
        messages().show("Condenser selected. Operating conditions \nwill be copied from the current design.");
    else
        zeroSavedCopies(o);
    SetOpcMode(12);
    WriteOpcFile((*torvo / "HX" / "FRIMO.opc").string());
    WriteOpcFile((*coils / "HX" / "FRIMO.opc").string());
    WriteOpcFile((*coils / "frimo.opc").string());
    own.restore();
    m_nOptHxType = 12;
}

void CCoilDoc::OnOptDualConditions() {
    GUI.g_nDualMode = 1;
    GUI.g_bDualCondenserPass = 0;
    auto frimo = EnsureOptimizerFolders("COILS\\frimo");
    auto torvo = EnsureOptimizerFolders("COILS\\torvo");
    auto coils = EnsureOptimizerFolders("COILS");
    if (!frimo || !torvo || !coils) return;
    makeHx({&*frimo, &*torvo, &*coils});
    OwnConditions own(*this);
    EditOpcDual& d = m_dlgOpcDual;
    d.m_bOptSelecting = 1;
    zeroSavedCopies(d.m_evap);
    d.m_evap.m_fRef3 = 0;
    GUI.g_bDualCondenserPass = 1;
    zeroSavedCopies(d.m_cond);
    SetDualOpcMode(3, 12);
    GUI.g_bDualCondenserPass = 0;
    WriteDualOpcFile((*frimo / "HX" / "FRIMO.opc").string());
    GUI.g_bDualCondenserPass = 1;
    WriteDualOpcFile((*torvo / "HX" / "FRIMO.opc").string());
    WriteOpcFile((*coils / "frimo.opc").string());
    own.restore();
    m_nOptHxType = 12;
}

void CCoilDoc::OnOptSeedDesigns() {
    auto o = findPath("Orvik", m_szDataDir);
    std::error_code ec;
    if (!o || !fs::is_directory(*o, ec)) {
        messages().show("Orvik directory not found\n" + (m_szDataDir / "Orvik").string());
        return;
    }
    std::vector<std::string> chosen;
    // The seed coils are those of this coil's layout: its own tube and row counts, whatever the
    // parameter dialog last held (a Cancel there keeps the counts of an earlier coil or none).
    Orvik_ParamsDlg params;
    params.CopyFrom(m_dlgOptParams);
    params.m_nTubes = m_dlgCoilData.TotalTubes();
    params.m_nRows = m_dlgCoilData.m_nDepthRows;
    // The marker of the seed coils' layout is the tubes per row: no rows, no seeds.
    const bool rows = params.m_nRows > 0;
    if (!rows) messages().show(kNoDepthRows);
    bool done = rows && messages().ask("Would you like to seed the initial population of the Orvik run?") &&
                messages().chooseSeeds(params, *o, chosen);
    if (done && WriteSeedFile(*o, chosen, params, messages())) return;
    if (auto seeds = findPath("seeds.txt", *o)) fs::remove(*seeds, ec);
}

}  // namespace korvex
