#pragma once

#include "base/TimeOfDay.h"
#include "core/ScheduleGridColumns.h"

#include <QAbstractTableModel>
#include <QVector>

namespace kiv {

class ScheduleTable;
struct ScheduleRow;

// Whether a time cell gets the yellow mark: its time is exactly NextTime, and
// NextTime is neither "nothing pending" (23:59) nor midnight.
bool IsNextTimeMark(const QVariant &cellTimeMs, TimeOfDay nextTime);

// kiv_ds: the timetable as the grid m1_dbg sees it. Derived columns are
// computed on every read with the table's clock, so refresh() is all it takes
// to bring the remaining minutes and the progress up to date. The table tells
// of every change before and after it; the model brackets it for its views.
// A time cell equal to NextTime carries a yellow Qt::BackgroundRole.
class ScheduleGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role {
        TimeMsRole = Qt::UserRole + 1, // the time of a time column in ms; null when empty
        ProgRole,                      // prog, 0 when empty
        RoomRole,                      // no, 0 when empty
        BandRole,                      // header: the band over the column
        FieldNameRole,                 // header: the table's field name
    };

    explicit ScheduleGridModel(ScheduleTable &table, QObject *parent = nullptr);

    ScheduleTable &table() const { return m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A text that does not convert is reported through App_ShowException and
    // the field keeps its value (the call returns false).
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // Refuses a ninth room with an error box.
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    static QString RoomLimitText();
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    // A row's time field by its name (w_pra, w_awl, w_mid, w_15, w_04, w_akh)
    // in ms; null when the time is empty.
    QVariant timeFieldValue(int row, const QString &fieldName) const;

    // The row appended or inserted by the grid and not changed since; -1 if none.
    int untouchedNewRow() const { return m_untouchedRow; }
    // Drops that row: a new row left without any change is not kept.
    void dropUntouchedNewRow();

    // Re-reads every row, so derived values follow the clock, and tells the
    // view only of the cells whose shown value changed: once a minute a
    // handful of cells repaint instead of the whole grid.
    void refresh();
    // The yellow marks follow NextTime: the cells whose mark comes or goes
    // are told to the view, for their background only.
    void setNextTime(TimeOfDay nextTime);
    TimeOfDay nextTime() const { return m_nextTime; }

private:
    void applyText(GridField field, const QString &text, ScheduleRow &row) const;
    void onRowsAboutToBeInserted(int first, int last);
    void onRowsInserted(int first, int last);
    void onRowsAboutToBeRemoved(int first, int last);
    void onRowsRemoved(int first, int last);
    void onRowChanged(int index);
    void onTableAboutToBeReset();
    void onTableReset();
    bool isNextTimeMarked(int row, int column, TimeOfDay nextTime) const;

    // What a derived cell shows: its text, and its bar.
    QVariant shownValue(int row, int column) const;
    void rememberShown(int first, int last);

    ScheduleTable &m_table;
    // The derived cells as last told to the view, by row; empty when unknown.
    QVector<QVector<QVariant>> m_shown;
    bool m_refreshing = false;
    int m_untouchedRow = -1;
    TimeOfDay m_nextTime;
};

} // namespace kiv
