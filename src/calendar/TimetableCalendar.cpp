#include "calendar/TimetableCalendar.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <map>
#include <optional>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::TimetableCalendar)
};

const QString DateFormat = QStringLiteral("yyyy-MM-dd");
const QString Suffix = QStringLiteral(".ini");

// The file names stay Indonesian whatever language the window speaks, so a
// folder prepared on one machine works on every other.
const std::array<const char *, 7> DayNames = {
    QT_TRANSLATE_NOOP("kiv::TimetableCalendar", "Senin"),
    QT_TRANSLATE_NOOP("kiv::TimetableCalendar", "Selasa"),
    QT_TRANSLATE_NOOP("kiv::TimetableCalendar", "Rabu"),
    QT_TRANSLATE_NOOP("kiv::TimetableCalendar", "Kamis"),
    QT_TRANSLATE_NOOP("kiv::TimetableCalendar", "Jumat"),
    QT_TRANSLATE_NOOP("kiv::TimetableCalendar", "Sabtu"),
    QT_TRANSLATE_NOOP("kiv::TimetableCalendar", "Minggu"),
};

// How far ahead weekday files and the settings' timetable are looked at: one
// week meets every weekday once.
constexpr int LookAheadDays = 7;

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// A timetable file that cannot be read loads as empty rooms, as a missing
// one does; the edit that stands for it refuses to be committed, so the file
// is never written over.
IniFileEdit openEdit(const QString &path)
{
    try {
        return IniFileEdit(path);
    } catch (const Error &) {
        return IniFileEdit::unreadable(path);
    }
}

} // namespace

QString WeekdayFileName(int dayOfWeek)
{
    if (dayOfWeek < 1 || dayOfWeek > 7)
        return {};
    return QString::fromLatin1(DayNames[size_t(dayOfWeek - 1)]);
}

QString TimetableLabel(const TimetableSource::Kind kind, const QString &name)
{
    switch (kind) {
    case TimetableSource::Kind::Date:
        return Texts::tr("Jadwal: %1").arg(name);
    case TimetableSource::Kind::Weekday:
        return Texts::tr("Jadwal: %1").arg(Texts::tr(name.toLatin1().constData()));
    case TimetableSource::Kind::General:
        break;
    }
    return Texts::tr("Jadwal: umum");
}

bool HasAnnouncements(const ScheduleTable &table)
{
    for (int i = 0; i < table.rowCount(); ++i) {
        const ScheduleRow &r = table.row(i);
        const bool anyCheck = r.c_pra || r.c_awl || r.c_mid || r.c_15 || r.c_04 || r.c_akh;
        if (r.sts && r.w_awl.isSet() && r.drs.value_or(0) != 0 && anyCheck)
            return true;
    }
    return false;
}

TimetableCalendar::TimetableCalendar(QString folder, QString settingsPath)
    : m_folder(std::move(folder)), m_settingsPath(std::move(settingsPath))
{
}

TimetableCalendar TimetableCalendar::InUse()
{
    return TimetableCalendar(TimetablesFolder(), SettingsPath());
}

bool TimetableCalendar::folderExists() const
{
    return QFileInfo(m_folder).isDir();
}

QString TimetableCalendar::datePath(const QDate &date) const
{
    return withSlash(m_folder) + date.toString(DateFormat) + Suffix;
}

QString TimetableCalendar::weekdayPath(int dayOfWeek) const
{
    return withSlash(m_folder) + WeekdayFileName(dayOfWeek) + Suffix;
}

TimetableSource TimetableCalendar::dateSource(const QDate &date) const
{
    const QString name = date.toString(DateFormat);
    return {TimetableSource::Kind::Date, datePath(date),
            TimetableLabel(TimetableSource::Kind::Date, name)};
}

TimetableSource TimetableCalendar::sourceFor(const QDate &date) const
{
    if (folderExists()) {
        if (QFileInfo(datePath(date)).isFile())
            return dateSource(date);
        if (hasWeekdayFile(date.dayOfWeek()))
            return {
                TimetableSource::Kind::Weekday, weekdayPath(date.dayOfWeek()),
                TimetableLabel(TimetableSource::Kind::Weekday, WeekdayFileName(date.dayOfWeek()))};
    }
    return {TimetableSource::Kind::General, m_settingsPath,
            TimetableLabel(TimetableSource::Kind::General, {})};
}

TimetableSource TimetableCalendar::load(const QDate &date, ScheduleTable &table) const
{
    const TimetableSource source = sourceFor(date);
    load(source, table);
    return source;
}

void TimetableCalendar::load(const TimetableSource &source, ScheduleTable &table)
{
    const IniFileEdit file = openEdit(source.path);
    table.clear();
    Data_Load(table, 0, file);
}

void TimetableCalendar::readQuietly(const TimetableSource &source, ScheduleTable &table)
{
    const IniFileEdit file = openEdit(source.path);
    table.clear();
    Data_Load(table, 0, file, [](const QString &) {});
}

QVector<ScheduleRow> TimetableCalendar::readRows(const QDate &date) const
{
    // The stored fields only: no derived field is read, so no real clock.
    SimulatedClock noClock(QDateTime(date, QTime(0, 0)));
    ScheduleTable scratch(noClock);
    readQuietly(sourceFor(date), scratch);
    return scratch.rows();
}

void TimetableCalendar::save(const TimetableSource &source, const ScheduleTable &table) const
{
    if (source.kind != TimetableSource::Kind::General && !QDir().mkpath(m_folder))
        throw Error(QStringLiteral("Unable to write to %1").arg(source.path));
    IniFileEdit file(source.path);
    Data_Save(table, file);
    file.commit();
}

QList<QDate> TimetableCalendar::datesWithFiles() const
{
    QList<QDate> dates;
    const QStringList names =
        QDir(m_folder).entryList({QStringLiteral("*") + Suffix}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QDate date = QDate::fromString(name.chopped(Suffix.size()), DateFormat);
        // "2026-12-7.ini" reads as a date too, but is not the file of one.
        if (date.isValid() && datePath(date).endsWith(name))
            dates << date;
    }
    return dates;
}

bool TimetableCalendar::hasWeekdayFile(int dayOfWeek) const
{
    return QFileInfo(weekdayPath(dayOfWeek)).isFile();
}

bool TimetableCalendar::removeDate(const QDate &date) const
{
    const QString path = datePath(date);
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool TimetableCalendar::hasAnnouncementsAfter(const QDate &date) const
{
    if (!folderExists())
        return false; // without a calendar, a day ends as it always did
    QDate last = date.addDays(LookAheadDays);
    const QList<QDate> files = datesWithFiles();
    if (!files.isEmpty() && files.last() > last)
        last = files.last();

    // Nothing reads the table's derived fields here, so no real clock is needed.
    SimulatedClock noClock(QDateTime(date, QTime(0, 0)));
    ScheduleTable scratch(noClock);
    std::map<QString, bool> announcesByPath; // a weekday file serves many dates
    for (QDate d = date.addDays(1); d <= last; d = d.addDays(1)) {
        const TimetableSource source = sourceFor(d);
        auto known = announcesByPath.find(source.path);
        if (known == announcesByPath.end()) {
            readQuietly(source, scratch);
            known = announcesByPath.emplace(source.path, HasAnnouncements(scratch)).first;
        }
        if (known->second)
            return true;
    }
    return false;
}

} // namespace kiv
