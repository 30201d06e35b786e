#pragma once

#include "base/ZoneCount.h"

#include <QModelIndex>
#include <QObject>

#include <array>
#include <optional>

namespace kiv {

class ScheduleGridModel;

// Carries each room's progress from the timetable onto its gate wheel: a
// room's no is its wheel's number (1..8), and the wheel shows the row's prog
// (0 when empty). It follows the model's changes, so the wheels move whether
// or not the grid is on screen. When two rows carry one number the later row
// wins; a wheel whose room no row carries keeps its last position.
class GateProgressFeed : public QObject
{
    Q_OBJECT
public:
    // Lives no longer than the model: make the model its parent.
    explicit GateProgressFeed(ScheduleGridModel &model, QObject *parent = nullptr);

    // Tells the progress of every room again (after the wheels were bound).
    void announceAll();

signals:
    // Only when a room's progress differs from what was last told.
    void roomProgress(int room, int prog);

private:
    void follow();
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                       const QList<int> &roles);

    ScheduleGridModel &m_model;
    // What was last told per room (1..8); empty before the first time.
    PerZone<std::optional<int>> m_told{};
};

} // namespace kiv
