#pragma once

#include <functional>

namespace kiv {

// Runs a handler body; an error it does not catch itself goes to the
// application's error report (App_ShowException) and the event loop goes on.
// Returns false when the body threw.
bool App_Guard(const std::function<void()> &body);

} // namespace kiv
