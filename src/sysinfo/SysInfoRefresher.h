#pragma once

#include <QString>

namespace kiv {

class InfoTable;
class SystemFacts;

// Fills the information list from the system's facts: thirty rows in five
// groups (program, computer, operating system, memory, temporary folder).
class SysInfoRefresher
{
public:
    SysInfoRefresher(SystemFacts &facts, InfoTable &table);

    // Empties the list and adds every row afresh; the list is read-only again
    // afterwards, even when a fact throws (it then holds the rows added so far).
    void SysInfo_Refresh();
    // Adds one row; only while a rebuild is in progress (kiv::Error otherwise).
    void SysInfo_Add(const QString &x_id, const QString &x_nm, const QString &x_val,
                     const QString &x_induk);

private:
    SystemFacts &m_facts;
    InfoTable &m_table;
};

} // namespace kiv
