#pragma once

#include "schedule/UpcomingMilestones.h"

#include <QAbstractTableModel>
#include <QList>

namespace kiv {

class ScheduleTable;

// What comes next, for the list beside the next-time label: one row per
// upcoming milestone with its time, its name and the rooms that reach it.
// Refreshed when the minute turns and when the timetable changes; a refresh
// that finds the same list changes nothing, so the view does not repaint.
class UpcomingMilestonesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { TimeColumn, MilestoneColumn, RoomsColumn, ColumnCount };
    static constexpr int DefaultRows = 3;

    explicit UpcomingMilestonesModel(ScheduleTable &table, int rows = DefaultRows,
                                     QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QList<UpcomingMilestone> &entries() const { return m_entries; }
    void refresh();

private:
    ScheduleTable &m_table;
    int m_rows;
    QList<UpcomingMilestone> m_entries;
};

} // namespace kiv
