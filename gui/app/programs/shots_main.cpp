// Opens a coil in the front end, runs it and saves what a person would look at: the main
// window before and after the run, the console window of the run, the whole coil view with per-tube results, the summary
// dialog, the print-out as PDF and as page images, and each dialog filled from the coil.
//
// usage: korvex-shots FOLDER COIL OUTDIR [ITEM]
//   FOLDER: a program folder laid out as a data folder (HX\evset.txt, Table, Results, Diag)
//   holding the simulator Frimo5.0; COIL: the coil file; ITEM: the result item shown (7).
#include <QApplication>
#include <QDir>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <iostream>

#include "childconsole.h"
#include "coilapp.h"
#include "coilviewwidget.h"
#include "commands.h"
#include "mainframe.h"
#include "printing.h"
#include "shots_dialogs.h"

namespace {

// Message boxes go to the console; questions are answered No.
class ConsoleMessages : public korvex::Messages {
public:
    void show(std::string_view text) override { std::cerr << "message: " << text << "\n"; }
    bool ask(std::string_view text) override {
        std::cerr << "question (answered No): " << text << "\n";
        return false;
    }
    void showDiagnostics(std::string_view text) override { std::cerr << "diagnostics:\n" << text << "\n"; }
    void updateViews() override {
        if (doc) doc->UpdateAllViews();
    }
    // In the console window, as the program runs it; the window is grabbed as the output comes
    // and closed when a failed child leaves it open for reading.
    korvex::ChildRun runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const std::filesystem::path& folder, std::string_view title) override {
        QTimer grabber;
        QObject::connect(&grabber, &QTimer::timeout, [this] {
            auto* c = qobject_cast<korvex::CChildConsole*>(QApplication::activeModalWidget());
            if (!c) return;
            console = c->grab().toImage();
            if (c->closeButton()->isEnabled()) c->closeButton()->click();
        });
        grabber.start(40);
        korvex::ChildRun run = korvex::CChildConsole::Run(
            nullptr, program, args, folder, QString::fromUtf8(title.data(), static_cast<int>(title.size())));
        std::cerr << run.output;
        return run;
    }
    korvex::CoilDocument* doc = nullptr;
    QImage console;
};

void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool save(const QImage& img, const QString& file) {
    if (!img.save(file)) {
        std::cerr << "cannot write " << file.toStdString() << "\n";
        return false;
    }
    std::cout << file.toStdString() << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 4) {
        std::cerr << "usage: korvex-shots FOLDER COIL OUTDIR [ITEM]\n";
        return 2;
    }
    const QString folder = QDir(args[1]).absolutePath(), coil = args[2], out = QDir(args[3]).absolutePath();
    const int item = args.size() > 4 ? args[4].toInt() : 7;
    QDir().mkpath(out);

    korvex::CMainFrame frame(folder.toStdString(), {});
    ConsoleMessages* messages = nullptr;
    frame.makeMessages = [&messages](korvex::CoilDocument* doc) {
        auto m = std::make_unique<ConsoleMessages>();
        m->doc = doc;
        messages = m.get();
        return m;
    };
    korvex::CCoilApp::SetLandscapeDefault(frame.m_printer);
    frame.resize(1500, 900);
    frame.show();
    settle();
    korvex::CoilDocument* doc = frame.OpenDocumentFile(coil);
    if (!doc) {
        std::cerr << "cannot open " << coil.toStdString() << "\n";
        return 1;
    }
    korvex::CChildFrame* child = frame.ActiveFrame();
    child->showMaximized();
    // The fonts of a common desktop screen (the offscreen platform reports 800 pixels).
    child->viewWidget()->setScreenWidth(1920);
    settle();
    bool ok = save(frame.grab().toImage(), out + "/window-circuitry.png");

    if (!frame.OnCommand(korvex::cmd::Execute) || !doc->doc().m_bResultsValid) {
        std::cerr << "the run gave no results\n";
        return 1;
    }
    if (messages && !messages->console.isNull()) ok = save(messages->console, out + "/console.png") && ok;
    frame.OnCommand(korvex::cmd::kResultCommands[item]);
    settle();
    ok = save(frame.grab().toImage(), out + "/window-results.png") && ok;
    korvex::CoilViewWidget* view = child->viewWidget();
    ok = save(view->render(), out + "/coil-view.png") && ok;

    korvex::CSimSummary summary(&frame);
    std::string text;
    doc->doc().ReadWholeFile("Results\\SI.RES", text);
    summary.m_strText = QString::fromStdString(text);
    summary.show();
    settle();
    ok = save(summary.grab().toImage(), out + "/summary.png") && ok;
    summary.hide();

    const QString pdf = out + "/coil-print.pdf";
    if (korvex::PrintCoilViewToPdf(view->view(), pdf))
        std::cout << pdf.toStdString() << "\n";
    else
        ok = false;
    const int pages = view->view().OnPreparePrinting();
    for (int p = 1; p <= pages; ++p)
        ok = save(korvex::RenderPrintPage(view->view(), p, pages, 150), out + QString("/print-page-%1.png").arg(p)) &&
             ok;
    ok = korvex::SaveDialogShots(&frame, *doc, out) && ok;
    return ok ? 0 : 1;
}
