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

const QString Separator = QStringLiteral(" | ");

// Free text must not break the line apart: no line ends, no separators.
QString field(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('|'), QLatin1Char('/'));
    return text.trimmed();
}

QString withoutLabel(const QString &part, const QString &label)
{
    if (part == label)
        return {};
    if (part.startsWith(label + QLatin1Char(' ')))
        return part.mid(label.size() + 1);
    return part;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

int JournalEntry::index() const
{
    for (int i = 1; i <= MilestoneCount; ++i)
        if (Milestones()[i].f_msg == code)
            return i;
    return 0;
}

bool JournalEntry::handled() const
{
    return kind == Kind::Announcing || kind == Kind::Done || kind == Kind::Late ||
           kind == Kind::Error;
}

QString JournalEntry::result() const
{
    switch (kind) {
    case Kind::Announcing:
        return QStringLiteral("announcing");
    case Kind::Done:
        return QStringLiteral("done");
    case Kind::Late:
        return QStringLiteral("late %1 s").arg(lateSeconds);
    case Kind::Error:
        return QStringLiteral("error: ") + field(text);
    case Kind::Skipped:
        return QStringLiteral("skipped: ") + field(text);
    case Kind::Note:
        return field(text);
    }
    return {};
}

QString JournalEntry::line() const
{
    const QString time = written.toString(QStringLiteral("HH:mm:ss"));
    if (kind == Kind::Note)
        return time + Separator + result();
    QStringList roomTexts;
    for (int room : rooms)
        roomTexts << QString::number(room);
    QStringList fileTexts;
    for (const QString &file : files)
        fileTexts << field(file);
    const QStringList parts{time,
                            due.toString(QStringLiteral("HH:mm")),
                            QString::number(code),
                            (QStringLiteral("rooms ") + roomTexts.join(QLatin1Char(' '))).trimmed(),
                            (QStringLiteral("asked ") + field(zonesAsked)).trimmed(),
                            (QStringLiteral("confirmed ") + field(zonesConfirmed)).trimmed(),
                            (QStringLiteral("files ") + fileTexts.join(QStringLiteral(", "))).trimmed(),
                            result()};
    return parts.join(Separator);
}

std::optional<JournalEntry> JournalEntry::parse(const QString &line, const QDate &date)
{
    const QStringList parts = line.split(Separator);
    JournalEntry entry;
    entry.date = date;
    entry.written = QTime::fromString(parts.value(0), QStringLiteral("HH:mm:ss"));
    if (!entry.written.isValid() || parts.size() < 2)
        return std::nullopt;
    if (parts.size() == 2) {
        entry.kind = Kind::Note;
        entry.text = parts[1];
        return entry;
    }
    if (parts.size() < 8)
        return std::nullopt;
    entry.due = QTime::fromString(parts[1], QStringLiteral("HH:mm"));
    bool codeOk = false;
    entry.code = parts[2].toInt(&codeOk);
    if (!entry.due.isValid() || !codeOk || entry.index() == 0)
        return std::nullopt;
    for (const QString &room : withoutLabel(parts[3], QStringLiteral("rooms"))
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        entry.rooms << room.toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    entry.zonesAsked = withoutLabel(parts[4], QStringLiteral("asked"));
    entry.zonesConfirmed = withoutLabel(parts[5], QStringLiteral("confirmed"));
    // The result is the last part; anything between belongs to the files.
    const QString files =
        withoutLabel(parts.mid(6, parts.size() - 7).join(Separator), QStringLiteral("files"));
    if (!files.isEmpty())
        entry.files = files.split(QStringLiteral(", "));
    const QString result = parts.last();
    static const QRegularExpression late(QStringLiteral("^late (\\d+) s$"));
    if (result == QLatin1String("announcing")) {
        entry.kind = Kind::Announcing;
    } else if (result == QLatin1String("done")) {
        entry.kind = Kind::Done;
    } else if (const auto m = late.match(result); m.hasMatch()) {
        entry.kind = Kind::Late;
        entry.lateSeconds = m.captured(1).toInt();
    } else if (result.startsWith(QLatin1String("error: "))) {
        entry.kind = Kind::Error;
        entry.text = result.mid(7);
    } else if (result.startsWith(QLatin1String("skipped: "))) {
        entry.kind = Kind::Skipped;
        entry.text = result.mid(9);
    } else {
        return std::nullopt;
    }
    return entry;
}

AnnouncementJournal::AnnouncementJournal(QString folder) : m_folder(std::move(folder))
{
}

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
        const int dir = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY |
                                                                           O_CLOEXEC);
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
