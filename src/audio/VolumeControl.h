#pragma once

#include "audio/AudioEndpoint.h"
#include "audio/VolumeRows.h"

#include <atomic>
#include <functional>

namespace kiv {

// The data module's volume operations: the master level of the audio endpoint
// and the choice of level before each announcement. The click handlers take
// what their controls give, so the window only forwards to them.
class VolumeControl
{
public:
    // openZones gives the number of zones the relay controller last reported
    // on (0 when it reported none or nothing yet); it is called from whichever
    // thread adjusts the volume. The volume needs only that number, so it
    // stays free of the controller's status text.
    VolumeControl(AudioEndpoint &endPointVolume, std::function<int()> openZones);

    VolumeControl(const VolumeControl &) = delete;
    VolumeControl &operator=(const VolumeControl &) = delete;

    VolumeRows &volumeRows() { return m_volumeRows; }
    const VolumeRows &volumeRows() const { return m_volumeRows; }

    // vol is a level in per cent; it reaches the endpoint as vol / 100.
    void Vol_SetLevel(int vol);
    float Vol_GetLevel() const;
    // Applies the level for the announcement about to play: the row for the
    // number of open zones with automatic volume on, the master row otherwise.
    // Safe from the worker thread and the user-interface thread.
    void Vol_AutoAjust();

    bool autoVolFlag() const { return AutoVolFlag.load(); }

    // Row `tag` (0 the master, 1..8 the levels for that many open zones)
    // takes `value`: what the nine up-downs (vol_ud1Click) set.
    void setRowLevel(int tag, int value);
    // Shows the output's present level in row 0 (the master wheel's click,
    // vol_pw0Click).
    void showOutputLevel();
    // Automatic volume on or off (the "Auto Vol." check box).
    void setAutomaticVolume(bool checked);

    // The whole part of level x 100, taken without losing the single-precision
    // value's error (0.35f reads as 34).
    static int percentOf(float level);

private:
    AudioEndpoint &EndPointVolume;
    std::function<int()> m_openZones;
    VolumeRows m_volumeRows;
    std::atomic<bool> AutoVolFlag{false};
};

} // namespace kiv
