/*
 * Keeps the timetable rows in insertion order and reports each change through paired before/after
 * signals. Index checks go through row(), which throws std::out_of_range, so the mutators call it
 * first and emit nothing for a bad index. Derived fields are computed on each read from the row
 * and the clock's current time.
 */
#include "schedule/ScheduleTable.h"

#include "base/Clock.h"
#include "schedule/CheckFields.h"

#include <algorithm>
#include <stdexcept>

namespace kiv {

ScheduleTable::ScheduleTable(Clock &clock, QObject *parent) : QObject(parent), m_clock(clock) {}

const ScheduleRow &ScheduleTable::row(int index) const
{
    if (index < 0 || index >= rowCount())
        throw std::out_of_range("schedule row");
    return m_rows[index];
}

DerivedFields ScheduleTable::derived(int index) const
{
    return kiv_mt_CalcFields(row(index), m_clock.now());
}

int ScheduleTable::append(const ScheduleRow &r)
{
    return insert(rowCount(), r);
}

int ScheduleTable::insert(int index, const ScheduleRow &r)
{
    // Out-of-range positions are pulled to the ends: with 4 rows, -3 inserts at 0 and 99 appends
    // at 4.
    index = std::clamp(index, 0, rowCount());
    emit rowsAboutToBeInserted(index, index);
    m_rows.insert(index, r);
    m_rows[index].ruang.truncate(RoomNameMaxLength);
    emit rowsInserted(index, index);
    setCurrent(index);
    return index;
}

void ScheduleTable::remove(int index)
{
    row(index);
    emit rowsAboutToBeRemoved(index, index);
    m_rows.remove(index);
    emit rowsRemoved(index, index);
    // Keeps the current row inside the table: removing the last of 3 rows while it is current
    // moves current to 1, and emptying the table this way makes it -1.
    if (m_current >= rowCount())
        setCurrent(rowCount() - 1);
}

void ScheduleTable::clear()
{
    emit tableAboutToBeReset();
    m_rows.clear();
    m_current = -1;
    emit tableReset();
}

void ScheduleTable::post(int index, const ScheduleRow &r)
{
    row(index);
    m_rows[index] = r;
    m_rows[index].ruang.truncate(RoomNameMaxLength);
    emit rowChanged(index);
}

void ScheduleTable::touch(int index)
{
    row(index);
    emit rowChanged(index);
}

void ScheduleTable::setCurrent(int index)
{
    // With no rows the range is -1 to -1, so every request yields -1; an unchanged value emits
    // nothing.
    index = std::clamp(index, -1, rowCount() - 1);
    if (index == m_current)
        return;
    m_current = index;
    emit currentChanged(index);
}

TimeOfDay ScheduleTable::timeField(int index, const QString &name) const
{
    if (name == QLatin1String("w_awl"))
        return row(index).w_awl;
    // Computed once per call and only for derived names; w_awl was read straight from the stored
    // row above.
    const DerivedFields f = derived(index);
    const std::optional<TimeOfDay> *field = nullptr;
    if (name == QLatin1String("w_pra"))
        field = &f.w_pra;
    else if (name == QLatin1String("w_mid"))
        field = &f.w_mid;
    else if (name == QLatin1String("w_15"))
        field = &f.w_15;
    else if (name == QLatin1String("w_04"))
        field = &f.w_04;
    else if (name == QLatin1String("w_akh"))
        field = &f.w_akh;
    else
        throw std::invalid_argument("no time field " + name.toStdString());
    return field->value_or(TimeOfDay());
}

bool ScheduleTable::boolField(int index, const QString &name) const
{
    const ScheduleRow &r = row(index);
    // CheckFieldNamed yields a pointer to a bool member, or null for an unknown name, which falls
    // through to the throw.
    if (bool ScheduleRow::*const flag = CheckFieldNamed(name))
        return r.*flag;
    throw std::invalid_argument("no check field " + name.toStdString());
}

} // namespace kiv
