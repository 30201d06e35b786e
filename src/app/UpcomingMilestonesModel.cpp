/*
 * Keeps a copy of the upcoming milestones computed from the schedule table and shows it as a
 * three-column table. The constructor connects each change signal of the table to refresh() and
 * fills the list once. refresh() recomputes the list and resets the model only when the result
 * differs. data() and headerData() read only from that copy, never from the table.
 */
#include "app/UpcomingMilestonesModel.h"

#include "schedule/ScheduleTable.h"

namespace kiv {

UpcomingMilestonesModel::UpcomingMilestonesModel(ScheduleTable &table, int rows, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_rows(rows)
{
    // Any change of the rows can move what comes next.
    connect(&m_table, &ScheduleTable::rowChanged, this, &UpcomingMilestonesModel::refresh);
    connect(&m_table, &ScheduleTable::rowsInserted, this, &UpcomingMilestonesModel::refresh);
    connect(&m_table, &ScheduleTable::rowsRemoved, this, &UpcomingMilestonesModel::refresh);
    connect(&m_table, &ScheduleTable::tableReset, this, &UpcomingMilestonesModel::refresh);
    // Fills the list before any view asks for rows.
    refresh();
}

int UpcomingMilestonesModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: only the root has children, one row per entry.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int UpcomingMilestonesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant UpcomingMilestonesModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and any past the rows or columns, so the at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const UpcomingMilestone &entry = m_entries.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        switch (index.column()) {
        case TimeColumn:
            return entry.time.hhmm();
        case MilestoneColumn:
            return MilestoneCaption(entry.milestoneIndex);
        case RoomsColumn: {
            QStringList names;
            for (int i = 0; i < entry.rooms.size(); ++i) {
                // value() gives an empty name when roomNames is shorter than rooms, and a blank
                // name falls back to the room number. For example, rooms {3, 5} with names {"Lab",
                // " "} show "Lab, 5".
                const QString name = entry.roomNames.value(i).trimmed();
                names << (name.isEmpty() ? QString::number(entry.rooms.at(i)) : name);
            }
            return names.join(QStringLiteral(", "));
        }
        default:
            return {};
        }
    }
    return {};
}

QVariant UpcomingMilestonesModel::headerData(int section, Qt::Orientation orientation,
                                             int role) const
{
    // Vertical headers and other roles keep the base class's answer.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        return tr("Jam");
    case MilestoneColumn:
        return tr("Bell");
    case RoomsColumn:
        return tr("Ruang");
    default:
        return {};
    }
}

void UpcomingMilestonesModel::refresh()
{
    QList<UpcomingMilestone> fresh = UpcomingMilestones(m_table, m_rows);
    // An equal list leaves the model untouched, so views keep their state and do not repaint.
    if (fresh == m_entries)
        return;
    beginResetModel();
    m_entries = std::move(fresh);
    endResetModel();
}

} // namespace kiv
