#pragma once

#include "automatic/JournalEntry.h"
#include "base/FileCalls.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace kiv {

// The announcement journal: one file per date, "YYYY-MM-DD.log", in a folder
// of its own. Each line is on disk (written and synced) when append returns,
// so a power cut loses at most the line being written.
//
// The announcement comes first: a line the disk does not take (full, read-only,
// an I/O error, a device in the file's place) never stops the caller. It is
// kept in memory, counts for entries() at once, so this process never
// announces it twice, and is written before the next line whenever the disk
// takes lines again: in order, once. The first failure is told through the
// problem sink (naming the file and the system's reason), the return to
// writing through the recovery sink; nothing is told in between.
//
// A day's file is read with a bound (DayFileLimitBytes, regular files only);
// one that is refused reads as absent, and is told once through the problem
// sink.
//
// Used from the worker and the main thread.
class AnnouncementJournal
{
public:
    using ProblemSink = std::function<void(const QString &message)>;

    // A day of announcements is a few kilobytes.
    static constexpr qint64 DayFileLimitBytes = 4 * 1024 * 1024;

    // calls: the file system's calls, which tests make fail.
    explicit AnnouncementJournal(QString folder, FileCalls &calls = FileCalls::system());

    QString folder() const { return m_folder; }
    QString pathFor(const QDate &date) const;
    void setProblemSink(ProblemSink sink);
    // Told once when lines reach the disk again after a failure; the message
    // says how many late lines were written.
    void setRecoverySink(ProblemSink sink);

    // Writes the lines still in memory, then this one. Returns false when
    // this line could not be put on disk (it is kept in memory).
    bool append(const JournalEntry &entry);
    // Writes the lines still in memory, if any. True when none is left.
    bool flush();
    // Lines kept in memory because the disk did not take them, and the files
    // they belong in (what a close names when they are still not written).
    int unsavedCount() const;
    QStringList unsavedFiles() const;
    // The day's entries in the order written: the file's, then those that
    // could not be written.
    QList<JournalEntry> entries(const QDate &date) const;
    // The day's lines as they read, for the Log page.
    QStringList lines(const QDate &date) const;

private:
    struct Outcome
    {
        bool written = true;
        QDate failedDate;
        QString reason;
        int lateLinesWritten = 0;
    };

    Outcome writeUnsaved();
    bool writeLines(const QDate &date, const QByteArray &bytes, QString *error) const;
    QStringList fileLines(const QDate &date) const;
    void tell(const Outcome &outcome, bool wasFailing);
    QString failureText(const QDate &date, const QString &reason) const;

    const QString m_folder;
    FileCalls &m_calls;
    mutable std::mutex m_mutex;
    ProblemSink m_problemSink;
    ProblemSink m_recoverySink;
    bool m_failing = false;
    std::map<QDate, QList<JournalEntry>> m_unsaved;
    // Days whose file was refused for reading, told once each.
    mutable std::set<QDate> m_refusedDays;
};

} // namespace kiv
