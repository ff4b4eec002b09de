// Message boxes of the front end ("Coil-Frimo" in their title) and the model's other requests
// of the window layer.
#pragma once

#include "messages.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace korvex {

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
    // Modes other than 7; mode 7 keeps the model's answer until its own dialog is built.
    bool editConditions(EditOpc& opc) override;

    std::function<void()> onUpdateViews;
    std::function<void(const std::string&)> onRefrigerant;

private:
    QPointer<QWidget> m_parent;
};

// The title of every message box.
inline const char* kMessageTitle = "Coil-Frimo";

}  // namespace korvex
