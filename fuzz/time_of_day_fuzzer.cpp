// Feeds arbitrary text to the time-of-day parser. Whatever the text:
//  - the parser either returns a time or throws the program's Error;
//  - a time it returns lies on the clock face and reads back the same from
//    the long text the program writes ("HH:mm:ss") and, to the minute, from
//    the grid's "HH:mm".

#include "base/Error.h"
#include "base/TimeOfDay.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    kiv::TimeOfDay time;
    try {
        time = kiv::ParseTimeOfDay(text);
    } catch (const kiv::Error &) {
        return 0;
    }
    if (time.ms() < 0 || time.ms() >= kiv::MsPerDay)
        std::abort();
    try {
        const kiv::TimeOfDay fromLong = kiv::ParseTimeOfDay(time.longText());
        if (fromLong.ms() != time.ms() - time.msec())
            std::abort();
        const kiv::TimeOfDay fromShort = kiv::ParseTimeOfDay(time.hhmm());
        if (fromShort.ms() != time.ms() - time.ms() % int(kiv::MsPerMinute))
            std::abort();
    } catch (const kiv::Error &) {
        std::abort(); // the program's own texts must read back
    }
    return 0;
}
