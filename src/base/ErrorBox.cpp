/*
 * Keeps two replaceable message handlers, one for input errors and one for uncaught exceptions,
 * each writing a qWarning line by default. Both are read and swapped under one mutex. Each show
 * function copies its handler under the lock and calls the copy outside it, so a handler may
 * itself replace handlers. An empty handler makes showing do nothing.
 */
#include "base/ErrorBox.h"

#include <QtGlobal>
#include <mutex>

namespace kiv {
namespace {

std::mutex handlerMutex;

MessageHandler &errorBoxHandler()
{
    static MessageHandler handler = [](const QString &text) {
        qWarning("Error: %s", qPrintable(text));
    };
    return handler;
}

MessageHandler &exceptionHandler()
{
    static MessageHandler handler = [](const QString &text) { qWarning("%s", qPrintable(text)); };
    return handler;
}

MessageHandler current(MessageHandler &slot)
{
    std::lock_guard<std::mutex> lock(handlerMutex);
    return slot;
}

MessageHandler replace(MessageHandler &slot, MessageHandler handler)
{
    std::lock_guard<std::mutex> lock(handlerMutex);
    std::swap(slot, handler);
    return handler;
}

} // namespace

void App_ErrorBox(const QString &text)
{
    if (auto handler = current(errorBoxHandler()))
        handler(text);
}

QString ExceptionText(const QString &message)
{
    // Example: "Gagal" becomes "Gagal.", while "Gagal." stays as it is.
    return message.endsWith(QLatin1Char('.')) ? message : message + QLatin1Char('.');
}

void App_ShowException(const QString &message)
{
    if (auto handler = current(exceptionHandler()))
        handler(ExceptionText(message));
}

MessageHandler SetErrorBoxHandler(MessageHandler handler)
{
    return replace(errorBoxHandler(), std::move(handler));
}

MessageHandler SetExceptionHandler(MessageHandler handler)
{
    return replace(exceptionHandler(), std::move(handler));
}

} // namespace kiv
