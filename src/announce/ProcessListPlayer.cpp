#include "announce/ProcessListPlayer.h"

#include "announce/PlaybackModule.h"
#include "announce/PlayerChild.h"
#include "announce/PlayerProcessProtocol.h"
#include "base/Error.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct ProcessListPlayerTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::ProcessListPlayer)
};

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString EndDescription(int status)
{
    if (WIFSIGNALED(status))
        return ProcessListPlayerTexts::tr("sinyal %1").arg(WTERMSIG(status));
    return ProcessListPlayerTexts::tr("kode keluar %1").arg(WEXITSTATUS(status));
}

} // namespace

ProcessListPlayer::ProcessListPlayer(PlaybackLimits limits, PlaybackOutput output, QString program)
    : m_limits(limits), m_output(std::move(output)),
      m_program(program.isEmpty() ? DefaultProgram() : std::move(program)),
      m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

ProcessListPlayer::~ProcessListPlayer()
{
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

QString ProcessListPlayer::DefaultProgram()
{
    const QStringList candidates = PlaybackModule::CandidatePaths(
        PlaybackModule::RunningProgramDir(), QLatin1String(PlayerProcess::ProgramFileName));
    for (const QString &path : candidates) {
        if (QFileInfo(path).isFile())
            return path;
    }
    return candidates.first();
}

void ProcessListPlayer::setObserver(PlaybackObserver observer)
{
    m_observer = std::move(observer);
}

void ProcessListPlayer::stop()
{
    m_stopRequested = true;
    const uint64_t one = 1;
    // Nothing to do when it fails: the counter is then at its maximum, so
    // already readable.
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

PlayerProcess::Request ProcessListPlayer::request(const QStringList &paths) const
{
    // The messages come from the other process, so it must speak the
    // language this one speaks now. The code is read from this process's
    // translation, as Qt reads a translation's layout direction from it.
    //: The code of the language of this translation, as the settings file
    //: writes it ([Misc] Language): id or en.
    const QString language = ProcessListPlayerTexts::tr("id");
    return PlayerProcess::Request{m_limits, m_output, paths, language};
}

void ProcessListPlayer::prepare()
{
    if (m_prepared || m_stopRequested || m_wakeFd < 0)
        return;
    PlayerProcess::Request prepared = request({});
    prepared.pathsOnInput = true;
    try {
        m_prepared = std::make_unique<PlayerChild>(m_program, PlayerProcess::Arguments(prepared));
    } catch (const Error &) {
        // playList starts it again and says why it cannot.
    }
}

bool ProcessListPlayer::playList(const QStringList &paths)
{
    if (m_stopRequested)
        return false;
    if (paths.isEmpty())
        return true;
    if (m_wakeFd < 0)
        throw Error(ProcessListPlayerTexts::tr("Pemutar suara %1 tidak dapat dijalankan: %2")
                        .arg(m_program, SystemReason(EMFILE)));

    std::unique_ptr<PlayerChild> prepared = std::move(m_prepared);
    // One that has ended meanwhile is replaced by a process given the list
    // at its start.
    if (prepared && !prepared->send(PlayerProcess::PathsInput(paths)))
        prepared.reset();
    const std::unique_ptr<PlayerChild> started =
        prepared
            ? std::move(prepared)
            : std::make_unique<PlayerChild>(m_program, PlayerProcess::Arguments(request(paths)));
    PlayerChild &child = *started;

    // The file the list is at, for a message when the child ends unexpectedly.
    QString playing = paths.first();
    std::optional<PlayerProcess::Line> closing;
    QByteArray unknown;
    QByteArray pending;
    pollfd fds[] = {{child.output(), POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (fds[1].revents & POLLIN) {
            child.askToStop();
            fds[1].fd = -1; // asked once; it stays readable
        }
        if (!fds[0].revents)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(child.output(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        pending.append(buffer, n);
        qsizetype end;
        while (!closing && unknown.isEmpty() && (end = pending.indexOf('\n')) >= 0) {
            const QByteArray text = pending.left(end);
            pending.remove(0, end + 1);
            const PlayerProcess::Line line = PlayerProcess::ParseLine(text);
            if (line.type == PlayerProcess::Line::Event && line.index < paths.size()) {
                playing = paths.at(line.index);
                if (m_observer)
                    m_observer(PlaybackEvent{line.kind, playing});
            } else if (line.type == PlayerProcess::Line::Done ||
                       line.type == PlayerProcess::Line::Failure) {
                closing = line;
            } else {
                unknown = text;
            }
        }
        // Once the closing line is read the child has nothing left to do.
        if (closing || !unknown.isEmpty())
            break;
    }

    if (!unknown.isEmpty()) {
        // The destructor ends a child that talks nonsense.
        throw Error(ProcessListPlayerTexts::tr("Pemutar suara %1 mengirim baris yang tidak "
                                               "dikenal saat memutar %2: %3")
                        .arg(m_program, playing, QString::fromUtf8(unknown.left(200))));
    }
    if (closing) {
        // Its list is over: it is ended rather than waited for, so a child
        // that hung on its way out could not hold up the zones' closing.
        child.end();
        if (closing->type == PlayerProcess::Line::Failure)
            throw Error(closing->message);
        return closing->completed;
    }
    child.askToStop(); // a read that failed leaves it playing
    const int status = child.waitForEnd();
    // Asked to stop, the list has ended however the child did.
    if (m_stopRequested)
        return false;
    throw Error(ProcessListPlayerTexts::tr("%1 tidak selesai diputar: pemutar suara berhenti "
                                           "tiba-tiba (%2)")
                    .arg(playing, EndDescription(status)));
}

} // namespace kiv
