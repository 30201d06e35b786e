#include "calendar/DayTimetableSwitch.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "base/MinuteTicker.h"
#include "schedule/ScheduleTable.h"

#include <QDir>
#include <QFileInfo>

namespace kiv {

namespace {

constexpr int StepCheckMs = 60 * 1000;

} // namespace

DayTimetableSwitch::DayTimetableSwitch(TimetableCalendar calendar, ScheduleTable &table,
                                       Clock &clock, QObject *parent)
    : QObject(parent), m_calendar(std::move(calendar)), m_table(table), m_clock(clock),
      m_ticker(new MinuteTicker(clock, this))
{
    connect(m_ticker, &MinuteTicker::minuteStarted, this,
            [this](const QDateTime &now) { followDate(now.date()); });
    m_stepCheck.setInterval(StepCheckMs);
    connect(&m_stepCheck, &QTimer::timeout, this, &DayTimetableSwitch::checkDate);
    connect(&table, &ScheduleTable::rowChanged, this, &DayTimetableSwitch::tableChanged);
    connect(&table, &ScheduleTable::rowsInserted, this, &DayTimetableSwitch::tableChanged);
    connect(&table, &ScheduleTable::rowsRemoved, this, &DayTimetableSwitch::tableChanged);
    connect(&table, &ScheduleTable::tableReset, this, &DayTimetableSwitch::tableChanged);
}

DayTimetableSwitch::~DayTimetableSwitch() = default;

void DayTimetableSwitch::start()
{
    load(m_clock.now().date());
    m_ticker->start();
    m_stepCheck.start();
}

void DayTimetableSwitch::checkDate()
{
    followDate(m_clock.now().date());
}

void DayTimetableSwitch::followDate(const QDate &date)
{
    if (date != m_date && !m_loading)
        load(date);
}

void DayTimetableSwitch::reloadIfRunning(const QDate &date)
{
    if (date == m_date && !m_loading)
        load(date);
}

bool DayTimetableSwitch::hasAnnouncementsAfter(const QDate &date)
{
    const QString fingerprint = filesFingerprint();
    if (m_lookAhead.date != date || m_lookAhead.fingerprint != fingerprint)
        m_lookAhead = {date, fingerprint, m_calendar.hasAnnouncementsAfter(date)};
    return m_lookAhead.announces;
}

QString DayTimetableSwitch::filesFingerprint() const
{
    // A save replaces a file, which gives it a new time; a folder that
    // appears or goes changes the listing.
    QString text;
    QFileInfoList files = QDir(m_calendar.folder()).entryInfoList(QDir::Files, QDir::Name);
    files << QFileInfo(m_calendar.settingsPath());
    for (const QFileInfo &f : files)
        text += f.fileName() + QLatin1Char('/') + QString::number(f.size()) + QLatin1Char('/') +
                QString::number(f.lastModified().toMSecsSinceEpoch()) + QLatin1Char('\n');
    return text;
}

void DayTimetableSwitch::load(const QDate &date)
{
    // A box about a bad value in the file may run an event loop while the
    // table is half loaded: the date is taken first, so nothing loads twice.
    m_loading = true;
    m_date = date;
    try {
        m_source = m_calendar.load(date, m_table);
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_saved = m_table.rows();
    m_loading = false;
    emit timetableSwitched(m_date, m_source, HasAnnouncements(m_table));
}

void DayTimetableSwitch::tableChanged()
{
    if (m_loading || !m_date.isValid())
        return;
    const QVector<ScheduleRow> rows = m_table.rows();
    if (rows == m_saved)
        return;
    try {
        m_calendar.save(m_source, m_table);
        m_saved = rows;
        m_failing = false;
    } catch (const Error &e) {
        if (!m_failing)
            emit saveFailed(e.message());
        m_failing = true;
    }
}

} // namespace kiv
