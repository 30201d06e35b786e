/*
 * Runs the body and turns an escaping Error or std::exception into App_ShowException; any other
 * exception type still propagates to the caller.
 */
#include "base/AppGuard.h"

#include "base/Error.h"
#include "base/ErrorBox.h"

#include <exception>

namespace kiv {

bool App_Guard(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const Error &e) {
        App_ShowException(e.message());
    } catch (const std::exception &e) {
        App_ShowException(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace kiv
