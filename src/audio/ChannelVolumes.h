#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kiv {

// A sound server keeps a channel's volume as a whole number of steps, with
// FullScale steps for the scalar 1.0 (PulseAudio's PA_VOLUME_NORM). A whole
// per cent is 655.36 steps, so a level in per cent never lands on a step
// exactly: these rules make a level written in per cent read back as the same
// per cent, whoever rounded it to a step.
namespace ChannelVolumes {

constexpr std::uint32_t FullScale = 0x10000U;

// The step nearest to a scalar level (0.0 to 1.0).
std::uint32_t stepsForLevel(float level);

// The scalar level a volume in steps stands for. A volume within one step of a
// whole per cent p (whether the writer rounded or truncated) is that per cent:
// the result is the smallest single-precision value whose whole part of
// x 100 is p, so the master row reads back what was written. Any other volume
// is its plain scalar.
float levelForSteps(std::uint32_t steps);

} // namespace ChannelVolumes

// Sets the loudest channel of a sink to a level while the others keep their
// ratio to it, so a balance set in the desktop's mixer survives every
// announcement. The ratios are kept at full precision between calls: a sink
// that still has the volumes written last gets the ratios they came from (no
// drift from rounding to steps over many changes), and a sink turned down to
// silence gets its balance back when the level rises again. A balance changed
// in the mixer meanwhile is taken over as it is.
class ChannelBalance
{
public:
    using Volumes = std::vector<std::uint32_t>;

    // The channel volumes to write to sink `sink`, whose channels are now at
    // `current`, so that the loudest is `target` steps.
    Volumes scaledTo(std::uint32_t sink, const Volumes &current, std::uint32_t target);

private:
    std::optional<std::uint32_t> m_sink;
    std::vector<double> m_ratios; // loudest channel = 1.0
    Volumes m_written;
};

} // namespace kiv
