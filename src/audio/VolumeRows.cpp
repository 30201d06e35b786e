/*
 * Keeps each row's value and wheel in atomics, so other threads read them without a lock; the
 * setters clamp to 0..100 and ignore rows outside 0..8.
 */
#include "audio/VolumeRows.h"

#include <algorithm>

namespace kiv {

namespace {

bool validRow(int row)
{
    return row >= 0 && row < VolumeRows::Count;
}

} // namespace

VolumeRows::VolumeRows(QObject *parent) : QObject(parent) {}

int VolumeRows::value(int row) const
{
    return validRow(row) ? m_values[row].load() : 0;
}

int VolumeRows::wheel(int row) const
{
    return validRow(row) ? m_wheels[row].load() : 0;
}

void VolumeRows::setValue(int row, int value)
{
    if (!validRow(row))
        return;
    value = std::clamp(value, Minimum, Maximum);
    // exchange stores and returns the old value in one step, so setting 105 over a stored 100
    // clamps to 100 and emits nothing.
    if (m_values[row].exchange(value) != value)
        emit valueChanged(row, value);
}

void VolumeRows::setWheel(int row, int value)
{
    if (!validRow(row))
        return;
    value = std::clamp(value, Minimum, Maximum);
    if (m_wheels[row].exchange(value) != value)
        emit wheelChanged(row, value);
}

} // namespace kiv
