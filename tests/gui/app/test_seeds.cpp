// The seed dialog: the folder tree, the coil files whose layout matches, the population limit,
// and "Done" writing the seed file through the command.
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "modal_script.h"
#include "qt_fixture.h"
#include "qtmessages.h"
#include "seeds.h"
#include "seedsdialog.h"
#include "textfile.h"

using namespace korvex;

namespace {

// Tubes and depth rows decide which layout the dialog looks for; the population caps how many
// seeds it takes.
Orvik_ParamsDlg params(int tubes, int rows, int population = 20) {
    Orvik_ParamsDlg p;
    p.m_nTubes = tubes;
    p.m_nRows = rows;
    p.m_nPopulation = population;
    return p;
}

// A coil file's head: title, four lines, then the tubes-per-row line.
std::string coilHead(const std::string& rows) { return "Seed\r\n1,2\r\n1,2\r\n2,1\r\n1\r\n" + rows + "\r\n"; }

// Binary mode keeps the "\r\n" pairs exactly as given. The temporary stream closes at the end of
// the statement, so the file is complete before a dialog reads it.
void write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// The tree's item of a folder on the path it was opened at: below the longest top folder that
// begins the path, one child per name.
QTreeWidgetItem* itemOf(QTreeWidget* tree, const fs::path& folder) {
    // The closing slash makes the prefix test work on whole folder names: a top folder "/home/a/"
    // begins "/home/a/x/" but not "/home/ab/".
    const QString path = QString::fromStdString(folder.string()) + "/";
    QTreeWidgetItem* root = tree->topLevelItem(0);
    QTreeWidgetItem* at = nullptr;
    for (int k = 0; k < root->childCount(); ++k) {
        const QString t = root->child(k)->text(0);
        // "/" begins every absolute path, so the longest match must win for a path under the home
        // folder to be found below the home entry.
        if (path.startsWith(t) && (!at || t.size() > at->text(0).size())) at = root->child(k);
    }
    if (!at) return nullptr;
    for (const QString& name : path.mid(at->text(0).size()).split('/', Qt::SkipEmptyParts)) {
        QTreeWidgetItem* next = nullptr;
        for (int k = 0; k < at->childCount() && !next; ++k)
            if (at->child(k)->text(0) == name) next = at->child(k);
        // Subfolders are filled in only when their parent is opened or selected, so a folder that
        // exists on disk can still be missing from the tree. Callers must check for null.
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int k = 0; k < list->count(); ++k) out << list->item(k)->text();
    return out;
}

}  // namespace

class SeedsTest : public QObject {
    Q_OBJECT
private slots:
    void treeOpensAtTheCurrentFolder();
    void listsOnlyMatchingCoilFiles();
    void populationLimitAndDuplicates();
    void doneWritesTheSeedFile();
    void noDepthRowsRefused();
};

void SeedsTest::treeOpensAtTheCurrentFolder() {
    QTemporaryDir tmp;
    const fs::path current = fs::path(tmp.path().toStdString()) / "Orvik";
    fs::create_directories(current / "sub");
    Recorder r;
    SeedsDialog d(nullptr, params(48, 3), current, r.fn());
    QCOMPARE(d.windowTitle(), QString("Selecting Orvik Seeds"));
    QTreeWidgetItem* root = d.m_tree->topLevelItem(0);
    QCOMPARE(root->text(0), QString("My Computer"));
    QCOMPARE(root->child(0)->text(0), QString("/"));
    if (root->childCount() > 1) QCOMPARE(root->child(1)->text(0), QDir::homePath() + "/");
    QTreeWidgetItem* item = itemOf(d.m_tree, current);
    QVERIFY(item);
    // Walks from the folder up to the root: the whole path has to be open, the folder's own item
    // included.
    for (QTreeWidgetItem* up = item; up; up = up->parent()) QVERIFY(up->isExpanded());
    // Nothing selected: no files, the current folder's subfolders appear once it is selected.
    QVERIFY(d.m_tree->selectedItems().isEmpty());
    // "sub" already exists on disk, yet the item has no children until it is selected below.
    QCOMPARE(item->childCount(), 0);
    QVERIFY(!d.addButton->isEnabled() && !d.removeButton->isEnabled());
    item->setSelected(true);
    QCOMPARE(d.m_strFolder, QString::fromStdString(current.string()) + "/");
    QCOMPARE(item->childCount(), 1);
    QCOMPARE(item->child(0)->text(0), QString("sub"));
    // 48 tubes in 3 rows make 16 a row, filled up with zeros to five numbers. The line ends on
    // both sides make the search match the whole line only.
    QCOMPARE(d.m_strMarker, std::string("\r\n16,16,16,0,0\r\n"));
}

