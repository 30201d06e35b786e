#pragma once

#include <QString>

#include <functional>

namespace kiv {

using MessageHandler = std::function<void(const QString &text)>;

// Shows an operator input error in a modal box captioned "Error". The program
// installs the real box at start-up; tests install a recorder instead.
void App_ErrorBox(const QString &text);

// The report of an error that no handler caught: a box with the application's
// title and the message, a full stop added when it lacks one.
void App_ShowException(const QString &message);
// The text App_ShowException shows for a message.
QString ExceptionText(const QString &message);

// Both return the handler they replace, so a test can put it back.
MessageHandler SetErrorBoxHandler(MessageHandler handler);
MessageHandler SetExceptionHandler(MessageHandler handler);

} // namespace kiv
