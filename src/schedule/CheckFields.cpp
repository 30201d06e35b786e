/*
 * Pairs each check field's name with its ScheduleRow member in one function-local table, and finds
 * a member by name with a linear search. The table's order is the order callers walk, such as the
 * status text.
 */
#include "schedule/CheckFields.h"

#include <QLatin1String>

namespace kiv {

const std::array<CheckField, CheckFieldCount> &CheckFields()
{
    static const std::array<CheckField, CheckFieldCount> fields = {{
        {"sts", &ScheduleRow::sts},
        {"c_pra", &ScheduleRow::c_pra},
        {"c_awl", &ScheduleRow::c_awl},
        {"c_mid", &ScheduleRow::c_mid},
        {"c_15", &ScheduleRow::c_15},
        {"c_04", &ScheduleRow::c_04},
        {"c_akh", &ScheduleRow::c_akh},
    }};
    return fields;
}

bool ScheduleRow::*CheckFieldNamed(QAnyStringView name)
{
    for (const CheckField &field : CheckFields()) {
        // The match is exact and case-sensitive; a name matching no entry falls through to null.
        if (QAnyStringView::equal(name, QLatin1String(field.name)))
            return field.flag;
    }
    return nullptr;
}

} // namespace kiv
