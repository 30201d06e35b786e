/*
 * Draws and edits the cells of the timetable grid. paint lets the base delegate draw the cell,
 * then m1_dbgDrawColumnCell lays a progress bar over the bar column, sized by CellBarRect.
 * createEditor, setEditorData and setModelData carry a cell's edit text through a plain line
 * editor, which is masked for start times. eventFilter turns Enter into commit and move on.
 */
#include "app/ScheduleGridDelegate.h"

#include "core/ScheduleGridColumns.h"
#include "core/ScheduleGridModel.h"
#include "schedule/ScheduleRow.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

namespace kiv {

namespace {

// The mask's blank character. Unfilled positions show as '_' while editing, and MaskedText turns
// them back into spaces.
constexpr QChar MaskBlank = QLatin1Char('_');

} // namespace

QRect CellBarRect(const QRect &cell, int prog)
{
    // Worked example: a cell at 0,0 sized 100×20 with prog 50 gives barRight 50 and the rect (1,
    // 5, 48×14). A 25-wide cell at 50 % rounds 12.5 down to 12.
    const double p = prog / 100.0;
    if (p < 0.01)
        return {};
    // Edges as the cell's painting coordinates give them: right and bottom exclusive.
    const int l = cell.left();
    const int t = cell.top();
    const int r = cell.left() + cell.width();
    const int b = cell.top() + cell.height();
    const int barRight = l + int(std::nearbyint((r - l) * p)); // ties to even
    const int left = l + 1;
    const int top = t + 4 + 1;
    const int right = barRight - 1;
    const int bottom = b - 1;
    // Cells too narrow or too short for the insets get no bar: a cell 3 wide at 50 % gives right =
    // left = 1.
    if (right <= left || bottom <= top)
        return {};
    return QRect(left, top, right - left, bottom - top);
}

ScheduleGridDelegate::ScheduleGridDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void ScheduleGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    m1_dbgDrawColumnCell(painter, option, index);
}

void ScheduleGridDelegate::m1_dbgDrawColumnCell(QPainter *painter,
                                                const QStyleOptionViewItem &option,
                                                const QModelIndex &index) const
{
    // The bar column, not the "%" column beside it that shows the same field.
    if (index.column() == ProgressBarColumn) {
        const int prog = index.data(ScheduleGridModel::ProgRole).toInt();
        // The row's foreground colour colours the bar when the model gives one; otherwise the bar
        // is dark green.
        const QColor colour = index.data(Qt::ForegroundRole).value<QColor>();
        DrawCellBar(painter, option.rect, prog, colour.isValid() ? colour : QColor(0, 128, 0));
    }
}

void ScheduleGridDelegate::DrawCellBar(QPainter *painter, const QRect &cell, int prog,
                                       const QColor &color)
{
    const QRect bar = CellBarRect(cell, prog);
    if (bar.isEmpty())
        return;
    painter->fillRect(bar, color);
}

QWidget *ScheduleGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                            const QModelIndex &index) const
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    // The model's font is applied only when it supplies one; otherwise the editor keeps the view's
    // font.
    if (index.data(Qt::FontRole).isValid())
        edit->setFont(font);
    // The column table is indexed by the view column, so the grid's columns must line up with
    // TimetableColumns(). Only the start time and the room name get limits.
    switch (TimetableColumns()[size_t(index.column())].field) {
    case GridField::WAwl:
        SetTimeMask(edit);
        break;
    case GridField::Ruang:
        edit->setMaxLength(RoomNameMaxLength);
        break;
    default:
        break;
    }
    return edit;
}

void ScheduleGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    edit->setText(index.data(Qt::EditRole).toString());
    edit->selectAll();
}

void ScheduleGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                        const QModelIndex &index) const
{
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (!edit)
        return;
    // A masked box is read through MaskedText, so its blanks are compared and stored as spaces. An
    // unchanged text is not written, so opening a cell and leaving it sets no data.
    const QString text = edit->inputMask().isEmpty() ? edit->text() : MaskedText(edit);
    if (text == index.data(Qt::EditRole).toString())
        return;
    model->setData(index, text, Qt::EditRole);
}

bool ScheduleGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key is consumed, so the editor itself never receives it.
            if (auto *editor = qobject_cast<QWidget *>(object)) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::EditNextItem);
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QString MaskedText(const QLineEdit *edit)
{
    QString text = edit->displayText();
    text.replace(MaskBlank, QLatin1Char(' '));
    return text;
}

void SetTimeMask(QLineEdit *edit)
{
    // Qt's mask letters: 0 = digit allowed, 9 = digit required.
    edit->setInputMask(QStringLiteral("09:99;") + MaskBlank);
}

} // namespace kiv
