// The refrigerant selection ("Refrigerant Selection"): the main window's refrigerant list with
// the header values of the chosen refrigerant's two property tables.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <string>

#include "tablelist.h"

namespace korvex {

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    SettingsDialog(QWidget* parent, const PropertyTableList& tables);

    QListWidget* m_lbRefrigerants;
    // In: the current refrigerant; out, after OK: the chosen one.
    std::string m_strRefrigerantName;
    int m_nEvapPoints = 0;
    double m_dEvapLower = 0, m_dEvapUpper = 0;
    int m_nCondPoints = 0;
    double m_dCondLower = 0, m_dCondUpper = 0;
    bool m_bListFilled = false;
    QLineEdit *evapPoints, *evapLower, *evapUpper, *condPoints, *condLower, *condUpper;

    // Fills the list on the first call; every call shows the six values.
    void DoDataExchange();

public slots:
    void OnSelectRefrigerant();
    void OnOK();

private:
    void valuesOf(const QString& name);
    const PropertyTableList& m_tables;
};

// True for OK, name then holding the chosen refrigerant.
bool SelectRefrigerantModal(QWidget* parent, const PropertyTableList& tables, std::string& name);

}  // namespace korvex
