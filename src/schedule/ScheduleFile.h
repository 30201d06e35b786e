#pragma once

#include <QString>

namespace kiv {

class ScheduleTable;

// The section "Ruang" of the settings file, four keys per room:
// Ruang<n>, Drs<n>, Awl<n> (24-hour HH:mm:ss) and Status<n> (StatusText).
int Data_Load(ScheduleTable &dts, int test);
int Data_Save(ScheduleTable &dts);

struct ScheduleRow;
// Seven "1"/"0" characters: sts, c_pra, c_awl, c_mid, c_15, c_04, c_akh.
QString StatusText(const ScheduleRow &row);
// A missing position reads as on, so a named room without a status comes back
// active with every milestone enabled.
void ApplyStatusText(const QString &text, ScheduleRow &row);

} // namespace kiv
