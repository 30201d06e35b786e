#pragma once

#include "schedule/ScheduleRow.h"

#include <QAnyStringView>

#include <array>

namespace kiv {

// A row's flag by the name the milestone list, the grid's columns and the
// timetable file use for it ("sts", "c_pra", ...).
struct CheckField
{
    const char *name;
    bool ScheduleRow::*flag;
};

constexpr int CheckFieldCount = 7;

// The room-in-use flag and the six milestone checks ("Cek"), in the order the
// timetable file keeps them.
const std::array<CheckField, CheckFieldCount> &CheckFields();

// The flag a name stands for; null for any name that is not a check field.
bool ScheduleRow::*CheckFieldNamed(QAnyStringView name);

} // namespace kiv
