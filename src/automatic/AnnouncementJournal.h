#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

#include <functional>
#include <map>
#include <mutex>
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
        Skipped,
        Note // automatic mode on/off, a clock step
    };

    QDate date;     // the day (and file) the line belongs to
    QTime written;  // when it was written, to the second
    QTime due;      // the milestone's minute
    int code = 0;   // the milestone's message code (99 ... 190)
    QList<int> rooms;
    QString zonesAsked;     // "[--3-5---]"
    QString zonesConfirmed; // the controller's report when playback started
    QStringList files;
    Kind kind = Kind::Note;
    int lateSeconds = 0;
    QString text; // the error's cause, the reason for a skip, or the note

    // The milestone index 1..6 of code, 0 for a note.
    int index() const;
    // The milestone was dealt with: announced, started, or failed while
    // announcing. A restart never announces it again.
    bool handled() const;
    QString result() const; // "done", "late 34 s", "error: ...", "skipped: ..."
    QString line() const;
    // nullopt for a line that is not one of the journal's (a line cut short
    // by a power cut, for example).
    static std::optional<JournalEntry> parse(const QString &line, const QDate &date);
};

// The announcement journal: one file per date, "YYYY-MM-DD.log", in a folder
// of its own. Each line is on disk (written and synced) when append returns,
// so a power cut loses at most the line being written. A folder that cannot be
// written is reported once (until a line gets through again); the entries are
// still kept in memory, so this process never announces them twice either.
// Used from the worker and the main thread.
class AnnouncementJournal
{
public:
    using ProblemSink = std::function<void(const QString &message)>;

    explicit AnnouncementJournal(QString folder);

    QString folder() const { return m_folder; }
    QString pathFor(const QDate &date) const;
    void setProblemSink(ProblemSink sink);

    // Returns false when the line could not be put on disk.
    bool append(const JournalEntry &entry);
    // The day's entries in the order written: the file's, then those that
    // could not be written.
    QList<JournalEntry> entries(const QDate &date) const;
    // The day's lines as they read, for the Log page.
    QStringList lines(const QDate &date) const;

private:
    bool writeLine(const QDate &date, const QByteArray &bytes, QString *error) const;
    QStringList fileLines(const QDate &date) const;

    const QString m_folder;
    mutable std::mutex m_mutex;
    ProblemSink m_problemSink;
    bool m_problemReported = false;
    std::map<QDate, QList<JournalEntry>> m_unsaved;
};

} // namespace kiv
