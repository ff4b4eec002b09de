/*
 * Edits a two-dimensional grid of values with distances along its top row and left column.
 * MyCug::OnSetup fills the cells from the data; the editor made by GridDelegate filters the
 * characters typed, and its key filter passes Tab, Return and the vertical arrows to
 * MyCug::moveOn, which chooses the next cell. Cells are addressed as column, row here, while Qt's
 * calls take row, column. The dialog writes the cells back to the data on OK, once all but the
 * corner are filled.
 */
#include "velocitygrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

namespace korvex {

namespace {

class CellValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Judges single characters, not the number as a whole; Invalid makes the line edit refuse the
    // keystroke.
    State validate(QString& text, int&) const override {
        for (QChar ch : text)
            if (!MyCug::OnEditVerify(ch)) return Invalid;
        return Acceptable;
    }
};

class GridItem : public QTableWidgetItem {
public:
    using QTableWidgetItem::QTableWidgetItem;
    // The table creates cells by cloning its prototype. Without this override the clones would be
    // plain items and would lose the comparison below.
    QTableWidgetItem* clone() const override { return new GridItem(*this); }
    bool operator<(const QTableWidgetItem& other) const override {
        return MyCug::OnSortEvaluate(this, &other, false) < 0;
    }
};

// The number a cell's text starts with, as the C library's conversion reads it (0 for none),
// whatever the process's locale.
float cellNumber(const QString& text) {
    static const QRegularExpression lead("^\\s*([0-9]*(\\.[0-9]*)?)");
    const QString digits = lead.match(text).captured(1);
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? static_cast<float>(v) : 0.0f;
}

// Unlike cellNumber, this needs the whole text, apart from blanks around it, to be a number.
bool parses(const QString& text, double& v) {
    bool ok = false;
    v = text.trimmed().toDouble(&ok);
    return ok;
}

}  // namespace

// The cells' editor, their keys that move editing on, and the focus rectangle.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(MyCug* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setValidator(new CellValidator(e));
        // Kept for finish(). The QPointer turns null by itself when the view deletes the editor.
        m_editor = e;
        return e;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt(option);
        const bool focus = opt.state & QStyle::State_HasFocus;
        // The base class paints without the focus state, so that the style adds no mark of its
        // own; the rectangle below is drawn over the finished cell.
        opt.state &= ~QStyle::State_HasFocus;
        QStyledItemDelegate::paint(p, opt, index);
        if (!focus) return;
        QStyleOptionFocusRect fr;
        fr.QStyleOption::operator=(option);
        fr.rect = option.rect.adjusted(0, 0, -1, -1);
        // Some styles draw a focus rectangle only when this state is set.
        fr.state |= QStyle::State_KeyboardFocusChange;
        const QWidget* w = option.widget;
        (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_FrameFocusRect, &fr, p, w);
    }

    // The pointer is cleared before the signals, so a nested call finds nothing left to finish.
    // commitData puts the text into the cell, then closeEditor removes the editor; NoHint keeps
    // the view from moving on by itself.
    void finish() {
        if (!m_editor) return;
        QWidget* e = m_editor;
        m_editor = nullptr;
        emit commitData(e);
        emit closeEditor(e, NoHint);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // These keys are taken before the base class sees them, since it would close the editor or
        // move by its own rules. Returning true also keeps them from the line edit; other keys,
        // Escape among them, go the usual way.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            switch (key) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Up:
            case Qt::Key_Down: m_grid->moveOn(key); return true;
            default: break;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    MyCug* m_grid;
    mutable QPointer<QLineEdit> m_editor;
};

MyCug::MyCug(VelocityInput2D& data, QWidget* parent) : QTableWidget(parent), m_d(data) {
    m_delegate = new GridDelegate(this);
    setItemDelegate(m_delegate);
    setItemPrototype(new GridItem);
    // OnCharDown: a character typed on a cell not being edited opens it with that character.
    setEditTriggers(QAbstractItemView::AnyKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, QColor(255, 255, 255));
    setPalette(pal);
    horizontalHeader()->setDefaultSectionSize(64);
    verticalHeader()->setDefaultSectionSize(22);
    // The edit triggers cover typing only, so a single click opens the cell through this
    // connection.
    connect(this, &QTableWidget::clicked, this, [this](const QModelIndex& i) { OnLClicked(i.column(), i.row()); });
}

