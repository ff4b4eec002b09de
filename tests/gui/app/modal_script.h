// Drives modal dialogs from a test: each step runs on the next modal dialog that opens and is
// expected to close it (or leave it open on purpose, for the next step to see again).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

class ModalScript {
public:
    using Step = std::function<void(QDialog*)>;
    explicit ModalScript(std::vector<Step> steps) : m_steps(std::move(steps)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(5);
    }
    int done() const { return m_next; }

private:
    void tick() {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg || dlg->property("scripted").toBool()) return;
        dlg->setProperty("scripted", true);
        if (m_next >= m_steps.size()) {
            dlg->reject();  // a dialog no step expected: never hang
            return;
        }
        m_steps[m_next++](dlg);
    }
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    QTimer m_timer;
};

// Stands in for the message box of a dialog: keeps every message it would have shown.
struct Recorder {
    QStringList shown;
    std::function<void(const QString&)> fn() {
        return [this](const QString& m) { shown << m; };
    }
};
