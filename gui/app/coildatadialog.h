// The coil design data dialog ("Coil Design Data") and the correction factors dialog, both
// shown on the document's own members.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <functional>
#include <string>

#include "coildata.h"

namespace korvex {

using MessageFn = std::function<void(const QString&)>;

class CoilDataDialog : public QDialog {
    Q_OBJECT
public:
    CoilDataDialog(QWidget* parent, EditData& data, MessageFn message);

    // Controls by their member, for the exchange and for tests.
    QLineEdit *tubesRow[5], *slabs, *innerDia, *outerDia, *tubePitch, *rowPitch, *tubeK, *finThickness, *finPitch,
        *finK, *fanPower, *title, *tubeLength, *airFlow;
    QLineEdit *unitInnerDia, *unitOuterDia, *unitTubePitch, *unitRowPitch, *unitTubeK, *unitFinThickness, *unitFinPitch,
        *unitFinK, *unitFanPower, *unitTubeLength, *unitAirFlow;
    QComboBox *surface, *finType, *tubeMaterial, *finMaterial;
    QCheckBox *siUnits, *britishUnits;

    // One pass of the exchange; false (after the message, focus on the control) on a failure.
    bool exchange(bool save, bool validate = false);

public slots:
    void onUnitsToggle();
    void onTubeMaterial(int index);
    void onFinMaterial(int index);
    void onOkClicked();

private:
    void build();
    void onMaterial(int index, float& conductivity);
    EditData& m_d;
    MessageFn m_message;
};

// Shows the dialog until its data passes the cross checks or the user cancels; Cancel brings
// back every member as it was. Each failed cross check is its own message.
bool EditCoilDataModal(QWidget* parent, EditData& data, const MessageFn& message);

class CorrectionDialogBox : public QDialog {
    Q_OBJECT
public:
    CorrectionDialogBox(QWidget* parent, CCorrection& data, MessageFn message);
    QLineEdit *refHtc, *refDp, *airHtc;
    bool exchange(bool save);

public slots:
    void onOk();

private:
    CCorrection& m_d;
    MessageFn m_message;
};

bool EditCorrectionModal(QWidget* parent, CCorrection& data, const MessageFn& message);

}  // namespace korvex
