#include "schedule/DerivedFields.h"

#include <algorithm>

namespace kiv {

namespace {

// A derived time that lands before the start by time of day belongs to the
// next day: the exam crosses midnight and that mark is dropped.
std::optional<TimeOfDay> beforeEnd(qint64 end, int minutes, TimeOfDay awl)
{
    const TimeOfDay t = TimeOfDay::fromMs(AddMinutes(end, -minutes));
    if (CompareTimeOfDay(t, awl) == TimeOrder::Earlier)
        return std::nullopt;
    return t;
}

} // namespace

DerivedFields kiv_mt_CalcFields(const ScheduleRow &row, const QDateTime &now)
{
    DerivedFields f;
    const int d = row.drs.value_or(0);
    if (!row.w_awl.isSet() || d == 0 || !row.sts)
        return f;

    const TimeOfDay awl = row.w_awl;
    const qint64 end = AddMinutes(awl, d);
    f.w_akh = TimeOfDay::fromMs(end);
    if (row.c_pra)
        f.w_pra = TimeOfDay::fromMs(AddMinutes(awl, -1));
    if (row.c_mid)
        f.w_mid = TimeOfDay::fromMs(AddMinutes(awl, d / 2));
    if (row.c_15 && d > 15)
        f.w_15 = beforeEnd(end, 15, awl);
    if (row.c_04 && d > 4)
        f.w_04 = beforeEnd(end, 4, awl);

    const TimeOfDay clock = TimeOfDay::fromQTime(now.time());
    if (CompareTimeOfDay(clock, awl) != TimeOrder::Later)
        return f;
    const int elapsed = (clock.hour() * 60 + clock.minute()) - (awl.hour() * 60 + awl.minute());
    f.w_nn = std::max(d - elapsed, 0);
    if (d < 1)
        return f;
    f.prog = std::min(100 - (*f.w_nn * 100) / d, 100);
    return f;
}

QString kiv_mt_w_awlGetText(const ScheduleRow &row)
{
    return row.w_awl.isSet() ? row.w_awl.hhmm() : QString();
}

} // namespace kiv