void SeedsTest::listsOnlyMatchingCoilFiles() {
    QTemporaryDir tmp;
    const fs::path dir = tmp.path().toStdString();
    const std::string circuitry(13 * 12, '9');
    write(dir / "match.dat", coilHead("16,16,16,0,0") + circuitry);
    write(dir / "UPPER.DAT", coilHead("16,16,16,0,0") + circuitry);
    // 17 + 16 + 15 is also 48 tubes in three rows, but the rows are not equal, so the file must be
    // left out.
    write(dir / "uneven.dat", coilHead("17,16,15,0,0") + circuitry);
    // The layout is right but comes after 1100 blanks, and the file is expected to be missing:
    // only the beginning of a file is searched.
    write(dir / "late.dat", std::string(1100, ' ') + coilHead("16,16,16,0,0") + circuitry);
    write(dir / "match.txt", coilHead("16,16,16,0,0") + circuitry);
    write(dir / "first.dat", "\r\n16,16,16,0,0\r\n" + circuitry);  // marker at the first character
    fs::create_directories(dir / "folder.dat");
    Recorder r;
    SeedsDialog d(nullptr, params(48, 3), dir, r.fn());
    itemOf(d.m_tree, dir)->setSelected(true);
    // The extension matches in either case, and capitals sort before small letters. The wrong
    // extension and the folder named like a coil file are both left out.
    QCOMPARE(texts(d.m_lbFiles), (QStringList{"UPPER.DAT", "match.dat"}));
    QVERIFY(d.addButton->isEnabled());
    QVERIFY(!d.removeButton->isEnabled());
}

void SeedsTest::populationLimitAndDuplicates() {
    QTemporaryDir tmp;
    const fs::path dir = tmp.path().toStdString();
    // These files hold only a head, which is enough to be listed. Two digits in the names keep the
    // sorted order equal to the numeric one.
    for (int k = 0; k < 25; ++k) write(dir / strprintf("coil%02d.dat", k), coilHead("8,8,0,0,0"));
    Recorder r;
    SeedsDialog d(nullptr, params(16, 2, 20), dir, r.fn());
    itemOf(d.m_tree, dir)->setSelected(true);
    QCOMPARE(d.m_lbFiles->count(), 25);
    d.m_lbFiles->item(3)->setSelected(true);
    d.OnAdd();
    d.OnAdd();  // already listed: not added twice
    QCOMPARE(texts(d.m_lbSeeds), QStringList{QString::fromStdString((dir / "coil03.dat").string())});
    d.m_lbFiles->selectAll();
    d.OnAdd();
    // coil03 is there already, so of the 25 selected it is skipped and coil00 to coil02 and coil04
    // to coil19 are added: 1 + 19 = 20. The next one meets the limit and brings the message.
    QCOMPARE(d.m_lbSeeds->count(), 20);
    QCOMPARE(r.shown, QStringList{"Stopped adding due to the popluation size limit"});
    QVERIFY(!d.addButton->isEnabled());
    QCOMPARE(d.m_lbSeeds->item(1)->text(), QString::fromStdString((dir / "coil00.dat").string()));
    // Remove keeps the order of the others.
    d.m_lbSeeds->clearSelection();
    // The list begins 03, 00, 01, 02. Removing positions 0 and 2 takes out 03 and 01, which leaves
    // 00 and 02 in front and 18 in all.
    d.m_lbSeeds->item(0)->setSelected(true);
    d.m_lbSeeds->item(2)->setSelected(true);
    d.OnRemove();
    QCOMPARE(d.m_lbSeeds->count(), 18);
    QCOMPARE(d.m_lbSeeds->item(0)->text(), QString::fromStdString((dir / "coil00.dat").string()));
    QCOMPARE(d.m_lbSeeds->item(1)->text(), QString::fromStdString((dir / "coil02.dat").string()));
    QVERIFY(d.addButton->isEnabled() && d.removeButton->isEnabled());
}

