// The coil document: one coil with its circuitry, conditions, velocity data, options,
// optimiser settings and the results of the last run, and the files it reads and writes.
//
// All file work is relative to the data folder D (m_szDataDir). The document never changes the
// process's working folder: it resolves its relative paths under D instead.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "coildata.h"
#include "messages.h"
#include "opcdata.h"
#include "optparams.h"
#include "velocity.h"

namespace korvex {

namespace fs = std::filesystem;

constexpr int kTubeSlots = 130;
constexpr int kNotConnected = 998;
constexpr int kBeyondTubes = 999;

struct AdvSimParams {
    int m_bEvaporatorFile = 1;
    int m_nCorrelation = 1;
    int m_nAirflowAdjust = 0;
    int m_nSections = 1;
};

// Index layout of the result block.
namespace res {
constexpr int kTubeBase = 0;    // 10 t + k
constexpr int kAirBase = 1300;  // 1300 + 2 t, 1301 + 2 t
constexpr int kTotals = 1560;   // totals 1..4 at 1560..1563
constexpr int kCondTotal5 = 1564, kCondTotal6 = 1565;
constexpr int kEvapTotal5 = 1566, kEvapTotal6 = 1567;
constexpr int kSize = 1571;
}  // namespace res

struct ResultBlock {
    std::array<float, res::kSize> v{};
    int m_nUnitsHeld = 1;
    float& operator[](int i) { return v[static_cast<std::size_t>(i)]; }
    float operator[](int i) const { return v[static_cast<std::size_t>(i)]; }
};

// The marks a summary file carries when its run did not complete or did not converge.
bool SummaryMarksFailure(const std::string& summaryText);
// How a child program ended, for a message: status (with its meaning, where the program gives
// one) or signal, and its last output lines.
std::string ChildFailure(const std::string& name, const ChildRun& run, std::string_view meaning = {});

// D: the documents folder + "Quentara/Korvex", or the program folder when "HX\evset.txt" lies
// there (an installation in the program folder). Empty documents folder: empty D.
fs::path ChooseDataFolder(const fs::path& exeDir, const fs::path& documentsDir);
// A data folder D that is not there yet is made as a copy of the program folder's "datafolder"
// (what the installation ships for it: the example coil, tables, fluid files, simulation
// control). The data folder there afterwards, or an empty path when it is still missing.
fs::path SetUpDataFolder(const fs::path& exeDir, const fs::path& documentsDir);

class CCoilDoc {
public:
    // exeDir: E, the program folder; documentsDir: the user's documents folder.
    CCoilDoc(Messages& messages, const fs::path& exeDir, const fs::path& documentsDir);
    ~CCoilDoc();
    CCoilDoc(const CCoilDoc&) = delete;
    CCoilDoc& operator=(const CCoilDoc&) = delete;

    // --- members (the document's data) ---
    int m_nExtentX = 0, m_nExtentY = 0;
    int m_bShifted = 0;
    int m_nResultItem = -1;
    int m_nLastMode = -1;
    EditData m_dlgCoilData;
    EditOpc m_dlgOpc;
    EditOpc7 m_dlgOpc7;
    EditOpcDual m_dlgOpcDual;
    Orvik_ParamsDlg m_dlgOptParams;
    int m_nOptHxType = -1;
    int m_bCoilDefined = 0;
    int m_bResultsValid = 0;
    std::vector<Point> m_tubePos;
    std::vector<int> m_upstream;
    std::vector<int> m_upstreamAux;
    ResultBlock m_results;
    std::string m_strResLine1, m_strResLine2;
    int m_nUnitsWanted = 1;
    int m_nTubeOffsetPx = 0, m_nFaceHeightPx = 0;
    std::string m_strResPath, m_strOpcPath, m_strVelPath;
    fs::path m_strDocPath;  // the coil file the document was read from or saved to
    VelocityProfile m_dlgProfile;
    VelocityInput2D m_dlgVel2D;
    RowColPrompt m_dlgRowCol;
    CCorrection m_dlgCorrection;
    AdvSimParams m_dlgAdvSim;
    int m_bRunDone = 0;
    int m_bOptParamsSet = 0;
    std::map<int, int> m_userInOut;  // tube index: 0 clear, 1 inlet, 2 outlet
    fs::path m_szDataDir;
    fs::path m_szExeDir;
    int m_bUserInOut = 0;
    bool m_bModified = false;  // the framework's modified flag

    // What a save would write (coil file, conditions, velocity file), computed without touching
    // the data; and the flag set when it no longer matches the last open or save. The check
    // also takes the results off when the inputs are no longer those of the run.
    std::string SavedForm() const;
    bool IsModified();
    // After an open, a save or a new document: nothing to save.
    void MarkSaved();

    Messages& messages() const { return *m_messages; }
    int TubeCount() const { return static_cast<int>(m_tubePos.size()); }

