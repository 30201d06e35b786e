#pragma once

#include <QString>

#include <gtest/gtest.h>

namespace kiv::test {

// Whether a PulseAudio (or pipewire-pulse) server answers on this machine;
// why not, in `reason`.
bool PulseAudioReachable(QString *reason = nullptr);

} // namespace kiv::test

// Real playback needs a sound server. Under CI=true a missing server is a
// failure of the set-up; on a developer's machine without one the test is
// skipped with the way to start one.
#define KIV_REQUIRE_PULSEAUDIO()                                                                   \
    do {                                                                                           \
        QString why_;                                                                              \
        if (!::kiv::test::PulseAudioReachable(&why_)) {                                            \
            if (qEnvironmentVariable("CI") == QLatin1String("true"))                               \
                FAIL() << "No PulseAudio server (CI=true): " << why_.toStdString();                \
            GTEST_SKIP() << "No PulseAudio server reachable (" << why_.toStdString()               \
                         << "). Start one with: pulseaudio -D --exit-idle-time=-1 "                \
                            "--disallow-exit -n --load=\"module-null-sink sink_name=kivnull\" "    \
                            "--load=module-native-protocol-unix";                                  \
        }                                                                                          \
    } while (false)
