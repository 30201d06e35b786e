#pragma once

#include "QtPrinters.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kiv::test {

// A message store file made with the sqlite3 program, as an operator's copy of
// Kiv.db3 would be: the table msg with recno as its key.
QString CreateMessageStore(const QString &folder, const QString &extraSql = QString());
// Runs SQL on a store file through the sqlite3 program; returns its output.
QString RunSqlite(const QString &file, const QString &sql);

// Sound files made at test time: espeak-ng speech, a sox tone, lame for MP3.
// Each returns the file's path; a failing tool fails the test.
QString MakeToneMp3(const QString &path, double seconds, int frequency = 880);
QString MakeSpeechMp3(const QString &path, const QString &text);

} // namespace kiv::test
