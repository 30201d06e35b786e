#pragma once

#include "schedule/ScheduleRow.h"

#include <QDateTime>

namespace kiv {

// The derived fields of one room at the moment now.
DerivedFields kiv_mt_CalcFields(const ScheduleRow &row, const QDateTime &now);

// The text of the start field, for display and for editing: "07:05", or empty.
QString kiv_mt_w_awlGetText(const ScheduleRow &row);

} // namespace kiv
