// kiv-play: plays one sound list and ends. The program starts it for each
// list (ProcessListPlayer), so the memory GStreamer and its plugins take is
// given back when the list is over: a process cannot shut GStreamer down and
// keep running. The protocol is in announce/PlayerProcessProtocol.h.
//
// With --paths-on-input it starts GStreamer first and then reads the list
// from standard input, so the program can start it before the list is due.
//
// It stops the list when its standard input reaches its end or brings a
// "stop" line (the program closes it to ask for a stop, and the kernel closes
// it when the program dies), on SIGTERM, SIGINT and SIGHUP, and when the
// program's thread that started it ends (PR_SET_PDEATHSIG).

#include "announce/GaplessListPlayer.h"
#include "announce/PlaybackModule.h"
#include "announce/PlayerProcessProtocol.h"
#include "base/Error.h"
#include "language/ProgramLanguage.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

using namespace kiv;

// Writes all of data to standard output at once, so the program reads each
// event when it happens; false when the program no longer reads.
bool WriteOut(const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::write(STDOUT_FILENO, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Waits for a reason to stop (the end of standard input, a stop line, a
// termination signal) and stops the player then; ends without stopping when
// the list is over.
class StopWatch
{
public:
    // input: what was read from standard input before and is not yet seen.
    StopWatch(GaplessListPlayer &player, int signalFd, QByteArray input)
        : m_player(player), m_signalFd(signalFd), m_overFd(::eventfd(0, EFD_CLOEXEC)),
          m_input(std::move(input))
    {
        m_thread = std::thread([this] { watch(); });
    }
    ~StopWatch()
    {
        const uint64_t one = 1;
        if (::write(m_overFd, &one, sizeof one) < 0) {
            // Without the wake the thread would wait on; it is ended with the process.
            m_thread.detach();
        } else {
            m_thread.join();
        }
        ::close(m_overFd);
    }
    StopWatch(const StopWatch &) = delete;
    StopWatch &operator=(const StopWatch &) = delete;

private:
    void watch()
    {
        QByteArray input = m_input;
        if (HoldsStopLine(input)) {
            m_player.stop();
            return;
        }
        pollfd fds[] = {{STDIN_FILENO, POLLIN, 0}, {m_signalFd, POLLIN, 0}, {m_overFd, POLLIN, 0}};
        for (;;) {
            if (::poll(fds, 3, -1) < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (fds[2].revents)
                return;
            if (fds[1].revents)
                break;
            if (fds[0].revents) {
                char buffer[256];
                const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    break;
                input.append(buffer, n);
                if (HoldsStopLine(input))
                    break;
                // Only whole lines matter; keep the last, unfinished one.
                input = input.mid(input.lastIndexOf('\n') + 1);
            }
        }
        m_player.stop();
    }

    static bool HoldsStopLine(const QByteArray &input)
    {
        return input.split('\n').contains(QByteArray(PlayerProcess::StopLine));
    }

    GaplessListPlayer &m_player;
    const int m_signalFd;
    const int m_overFd;
    const QByteArray m_input;
    std::thread m_thread;
};

// Reads the list's paths from standard input (--paths-on-input); nullopt when
// standard input ends first or a termination signal comes. What followed
// the list is left in input.
std::optional<QStringList> ReadPaths(int signalFd, QByteArray &input)
{
    pollfd fds[] = {{STDIN_FILENO, POLLIN, 0}, {signalFd, POLLIN, 0}};
    for (;;) {
        if (std::optional<QStringList> paths = PlayerProcess::TakePathsInput(input))
            return paths;
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (fds[1].revents)
            return std::nullopt;
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        input.append(buffer, n);
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Set before anything else runs: a list the program can no longer stop
    // must not play on. When the program died even before this, standard
    // input is already at its end and the list stops at once.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);

    // The termination signals are read from a descriptor, not handled: every
    // thread (GStreamer's too, which inherit the mask) leaves them blocked.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGHUP);
    ::pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    const int signalFd = ::signalfd(-1, &stopSignals, SFD_CLOEXEC);
    // A program that stopped reading must not kill the list with SIGPIPE: the
    // failed write stops it.
    std::signal(SIGPIPE, SIG_IGN);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    QString problem;
    const std::optional<PlayerProcess::Request> request =
        PlayerProcess::ParseArguments(arguments, &problem);
    if (!request) {
        WriteOut(PlayerProcess::ErrorLine(problem));
        return 2;
    }

    // The program's language, for the messages that tell why a file cannot
    // be played; Indonesian needs no translator.
    std::unique_ptr<QCoreApplication> application;
    const std::optional<ProgramLanguage> language = ParseLanguage(request->language);
    if (language && *language != ProgramLanguage::Indonesian) {
        application = std::make_unique<QCoreApplication>(argc, argv);
        InstallProgramLanguage(*application, *language);
    }

    if (request->measureTimeoutMs >= 0) {
        // Nothing plays, so nothing needs stopping: the timeout bounds it.
        QByteArray answer;
        try {
            const auto measure =
                PlaybackModule::instance().resolveAs<MeasureMediaLength>(MeasureMediaLengthName);
            answer = PlayerProcess::LengthLine(
                measure(request->paths.first(), request->measureTimeoutMs));
        } catch (const Error &e) {
            answer = PlayerProcess::ErrorLine(e.message());
        }
        ::_exit(WriteOut(answer) ? 0 : 1);
    }

    GaplessListPlayer player(request->limits, request->output);
    QStringList paths = request->paths;
    QByteArray input;
    if (request->pathsOnInput) {
        // Everything the list will need is started while the program still
        // waits for the zones; then the list is awaited.
        player.prepare();
        std::optional<QStringList> read = ReadPaths(signalFd, input);
        if (!read)
            ::_exit(WriteOut(PlayerProcess::DoneLine(false)) ? 0 : 1);
        paths = *std::move(read);
    }
    PlayerProcess::EventIndex index(paths);
    player.setObserver([&](const PlaybackEvent &event) {
        const int at = index.indexOf(event);
        if (at >= 0 && !WriteOut(PlayerProcess::EventLine(event.kind, at)))
            player.stop();
    });

    QByteArray closing;
    {
        StopWatch watch(player, signalFd, input);
        try {
            closing = PlayerProcess::DoneLine(player.playList(paths));
        } catch (const Error &e) {
            closing = PlayerProcess::ErrorLine(e.message());
        }
    }
    // Ended at once: the program waits for this process's end, and nothing
    // is left to do that the kernel does not (the list has been heard or
    // stopped; GStreamer's and Qt's teardown would only delay the end).
    ::_exit(WriteOut(closing) ? 0 : 1);
}
