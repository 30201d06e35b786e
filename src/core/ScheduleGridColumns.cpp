#include "core/ScheduleGridColumns.h"

#include <QCoreApplication>

namespace kiv {

const std::array<GridColumn, GridColumnCount> &TimetableColumns()
{
    const QString inch = QStringLiteral("\"");
    const QString bell = QCoreApplication::translate("ScheduleGridColumns", "Bell");
    const QString opsi = QCoreApplication::translate("ScheduleGridColumns", "Opsi");
    static const std::array<GridColumn, GridColumnCount> columns = {{
        {GridField::No, "no", QCoreApplication::translate("ScheduleGridColumns", "No"), 40, {}, 15, true, true, false},
        {GridField::Ruang, "ruang", QCoreApplication::translate("ScheduleGridColumns", "Ruang"), 135, {}, 15, true, true, false},
        {GridField::Sts, "sts", QCoreApplication::translate("ScheduleGridColumns", "Speaker"), 53, {}, 15, false, true, true},
        {GridField::Drs, "drs", QCoreApplication::translate("ScheduleGridColumns", "Durasi (menit)"), 62, {}, 15, true, true, false},
        {GridField::WAwl, "w_awl", QCoreApplication::translate("ScheduleGridColumns", "Mulai"), 53, {}, 15, true, true, false},
        {GridField::WMid, "w_mid", QStringLiteral("1/2"), 50, bell, 15, false, false, false},
        {GridField::W15, "w_15", QStringLiteral("15") + inch, 50, bell, 15, false, false, false},
        {GridField::W04, "w_04", QStringLiteral("04") + inch, 50, bell, 15, false, false, false},
        {GridField::WAkh, "w_akh", QCoreApplication::translate("ScheduleGridColumns", "Akhir"), 57, bell, 15, false, false, false},
        {GridField::WNn, "w_nn", QCoreApplication::translate("ScheduleGridColumns", "Sisa"), 36, {}, 15, true, false, false},
        {GridField::Prog, "prog", QStringLiteral("%"), 33, {}, 15, true, false, false},
        {GridField::Prog, "prog", QCoreApplication::translate("ScheduleGridColumns", "Progress"), 138, {}, 13, true, false, false},
        {GridField::CPra, "c_pra", QCoreApplication::translate("ScheduleGridColumns", "Pra"), 33, opsi, 0, false, true, true},
        {GridField::CAwl, "c_awl", QCoreApplication::translate("ScheduleGridColumns", "Awl"), 30, opsi, 0, false, true, true},
        {GridField::CMid, "c_mid", QStringLiteral("1/2"), 33, opsi, 15, false, true, true},
        {GridField::C15, "c_15", QStringLiteral("15") + inch, 30, opsi, 15, false, true, true},
        {GridField::C04, "c_04", QStringLiteral("04") + inch, 30, opsi, 15, false, true, true},
        {GridField::CAkh, "c_akh", QCoreApplication::translate("ScheduleGridColumns", "Akh"), 30, opsi, 15, false, true, true},
    }};
    return columns;
}

} // namespace kiv
