// bench-settings-save [megabytes=10]: the close's write of the settings file
// (timetable and every window value in one replace) on a large file, as a
// settings file grown by years of notes and other programs' sections is.
#include "base/Clock.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, so such input falls back to 1 MB.
    const int megabytes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir dir;
    kiv::SetAppDir(dir.path());
    kiv::SetIniName(QStringLiteral("kiv-monitor.ini"));
    {
        QFile file(kiv::SettingsPath());
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("[ComPort]\r\nPort=1\r\nBaudRate=38400\r\n");
        QByteArray filler;
        // Lines are appended until the filler reaches the size in MiB, so the last line can
        // overshoot it by one line's length.
        for (int i = 0; filler.size() < megabytes * 1024 * 1024; ++i)
            filler += "Note" + QByteArray::number(i) + "=kept as it is, byte for byte\r\n";
        file.write("[Notes]\r\n" + filler);
        file.write("[Ruang]\r\nRuang1=Lab A\r\nDrs1=90\r\nAwl1=07:30:00\r\nStatus1=1111111\r\n");
    }
    kiv::SystemClock clock;
    kiv::ScheduleTable table(clock);
    // The table is loaded once here; every round saves this same table.
    kiv::Data_Load(table, 0);

    const int rounds = 5;
    qint64 worst = 0;
    qint64 total = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // The timer covers the edit's construction, every write and the commit, so each round
        // measures a whole close write of the large file.
        kiv::IniFileEdit file(kiv::IniName());
        kiv::Data_Save(table, file);
        // The values depend on the round, so each commit writes values that differ from those of
        // the round before.
        for (int k = 1; k <= 8; ++k)
            file.write(QStringLiteral("Speaker"), QStringLiteral("Vol_%1").arg(k),
                       QString::number(10 + round + k));
        for (const char *key : {"Mp3", "Browser", "Com_TX"})
            file.write(QStringLiteral("Delay"), QString::fromLatin1(key), QString::number(round));
        file.write(QStringLiteral("ComPort"), QStringLiteral("Port"), QString::number(round + 1));
        file.commit();
        const qint64 ms = timer.elapsed();
        worst = std::max(worst, ms);
        total += ms;
    }
    // The mean is an integer division of the total over the five rounds; worst is the longest
    // single round.
    std::printf("settings file %d MB: close write mean %lld ms, worst %lld ms (target: under "
                "1000 ms)\n",
                megabytes, static_cast<long long>(total / rounds), static_cast<long long>(worst));
    return 0;
}
