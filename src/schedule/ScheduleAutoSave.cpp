#include "schedule/ScheduleAutoSave.h"

#include "base/Error.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleTable.h"

namespace kiv {

ScheduleAutoSave::ScheduleAutoSave(ScheduleTable &table, Report report, QObject *parent)
    : QObject(parent), m_table(table), m_report(std::move(report)), m_saved(storedRows())
{
    connect(&table, &ScheduleTable::rowChanged, this, &ScheduleAutoSave::tableChanged);
    connect(&table, &ScheduleTable::rowsInserted, this, &ScheduleAutoSave::tableChanged);
    connect(&table, &ScheduleTable::rowsRemoved, this, &ScheduleAutoSave::tableChanged);
    connect(&table, &ScheduleTable::tableReset, this, &ScheduleAutoSave::tableChanged);
}

QVector<ScheduleRow> ScheduleAutoSave::storedRows() const
{
    QVector<ScheduleRow> rows;
    rows.reserve(m_table.rowCount());
    for (int i = 0; i < m_table.rowCount(); ++i)
        rows << m_table.row(i);
    return rows;
}

void ScheduleAutoSave::tableChanged()
{
    const QVector<ScheduleRow> rows = storedRows();
    if (rows == m_saved)
        return;
    try {
        IniFileEdit settings(IniName());
        Data_Save(m_table, settings);
        settings.commit();
        m_saved = rows;
        m_failing = false;
        ++m_saves;
    } catch (const Error &e) {
        if (!m_failing && m_report)
            m_report(e.message());
        m_failing = true;
    }
}

} // namespace kiv