QString MyCug::cellText(int col, int row) const {
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void MyCug::setCellText(int col, int row, const QString& text) {
    if (QTableWidgetItem* it = item(row, col)) it->setText(text);
}

void MyCug::OnSetup() {
    // The counts are held to 1..kGridMax, and one more column and row carry the distances: 3
    // columns by 2 rows make 4 x 3 cells.
    const int C = std::clamp(m_d.m_nGridCols, 1, kGridMax), R = std::clamp(m_d.m_nGridRows, 1, kGridMax);
    clear();
    setColumnCount(C + 1);
    setRowCount(R + 1);
    QStringList top{"Y Dist"}, side{"X Dist"};
    for (int c = 1; c <= C; ++c) top << QString::asprintf("%d", c);
    for (int r = 1; r <= R; ++r) side << QString::asprintf("%d", r);
    setHorizontalHeaderLabels(top);
    setVerticalHeaderLabels(side);

    // The refilled distances go into the cells only: the data takes them on OK.
    VelocityInput2D shown = m_d;
    shown.m_nGridCols = C;
    shown.m_nGridRows = R;
    shown.FillDefaultDistances();
    // Cleared in the data only after the copy was taken, so FillDefaultDistances worked on a copy
    // that still held the flags.
    m_d.m_bRowsChanged = 0;
    m_d.m_bColsChanged = 0;

    for (int c = 0; c <= C; ++c)
        for (int r = 0; r <= R; ++r) {
            auto* it = new GridItem;
            const float v = shown.m_grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)];
            // OK reads the cell texts back, so the digits shown are the digits kept: 1.2367
            // becomes 1.24 as a distance and 1.237 inside the grid.
            const char* format = c == 0 || r == 0 ? "%.2f" : "%.3f";
            QColor back(204, 236, 211);
            if (c == 0 && r == 0)
                back = QColor(238, 235, 215);
            else if (r == 0)
                back = QColor(255, 212, 187);
            else if (c == 0)
                back = QColor(200, 255, 255);
            // A negative value means no entry. Its cell stays blank, and AllCellsFilled then holds
            // back OK until it is filled; 0 is a value and is shown.
            if (!(c == 0 && r == 0) && v >= 0) it->setText(QString::asprintf(format, static_cast<double>(v)));
            if (!OnEditStart(c, r)) it->setFlags(it->flags() & ~Qt::ItemIsEditable);
            it->setBackground(back);
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            it->setToolTip(OnHint(c, r));
            setItem(r, c, it);
        }
}

void MyCug::OnLClicked(int col, long row) { startEditing(col, static_cast<int>(row)); }

bool MyCug::OnEditStart(int col, long row) const { return !(col == 0 && row == 0); }

// Digits, the point (46) and the blank (32) pass. The minus sign (45) and the letters are refused,
// so neither a sign nor an exponent can be typed.
bool MyCug::OnEditVerify(QChar ch) {
    const char16_t u = ch.unicode();
    return !((u >= 33 && u <= 45) || u == 47 || (u >= 58 && u <= 126));
}

// Turns a plain step that wrapped round, or that left a distance strip, into the next cell to
// fill. With C = 3 and R = 2, Tab from column 3, row 1 arrives as column 0 and becomes column 1,
// row 2; from row 2 it returns to 1, 1. Down from column 1, row 2 goes to column 2, row 1. Tab in
// the left column runs down it and Down in the top row runs along it, both ending at 1, 1.
GridCell MyCug::OnEditContinue(int oldCol, long oldRow, int newCol, long newRow) const {
    const int C = lastCol(), R = lastRow();
    const int oc = oldCol, orow = static_cast<int>(oldRow), nc = newCol, nr = static_cast<int>(newRow);
    if (oc == C && nc == 0) return {1, nr < R ? nr + 1 : 1};
    if (oc == 0 && nc == 1) return orow < R ? GridCell{0, orow + 1} : GridCell{1, 1};
    if (orow == R && nr == 0) return {nc < C ? nc + 1 : 1, 1};
    if (orow == 0 && nr == 1) return oc < C ? GridCell{oc + 1, 0} : GridCell{1, 1};
    return {nc, nr};
}

QString MyCug::OnHint(int col, long row) { return QString::asprintf("Col:%d Row:%ld", col, row); }

