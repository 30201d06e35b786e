#include "automatic/AnnouncementJournal.h"

#include "schedule/Milestones.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kiv {

namespace {

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

AnnouncementJournal::AnnouncementJournal(QString folder) : m_folder(std::move(folder)) {}

QString AnnouncementJournal::pathFor(const QDate &date) const
{
    return QDir(m_folder).filePath(date.toString(QStringLiteral("yyyy-MM-dd")) +
                                   QStringLiteral(".log"));
}

void AnnouncementJournal::setProblemSink(ProblemSink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_problemSink = std::move(sink);
}

bool AnnouncementJournal::append(const JournalEntry &entry)
{
    const QByteArray bytes = (entry.line() + QLatin1Char('\n')).toUtf8();
    ProblemSink sink;
    QString message;
    bool written;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QString error;
        written = writeLine(entry.date, bytes, &error);
        if (written) {
            m_problemReported = false;
        } else {
            m_unsaved[entry.date].append(entry);
            if (!m_problemReported) {
                m_problemReported = true;
                sink = m_problemSink;
                message = QStringLiteral("Journal: %1 cannot be written (%2); announcements go on")
                              .arg(QDir::toNativeSeparators(pathFor(entry.date)), error);
            }
        }
    }
    // Outside the lock: the sink may hand the message to another thread.
    if (sink)
        sink(message);
    return written;
}

bool AnnouncementJournal::writeLine(const QDate &date, const QByteArray &bytes,
                                    QString *error) const
{
    if (!QDir().mkpath(m_folder)) {
        *error = QStringLiteral("the folder cannot be made");
        return false;
    }
    const QByteArray path = QFile::encodeName(pathFor(date));
    const bool existed = ::access(path.constData(), F_OK) == 0;
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        *error = errnoText(errno);
        return false;
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = errnoText(errno);
            ::close(fd);
            return false;
        }
        done += n;
    }
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (!synced) {
        *error = errnoText(syncError);
        return false;
    }
    if (!existed) {
        // A new file survives a power cut only once its folder entry is on disk.
        const int dir =
            ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

QStringList AnnouncementJournal::fileLines(const QDate &date) const
{
    QFile file(pathFor(date));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}

QList<JournalEntry> AnnouncementJournal::entries(const QDate &date) const
{
    QList<JournalEntry> out;
    for (const QString &line : fileLines(date))
        if (auto entry = JournalEntry::parse(line, date))
            out << *entry;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const auto it = m_unsaved.find(date); it != m_unsaved.end())
        out += it->second;
    return out;
}

QStringList AnnouncementJournal::lines(const QDate &date) const
{
    QStringList out = fileLines(date);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (const auto it = m_unsaved.find(date); it != m_unsaved.end())
        for (const JournalEntry &entry : it->second)
            out << entry.line();
    return out;
}

} // namespace kiv
