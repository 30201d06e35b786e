#pragma once

#include <QMetaType>
#include <QString>

namespace kiv {

// Where one date's timetable comes from, and where an edit of it is saved.
struct TimetableSource
{
    enum class Kind {
        Date,    // Timetables/YYYY-MM-DD.ini
        Weekday, // Timetables/Senin.ini ... Minggu.ini
        General, // the settings file's section "Ruang", as without a calendar
    };

    Kind kind = Kind::General;
    QString path;  // the file read, and written by a save
    QString label; // what the window shows: "Jadwal: 2026-12-17", "Jadwal: Senin", "Jadwal: umum"

    bool operator==(const TimetableSource &o) const
    {
        return kind == o.kind && path == o.path && label == o.label;
    }
    bool operator!=(const TimetableSource &o) const { return !(*this == o); }
};

} // namespace kiv

Q_DECLARE_METATYPE(kiv::TimetableSource)
