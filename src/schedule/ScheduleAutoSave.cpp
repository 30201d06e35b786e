/*
 * Each table signal compares the rows with the copy last saved and writes only on a difference. A
 * failing write keeps the old copy, so the next signal tries again.
 */
#include "schedule/ScheduleAutoSave.h"

#include "base/Error.h"
#include "base/IniFile.h"
#include "base/ProgramPaths.h"
#include "schedule/ScheduleFile.h"
#include "schedule/ScheduleTable.h"

namespace kiv {

ScheduleAutoSave::ScheduleAutoSave(ScheduleTable &table, Report report, QObject *parent)
    : QObject(parent), m_table(table), m_report(std::move(report)), m_saved(m_table.rows())
{
    connect(&table, &ScheduleTable::rowChanged, this, &ScheduleAutoSave::tableChanged);
    connect(&table, &ScheduleTable::rowsInserted, this, &ScheduleAutoSave::tableChanged);
    connect(&table, &ScheduleTable::rowsRemoved, this, &ScheduleAutoSave::tableChanged);
    connect(&table, &ScheduleTable::tableReset, this, &ScheduleAutoSave::tableChanged);
}

void ScheduleAutoSave::tableChanged()
{
    const QVector<ScheduleRow> rows = m_table.rows();
    // ScheduleRow's equality compares only the stored fields, so a touched row with the same
    // values writes nothing.
    if (rows == m_saved)
        return;
    try {
        IniFileEdit settings(IniName());
        Data_Save(m_table, settings);
        settings.commit();
        // The saved copy moves only after commit succeeds.
        m_saved = rows;
        m_failing = false;
        ++m_saves;
    } catch (const Error &e) {
        // Only the first failure of a run is reported; a success clears m_failing.
        if (!m_failing && m_report)
            m_report(e.message());
        m_failing = true;
    }
}

} // namespace kiv
