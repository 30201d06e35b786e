// A child process for the settings-file tests: it saves through the program's
// own routines where the test process cannot stand (as an unprivileged user,
// or killed with SIGKILL in the middle of a save).
//
//   ini-save-child [--drop-root] write FILE SECTION KEY VALUE
//   ini-save-child loop FILE KEYS KILL_AFTER_PERMILLE
//
// "loop" rewrites every value of [Load] Key1..KeyKEYS alternately to "new-<i>"
// and "old-<i>", one IniFileEdit per round, until an interval timer delivers
// SIGKILL to the process; the timer runs KILL_AFTER_PERMILLE thousandths of
// the first round's duration, counted from the end of that round.
#include "base/Error.h"
#include "base/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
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

void saveRound(const QString &file, int keys, bool fresh)
{
    kiv::IniFileEdit edit(file);
    const QString prefix = fresh ? QStringLiteral("new-") : QStringLiteral("old-");
    for (int i = 1; i <= keys; ++i)
        edit.write(QStringLiteral("Load"), QStringLiteral("Key%1").arg(i),
                   prefix + QString::number(i));
    edit.commit();
}

int loop(const QStringList &args)
{
    if (args.size() != 4)
        return 2;
    const QString file = args[1];
    const int keys = args[2].toInt();
    const qint64 killAfterPermille = args[3].toLongLong();
    struct sigaction action = {};
    action.sa_handler = killSelf;
    ::sigaction(SIGALRM, &action, nullptr);
    // The first round is timed, so that the kill falls inside the following
    // rounds however fast or slow the machine writes today.
    QElapsedTimer timer;
    timer.start();
    saveRound(file, keys, true);
    const qint64 roundUs = std::max<qint64>(1, timer.nsecsElapsed() / 1000);
    const qint64 killAfterUs = std::max<qint64>(1, roundUs * killAfterPermille / 1000);
    struct itimerval alarm = {};
    alarm.it_value.tv_sec = killAfterUs / 1000000;
    alarm.it_value.tv_usec = killAfterUs % 1000000;
    ::setitimer(ITIMER_REAL, &alarm, nullptr);
    for (bool fresh = false;; fresh = !fresh)
        saveRound(file, keys, fresh);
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
