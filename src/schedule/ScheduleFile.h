#pragma once

#include "base/ErrorBox.h"
#include "base/ZoneCount.h"

#include <QString>

namespace kiv {

class IniFileEdit;
class ScheduleTable;
struct ScheduleRow;

// The section "Ruang" of the settings file, four keys per room:
// Ruang<n>, Drs<n>, Awl<n> (24-hour HH:mm:ss) and Status<n> (StatusText).
//
// Data_Load reads the file once. A value that does not convert is reported
// once (file, section, key) and only that value stays empty.
int Data_Load(ScheduleTable &dts, int test);
void Data_Load(ScheduleTable &dts, int test, const IniFileEdit &settings);
// The same reading, each bad value handed to `badValue` instead of the box:
// for a reader off the window's thread.
void Data_Load(ScheduleTable &dts, int test, const IniFileEdit &settings,
               const MessageHandler &badValue);

// Rooms are saved by their number, which is their zone: a deleted room saves
// as an empty room of its number, and every other room keeps its zone. Rows
// without a usable number (none, outside 1..8, or a number already taken)
// fill the numbers left free, in table order. Only rooms 1 to 8 are written.
// Data_Save replaces the settings file once; the overload only changes the
// edit, for a caller that writes more values in the same replace.
int Data_Save(ScheduleTable &dts);
void Data_Save(const ScheduleTable &dts, IniFileEdit &settings);

// Seven "1"/"0" characters: sts, c_pra, c_awl, c_mid, c_15, c_04, c_akh.
QString StatusText(const ScheduleRow &row);
// A missing position reads as on, so a named room without a status comes back
// active with every milestone enabled.
void ApplyStatusText(const QString &text, ScheduleRow &row);

} // namespace kiv
