/*
 * Lets the user pick seed files for the optimiser from a folder tree that is filled as it is
 * opened. Selecting a folder rebuilds its path from the item texts, lists its subfolders and shows
 * the coil files that match m_strMarker. Add and Remove change the seed list, whose items are the
 * only store of the choice. The parameters are copied before OnInitDialog computes the marker from
 * them, and the selection signal is connected once the tree is built. ChooseSeedsModal runs the
 * dialog and hands the seeds back.
 */
#include "seedsdialog.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "messages.h"
#include "seeds.h"

namespace korvex {

namespace fs = std::filesystem;

namespace {

// The model's limit message through the dialog's message box.
class MessageRelay : public Messages {
public:
    // Holds a reference only, so the function must outlive the relay; OnAdd passes the dialog's
    // own member.
    explicit MessageRelay(const MessageFn& fn) : m_fn(fn) {}
    void show(std::string_view text) override { m_fn(QString::fromUtf8(text.data(), static_cast<int>(text.size()))); }
    // The relay can pass text on but gets no answer back, so a question counts as declined.
    bool ask(std::string_view) override { return false; }

private:
    const MessageFn& m_fn;
};

// A folder that already ends with a separator stays as it is: "/" does not become "//".
QString withSeparator(QString folder) {
    if (!folder.endsWith('/')) folder += '/';
    return folder;
}

}  // namespace

SeedsDialog::SeedsDialog(QWidget* parent, const Orvik_ParamsDlg& params, const fs::path& current, MessageFn message)
    : QDialog(parent), m_current(QString::fromStdString(current.string())), m_message(std::move(message)) {
    setWindowTitle("Selecting Orvik Seeds");
    // Every item has the one image: looked up once, not per folder.
    m_folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    m_params.CopyFrom(params);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("tree1099");
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setIconSize(QSize(16, 16));
    m_lbFiles = new QListWidget(this);
    m_lbFiles->setObjectName("list1102");
    m_lbFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lbSeeds = new QListWidget(this);
    m_lbSeeds->setObjectName("list1103");
    m_lbSeeds->setSelectionMode(QAbstractItemView::ExtendedSelection);
    addButton = new QPushButton("Add ...", this);
    addButton->setObjectName("button1017");
    removeButton = new QPushButton("Remove", this);
    removeButton->setObjectName("button1018");
    doneButton = new QPushButton("Done", this);
    doneButton->setDefault(true);
    cancelButton = new QPushButton("Cancel", this);
    connect(addButton, &QPushButton::clicked, this, &SeedsDialog::OnAdd);
    connect(removeButton, &QPushButton::clicked, this, &SeedsDialog::OnRemove);
    connect(doneButton, &QPushButton::clicked, this, &SeedsDialog::OnOK);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Folders"), 0, 0);
    grid->addWidget(new QLabel("Matching coil files"), 0, 1);
    grid->addWidget(m_tree, 1, 0, 3, 1);
    grid->addWidget(m_lbFiles, 1, 1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(addButton);
    middle->addWidget(removeButton);
    middle->addStretch();
    grid->addLayout(middle, 2, 1);
    grid->addWidget(m_lbSeeds, 3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(doneButton);
    bottom->addWidget(cancelButton);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addLayout(bottom);
    resize(760, 520);

    OnInitDialog();
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &SeedsDialog::OnFolderChanged);
}

// With "/" as the home folder the second entry would repeat the first, so it is left out.
std::vector<QString> SeedsDialog::Drives() {
    std::vector<QString> out{"/"};
    const QString home = withSeparator(QDir::homePath());
    if (home != "/") out.push_back(home);
    return out;
}

std::vector<QString> SeedsDialog::ListSubfolders(const QString& folder) {
    std::vector<QString> out;
    std::error_code ec;
    // The error_code forms report a missing or unreadable folder without throwing: the loop ends
    // and the names found so far are returned.
    for (auto it = fs::directory_iterator(folder.toStdString(), fs::directory_options::skip_permission_denied, ec);
         !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code kind;
        // An entry whose type cannot be read is passed over; a symbolic link to a folder counts as
        // a folder.
        if (it->is_directory(kind)) out.push_back(QString::fromStdString(it->path().filename().string()));
    }
    // The listing's own order is the file system's hash order here; a person looks for a name.
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        // Names that differ only in case fall back to the exact comparison, so their order is
        // fixed: "Coil" comes before "coil".
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

QString SeedsDialog::CurrentFolder() const { return withSeparator(m_current); }

QTreeWidgetItem* SeedsDialog::makeItem(const QString& text) {
    auto* item = new QTreeWidgetItem(QStringList{text});
    item->setIcon(0, m_folderIcon);
    return item;
}

// Adds one level. The item must have no children yet, or the names would appear twice.
void SeedsDialog::addChildren(QTreeWidgetItem* item, const QString& folder) {
    for (const QString& name : ListSubfolders(folder)) item->addChild(makeItem(name));
}

// Opens the tree along the path to the current folder. The current folder's own item gets no
// children here; OnFolderChanged adds them when it is selected.
void SeedsDialog::OnInitDialog() {
    m_strRootName = "My Computer";
    const QString current = CurrentFolder();
    auto* root = makeItem(m_strRootName);
    m_tree->addTopLevelItem(root);
    // The current folder lies below the longest top folder that begins its path.
    QTreeWidgetItem* level = nullptr;
    QString drive;
    for (const QString& d : Drives()) {
        auto* item = makeItem(d);
        root->addChild(item);
        // For "/home/u/data/" both "/" and "/home/u/" match and the longer one wins. The separator
        // at the end keeps "/home/u/" from matching "/home/u2/".
        if (current.startsWith(d) && d.size() > drive.size()) {
            drive = d;
            level = item;
        }
    }
    std::vector<QTreeWidgetItem*> path{root};
    if (level) {
        path.push_back(level);
        QString folder = drive;
        std::vector<QString> listed = ListSubfolders(folder);
        // Below "/home/u/" the folder "/home/u/a/b/" leaves the parts "a" and "b". Each pass hangs
        // the listed subfolders under the level reached, then steps into the one that bears the
        // part's name.
        for (const QString& name : current.mid(drive.size()).split('/', Qt::SkipEmptyParts)) {
            for (const QString& n : listed) level->addChild(makeItem(n));
            QTreeWidgetItem* next = nullptr;
            // An exact match is preferred; the second search, without regard to case, runs only
            // when there is none.
            for (int k = 0; k < level->childCount() && !next; ++k)
                if (level->child(k)->text(0) == name) next = level->child(k);
            for (int k = 0; k < level->childCount() && !next; ++k)
                if (level->child(k)->text(0).compare(name, Qt::CaseInsensitive) == 0) next = level->child(k);
            // A folder that is not found ends the descent, and the tree opens at the deepest level
            // reached.
            if (!next) break;
            level = next;
            path.push_back(level);
            folder += name + '/';
            listed = ListSubfolders(folder);
        }
    }
    for (QTreeWidgetItem* item : path) item->setExpanded(true);
    // The path starts with the root, so back() is valid even when no top folder matched.
    m_tree->scrollToItem(path.back());
    m_strMarker = SeedMarker(m_params);
    UpdateButtons();
}

void SeedsDialog::OnFolderChanged() {
    const auto selected = m_tree->selectedItems();
    m_lbFiles->clear();
    m_strFolder.clear();
    QTreeWidgetItem* item = selected.isEmpty() ? nullptr : selected.front();
    // The root item stands for no folder: with it, or with nothing selected, the path and the file
    // list stay empty.
    if (item && item->parent()) {
        // The names from the selected item up to its top folder, which ends with a separator.
        QStringList names;
        const QTreeWidgetItem* at = item;
        // Stops at the item just below the root. For "/", "usr", "lib" the names become "usr" and
        // "lib" and the walk ends at "/", which gives "/usr/lib/".
        for (; at->parent() && at->parent()->parent(); at = at->parent()) names.prepend(at->text(0));
        m_strFolder = at->text(0);
        for (const QString& n : names) m_strFolder += n + '/';
        // Subfolders found once are kept; a folder that showed none is read again at its next
        // selection.
        if (item->childCount() == 0) addChildren(item, m_strFolder);
        // One branch open at a time.
        if (QTreeWidgetItem* parent = item->parent())
            for (int k = 0; k < parent->childCount(); ++k)
                if (parent->child(k) != item) parent->child(k)->setExpanded(false);
        item->setExpanded(true);
        for (const std::string& name : ListMatchingCoils(m_strFolder.toStdString(), m_strMarker))
            m_lbFiles->addItem(QString::fromStdString(name));
    }
    UpdateButtons();
}

void SeedsDialog::OnAdd() {
    std::vector<std::string> candidates;
    for (int k = 0; k < m_lbFiles->count(); ++k)
        if (m_lbFiles->item(k)->isSelected())
            candidates.push_back((m_strFolder + m_lbFiles->item(k)->text()).toStdString());
    std::vector<std::string> seeds = Seeds();
    MessageRelay relay(m_message);
    AddSeeds(seeds, candidates, m_params.m_nPopulation, relay);
    // The entries past the list's present count are taken as the new ones. This relies on AddSeeds
    // leaving the existing seeds in front, in their order.
    for (std::size_t k = static_cast<std::size_t>(m_lbSeeds->count()); k < seeds.size(); ++k)
        m_lbSeeds->addItem(QString::fromStdString(seeds[k]));
    UpdateButtons();
}

void SeedsDialog::OnRemove() {
    // Backwards, so that a removal does not shift the rows still to be visited. takeItem gives up
    // ownership, hence the delete.
    for (int k = m_lbSeeds->count() - 1; k >= 0; --k)
        if (m_lbSeeds->item(k)->isSelected()) delete m_lbSeeds->takeItem(k);
    UpdateButtons();
}

// The command writes "seeds.txt" from the list the dialog hands back (CCoilDoc::OnOptSeedDesigns).
void SeedsDialog::OnOK() { accept(); }

void SeedsDialog::UpdateButtons() {
    // Add needs listed files and room in the population: with a population of 20 and 20 seeds it
    // stays disabled until one is removed.
    addButton->setEnabled(m_lbFiles->count() > 0 && m_lbSeeds->count() < m_params.m_nPopulation);
    removeButton->setEnabled(m_lbSeeds->count() > 0);
}

std::vector<std::string> SeedsDialog::Seeds() const {
    std::vector<std::string> out;
    for (int k = 0; k < m_lbSeeds->count(); ++k) out.push_back(m_lbSeeds->item(k)->text().toStdString());
    return out;
}

// seeds is replaced only after Done; a refusal or Cancel leaves its contents as they were.
bool ChooseSeedsModal(QWidget* parent, const Orvik_ParamsDlg& params, const fs::path& current, const MessageFn& message,
                      std::vector<std::string>& seeds) {
    if (params.m_nRows <= 0) {
        message(kNoDepthRows);
        return false;
    }
    SeedsDialog dlg(parent, params, current, message);
    if (dlg.exec() != QDialog::Accepted) return false;
    seeds = dlg.Seeds();
    return true;
}

}  // namespace korvex