    // --- layout and geometry ---
    void InitTubeLayout();
    void PlaceTubes(int firstX, bool evenRowsAhead);
    void ShiftTubes();
    void UpdateFaceGeometry();
    void UpdateExtents();
    // False (and nothing changed) when the slabs or the face leave nothing to divide by.
    bool UpdateFaceVelocity();
    void IntegrateProfile();
    void IntegrateVelocity2D();
    // Scales the 2-D grid by specified over integrated flow; false with a message when the
    // grid integrates to no flow.
    bool ScaleGridToSpecifiedFlow();

    // --- results ---
    int SwitchResultUnits();
    void ConvertResultsToBritish();
    void ConvertResultsToSi();
    void ResetDocument();

    // --- folders and files relative to D ---
    fs::path Resolve(std::string_view path) const;                             // existing entry, or where it would be
    fs::path ResolveIn(std::string_view folder, std::string_view path) const;  // under D\folder
    bool FileExists(std::string_view path) const;
    void ReadWholeFile(std::string_view path, std::string& target) const;
    // The optimiser folder asked for (created with the tree when missing); nothing, after the
    // message, when it cannot be made.
    std::optional<fs::path> EnsureOptimizerFolders(std::string_view sub);

    // --- coil file ---
    std::string WriteCoilData();
    std::string WriteResultTable();
    bool LoadCoilFile(const fs::path& path);   // Serialize, loading
    bool StoreCoilFile(const fs::path& path);  // Serialize, storing
    bool OnNewDocument();
    bool OnOpenDocument(const fs::path& path);
    bool OnSaveDocument(const fs::path& path);
    bool SaveCoilAs(std::string_view name);
    void DeriveCompanionPaths(const fs::path& path);

    // --- operating-conditions file ---
    bool WriteOpcFile(std::string_view path);
    bool WriteOpcFile7(std::string_view path);
    bool WriteDualOpcFile(std::string_view path);
    bool ReadOpcFile(std::string_view path);
    bool ReadOpcFileHx(std::string_view path);

    // --- simulation-control and velocity files ---
    bool ReadSimControlFile(std::string_view name);
    bool WriteSimControlFile(std::string_view name);
    bool ReadVelocityFile(std::string_view path);
    bool WriteVelocityFile(std::string_view path);

    // --- optimiser parameter file, in folder (O) ---
    bool WriteOptimizerParams(const fs::path& folder);
    bool ReadOptimizerParams(const fs::path& folder);

    // --- simulator runs ---
    // refrigerant: the main frame's m_strRefrigerant (the stem of its table files).
    void OnRunExecute(const std::string& refrigerant);
    void RunEvaporator(const std::string& refrigerant);
    void RunCondenser(const std::string& refrigerant);
    void OfferDiagnostics();
    // The first of the files that is an open document's coil, conditions or velocity file.
    static std::optional<fs::path> BoundToDocument(const std::vector<fs::path>& files);
    // The documents alive now, in the order they were made.
    static const std::vector<const CCoilDoc*>& LiveDocuments();
    // True when every line the tube count asks for was read.
    bool ReadResultFile(std::string_view name);
    // A table selector file in folder: the table's name, CR LF, the table's text.
    bool WriteTableSelector(const fs::path& folder, std::string_view selector, const std::string& tableName);

    // --- mode change with the conditions dialog ---
    void SetOpcMode(int mode);
    void SetDualOpcMode(int evaporatorMode, int condenserMode);

    // --- optimisation ---
    void OnOptSelectEvaporator();
    void OnOptSelectCondenser();
    void OnOptDualConditions();
    void OnOptSeedDesigns();
    std::string WriteCoilHead();
    std::string WriteCoilTail();
    bool WriteOptimizerTemplates();
    bool WriteOptTableEvaporator(const fs::path& folder, const std::string& refrigerant);
    bool WriteOptTableCondenser(const fs::path& folder, const std::string& refrigerant);
    bool IsValidHairpinPattern() const;
    void MakeCleanHairpinLayout();
    // The user's inlet and outlet marks against the working parameters; the stop message.
    bool CheckUserInOut(const Orvik_ParamsDlg& working, std::string& message) const;
    void OnOptControlParameters();
    void OnOptOptimize(const std::string& refrigerant);
    // The quiet simulator's data folder in the optimiser folder o made complete: its folders,
    // the fluid files, the refrigerant's table beside its selector, the table switch and the
    // simulation options, copied from the data folder. False after a message naming what is missing.
    bool PrepareOptimizerSimulator(const fs::path& o, const std::string& refrigerant);
    // The capacity the optimiser reported: the trace log's "Best capacity found", else the
    // first "Capacity=" of its log.
    static std::optional<float> ReadBestCapacity(const fs::path& optimizerFolder);

private:
    Messages* m_messages;
    void runSimulator(bool condenser, const std::string& refrigerant);
    fs::path resolveUnder(const fs::path& base, std::string_view path) const;
    bool readOpc(const fs::path& file);
    bool writeOpcLayout(const fs::path& file, int layout);
    bool readCoil(const std::vector<std::string>& lines, const std::string& name);
    std::string opcText() const;
    std::string velocityText() const;
    std::string m_savedForm;
    std::string m_runForm;  // the inputs of the run whose results are held
};

}  // namespace korvex
