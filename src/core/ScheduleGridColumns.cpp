/*
 * Holds the one table of the timetable grid's eighteen columns. Each entry gives the field the
 * column shows, the table's field name, the title, width, band and font size, and whether the
 * column is centred, editable and a check box. The table is a function-local static built on the
 * first call and returned by reference afterwards, so the grid model indexes it by column number.
 * Titles and bands are kept untranslated and are translated where they are shown.
 */
#include "core/ScheduleGridColumns.h"

#include <QCoreApplication>

namespace kiv {

namespace {

// The titles are kept as the code writes them; the model shows them in the
// program's language, so the table can be made once.
QString title(const char *text)
{
    // QT_TRANSLATE_NOOP only marks the text for the translation tools and passes it through, so
    // this turns the untranslated UTF-8 text into a QString.
    return QString::fromUtf8(text);
}

} // namespace

const std::array<GridColumn, GridColumnCount> &TimetableColumns()
{
    // These locals are computed on every call but used only by the first, which builds the static
    // table.
    const QString inch = QStringLiteral("\"");
    const QString bell = title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Bell"));
    const QString opsi = title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Opsi"));
    // The order gives the column numbers: 0 No to 4 Mulai, 5..8 the bell times, 9 Sisa, 10 and 11
    // both Prog (10 as percentage text, 11 as the bar of ProgressBarColumn), 12..17 the Opsi check
    // boxes. Fields per entry: field, name, title, width, band, font px, centred, editable, check
    // box.
    static const std::array<GridColumn, GridColumnCount> columns = {{
        {GridField::No,
         "no",
         title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "No")),
         40,
         {},
         15,
         true,
         true,
         false},
        {GridField::Ruang,
         "ruang",
         title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Ruang")),
         135,
         {},
         15,
         true,
         true,
         false},
        {GridField::Sts,
         "sts",
         title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Speaker")),
         53,
         {},
         15,
         false,
         true,
         true},
        {GridField::Drs,
         "drs",
         title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Durasi (menit)")),
         62,
         {},
         15,
         true,
         true,
         false},
        {GridField::WAwl,
         "w_awl",
         title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Mulai")),
         53,
         {},
         15,
         true,
         true,
         false},
        {GridField::WMid, "w_mid", QStringLiteral("1/2"), 50, bell, 15, false, false, false},
        {GridField::W15, "w_15", QStringLiteral("15") + inch, 50, bell, 15, false, false, false},
        {GridField::W04, "w_04", QStringLiteral("04") + inch, 50, bell, 15, false, false, false},
        {GridField::WAkh, "w_akh", title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Akhir")), 57,
         bell, 15, false, false, false},
        {GridField::WNn,
         "w_nn",
         title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Sisa")),
         36,
         {},
         15,
         true,
         false,
         false},
        {GridField::Prog, "prog", QStringLiteral("%"), 33, {}, 15, true, false, false},
        {GridField::Prog,
         "prog",
         title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Progress")),
         138,
         {},
         13,
         true,
         false,
         false},
        {GridField::CPra, "c_pra", title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Pra")), 33, opsi,
         0, false, true, true},
        {GridField::CAwl, "c_awl", title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Awl")), 30, opsi,
         0, false, true, true},
        {GridField::CMid, "c_mid", QStringLiteral("1/2"), 33, opsi, 15, false, true, true},
        {GridField::C15, "c_15", QStringLiteral("15") + inch, 30, opsi, 15, false, true, true},
        {GridField::C04, "c_04", QStringLiteral("04") + inch, 30, opsi, 15, false, true, true},
        {GridField::CAkh, "c_akh", title(QT_TRANSLATE_NOOP("ScheduleGridColumns", "Akh")), 30, opsi,
         15, false, true, true},
    }};
    // The same array on every call, so its address stays valid for the program's life.
    return columns;
}

} // namespace kiv
