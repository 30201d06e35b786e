#include "audio/ChannelVolumes.h"

#include <algorithm>
#include <cmath>

namespace kiv {

namespace ChannelVolumes {

std::uint32_t stepsForLevel(float level)
{
    return static_cast<std::uint32_t>(std::lround(static_cast<double>(level) * FullScale));
}

float levelForSteps(std::uint32_t steps)
{
    const double stepsPerPercent = FullScale / 100.0;
    const double percent = std::round(steps / stepsPerPercent);
    if (std::fabs(steps - percent * stepsPerPercent) >= 1.0)
        return static_cast<float>(static_cast<double>(steps) / FullScale);

    // The nearest single-precision value to p / 100 may lie just below it
    // (0.35f is 0.3499999940...), which would read back as p - 1.
    float level = static_cast<float>(percent / 100.0);
    while (std::trunc(static_cast<double>(level) * 100.0) < percent)
        level = std::nextafter(level, 2.0f);
    return level;
}

} // namespace ChannelVolumes

ChannelBalance::Volumes ChannelBalance::scaledTo(std::uint32_t sink, const Volumes &current,
                                                 std::uint32_t target)
{
    const bool sameSink = m_sink == sink && m_ratios.size() == current.size();
    const std::uint32_t loudest =
        current.empty() ? 0 : *std::max_element(current.begin(), current.end());

    if (sameSink && current == m_written) {
        // Untouched since we wrote it: the exact ratios, not the rounded steps.
    } else if (loudest > 0) {
        m_ratios.assign(current.size(), 0.0);
        for (std::size_t i = 0; i < current.size(); ++i)
            m_ratios[i] = static_cast<double>(current[i]) / loudest;
    } else if (!sameSink) {
        // Silent and never seen otherwise: nothing tells a balance, so centre.
        m_ratios.assign(current.size(), 1.0);
    }
    m_sink = sink;

    Volumes scaled(current.size());
    for (std::size_t i = 0; i < current.size(); ++i)
        scaled[i] = static_cast<std::uint32_t>(std::lround(m_ratios[i] * target));
    m_written = scaled;
    return scaled;
}

} // namespace kiv
