// What the model needs of the window layer: message boxes. The Qt layer implements it; tests
// use a recorder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

struct Orvik_ParamsDlg;
struct EditOpc;
struct EditOpcDual;

// How a child program (a simulator, the optimiser) ended.
struct ChildRun {
    bool started = false;  // false: the program could not be started
    bool stopped = false;  // ended by the user's Stop
    int status = -1;       // exit status; 128 + n after signal n
    std::string output;    // what it wrote to its standard output
};

class Messages {
public:
    virtual ~Messages() = default;
    // An OK box.
    virtual void show(std::string_view text) = 0;
    // A Yes/No box; true for Yes.
    virtual bool ask(std::string_view text) = 0;
    // The diagnostics dialog with a file's text, unchanged.
    virtual void showDiagnostics(std::string_view text) { (void)text; }
    // The toolbar's refrigerant name.
    virtual void showRefrigerant(std::string_view name) { (void)name; }
    // Every view of the document redraws.
    virtual void updateViews() {}
    // The optimiser's control-parameter dialog on a working copy; true for OK. The dialog
    // closes with OK only when the parameters pass their checks.
    virtual bool editOptimizerParams(Orvik_ParamsDlg& working) {
        (void)working;
        return true;
    }
    // The conditions dialogs shown on the document's own members; true for OK.
    virtual bool editConditions(EditOpc& opc) {
        (void)opc;
        return true;
    }
    virtual bool editDualConditions(EditOpcDual& dual) {
        (void)dual;
        return true;
    }
    // The seed dialog, its tree opened at folder (the optimiser's data folder): the chosen coil
    // files, in order; false when it ends without "Done".
    virtual bool chooseSeeds(const Orvik_ParamsDlg& params, const std::filesystem::path& folder,
                             std::vector<std::string>& seeds) {
        (void)params;
        (void)folder;
        (void)seeds;
        return false;
    }
    // The framework's Save As: the path chosen, or empty when cancelled.
    virtual std::string chooseSavePath() { return {}; }
    // The document now lives in the file at path, as after the framework's Save As.
    virtual void documentSavedAs(const std::string& path) { (void)path; }
    // Runs program in folder with standard input at its end and waits; title names it to the
    // user. This one blocks; the window layer runs it beside its event loop with a Stop.
    virtual ChildRun runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& folder, std::string_view title);
};

// Keeps every message; answers questions with a fixed reply.
class RecordedMessages : public Messages {
public:
    void show(std::string_view text) override { shown.emplace_back(text); }
    bool ask(std::string_view text) override {
        asked.emplace_back(text);
        return reply;
    }
    void showDiagnostics(std::string_view text) override { diagnostics.emplace_back(text); }
    void showRefrigerant(std::string_view name) override { refrigerant = name; }
    void updateViews() override { ++views; }
    bool editOptimizerParams(Orvik_ParamsDlg& working) override;
    std::string chooseSavePath() override { return savePath; }
    void documentSavedAs(const std::string& path) override { savedAs = path; }
    bool editConditions(EditOpc& opc) override;
    bool chooseSeeds(const Orvik_ParamsDlg& params, const std::filesystem::path& folder,
                     std::vector<std::string>& chosen) override {
        (void)folder;
        chosen = pickSeeds ? pickSeeds(params) : seeds;
        return seedsDone;
    }
    // Chooses the seeds from what the dialog would list for these parameters.
    std::function<std::vector<std::string>(const Orvik_ParamsDlg&)> pickSeeds;
    void (*editOpc)(EditOpc&) = nullptr;
    bool opcOk = true;
    std::vector<std::string> seeds;
    bool seedsDone = false;
    // Applied to the working copy when the parameter dialog is shown; its answer.
    void (*editParams)(Orvik_ParamsDlg&) = nullptr;
    bool paramsOk = true;
    std::string savePath;
    std::string savedAs;
    std::vector<std::string> shown;
    std::vector<std::string> asked;
    std::vector<std::string> diagnostics;
    std::string refrigerant;
    int views = 0;
    bool reply = false;
};

}  // namespace korvex
