#pragma once

#include "automatic/JournalEntry.h"
#include "schedule/ScheduleRow.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace kiv {

// The announcement journal in the language the program speaks.
//
// The file keeps one fixed form whatever the language (the result words
// "done", "late 34 s", "skipped: ...", the field words "rooms", "asked",
// "confirmed", "files", and the notes and reasons automatic mode writes
// itself, listed in JournalTokens), so a journal written under one language
// reads back and is counted right under the other. Only what is shown, on
// the Log page and in the day report, is translated here. A cause that came
// from elsewhere (the player, the system) is kept as it was told and shown as
// it stands.
namespace JournalTokens {
inline const QString ModeOn = QStringLiteral("automatic mode on");
inline const QString ModeOff = QStringLiteral("automatic mode off");
// An announcement the operator's stop cut short was not heard whole: unlike a
// crash in the middle of one, a start in the same minute makes it again.
inline const QString CutShortByStop = QStringLiteral("cut short by a stop");
inline const QString NotRunning = QStringLiteral("automatic mode was not running");
inline const QString NoZoneSwitched = QStringLiteral("no zone could be switched");
inline const QString WaitingForLaterDate =
    QStringLiteral("no more announcements today: waiting for the next scheduled date");
inline const QString UnknownError = QStringLiteral("unknown error");
QString tooLate(qint64 seconds);                               // "too late (75 s)"
QString clockStepped(qint64 driftMs);                          // "clock stepped forward 2 min 5 s"
QString clockSteppedAt(qint64 driftMs, const QString &hhmmss); // ... " at 09:17:05"
QString fileNotFound(const QString &files);                    // "file not found: a.mp3, b.mp3"
QString outsideSoundFolder(const QString &files);              // "outside the sound folder: ..."
} // namespace JournalTokens

// A note, an error's cause or a skip's reason as the journal holds it, in
// the program's language; a text that is none of the tokens as it stands.
QString ShownJournalText(const QString &stored);

// The result of an entry: "selesai", "terlambat 34 dtk", "gagal: ...".
QString ShownJournalResult(const JournalEntry &entry);

// The rooms' names by number, from the timetable of the day.
using RoomNames = QHash<int, QString>;
RoomNames RoomNamesOf(const QVector<ScheduleRow> &rows);

// A whole journal line as the Log page shows it, in the words of the
// program's language: when it was written, the milestone's minute and name,
// the rooms by number and name, the zones asked for and reported, the files
// and the result. A room the names do not know shows its number alone.
QString ShownJournalLine(const JournalEntry &entry, const RoomNames &names = {});
// The same from a line of the file; a line that is not one of the journal's
// is shown as it stands.
QString ShownJournalLine(const QString &line, const QDate &date, const RoomNames &names = {});
// A day of the journal as the Log page shows it: each line as above, less
// the "announcing" lines whose announcement has its result further down
// (they tell only that it began: the result tells the rest).
QStringList ShownJournalDay(const QStringList &lines, const QDate &date,
                            const RoomNames &names = {});

// The first words of a shown result, for colouring the Log page's lines.
QString ShownDoneWord();        // "selesai"
QString ShownLateWord();        // "terlambat"
QString ShownErrorWord();       // "gagal"
QString ShownUnconfirmedWord(); // "tidak terkonfirmasi"
QString ShownSkippedWord();     // "dilewati"
// The field that starts a failure on the Log page: "Gagal" (its case aside,
// the same word as ShownErrorWord, so one comparison colours both).
QString ShownErrorLabel();

} // namespace kiv
