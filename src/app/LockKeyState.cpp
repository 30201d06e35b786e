/*
 * Reads the keyboard's lock lights from the X11 server over the xcb connection that Qt holds, and
 * turns the light mask into the key panel's text. With no application, no X11 interface or no
 * reply, read() returns an unknown state, and text() then gives an empty string.
 */
#include "app/LockKeyState.h"

#include <QGuiApplication>
#include <QStringList>

#include <xcb/xcb.h>

#include <cstdlib>

namespace kiv {

LockKeyState LockKeyState::read()
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return LockKeyState(std::nullopt);
    xcb_get_keyboard_control_reply_t *reply =
        xcb_get_keyboard_control_reply(connection, xcb_get_keyboard_control(connection), nullptr);
    if (!reply)
        return LockKeyState(std::nullopt);
    const unsigned lights = reply->led_mask;
    // xcb allocates the reply with malloc, so free releases it once the mask has been copied out.
    std::free(reply);
    return LockKeyState(lights);
}

QString LockKeyState::text() const
{
    if (!m_lights)
        return {};
    QStringList on;
    if (*m_lights & CapsLight)
        on << QStringLiteral("CAPS");
    if (*m_lights & NumLight)
        on << QStringLiteral("NUM");
    if (*m_lights & ScrollLight)
        on << QStringLiteral("SCRL");
    return on.isEmpty() ? QStringLiteral("-") : on.join(QLatin1Char(' '));
}

} // namespace kiv
