// The dialogs of korvex-shots: each one filled from the open coil and saved as an image.
#pragma once

#include <QString>
#include <QWidget>

#include "coildocument.h"

namespace korvex {

// Saves every dialog's image into out; false when one could not be written. The document's
// data are left as they are: each dialog is shown on a copy.
bool SaveDialogShots(QWidget* parent, CoilDocument& doc, const QString& out);

}  // namespace korvex
