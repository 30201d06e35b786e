#pragma once

#include "automatic/JournalEntry.h"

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
