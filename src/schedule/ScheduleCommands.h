#pragma once

#include "base/TimeOfDay.h"

#include <QString>

namespace kiv {

class ScheduleTable;

// Gives every active row the start jAwl and, when drs > 0, the durations drs,
// drs + 1, ... in table order; inactive rows lose their duration only.
void Data_SetTimeAll(ScheduleTable &dts, int drs, TimeOfDay jAwl);

// Every active room starts at the time box's time: what the "Set All" button
// (m1_btn_AwlClick) does. meJamText is the box's full text ("07:30", "  :  ").
// An incomplete time shows "Isi dulu jam-nya"; a complete text that is not a
// time throws Error and leaves the table as it was.
void SetAllStartTimes(ScheduleTable &table, const QString &meJamText);

// The trial timetables of the "Set All" menu, by the tag of its items (the
// action's data). Each puts a milestone of the first active room one or two
// minutes ahead, to hear it without waiting; later rooms run a minute longer
// each.
enum TrialTimetableTag {
    TrialStartsInTwoMinutes = 0,   // "Now-2": a 3-minute exam starting in two minutes
    TrialJustStarted = 1,          // "Now": a 3-minute exam that started a minute ago
    TrialEndsInTwoMinutes = 2,     // "Now-00": a 1-minute exam from the next minute
    TrialFifteenLeftInAMinute = 3, // "Now-15": 15 minutes left in a minute
    TrialFourLeftInAMinute = 4,    // "Now-04": 4 minutes left in a minute
};

// Sets the trial timetable a TrialTimetableTag names; another tag throws
// std::invalid_argument.
void set_mnu_NowClick(ScheduleTable &table, int tag);

} // namespace kiv
