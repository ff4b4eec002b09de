// "Selecting Orvik Seeds": a folder tree of this machine (the root folder and the home folder),
// the coil files of the selected folder whose tube layout matches the coil, and the chosen
// seeds, at most one population of them.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "coildatadialog.h"
#include "optparams.h"

namespace korvex {

class SeedsDialog : public QDialog {
    Q_OBJECT
public:
    // current: the folder the tree opens at (the optimiser's data folder).
    SeedsDialog(QWidget* parent, const Orvik_ParamsDlg& params, const std::filesystem::path& current,
                MessageFn message);

    QString m_strRootName;
    QString m_strFolder;  // the selected folder, ending with a separator
    std::string m_strMarker;
    Orvik_ParamsDlg m_params;
    QTreeWidget* m_tree;
    QListWidget *m_lbFiles, *m_lbSeeds;
    QPushButton *addButton, *removeButton, *doneButton, *cancelButton;

    // The chosen seed files (full paths), in the order added.
    std::vector<std::string> Seeds() const;
    // The top items: the root folder and the home folder, each ending with a separator.
    static std::vector<QString> Drives();
    // The subfolders' names (hidden ones included), sorted.
    static std::vector<QString> ListSubfolders(const QString& folder);
    QString CurrentFolder() const;

public slots:
    void OnFolderChanged();
    void OnAdd();
    void OnRemove();
    void OnOK();
    void UpdateButtons();

private:
    void OnInitDialog();
    void addChildren(QTreeWidgetItem* item, const QString& folder);
    QTreeWidgetItem* makeItem(const QString& text);
    QString m_current;
    QIcon m_folderIcon;
    MessageFn m_message;
};

// True for "Done", seeds then holding the chosen files. A coil without depth rows has no
// layout to match: refused with a message.
bool ChooseSeedsModal(QWidget* parent, const Orvik_ParamsDlg& params, const std::filesystem::path& current,
                      const MessageFn& message, std::vector<std::string>& seeds);

}  // namespace korvex
