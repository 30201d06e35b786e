// A child process for the settings-file tests: it saves through the program's
// own routines where the test process cannot stand (as an unprivileged user,
// or killed with SIGKILL in the middle of a save).
//
//   ini-save-child [--drop-root] write FILE SECTION KEY VALUE
//   ini-save-child loop FILE KEYS KILL_AFTER_US
//
// "loop" rewrites every value of [Load] Key1..KeyKEYS alternately to "old-<i>"
// and "new-<i>", one IniFileEdit per round, until an interval timer delivers
// SIGKILL to the process KILL_AFTER_US microseconds after the first round
// began.
#include "base/Error.h"
#include "base/IniFile.h"

#include <QCoreApplication>
#include <QString>

#include <csignal>
#include <cstdio>
#include <grp.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

extern "C" void killSelf(int)
{
    ::kill(::getpid(), SIGKILL);
}

void dropRoot()
{
    if (::geteuid() != 0)
        return;
    const gid_t nogroup = 65534;
    const uid_t nobody = 65534;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(nobody) != 0) {
        std::perror("drop root");
        std::exit(3);
    }
}

int writeOne(const QStringList &args)
{
    if (args.size() != 5)
        return 2;
    try {
        kiv::Ini_WriteString(args[1], args[2], args[3], args[4]);
    } catch (const kiv::Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}

int loop(const QStringList &args)
{
    if (args.size() != 4)
        return 2;
    const int keys = args[2].toInt();
    const long killAfter = args[3].toLong();
    struct sigaction action = {};
    action.sa_handler = killSelf;
    ::sigaction(SIGALRM, &action, nullptr);
    struct itimerval timer = {};
    timer.it_value.tv_sec = killAfter / 1000000;
    timer.it_value.tv_usec = killAfter % 1000000;
    if (killAfter <= 0)
        timer.it_value.tv_usec = 1;
    ::setitimer(ITIMER_REAL, &timer, nullptr);
    for (bool fresh = true;; fresh = !fresh) {
        kiv::IniFileEdit edit(args[1]);
        const QString prefix = fresh ? QStringLiteral("new-") : QStringLiteral("old-");
        for (int i = 1; i <= keys; ++i)
            edit.write(QStringLiteral("Load"), QStringLiteral("Key%1").arg(i),
                       prefix + QString::number(i));
        edit.commit();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args.first() == QLatin1String("--drop-root")) {
        dropRoot();
        args.removeFirst();
    }
    if (args.isEmpty())
        return 2;
    if (args.first() == QLatin1String("write"))
        return writeOne(args);
    if (args.first() == QLatin1String("loop"))
        return loop(args);
    return 2;
}
