#pragma once

#include <QString>

// The message store and sound files of the announce tests' support library.
// Its own header brings printers of its own that clash with the window
// fixture's, so the window tests declare what they use here.
namespace kiv::test {

QString CreateMessageStore(const QString &folder, const QString &extraSql = QString());
QString RunSqlite(const QString &file, const QString &sql);
QString MakeToneMp3(const QString &path, double seconds, int frequency = 880);
QString MakeSpeechMp3(const QString &path, const QString &text);

} // namespace kiv::test
