#include "app/LockKeyState.h"

#include <gtest/gtest.h>

using kiv::LockKeyState;

TEST(LockKeyState, NamesTheLocksThatAreOnAndSaysWhenItCannotKnow)
{
    const struct
    {
        std::optional<unsigned> lights;
        const char *text;
    } cases[] = {
        {std::nullopt, ""}, // no X11: the panel shows nothing rather than a guess
        {0u, "-"},
        {LockKeyState::CapsLight, "CAPS"},
        {LockKeyState::NumLight, "NUM"},
        {LockKeyState::CapsLight | LockKeyState::NumLight, "CAPS NUM"},
        {LockKeyState::CapsLight | LockKeyState::NumLight | LockKeyState::ScrollLight,
         "CAPS NUM SCRL"},
        {1u << 5, "-"}, // a light that is no lock key (a keyboard's "mail")
    };
    for (const auto &c : cases) {
        const LockKeyState state(c.lights);
        EXPECT_EQ(state.known(), c.lights.has_value());
        EXPECT_EQ(state.text(), QString::fromLatin1(c.text));
    }
}

TEST(LockKeyState, IsUnknownWithoutAnX11Display)
{
    // The tests run on the offscreen platform, or with no application at all.
    EXPECT_FALSE(LockKeyState::read().known());
}
