/*
 * Turns per-cent row values into endpoint levels and back. Vol_AutoAjust picks a row from the
 * open-zone count when automatic volume is on, and Vol_SetLevel sends the row's value as vol / 100
 * unless the endpoint is absent.
 */
#include "audio/VolumeControl.h"

#include <cmath>

namespace kiv {

VolumeControl::VolumeControl(AudioEndpoint &endPointVolume, std::function<int()> openZones)
    : EndPointVolume(endPointVolume), m_openZones(std::move(openZones))
{
}

void VolumeControl::Vol_SetLevel(int vol)
{
    if (!EndPointVolume.isPresent())
        return;
    EndPointVolume.setMasterLevel(static_cast<float>(vol) / 100.0f);
}

float VolumeControl::Vol_GetLevel() const
{
    return EndPointVolume.isPresent() ? EndPointVolume.masterLevel() : 0.0f;
}

void VolumeControl::Vol_AutoAjust()
{
    const bool autoVol = AutoVolFlag.load();
    int open = 0;
    if (autoVol && m_openZones)
        open = m_openZones();
    // With automatic volume on and 3 open zones, row 3 is applied; with no open zones or automatic
    // volume off, the master row 0 is applied.
    const int row = (autoVol && open > 0) ? open : VolumeRows::Master;
    Vol_SetLevel(m_volumeRows.value(row));
}

void VolumeControl::setRowLevel(int tag, int value)
{
    m_volumeRows.setValue(tag, value);
    // The wheel takes the stored value, which setValue has already clamped to 0..100.
    m_volumeRows.setWheel(tag, m_volumeRows.value(tag));
    if (tag == VolumeRows::Master)
        Vol_SetLevel(m_volumeRows.value(VolumeRows::Master));
}

void VolumeControl::showOutputLevel()
{
    m_volumeRows.setValue(VolumeRows::Master, percentOf(Vol_GetLevel()));
    m_volumeRows.setWheel(VolumeRows::Master, m_volumeRows.value(VolumeRows::Master));
}

void VolumeControl::setAutomaticVolume(bool checked)
{
    AutoVolFlag.store(checked);
}

int VolumeControl::percentOf(float level)
{
    // In double, so that the product keeps the single-precision value's error
    // instead of rounding it away in single precision.
    return static_cast<int>(std::trunc(static_cast<double>(level) * 100.0));
}

} // namespace kiv
