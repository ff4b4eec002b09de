// What is on disk after the user's dialogs: a data folder made by a first start from the program
// folder, its example coil opened, edited through the dialogs, closed without saving.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <iterator>
#include <map>

#include "coildatadialog.h"
#include "coilviewwidget.h"
#include "commands.h"
#include "guistate.h"
#include "mainframe.h"
#include "modal_script.h"
#include "opcdialog.h"
#include "optparamsdialog.h"
#include "profiledialog.h"

using namespace korvex;
namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return "(missing)";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The coil's input files as they are on disk.
std::map<std::string, std::string> coilFiles(const fs::path& data, const std::string& stem) {
    std::map<std::string, std::string> out;
    for (const std::string& name : {"HX/" + stem + ".dat", "HX/" + stem + ".opc", "HX/" + stem + ".vel",
                                    std::string("Table/Table.evp"), std::string("Table/Table.cnd")})
        out[name] = fileText(data / name);
    return out;
}

void answer(QDialog* d, QMessageBox::StandardButton which) {
    auto* box = qobject_cast<QMessageBox*>(d);
    QVERIFY2(box, "a message box was expected");
    box->button(which)->click();
}

}  // namespace

class FilesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void dialogsChangeNoFileUntilSave();
    void saveAsWritesOnlyTheNewFiles();
    void whatTheWindowsShowIsWhatIsKept();
    void cancelledSaveAsOfACleanLayoutKeepsTheCircuitry();
};

