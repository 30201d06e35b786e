#pragma once

#include <QString>

#include <array>

namespace kiv {

// What one column of the timetable grid shows.
enum class GridField {
    No,
    Ruang,
    Sts,
    Drs,
    WAwl,
    WMid,
    W15,
    W04,
    WAkh,
    WNn,
    Prog,
    CPra,
    CAwl,
    CMid,
    C15,
    C04,
    CAkh
};

struct GridColumn
{
    GridField field;
    const char *fieldName; // the table's field name
    QString title;
    int width;
    QString band; // empty when the column is under no band
    int fontPx;   // 0: the grid's own font
    bool centred;
    bool editable; // stored fields; derived and read-only columns are not
    bool checkBox;
};

constexpr int GridColumnCount = 18;
// The column that draws the in-cell bar and moves the gate wheels.
constexpr int ProgressBarColumn = 11;
constexpr int GridFontPx = 13;

const std::array<GridColumn, GridColumnCount> &TimetableColumns();

} // namespace kiv
