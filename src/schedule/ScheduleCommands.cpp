/*
 * Fills the whole timetable in one pass. Data_SetTimeAll posts each row with the new start and a
 * rising duration; the two commands feed it either the time box's text or a trial start taken from
 * the table's clock.
 */
#include "schedule/ScheduleCommands.h"

#include "base/Clock.h"
#include "base/ErrorBox.h"
#include "schedule/ScheduleTable.h"

#include <QCoreApplication>

#include <stdexcept>

namespace kiv {

void Data_SetTimeAll(ScheduleTable &dts, int drs, TimeOfDay jAwl)
{
    int k = drs;
    for (int i = 0; i < dts.rowCount(); ++i) {
        ScheduleRow row = dts.row(i);
        if (row.sts) {
            // With drs 3, active rows get 3, 4, 5, ... and inactive rows do not use up a number;
            // with drs 0 or less active rows lose their duration.
            if (k > 0)
                row.drs = k++;
            else
                row.drs.reset();
            row.w_awl = jAwl;
        } else {
            row.drs.reset();
        }
        dts.post(i, row);
    }
    dts.setCurrent(dts.rowCount() - 1);
}

void SetAllStartTimes(ScheduleTable &table, const QString &meJamText)
{
    if (meJamText.trimmed().size() < 5) {
        App_ErrorBox(QCoreApplication::translate("kiv::ScheduleCommands", "Isi dulu jam-nya"));
        return;
    }
    Data_SetTimeAll(table, 0, ParseTimeOfDay(meJamText));
}

void set_mnu_NowClick(ScheduleTable &table, int tag)
{
    struct Trial
    {
        int addMinutes;
        int duration;
    };
    // By TrialTimetableTag.
    static const Trial trials[] = {{3, 3}, {0, 3}, {1, 1}, {0, 32}, {0, 10}};
    // The tag indexes trials directly, so the range check keeps it inside the array.
    if (tag < TrialStartsInTwoMinutes || tag > TrialFourLeftInAMinute)
        throw std::invalid_argument("trial timetable tag");
    const Trial &trial = trials[tag];
    const QTime base = table.clock().now().addSecs(trial.addMinutes * 60).time();
    const TimeOfDay t = TimeOfDay::fromHms(base.hour(), base.minute());
    // Example: "Now-15" at 10:00 takes {0, 32}: the start is 09:44, the end 10:16, and the
    // 15-minutes-left mark falls at 10:01.
    const TimeOfDay start = TimeOfDay::fromMs(AddMinutes(t, -(trial.duration / 2)));
    Data_SetTimeAll(table, trial.duration, start);
}

} // namespace kiv
