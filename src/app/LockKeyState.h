#pragma once

#include <QString>

#include <optional>

namespace kiv {

// The lock keys' lights, for the status bar's key panel. Qt tells which
// modifier keys are held, not which locks are on, so they are read from the
// display server: X11's keyboard control gives the lights' mask (Caps Lock is
// light 1, Num Lock 2, Scroll Lock 3 on every keyboard map the server
// offers). Another platform (Wayland, offscreen) has no such query: the
// state is unknown there and the panel shows nothing.
class LockKeyState
{
public:
    static constexpr unsigned CapsLight = 1u << 0;
    static constexpr unsigned NumLight = 1u << 1;
    static constexpr unsigned ScrollLight = 1u << 2;

    explicit LockKeyState(std::optional<unsigned> lights) : m_lights(lights) {}

    // The display server's lights now; unknown off X11.
    static LockKeyState read();

    bool known() const { return m_lights.has_value(); }
    // "CAPS NUM SCRL" for the locks that are on, "-" when none is, empty
    // when unknown.
    QString text() const;

private:
    std::optional<unsigned> m_lights;
};

} // namespace kiv