void FilesTest::dialogsChangeNoFileUntilSave() {
    GUI = {};
    QTemporaryDir tmp;
    const fs::path docs = fs::path(tmp.path().toStdString()) / "docs";
    fs::create_directories(docs);
    CMainFrame frame(KORVEX_PROGRAM_DIR, docs);
    const fs::path data = frame.m_dataDir;
    const auto before = coilFiles(data, "example");
    QVERIFY(before.at("HX/example.dat") != "(missing)");

    CoilDocument* doc = frame.OpenDocumentFile(QString::fromStdString((data / "HX" / "example.dat").string()));
    QVERIFY(doc);
    CCoilDoc& d = doc->doc();
    QVERIFY(!d.IsModified());

    struct Edit {
        int command;
        ModalScript::Step step;
    };
    const Edit edits[] = {
        {cmd::Correction,
         [](QDialog* w) {
             auto* c = qobject_cast<CorrectionDialogBox*>(w);
             c->refHtc->setText("1.3");
             c->onOk();
         }},
        {cmd::kModeCommands[2],  // mode 3, the example's own
         [](QDialog* w) {
             auto* o = qobject_cast<OpcDialog*>(w);
             o->airTemp->setText("30");
             o->onOk();
         }},
        {cmd::CoilDesign,
         [](QDialog* w) {
             auto* c = qobject_cast<CoilDataDialog*>(w);
             c->finPitch->setText("2.5");
             c->onOkClicked();
         }},
    };
    for (const Edit& e : edits) {
        d.MarkSaved();  // each edit on its own marks the document
        ModalScript s({e.step});
        frame.UpdateCommandStates();
        QVERIFY(frame.OnCommand(e.command));
        QCOMPARE(s.done(), 1);
        QVERIFY2(d.IsModified(), std::to_string(e.command).c_str());
        QVERIFY(coilFiles(data, "example") == before);
    }

    // Execute refuses the unsaved coil and writes nothing either.
    {
        ModalScript s({[](QDialog* w) { answer(w, QMessageBox::Ok); }});
        QVERIFY(frame.OnCommand(cmd::Execute));
        QCOMPARE(s.done(), 1);
    }
    QVERIFY(!fs::exists(data / "HX" / "FRIMO.dat"));

    // Close, "Save changes?" No: every file as it was, and the coil reopens unchanged. The
    // question names the coil, as each modified one is asked for in turn at Exit.
    QStringList asked;
    auto no = [&](QDialog* w) {
        asked << qobject_cast<QMessageBox*>(w)->text();
        answer(w, QMessageBox::No);
    };
    CoilDocument* fresh = frame.NewDocument();
    fresh->doc().m_bModified = true;
    for (CoilDocument* closing : {fresh, doc}) {
        ModalScript s({no});
        QVERIFY(closing->frames.front()->close());
        QCOMPARE(s.done(), 1);
    }
    QCOMPARE(asked, (QStringList{"Save changes to the coil document?\nCoil1 (not saved)",
                                 "Save changes to the coil document?\n" +
                                     QString::fromStdString((data / "HX" / "example.dat").string())}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame.Documents().empty());
    QVERIFY(coilFiles(data, "example") == before);
    doc = frame.OpenDocumentFile(QString::fromStdString((data / "HX" / "example.dat").string()));
    QVERIFY(doc);
    QCOMPARE(doc->doc().m_dlgCorrection.m_fRefHtcFactor, 1.0f);
    QCOMPARE(doc->doc().m_dlgOpc.m_fAirInletTemp, 26.7f);
}

void FilesTest::saveAsWritesOnlyTheNewFiles() {
    GUI = {};
    QTemporaryDir tmp;
    const fs::path docs = fs::path(tmp.path().toStdString()) / "docs";
    fs::create_directories(docs);
    CMainFrame frame(KORVEX_PROGRAM_DIR, docs);
    const fs::path data = frame.m_dataDir;
    const auto before = coilFiles(data, "example");
    CoilDocument* doc = frame.OpenDocumentFile(QString::fromStdString((data / "HX" / "example.dat").string()));
    QVERIFY(doc);
    {
        ModalScript s({[](QDialog* w) {
            auto* o = qobject_cast<OpcDialog*>(w);
            o->airTemp->setText("30");
            o->onOk();
        }});
        frame.UpdateCommandStates();
        QVERIFY(frame.OnCommand(cmd::kModeCommands[2]));
    }
    const fs::path other = data / "HX" / "other.dat";
    {
        ModalScript s({[other](QDialog* w) {
            auto* f = qobject_cast<QFileDialog*>(w);
            QVERIFY(f);
            f->selectFile(QString::fromStdString(other.string()));
            QMetaObject::invokeMethod(f, "accept");
        }});
        QVERIFY(frame.OnCommand(cmd::SaveAs));
        QCOMPARE(s.done(), 1);
    }
    QVERIFY(coilFiles(data, "example") == before);
    QVERIFY(fileText(data / "HX" / "other.opc").find("Air inlet temperature (C)      ,30.000000") != std::string::npos);
    QVERIFY(!doc->doc().IsModified());
}

// Each dialog path from a saved coil: whether the coil is then modified, the "*" every window
// shows at once, and the bytes a Save writes.
void FilesTest::whatTheWindowsShowIsWhatIsKept() {
    GUI = {};
    QTemporaryDir tmp;
    const fs::path docs = fs::path(tmp.path().toStdString()) / "docs";
    fs::create_directories(docs);
    CMainFrame frame(KORVEX_PROGRAM_DIR, docs);
    const fs::path data = frame.m_dataDir;
    CoilDocument* doc = frame.OpenDocumentFile(QString::fromStdString((data / "HX" / "example.dat").string()));
    QVERIFY(doc);
    CCoilDoc& d = doc->doc();
    const std::string coil = fileText(data / "HX" / "example.dat");
    QVERIFY(doc->Save());  // the example has no velocity file until its first save
    QCOMPARE(fileText(data / "HX" / "example.dat"), coil);
    auto before = coilFiles(data, "example");
    auto units = [](QCheckBox* british) { return [british] { british->click(); }; };
    struct Path {
        const char* what;
        int command;
        ModalScript::Step step;
        bool modified;
    };
    const Path paths[] = {
        {"Coil Design: British, OK", cmd::CoilDesign,
         [&](QDialog* w) {
             auto* c = qobject_cast<CoilDataDialog*>(w);
             units(c->britishUnits)();
             c->onOkClicked();
         },
         false},
        {"Coil Design: SI again, OK", cmd::CoilDesign,
         [&](QDialog* w) {
             auto* c = qobject_cast<CoilDataDialog*>(w);
             units(c->siUnits)();
             c->onOkClicked();
         },
         false},
        {"Coil Design: British, a value typed, OK", cmd::CoilDesign,
         [&](QDialog* w) {
             auto* c = qobject_cast<CoilDataDialog*>(w);
             units(c->britishUnits)();
             c->finPitch->setText("0.1");
             c->onOkClicked();
         },
         true},
        {"Coil Design: SI, OK", cmd::CoilDesign,
         [&](QDialog* w) {
             auto* c = qobject_cast<CoilDataDialog*>(w);
             units(c->siUnits)();
             c->onOkClicked();
         },
         false},
        {"Conditions: British, OK", cmd::kModeCommands[2],
         [&](QDialog* w) {
             auto* o = qobject_cast<OpcDialog*>(w);
             units(o->britishUnits)();
             o->onOk();
         },
         false},
        {"Conditions: SI, OK", cmd::kModeCommands[2],
         [&](QDialog* w) {
             auto* o = qobject_cast<OpcDialog*>(w);
             units(o->siUnits)();
             o->onOk();
         },
         false},
        {"Correction: a factor changed, OK", cmd::Correction,
         [](QDialog* w) {
             auto* c = qobject_cast<CorrectionDialogBox*>(w);
             c->refHtc->setText("1.3");
             c->onOk();
         },
         true},
    };
    for (const Path& p : paths) {
        d.MarkSaved();
        doc->UpdateAllViews();
        ModalScript s({p.step});
        frame.UpdateCommandStates();
        QVERIFY2(frame.OnCommand(p.command), p.what);
        QCOMPARE(s.done(), 1);
        QVERIFY2(d.IsModified() == p.modified, p.what);
        // Every window and the frame show it at once, without another command.
        QVERIFY2(frame.ActiveFrame()->windowTitle().endsWith(" *") == p.modified, p.what);
        QVERIFY(doc->Save());
        // A switch of units writes the same bytes; an edit is what the next paths start from.
        if (!p.modified) QVERIFY2(coilFiles(data, "example") == before, p.what);
        before = coilFiles(data, "example");
    }
    // An inlet quality the simulator would refuse is refused in the dialog, on its field.
    {
        QString refused;
        bool stayedOpen = false;
        ModalScript s({[&](QDialog* w) {
                           auto* o = qobject_cast<OpcDialog*>(w);
                           o->refValue[3]->setText("6");
                           // OK from the event loop, so the script sees the box it opens.
                           QTimer::singleShot(0, o, [o, &stayedOpen] {
                               o->onOk();
                               stayedOpen = o->isVisible();
                               o->reject();
                           });
                       },
                       [&](QDialog* w) {
                           if (auto* box = qobject_cast<QMessageBox*>(w)) refused = box->text();
                           w->reject();
                       }});
        QVERIFY(frame.OnCommand(cmd::kModeCommands[2]));
        QCOMPARE(s.done(), 2);
        QVERIFY(stayedOpen);
        QCOMPARE(refused, QString("Inlet quality 6 is outside 0 to below 1, the range the simulator takes."));
        QCOMPARE(d.m_dlgOpc.m_fRef4, 0.2f);
    }
    // A click that adds a profile point marks the coil; Cancel puts the profile and the mark back.
    d.MarkSaved();
    doc->UpdateAllViews();
    QVERIFY(frame.OnCommand(cmd::VelocityProfile));
    VelocityProfileDialog* dlg = doc->dialogs().profileDialog();
    QVERIFY(dlg);
    CoilViewWidget* view = frame.ActiveFrame()->viewWidget();
    view->render();
    const Rect r = view->view().m_rcProfile;
    view->view().OnLButtonDown({(r.left + r.right) / 2 + 7, (r.top + r.bottom) / 2});
    view->view().OnLButtonUp({(r.left + r.right) / 2 + 7, (r.top + r.bottom) / 2});
    QVERIFY(d.IsModified());
    dlg->reject();
    QVERIFY(!d.IsModified());
    QVERIFY(!frame.ActiveFrame()->windowTitle().endsWith(" *"));
}

// Orvik Control Parameters with "Hairpins with User Defined Pattern" on a coil whose circuitry
// is no hairpin pattern: Yes to the clean layout, then Cancel in its Save As.
void FilesTest::cancelledSaveAsOfACleanLayoutKeepsTheCircuitry() {
    GUI = {};
    QTemporaryDir tmp;
    const fs::path docs = fs::path(tmp.path().toStdString()) / "docs";
    fs::create_directories(docs);
    CMainFrame frame(KORVEX_PROGRAM_DIR, docs);
    const fs::path data = frame.m_dataDir;
    // A coil in a folder of its own: Save As starts there, not in HX.
    const fs::path hp = data / "mine" / "hp.dat";
    fs::create_directories(hp.parent_path());
    fs::copy_file(data / "HX" / "example.dat", hp);
    fs::copy_file(data / "HX" / "example.opc", data / "mine" / "hp.opc");
    const std::string file = fileText(hp);
    CoilDocument* doc = frame.OpenDocumentFile(QString::fromStdString(hp.string()));
    QVERIFY(doc);
    CCoilDoc& d = doc->doc();
    const std::vector<int> links = d.m_upstream;

    QStringList seen;
    QString startFolder, startName;
    auto any = [&](QDialog* w) {
        if (auto* o = qobject_cast<OpcDialog*>(w)) {
            seen << "conditions";
            o->onOk();
        } else if (auto* p = qobject_cast<OptParamsDialog*>(w)) {
            seen << "parameters";
            p->radio(1147)->click();
            p->OnOkClicked();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            const bool clean = box->text().endsWith("would you like to start with a clean layout?");
            seen << (clean ? "clean layout?" : "message");
            box->button(clean ? QMessageBox::Yes : QMessageBox::Ok)->click();
        } else if (auto* f = qobject_cast<QFileDialog*>(w)) {
            seen << "save as";
            startFolder = QDir(f->directory()).absolutePath();
            startName = f->selectedFiles().value(0);
            f->reject();
        } else {
            seen << w->metaObject()->className();
            w->reject();
        }
    };
    {
        ModalScript s({any, any, any, any, any});
        frame.UpdateCommandStates();
        QVERIFY(frame.OnCommand(cmd::OptEvaporator));
        frame.UpdateCommandStates();
        QVERIFY(frame.OnCommand(cmd::OptControl));
    }
    QVERIFY2(seen.endsWith("save as"), qPrintable(seen.join(", ")));
    QVERIFY2(seen.contains("parameters") && seen.contains("clean layout?"), qPrintable(seen.join(", ")));
    QCOMPARE(startFolder, QDir(QString::fromStdString(hp.parent_path().string())).absolutePath());
    QCOMPARE(QFileInfo(startName).fileName(), QString("hp.dat"));
    // No new file: the links are back and the coil is as it was, in the window and on disk.
    QVERIFY(d.m_upstream == links);
    QVERIFY(!d.IsModified());
    QVERIFY(!frame.ActiveFrame()->windowTitle().endsWith(" *"));
    QCOMPARE(doc->path, QString::fromStdString(hp.string()));
    QVERIFY(fileText(hp) == file);
}

QTEST_MAIN(FilesTest)
#include "test_files.moc"
