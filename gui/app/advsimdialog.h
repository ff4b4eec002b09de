// The simulator's advanced options ("Advanced Simulation Options"): correlation, airflow
// adjustment and sections per tube, for the evaporator or the condenser program, shown on the
// document's member.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>

#include "coildoc.h"

namespace korvex {

class AdvSimDialog : public QDialog {
    Q_OBJECT
public:
    AdvSimDialog(QWidget* parent, AdvSimParams& options);

    QLabel* m_stCorrelationLabel;
    QComboBox *m_cbCorrelation, *m_cbAirflow, *m_cbSections;

public slots:
    // The members follow the selection at once; OK and Cancel only close.
    void OnCorrelationChanged(int index);
    void OnAirflowChanged(int index);
    void OnSectionsChanged(int index);

private:
    void OnInitDialog();
    AdvSimParams& m_d;
};

// True for OK; the caller writes the simulation-control file only then.
bool EditAdvancedOptionsModal(QWidget* parent, AdvSimParams& options);

}  // namespace korvex
