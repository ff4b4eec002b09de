// Message boxes of the front end ("Coil-Frimo" in their title) and the model's other requests
// of the window layer.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "messages.h"

namespace korvex {

struct EditOpc7;

class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget* parent) : m_parent(parent) {}

    void show(std::string_view text) override;
    bool ask(std::string_view text) override;
    void showDiagnostics(std::string_view text) override;
    void showRefrigerant(std::string_view name) override {
        if (onRefrigerant) onRefrigerant(std::string(name));
    }
    void updateViews() override {
        if (onUpdateViews) onUpdateViews();
    }
    std::string chooseSavePath() override;
    void documentSavedAs(const std::string& path) override {
        if (onSavedAs) onSavedAs(path);
    }
    // In the console window, beside the event loop, with a Stop.
    ChildRun runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder, std::string_view title) override;
    // Mode 7 edits the document's mode-7 conditions.
    bool editConditions(EditOpc& opc) override;
    bool editDualConditions(EditOpcDual& dual) override;
    bool editOptimizerParams(Orvik_ParamsDlg& working) override;
    bool chooseSeeds(const Orvik_ParamsDlg& params, const std::filesystem::path& folder,
                     std::vector<std::string>& seeds) override;

    std::function<void()> onUpdateViews;
    std::function<void(const std::string&)> onRefrigerant;
    std::function<void(const std::string&)> onSavedAs;
    // The frame's Save As for this document; empty when cancelled.
    std::function<std::string()> onChooseSavePath;
    EditOpc7* opc7 = nullptr;

private:
    QPointer<QWidget> m_parent;
};

// The title of every message box.
inline constexpr const char* kMessageTitle = "Coil-Frimo";

}  // namespace korvex
