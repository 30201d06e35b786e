/*
 * Reads a process's CPU time and resident memory from Linux /proc files by pid; both functions
 * return -1 when the file cannot be opened or the needed field is not found.
 */
#include "ProcessFigures.h"

#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

namespace ProcessFigures {

double cpuMs(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = file.readAll();
    // The command name may hold blanks; the fields after its ")" are plain.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // The first field after ") " is the state, the stat file's third field, so indices 11 and 12
    // are its 14th and 15th fields; the sum is in clock ticks, e.g. 250 ticks at 100 per second
    // give 2500 ms.
    const double ticks = fields[11].toDouble() + fields[12].toDouble(); // utime, stime
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

double residentMiB(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

} // namespace ProcessFigures
