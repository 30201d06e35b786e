#include "calendar/DayTimetableReader.h"

#include <QDir>
#include <QFileInfo>

namespace kiv {

DayTimetableReader::DayTimetableReader(TimetableCalendar calendar) : m_calendar(std::move(calendar))
{
}

void DayTimetableReader::hold(const QDate &date, const QVector<ScheduleRow> &rows)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_heldDate = date;
    m_heldRows = rows;
}

QVector<ScheduleRow> DayTimetableReader::rowsOf(const QDate &date) const
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (date == m_heldDate)
            return m_heldRows;
    }
    // The files are read without the lock: hold() on the window's thread
    // never waits for a disk this thread is reading.
    return m_calendar.readRows(date);
}

bool DayTimetableReader::hasAnnouncementsAfter(const QDate &date)
{
    const QString fingerprint = filesFingerprint();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lookAhead.date == date && m_lookAhead.fingerprint == fingerprint)
            return m_lookAhead.announces;
    }
    const bool announces = m_calendar.hasAnnouncementsAfter(date);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lookAhead = {date, fingerprint, announces};
    return announces;
}

QString DayTimetableReader::filesFingerprint() const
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

} // namespace kiv
