#pragma once

#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>

namespace kiv {

// The in-cell bar of a "Progress" cell: from the cell's left edge, 4 pixels
// below its top, as wide as prog per cent of the cell (halves rounded to the
// even neighbour), less one pixel on every side. Empty below 1 %.
QRect CellBarRect(const QRect &cell, int prog);

// Paints the timetable grid's cells the ordinary way (the yellow NextTime
// mark is the model's background), then m1_dbgDrawColumnCell over them; edits
// the stored fields with text editors. Painting changes nothing outside the
// grid: the gate wheels follow the model through GateProgressFeed.
class ScheduleGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ScheduleGridDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    void m1_dbgDrawColumnCell(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const;
    static void DrawCellBar(QPainter *painter, const QRect &cell, int prog, const QColor &color);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;

protected:
    // Enter in an editor commits and moves on to the next cell, as Tab does.
    bool eventFilter(QObject *object, QEvent *event) override;
};

// The text of a masked time box as the operator sees it, with blanks for the
// positions not filled in: "  :  " when empty, "07:30" when complete.
QString MaskedText(const class QLineEdit *edit);
// Makes edit a start-time box: optional first hour digit, required second
// hour digit, ":", two required minute digits.
void SetTimeMask(class QLineEdit *edit);

} // namespace kiv
