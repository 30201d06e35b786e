#include "automatic/AnnouncementJournal.h"

#include "base/BoundedFile.h"
#include "base/FileReplace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::AnnouncementJournal)
};

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

class Descriptor
{
public:
    Descriptor(FileCalls &calls, int fd) : m_calls(calls), m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            m_calls.close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    FileCalls &m_calls;
    int m_fd;
};

bool writeAll(FileCalls &calls, int fd, const QByteArray &bytes, int *error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // In blocks, as a whole-file replace writes: many lines kept through
        // a long fault go out in more than one.
        const size_t piece = size_t(std::min(FileReplace::BlockSize, bytes.size() - done));
        const ssize_t n = calls.write(fd, bytes.constData() + done, piece);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += n;
    }
    return true;
}

} // namespace

AnnouncementJournal::AnnouncementJournal(QString folder, FileCalls &calls)
    : m_folder(std::move(folder)), m_calls(calls)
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

void AnnouncementJournal::setRecoverySink(ProblemSink sink)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recoverySink = std::move(sink);
}

QString AnnouncementJournal::failureText(const QDate &date, const QString &reason) const
{
    return Texts::tr(
               "Jurnal %1 tidak dapat ditulis: %2. Pengumuman tetap berjalan; barisnya disimpan "
               "di memori dan ditulis begitu disk dapat ditulis lagi.")
        .arg(QDir::toNativeSeparators(pathFor(date)), reason);
}

AnnouncementJournal::Outcome AnnouncementJournal::writeUnsaved()
{
    Outcome outcome;
    // Days in order, and each day's lines in the order they came: the file
    // reads as if the disk had never refused them.
    for (auto it = m_unsaved.begin(); it != m_unsaved.end();) {
        QByteArray bytes;
        for (const JournalEntry &entry : it->second)
            bytes += (entry.line() + QLatin1Char('\n')).toUtf8();
        if (!writeLines(it->first, bytes, &outcome.reason)) {
            outcome.written = false;
            outcome.failedDate = it->first;
            return outcome;
        }
        outcome.lateLinesWritten += int(it->second.size());
        it = m_unsaved.erase(it);
    }
    return outcome;
}

void AnnouncementJournal::tell(const Outcome &outcome, bool wasFailing)
{
    ProblemSink sink;
    QString message;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!outcome.written && !wasFailing) {
            sink = m_problemSink;
            message = failureText(outcome.failedDate, outcome.reason);
        } else if (outcome.written && wasFailing) {
            sink = m_recoverySink;
            message = QCoreApplication::translate(
                          "kiv::AnnouncementJournal",
                          "Jurnal di %1 dapat ditulis lagi; %n baris yang tertunda sudah ditulis.",
                          nullptr, outcome.lateLinesWritten)
                          .arg(QDir::toNativeSeparators(m_folder));
        }
    }
    // Outside the lock: the sink may hand the message to another thread.
    if (sink)
        sink(message);
}

bool AnnouncementJournal::append(const JournalEntry &entry)
{
    Outcome outcome;
    bool wasFailing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wasFailing = m_failing;
        outcome = writeUnsaved();
        if (outcome.written) {
            const QByteArray bytes = (entry.line() + QLatin1Char('\n')).toUtf8();
            if (!writeLines(entry.date, bytes, &outcome.reason)) {
                outcome.written = false;
                outcome.failedDate = entry.date;
            }
        }
        // A line never overtakes one kept before it.
        if (!outcome.written)
            m_unsaved[entry.date].append(entry);
        m_failing = !outcome.written;
    }
    tell(outcome, wasFailing);
    return outcome.written;
}

bool AnnouncementJournal::flush()
{
    Outcome outcome;
    bool wasFailing;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_unsaved.empty())
            return true;
        wasFailing = m_failing;
        outcome = writeUnsaved();
        m_failing = !outcome.written;
    }
    tell(outcome, wasFailing);
    return outcome.written;
}

int AnnouncementJournal::unsavedCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int count = 0;
    for (const auto &day : m_unsaved)
        count += int(day.second.size());
    return count;
}

QStringList AnnouncementJournal::unsavedFiles() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList files;
    for (const auto &day : m_unsaved)
        files << pathFor(day.first);
    return files;
}

bool AnnouncementJournal::writeLines(const QDate &date, const QByteArray &bytes,
                                     QString *error) const
{
    if (!QDir().mkpath(m_folder)) {
        struct stat st = {};
        const QByteArray folder = QFile::encodeName(m_folder);
        // Asked again of the system, for its reason.
        const bool made = ::mkdir(folder.constData(), 0755) == 0;
        const int mkdirError = errno;
        if (!made) {
            *error = ::stat(folder.constData(), &st) == 0 && !S_ISDIR(st.st_mode)
                         ? Texts::tr("di tempat foldernya ada sebuah berkas")
                         : errnoText(mkdirError);
            return false;
        }
    }
    const QByteArray path = QFile::encodeName(pathFor(date));
    const bool existed = ::access(path.constData(), F_OK) == 0;
    // O_NONBLOCK: a pipe in the file's place must not hold the worker. Read
    // too, to look at the file's last byte.
    const Descriptor fd(
        m_calls, m_calls.open(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644));
    if (fd.get() < 0) {
        *error = errnoText(errno);
        return false;
    }
    struct stat st = {};
    if (::fstat(fd.get(), &st) != 0) {
        *error = errnoText(errno);
        return false;
    }
    // A device would swallow the lines (/dev/null, /dev/zero) and report them
    // written: they are kept in memory instead.
    if (!S_ISREG(st.st_mode)) {
        *error = Texts::tr("di tempat berkasnya ada sesuatu yang bukan berkas biasa");
        return false;
    }
    const off_t before = st.st_size;
    QByteArray out = bytes;
    // A line cut short (a power cut in the middle of it) must not swallow the
    // first line written after it.
    char last = '\n';
    if (before > 0 && ::pread(fd.get(), &last, 1, before - 1) == 1 && last != '\n')
        out.prepend('\n');
    int failure = 0;
    bool written = writeAll(m_calls, fd.get(), out, &failure);
    if (written && m_calls.fsync(fd.get()) != 0) {
        failure = errno;
        written = false;
    }
    if (!written) {
        // Whatever part reached the file is taken back, so that the lines,
        // written again later, appear once and whole.
        if (::ftruncate(fd.get(), before) != 0) {
            // Nothing more to do: the journal's reader skips a broken line.
        }
        *error = errnoText(failure);
        return false;
    }
    if (!existed) {
        // A new file survives a power cut only once its folder entry is on disk.
        const Descriptor dir(m_calls, m_calls.open(QFile::encodeName(m_folder),
                                                   O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
        if (dir.get() >= 0)
            m_calls.fsync(dir.get());
    }
    return true;
}

QStringList AnnouncementJournal::fileLines(const QDate &date) const
{
    const BoundedRead file =
        BoundedFile::read(pathFor(date), DayFileLimitBytes, Texts::tr("Jurnal pengumuman"));
    if (file.isRefused()) {
        ProblemSink sink;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_refusedDays.insert(date).second)
                sink = m_problemSink;
        }
        // A refused day reads as a day without lines.
        if (sink)
            sink(file.problem);
        return {};
    }
    QStringList lines;
    for (const QByteArray &raw : file.bytes.split('\n')) {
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
