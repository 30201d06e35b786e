#pragma once

#include "base/TimeOfDay.h"

#include <QString>

namespace kiv {

class ScheduleTable;

// Gives every active row the start jAwl and, when drs > 0, the durations drs,
// drs + 1, ... in table order; inactive rows lose their duration only.
void Data_SetTimeAll(ScheduleTable &dts, int drs, TimeOfDay jAwl);

// The "Set All" button: meJamText is the time box's full text ("07:30", "  :  ").
// An incomplete time shows "Isi dulu jam-nya"; a complete text that is not a
// time throws Error and leaves the table as it was.
void m1_btn_AwlClick(ScheduleTable &table, const QString &meJamText);

// The five trial timetables, told apart by the menu item's tag 0..4.
void set_mnu_NowClick(ScheduleTable &table, int tag);

} // namespace kiv
