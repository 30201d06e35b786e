#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <optional>

namespace kiv {

// One line of the announcement journal: what happened to one milestone of
// some rooms (announced, late, failed, skipped), or a note about the mode or
// the clock.
struct JournalEntry
{
    enum class Kind {
        Announcing, // written before the zones open: a power cut after it never repeats it
        Done,
        Late,
        Error,
        // Played, but the controller never reported the zones it was asked
        // for: the rooms may or may not have heard it.
        Unconfirmed,
        Skipped,
        Note // automatic mode on/off, a clock step
    };

    QDate date;    // the day (and file) the line belongs to
    QTime written; // when it was written, to the second
    QTime due;     // the milestone's minute
    int code = 0;  // the milestone's message code (99 ... 190)
    QList<int> rooms;
    QString zonesAsked;     // "[--3-5---]"
    QString zonesConfirmed; // the controller's report when playback started
    QStringList files;
    Kind kind = Kind::Note;
    int lateSeconds = 0; // Late; also kept with Unconfirmed when it was late
    QString text;        // the error's cause, the reason for a skip, or the note

    // The milestone index 1..6 of code, 0 for a note.
    int index() const;
    // The milestone was dealt with: announced, started, or failed while
    // announcing. A restart never announces it again.
    bool handled() const;
    // How an announcement ended: done, late, failed or unconfirmed.
    bool isResult() const;
    // The same milestone of the same rooms in the same minute.
    bool sameStep(const JournalEntry &other) const;
    // "done", "late 34 s", "error: ...", "skipped: ...",
    // "unconfirmed: asked [--3-----] reported [--------]" (", late 34 s").
    QString result() const;
    QString line() const;
    // nullopt for a line that is not one of the journal's (a line cut short
    // by a power cut, for example).
    static std::optional<JournalEntry> parse(const QString &line, const QDate &date);
};

} // namespace kiv
