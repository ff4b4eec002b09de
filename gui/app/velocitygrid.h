// The two-dimensional velocity input ("Two-Dimensional Input"): the grid control over the
// document's grid data and the dialog that hosts it.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include "coildatadialog.h"
#include "velocity.h"

namespace korvex {

class GridDelegate;

// A grid cell by the grid's own order: column first.
struct GridCell {
    int col = 0, row = 0;
    bool operator==(const GridCell&) const = default;
};

// Grid column c is table column c and grid row r table row r: column 0 holds the rows' Y
// distances, row 0 the columns' X distances, the rest the velocities.
class MyCug : public QTableWidget {
    Q_OBJECT
public:
    MyCug(VelocityInput2D& data, QWidget* parent = nullptr);

    int lastCol() const { return columnCount() - 1; }  // C
    int lastRow() const { return rowCount() - 1; }     // R
    QString cellText(int col, int row) const;
    void setCellText(int col, int row, const QString& text);

    // The kit's notifications, under their names.
    void OnSetup();
    // A left click, on the button's release: edits the clicked cell.
    void OnLClicked(int col, long row);
    bool OnEditStart(int col, long row) const;
    // True when the typed character is kept: digits, ".", the blank and control keys.
    static bool OnEditVerify(QChar ch);
    // The cell editing goes on to when it leaves (oldCol, oldRow) for the proposed cell.
    GridCell OnEditContinue(int oldCol, long oldRow, int newCol, long newRow) const;
    static QString OnHint(int col, long row);
    // < 0, 0 or > 0 as a sorts before, with or after b.
    static int OnSortEvaluate(const QTableWidgetItem* a, const QTableWidgetItem* b, bool descending);

    // Leaves the cell being edited as the key asks (Tab right, Shift+Tab left, Enter and Down
    // down, Up up, wrapping at the grid's edge) and edits the cell the rules choose.
    void moveOn(int key);
    // Keeps what an open editor holds and closes it.
    void finishEditing();
    // Starts editing a cell when the grid allows it.
    void startEditing(int col, int row);

private:
    VelocityInput2D& m_d;
    GridDelegate* m_delegate;
};

class VelocityInput2DDialog : public QDialog {
    Q_OBJECT
public:
    // The grid's set-up runs here (the dialog's initialisation).
    VelocityInput2DDialog(QWidget* parent, VelocityInput2D& data, MessageFn message);

    MyCug* grid;
    QPushButton* ok;

    int AllCellsFilled() const;

public slots:
    void OnOkClicked();

private:
    VelocityInput2D& m_d;
    MessageFn m_message;
};

// True for OK; the close box leaves the grid data as it was.
bool EditVelocity2DModal(QWidget* parent, VelocityInput2D& data, const MessageFn& message);

}  // namespace korvex
