/*
 * Watches the timetable model and emits one signal per room whose progress changed. Each model
 * signal that could move a wheel leads to follow, which rereads every row. m_told remembers what
 * each room was last sent, so a change that leaves a room's value the same stays silent.
 */
#include "app/GateProgressFeed.h"

#include "core/ScheduleGridColumns.h"
#include "core/ScheduleGridModel.h"

namespace kiv {

GateProgressFeed::GateProgressFeed(ScheduleGridModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
    connect(&m_model, &QAbstractItemModel::dataChanged, this, &GateProgressFeed::onDataChanged);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &GateProgressFeed::follow);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &GateProgressFeed::follow);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &GateProgressFeed::follow);
}

void GateProgressFeed::announceAll()
{
    // Forgetting what was told makes this follow emit every room that any row carries, even when
    // unchanged.
    m_told.fill(std::nullopt);
    follow();
}

void GateProgressFeed::onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                     const QList<int> &roles)
{
    // Only the room number and the progress move a wheel; a background
    // (the NextTime mark) or a check box does not.
    const bool roomColumn = topLeft.column() <= 0 && bottomRight.column() >= 0;
    const bool progColumn =
        topLeft.column() <= ProgressBarColumn && bottomRight.column() >= ProgressBarColumn;
    if (!roomColumn && !progColumn)
        return;
    // An empty role list means every role changed, so it always leads to follow.
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) &&
        !roles.contains(ScheduleGridModel::ProgRole) &&
        !roles.contains(ScheduleGridModel::RoomRole))
        return;
    follow();
}

void GateProgressFeed::follow()
{
    // A few rows at most: reading them all keeps "the later row wins" exact.
    PerZone<std::optional<int>> prog{};
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QModelIndex cell = m_model.index(row, ProgressBarColumn);
        const int room = cell.data(ScheduleGridModel::RoomRole).toInt();
        if (IsZoneNumber(room))
            prog[size_t(room)] = cell.data(ScheduleGridModel::ProgRole).toInt();
    }
    for (int room = 1; room <= ZoneCount; ++room) {
        const std::optional<int> value = prog[size_t(room)];
        // A room that no row carries stays empty and emits nothing, so its wheel keeps its
        // position.
        if (!value || value == m_told[size_t(room)])
            continue;
        m_told[size_t(room)] = value;
        emit roomProgress(room, *value);
    }
}

} // namespace kiv
