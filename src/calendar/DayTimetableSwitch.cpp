#include "calendar/DayTimetableSwitch.h"

#include "base/Clock.h"
#include "base/Error.h"
#include "base/MinuteTicker.h"
#include "schedule/ScheduleTable.h"

namespace kiv {

namespace {

constexpr int StepCheckMs = 60 * 1000;

} // namespace

DayTimetableSwitch::DayTimetableSwitch(TimetableCalendar calendar, ScheduleTable &table,
                                       Clock &clock, QObject *parent)
    : QObject(parent), m_calendar(std::move(calendar)), m_table(table), m_clock(clock),
      m_ticker(new MinuteTicker(clock, this)), m_reader(m_calendar)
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
    return m_reader.hasAnnouncementsAfter(date);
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
    // Only a whole table is handed to the worker: while a date loads, it
    // reads that date's file itself.
    m_reader.hold(m_date, m_saved);
    m_loading = false;
    emit timetableSwitched(m_date, m_source, HasAnnouncements(m_table));
}

void DayTimetableSwitch::tableChanged()
{
    if (m_loading || !m_date.isValid())
        return;
    const QVector<ScheduleRow> rows = m_table.rows();
    // What runs is the table, also when its file refuses the edit.
    m_reader.hold(m_date, rows);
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
