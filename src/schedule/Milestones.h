#pragma once

#include <QString>

#include <array>

namespace kiv {

// One milestone of an exam: which time field it falls on, which check field
// enables it, and which message code is announced for it.
struct rec_kiv
{
    QString f_wkt;
    QString f_cek;
    int f_msg = 0;
};

constexpr int MilestoneCount = 6;

// The six milestones in the order each minute's work treats them, indexed 1 to 6.
class MilestoneList
{
public:
    MilestoneList();
    const rec_kiv &operator[](int index) const; // 1..6
    // The index whose time field is name, or 0.
    int indexOfTimeField(const QString &name) const;

private:
    std::array<rec_kiv, MilestoneCount + 1> m_entries;
};

const MilestoneList &Milestones();

} // namespace kiv
