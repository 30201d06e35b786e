// Feeds arbitrary bytes to the timetable load as the settings file. Whatever
// the file holds:
//  - Data_Load gives the eight rooms, numbered 1..8, names within their
//    length, and reports bad values only through the error box;
//  - saving that timetable and loading it again gives the same rows (a room
//    name without the blanks it may end in).

#include "base/Clock.h"
#include "base/Error.h"
#include "base/ErrorBox.h"
#include "base/ProgramPaths.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleRow.h"
#include "schedule/ScheduleTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    static bool ready = [] {
        kiv::SetAppDir(dir.path());
        kiv::SetIniName(QStringLiteral("kiv.ini"));
        kiv::SetErrorBoxHandler([](const QString &) {});
        return true;
    }();
    (void)ready;
    {
        QFile file(dir.filePath(QStringLiteral("kiv.ini")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    kiv::SimulatedClock clock(QDateTime(QDate(2019, 12, 14), QTime(8, 0)));
    kiv::ScheduleTable loaded(clock);
    try {
        kiv::Data_Load(loaded, 0);
    } catch (const kiv::Error &) {
        return 0; // reported to the caller, as the start-up expects
    }
    if (loaded.rowCount() != 8)
        std::abort();
    for (int i = 0; i < 8; ++i) {
        const kiv::ScheduleRow &row = loaded.row(i);
        if (row.no != i + 1 || row.ruang.size() > kiv::RoomNameMaxLength)
            std::abort();
    }
    try {
        kiv::Data_Save(loaded);
        kiv::ScheduleTable again(clock);
        kiv::Data_Load(again, 0);
        for (int i = 0; i < 8; ++i) {
            // A settings value cannot end in blanks (every reader trims
            // them), so a name cut at its length limit right after a blank
            // comes back without it; nothing else may change.
            kiv::ScheduleRow expected = loaded.row(i);
            while (!expected.ruang.isEmpty() && expected.ruang.back().isSpace())
                expected.ruang.chop(1);
            if (again.row(i) != expected)
                std::abort();
        }
    } catch (const kiv::Error &) {
        std::abort(); // what the program wrote it must read
    }
    return 0;
}
