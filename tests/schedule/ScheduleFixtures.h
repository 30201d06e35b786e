/*
 * Shared helpers: at fixes a time on one day for reproducible clocks; room builds an active row
 * named "Ruang N" with start, duration and all check flags alike; text shows an optional time as
 * hh:mm or "null".
 */
#pragma once

#include "QtPrinters.h"
#include "base/Clock.h"
#include "schedule/ScheduleTable.h"

#include <QDateTime>

namespace kiv::test {

inline QDateTime at(int h, int m, int s = 0)
{
    return QDateTime(QDate(2026, 12, 15), QTime(h, m, s));
}

inline ScheduleRow room(int no, int h, int m, std::optional<int> drs, bool allChecks = true)
{
    ScheduleRow r;
    r.no = no;
    r.ruang = QStringLiteral("Ruang %1").arg(no);
    r.sts = true;
    r.w_awl = TimeOfDay::fromHms(h, m);
    r.drs = drs;
    r.c_pra = r.c_awl = r.c_mid = r.c_15 = r.c_04 = r.c_akh = allChecks;
    return r;
}

inline QString text(const std::optional<TimeOfDay> &t)
{
    return t ? t->hhmm() : QStringLiteral("null");
}

} // namespace kiv::test
