#pragma once

#include "base/TimeOfDay.h"

#include <QColor>
#include <QRect>
#include <QStyledItemDelegate>

#include <functional>

namespace kiv {

// The in-cell bar of a "Progress" cell: from the cell's left edge, 4 pixels
// below its top, as wide as prog per cent of the cell (halves rounded to the
// even neighbour), less one pixel on every side. Empty below 1 %.
QRect CellBarRect(const QRect &cell, int prog);

// Whether a time cell gets the yellow mark: its time is exactly NextTime, and
// NextTime is neither "nothing pending" (23:59) nor midnight.
bool IsNextTimeMark(const QVariant &cellTimeMs, TimeOfDay nextTime);

// Paints the timetable grid's cells the ordinary way, then m1_dbgDrawColumnCell
// over them; edits the stored fields with text editors.
class ScheduleGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using NextTimeSource = std::function<TimeOfDay()>;
    using GateProgressSink = std::function<void(int room, int prog)>;

    explicit ScheduleGridDelegate(QObject *parent = nullptr);

    void setNextTimeSource(NextTimeSource source) { m_nextTime = std::move(source); }
    void setGateProgressSink(GateProgressSink sink) { m_gateProgress = std::move(sink); }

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

private:
    NextTimeSource m_nextTime;
    GateProgressSink m_gateProgress;
};

// The text of a masked time box as the operator sees it, with blanks for the
// positions not filled in: "  :  " when empty, "07:30" when complete.
QString MaskedText(const class QLineEdit *edit);
// Makes edit a start-time box: optional first hour digit, required second
// hour digit, ":", two required minute digits.
void SetTimeMask(class QLineEdit *edit);

} // namespace kiv
