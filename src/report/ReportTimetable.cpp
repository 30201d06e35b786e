#include "report/ReportTimetable.h"

#include "base/Clock.h"
#include "base/IniFile.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleTable.h"

#include <QFileInfo>

#include <algorithm>

namespace kiv {

ReportTimetable TimetableOf(const ScheduleTable &table)
{
    ReportTimetable timetable;
    for (int r = 0; r < table.rowCount(); ++r) {
        const ScheduleRow &row = table.row(r);
        const int number = row.no.value_or(0);
        if (number < 1 || number > ZoneCount || (!row.sts && row.ruang.isEmpty()))
            continue;
        timetable.rooms.append({number, row.ruang, row.w_awl, row.drs.value_or(0), row.sts,
                                AnnouncedMilestones(table, r)});
    }
    std::stable_sort(
        timetable.rooms.begin(), timetable.rooms.end(),
        [](const TimetableRoom &a, const TimetableRoom &b) { return a.number < b.number; });
    return timetable;
}

ReportTimetable ReadTimetable(const QString &settingsFile)
{
    // The settings routines take a bare name as one in the program's own
    // settings folder; a report names its file as the caller sees it.
    const IniFileEdit settings(QFileInfo(settingsFile).absoluteFilePath());
    // The milestone times do not depend on the clock (only the remaining
    // minutes and the progress do, and a report reads neither), so a clock
    // that stands still serves.
    SimulatedClock clock(QDateTime(QDate(2000, 1, 1), QTime(0, 0)), false);
    ScheduleTable table(clock);
    Data_Load(table, 0, settings);
    return TimetableOf(table);
}

} // namespace kiv