void SeedsTest::doneWritesTheSeedFile() {
    Fixture f;
    QWidget parent;
    QtMessages qm(&parent);
    const fs::path root = f.data.parent_path().parent_path().parent_path();
    // The document is replaced by one that talks through QtMessages, so its question appears as a
    // real message box that the script has to answer.
    f.doc = std::make_unique<CCoilDoc>(qm, root / "exe", root / "docs");
    f.view.reset();
    f.coil(4, 4);
    CCoilDoc& doc = *f.doc;
    // Tube 0 has no feeder and each later tube is fed by the one before it, which makes a single
    // circuit through all eight. The expected seed line lists them in that order.
    for (int t = 0; t < 8; ++t) f.up(t) = t - 1;
    doc.m_dlgOptParams.m_nTubes = 8;
    doc.m_dlgOptParams.m_nRows = 2;
    const fs::path o = *doc.EnsureOptimizerFolders("");
    // The coil is saved into the optimiser's own folder, where the dialog opens, so that there is
    // a matching file to pick.
    QVERIFY(doc.OnSaveDocument(o / "seed.dat"));
    auto answerYes = [](QDialog* d) { qobject_cast<QMessageBox*>(d)->button(QMessageBox::Yes)->click(); };
    auto choose = [&](bool done) {
        // The step runs later, after choose() has returned, so it keeps its own copy of done. The
        // folder is held by reference and outlives the script.
        return [&o, done](QDialog* dlg) {
            auto* d = qobject_cast<SeedsDialog*>(dlg);
            // The tree opens at the optimiser's folder.
            QTreeWidgetItem* item = itemOf(d->m_tree, o);
            QVERIFY(item);
            item->setSelected(true);
            d->m_lbFiles->selectAll();
            d->OnAdd();
            if (done)
                d->doneButton->click();
            else
                d->cancelButton->click();
        };
    };
    auto doneAtOnce = [](QDialog* d) { qobject_cast<SeedsDialog*>(d)->doneButton->click(); };
    // Each command takes two steps, the question and then the seed dialog, so three commands use
    // up six. The order here must follow the calls below.
    ModalScript s({answerYes, choose(true), answerYes, choose(false), answerYes, doneAtOnce});
    doc.OnOptSeedDesigns();
    // An absent file would read as "missing", which keeps it apart from a file that exists but is
    // empty.
    QCOMPARE(QString::fromStdString(readBytes(o / "seeds.txt").value_or("missing")), QString("0 1 2 3 4 5 6 7:1\r\n"));
    doc.OnOptSeedDesigns();
    // The file written by the first command is gone after the cancelled one, so no old seeds stay
    // behind.
    QVERIFY(!fs::exists(o / "seeds.txt"));
    // "Done" with no seeds: an empty seed file.
    doc.OnOptSeedDesigns();
    QCOMPARE(QString::fromStdString(readBytes(o / "seeds.txt").value_or("missing")), QString());
    QCOMPARE(s.done(), 6);
}

void SeedsTest::noDepthRowsRefused() {
    Recorder r;
    std::vector<std::string> seeds{"kept"};
    ModalScript s({});
    // With no depth rows there is no tubes-per-row figure to look for. The call gives the message
    // and returns false before a dialog opens, which the empty script confirms, and the caller's
    // seeds stay as they were.
    QVERIFY(!ChooseSeedsModal(nullptr, params(48, 0), QDir::tempPath().toStdString(), r.fn(), seeds));
    QCOMPARE(r.shown, QStringList{kNoDepthRows});
    QCOMPARE(s.done(), 0);
    QCOMPARE(seeds, std::vector<std::string>{"kept"});
}

QTEST_MAIN(SeedsTest)
#include "test_seeds.moc"