int MyCug::OnSortEvaluate(const QTableWidgetItem* a, const QTableWidgetItem* b, bool descending) {
    const QString ta = a ? a->text() : QString(), tb = b ? b->text() : QString();
    // Empty cells last, whichever way the sort goes.
    if (ta.isEmpty() || tb.isEmpty()) return int(ta.isEmpty()) - int(tb.isEmpty());
    const QString& x = descending ? tb : ta;
    const QString& y = descending ? ta : tb;
    // Two numbers compare by value, so "9" comes before "10"; if either text is no number, both
    // compare as text.
    double vx = 0, vy = 0;
    if (parses(x, vx) && parses(y, vy)) return vx < vy ? -1 : vx > vy ? 1 : 0;
    return x.compare(y);
}

// Offers the neighbouring cell, wrapped within 0..C and 0..R, and lets OnEditContinue correct it.
// Return and Enter step down like the Down key.
void MyCug::moveOn(int key) {
    const int c = currentColumn(), r = currentRow(), C = lastCol(), R = lastRow();
    int pc = c, pr = r;
    switch (key) {
    case Qt::Key_Tab: pc = c < C ? c + 1 : 0; break;
    case Qt::Key_Backtab: pc = c > 0 ? c - 1 : C; break;
    case Qt::Key_Up: pr = r > 0 ? r - 1 : R; break;
    default: pr = r < R ? r + 1 : 0; break;
    }
    const GridCell to = OnEditContinue(c, r, pc, pr);
    // Committed before the current cell changes, so the typed text is in its own cell when the
    // next editor opens.
    finishEditing();
    setCurrentCell(to.row, to.col);
    startEditing(to.col, to.row);
}

void MyCug::finishEditing() { m_delegate->finish(); }

void MyCug::startEditing(int col, int row) {
    QTableWidgetItem* it = item(row, col);
    // A position outside the table has no item and is ignored; the corner is never opened.
    if (!it || !OnEditStart(col, row)) return;
    setCurrentCell(row, col);
    editItem(it);
}

VelocityInput2DDialog::VelocityInput2DDialog(QWidget* parent, VelocityInput2D& data, MessageFn message)
    : QDialog(parent), m_d(data), m_message(std::move(message)) {
    setWindowTitle("Two-Dimensional Input");
    grid = new MyCug(data, this);
    grid->setObjectName("grid1130");
    ok = new QPushButton("OK", this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &VelocityInput2DDialog::OnOkClicked);
    auto* top = new QVBoxLayout(this);
    top->addWidget(grid);
    top->addWidget(ok, 0, Qt::AlignRight);
    grid->OnSetup();
    // Room for the whole grid (at most 11 x 11 cells).
    const int w = grid->verticalHeader()->sizeHint().width() + grid->columnCount() * 64 + 2 * grid->frameWidth() + 4;
    // 64 and 22 repeat the section sizes set in the constructor of MyCug and must change with
    // them.
    const int h = grid->horizontalHeader()->sizeHint().height() + grid->rowCount() * 22 + 2 * grid->frameWidth() + 4;
    grid->setMinimumSize(std::max(w, 200), std::max(h, 80));
}

int VelocityInput2DDialog::AllCellsFilled() const {
    for (int c = 0; c <= grid->lastCol(); ++c)
        for (int r = 0; r <= grid->lastRow(); ++r) {
            // The corner holds no value and is not asked for.
            if (c == 0 && r == 0) continue;
            // Blanks alone are no entry.
            if (grid->cellText(c, r).trimmed().isEmpty()) return 0;
        }
    return 1;
}

void VelocityInput2DDialog::OnOkClicked() {
    // Text still in the open editor is not in its cell yet; without this the check below would
    // miss it.
    grid->finishEditing();
    if (!AllCellsFilled()) {
        m_message("Please populate all the cells.");
        return;
    }
    // Runs only with all cells filled, so a refused OK leaves the data's grid untouched. The
    // corner is blank and is stored as 0.
    for (int c = 0; c <= grid->lastCol(); ++c)
        for (int r = 0; r <= grid->lastRow(); ++r)
            m_d.m_grid[static_cast<std::size_t>(c)][static_cast<std::size_t>(r)] = cellNumber(grid->cellText(c, r));
    accept();
}

// After Cancel the grid values in data are unchanged, but OnSetup has already cleared its two
// change flags.
bool EditVelocity2DModal(QWidget* parent, VelocityInput2D& data, const MessageFn& message) {
    VelocityInput2DDialog dlg(parent, data, message);
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace korvex
