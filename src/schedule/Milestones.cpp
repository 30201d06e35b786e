/*
 * Builds the six milestones once, in a function-local static, each naming its time field, its
 * check field and its message code, and serves them by a 1-based index.
 */
#include "schedule/Milestones.h"

#include <stdexcept>

namespace kiv {

MilestoneList::MilestoneList()
{
    // Slot 0 stays default-built and unused, so the indices match 1 to 6.
    m_entries[1] = {QStringLiteral("w_pra"), QStringLiteral("c_pra"), 99};
    m_entries[2] = {QStringLiteral("w_awl"), QStringLiteral("c_awl"), 100};
    m_entries[3] = {QStringLiteral("w_mid"), QStringLiteral("c_mid"), 120};
    m_entries[4] = {QStringLiteral("w_15"), QStringLiteral("c_15"), 150};
    m_entries[5] = {QStringLiteral("w_04"), QStringLiteral("c_04"), 160};
    m_entries[6] = {QStringLiteral("w_akh"), QStringLiteral("c_akh"), 190};
}

const rec_kiv &MilestoneList::operator[](int index) const
{
    // Index 0 or 7 throws instead of reading the unused slot or past the array.
    if (index < 1 || index > MilestoneCount)
        throw std::out_of_range("milestone index");
    return m_entries[size_t(index)];
}

int MilestoneList::indexOfTimeField(const QString &name) const
{
    for (int i = 1; i <= MilestoneCount; ++i)
        if (m_entries[size_t(i)].f_wkt == name)
            return i;
    // 0 means no match, since no milestone has index 0.
    return 0;
}

const MilestoneList &Milestones()
{
    static const MilestoneList list;
    return list;
}

} // namespace kiv
