#pragma once

namespace kiv {

// The master volume of the output the loudspeaker amplifier is fed from.
// Levels are scalars from 0.0 to 1.0. Implementations are called from the
// user-interface thread and from the worker of automatic mode.
class AudioEndpoint
{
public:
    virtual ~AudioEndpoint() = default;

    // False when no audio service could be reached: setting then does nothing
    // and reading gives 0.
    virtual bool isPresent() const = 0;
    virtual void setMasterLevel(float level) = 0;
    virtual float masterLevel() const = 0;
};

// The stand-in when the program runs without any audio service.
class NoAudioEndpoint : public AudioEndpoint
{
public:
    bool isPresent() const override { return false; }
    void setMasterLevel(float) override {}
    float masterLevel() const override { return 0.0f; }
};

} // namespace kiv
