#include "announce/PlayerChild.h"

#include "base/Error.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace kiv {

namespace {

// The texts of this file share ProcessListPlayer's context: they are its
// messages.
struct PlayerChildTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::ProcessListPlayer)
};

void CloseIfOpen(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

Error StartError(const QString &program, int error)
{
    return Error(PlayerChildTexts::tr("Pemutar suara %1 tidak dapat dijalankan: %2")
                     .arg(program, QString::fromLocal8Bit(std::strerror(error))));
}

} // namespace

PlayerChild::PlayerChild(const QString &program, const QStringList &arguments)
{
    int input[2];
    int output[2];
    // Close-on-exec, so no other program started meanwhile (a speech
    // process, another list's player) holds an end open: the child's
    // standard input must end when this process lets it go. Standard input
    // is a socket, so a write to a child that has ended fails instead of
    // raising SIGPIPE in this program.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, input) != 0)
        throw StartError(program, errno);
    if (::pipe2(output, O_CLOEXEC) != 0) {
        const int error = errno;
        ::close(input[0]);
        ::close(input[1]);
        throw StartError(program, error);
    }
    m_input = input[1];
    m_output = output[0];

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
#if defined(__GLIBC__) && __GLIBC_PREREQ(2, 34)
    // Descriptors opened without close-on-exec by any library stay here.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    // The calling thread may block or ignore the stop signals; the
    // child reads them itself and must get them.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGPIPE})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray file = QFile::encodeName(program);
    std::vector<QByteArray> encoded{file};
    for (const QString &argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    const int error =
        ::posix_spawn(&m_pid, file.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input[0]);
    ::close(output[1]);
    if (error != 0) {
        m_pid = -1;
        CloseIfOpen(m_input);
        CloseIfOpen(m_output);
        throw StartError(program, error);
    }
}

PlayerChild::~PlayerChild()
{
    end();
    CloseIfOpen(m_output);
}

void PlayerChild::end()
{
    CloseIfOpen(m_input);
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        waitForEnd();
    }
}

bool PlayerChild::send(const QByteArray &data)
{
    qsizetype done = 0;
    while (m_input >= 0 && done < data.size()) {
        const ssize_t n =
            ::send(m_input, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return m_input >= 0;
}

void PlayerChild::askToStop()
{
    CloseIfOpen(m_input);
}

int PlayerChild::waitForEnd()
{
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return status;
}

} // namespace kiv
