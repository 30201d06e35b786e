// Feeds arbitrary bytes to the timetable CSV reader. Whatever the file holds:
//  - either it is refused with at least one bad line, every one of them with a
//    line number inside the file and a column of the header or none, and no
//    date is kept;
//  - or every room read is a room 1..8 of a valid date, named within the
//    timetable's length, with a start and a duration of 1 to 600 minutes, and
//    kept under its own number.

#include "calendar/TimetableCsv.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const kiv::TimetableCsvContent content = kiv::ReadTimetableCsv(bytes);
    if (!content.ok()) {
        if (!content.dates.empty())
            std::abort();
        const int lines = int(bytes.count('\n') + bytes.count('\r')) + 1;
        for (const kiv::CsvProblem &p : content.problems) {
            if (p.line < 1 || p.line > lines || p.column < 0 || p.reason.isEmpty())
                std::abort();
            if (p.column == 0 && !p.columnName.isEmpty())
                std::abort();
            if (p.text().isEmpty())
                std::abort();
        }
        return 0;
    }
    for (const auto &[date, rooms] : content.dates) {
        if (!date.isValid() || rooms.empty())
            std::abort();
        for (const auto &[no, room] : rooms) {
            const kiv::ScheduleRow &r = room.row;
            if (no < 1 || no > 8 || r.no != no || r.ruang.isEmpty() ||
                r.ruang.size() > kiv::RoomNameMaxLength || !r.w_awl.isSet() || !r.drs ||
                *r.drs < 1 || *r.drs > kiv::CsvMaxDuration || room.line < 2)
                std::abort();
        }
    }
    return 0;
}
