#include "core/ScheduleGridColumns.h"

namespace kiv {

const std::array<GridColumn, GridColumnCount> &TimetableColumns()
{
    const QString inch = QStringLiteral("\"");
    const QString bell = QStringLiteral("Bell");
    const QString opsi = QStringLiteral("Opsi");
    static const std::array<GridColumn, GridColumnCount> columns = {{
        {GridField::No, "no", QStringLiteral("No"), 40, {}, 15, true, true, false},
        {GridField::Ruang, "ruang", QStringLiteral("Ruang"), 135, {}, 15, true, true, false},
        {GridField::Sts, "sts", QStringLiteral("Speaker"), 53, {}, 15, false, true, true},
        {GridField::Drs, "drs", QStringLiteral("Durasi (menit)"), 62, {}, 15, true, true, false},
        {GridField::WAwl, "w_awl", QStringLiteral("Mulai"), 53, {}, 15, true, true, false},
        {GridField::WMid, "w_mid", QStringLiteral("1/2"), 50, bell, 15, false, false, false},
        {GridField::W15, "w_15", QStringLiteral("15") + inch, 50, bell, 15, false, false, false},
        {GridField::W04, "w_04", QStringLiteral("04") + inch, 50, bell, 15, false, false, false},
        {GridField::WAkh, "w_akh", QStringLiteral("Akhir"), 57, bell, 15, false, false, false},
        {GridField::WNn, "w_nn", QStringLiteral("Sisa"), 36, {}, 15, true, false, false},
        {GridField::Prog, "prog", QStringLiteral("%"), 33, {}, 15, true, false, false},
        {GridField::Prog, "prog", QStringLiteral("Progress"), 138, {}, 13, true, false, false},
        {GridField::CPra, "c_pra", QStringLiteral("Pra"), 33, opsi, 0, false, true, true},
        {GridField::CAwl, "c_awl", QStringLiteral("Awl"), 30, opsi, 0, false, true, true},
        {GridField::CMid, "c_mid", QStringLiteral("1/2"), 33, opsi, 15, false, true, true},
        {GridField::C15, "c_15", QStringLiteral("15") + inch, 30, opsi, 15, false, true, true},
        {GridField::C04, "c_04", QStringLiteral("04") + inch, 30, opsi, 15, false, true, true},
        {GridField::CAkh, "c_akh", QStringLiteral("Akh"), 30, opsi, 15, false, true, true},
    }};
    return columns;
}

} // namespace kiv
