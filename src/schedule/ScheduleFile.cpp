/*
 * Moves the timetable between the table and the settings file's "Ruang" section. Loading builds
 * eight rows, one per room number, from four keys each, and passes each value that does not
 * convert to a message handler through loadValue. Saving first maps each room number to a table
 * row with rowsByRoom, then writes all four keys for numbers 1 to 8. StatusText and
 * ApplyStatusText carry the seven flags as one string in CheckFields order.
 */
#include "schedule/ScheduleFile.h"

#include "base/Error.h"
#include "base/ErrorBox.h"
#include "base/IniFile.h"
#include "base/IntegerText.h"
#include "base/ProgramPaths.h"
#include "schedule/CheckFields.h"
#include "schedule/ScheduleTable.h"

#include <array>
#include <limits>
#include <optional>
#include <vector>

namespace kiv {

namespace {

const QString Section = QStringLiteral("Ruang");

int durationFrom(const QString &text)
{
    const int value = StrToInt(text);
    // Numbers outside the 16-bit range of the duration are rejected; for example, 40000 throws.
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw Error(QStringLiteral("'%1' is not a valid duration").arg(text));
    return value;
}

// One bad value costs only that value: the error is shown with its file, section
// and key, and the rest of the timetable still loads.
template <typename Load>
void loadValue(const IniFileEdit &settings, const QString &key, const MessageHandler &badValue,
               Load load)
{
    try {
        // Only Error is caught; any other exception leaves the load.
        load();
    } catch (const Error &e) {
        badValue(IniValueErrorText(settings.path(), Section, key, e.message()));
    }
}

// Table row for each room number 1..8 (index 0 unused), -1 for an empty room.
PerZone<int> rowsByRoom(const ScheduleTable &dts)
{
    PerZone<int> rows;
    // -1 marks a number that has no row yet.
    rows.fill(-1);
    std::vector<int> homeless;
    for (int i = 0; i < dts.rowCount(); ++i) {
        const std::optional<int> no = dts.row(i).no;
        // A row keeps its number only when it is the first row with that valid number; a second
        // row numbered 3 goes to the homeless list.
        if (no && *no >= 1 && *no <= ZoneCount && rows[size_t(*no)] < 0)
            rows[size_t(*no)] = i;
        else
            homeless.push_back(i);
    }
    auto next = homeless.begin();
    // Homeless rows take the free numbers from 1 upward in table order. Rows beyond the last free
    // number are not saved.
    for (int n = 1; n <= ZoneCount && next != homeless.end(); ++n)
        if (rows[size_t(n)] < 0)
            rows[size_t(n)] = *next++;
    return rows;
}

} // namespace

QString StatusText(const ScheduleRow &row)
{
    QString text;
    for (const CheckField &field : CheckFields())
        text += row.*field.flag ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

void ApplyStatusText(const QString &text, ScheduleRow &row)
{
    for (int i = 0; i < CheckFieldCount; ++i)
        row.*CheckFields()[size_t(i)].flag = i >= text.size() || text[i] == QLatin1Char('1');
}

int Data_Load(ScheduleTable &dts, int test)
{
    // A settings file that cannot be read loads as empty rooms, as a missing
    // one does (the start-up tells the operator about the file); it is never
    // written over, since every save goes through an IniFileEdit.
    std::optional<IniFileEdit> settings;
    try {
        settings.emplace(IniName());
    } catch (const Error &) {
        // The unreadable edit still lets the rows be built, each empty.
        settings.emplace(IniFileEdit::unreadable(IniName()));
    }
    Data_Load(dts, test, *settings);
    return 0;
}

void Data_Load(ScheduleTable &dts, int test, const IniFileEdit &settings)
{
    Data_Load(dts, test, settings, App_ErrorBox);
}

void Data_Load(ScheduleTable &dts, int test, const IniFileEdit &settings,
               const MessageHandler &badValue)
{
    for (int n = 1; n <= ZoneCount; ++n) {
        const QString number = QString::number(n);
        // Keys read as "Drs3" for room 3; a missing key reads as empty.
        auto read = [&](const QString &key) { return settings.read(Section, key + number, {}); };
        ScheduleRow row;
        // The numbers continue after any rows the table already holds; on an empty table, room n
        // gets number n.
        row.no = dts.rowCount() + 1;
        const QString name = read(QStringLiteral("Ruang"));
        const QString drs = read(QStringLiteral("Drs"));
        // A dotted time such as "07.30.00" is read as "07:30:00".
        const QString awl = read(QStringLiteral("Awl")).replace(QLatin1Char('.'), QLatin1Char(':'));
        const QString status = read(QStringLiteral("Status"));
        row.ruang = name;
        // A room without a name keeps its number, an unset duration and start, and all flags off.
        if (!name.isEmpty()) {
            if (!drs.isEmpty())
                loadValue(settings, QStringLiteral("Drs") + number, badValue,
                          [&] { row.drs = durationFrom(drs); });
            // "00:00:00" is taken as no start, in line with the row's rule that a start of 0 is
            // null.
            if (!awl.isEmpty() && awl != QLatin1String("00:00:00"))
                loadValue(settings, QStringLiteral("Awl") + number, badValue,
                          [&] { row.w_awl = ParseTimeOfDay(awl); });
            ApplyStatusText(status, row);
        }
        // Test mode 1 gives room n a duration of n minutes, even when the room has no name.
        if (test == 1)
            row.drs = n;
        dts.append(row);
    }
}

void Data_Save(const ScheduleTable &dts, IniFileEdit &settings)
{
    const auto rows = rowsByRoom(dts);
    for (int n = 1; n <= ZoneCount; ++n) {
        // A number with no row writes a default row, so that number's keys get empty values.
        const ScheduleRow row = rows[size_t(n)] >= 0 ? dts.row(rows[size_t(n)]) : ScheduleRow{};
        const QString number = QString::number(n);
        settings.write(Section, QStringLiteral("Ruang") + number, row.ruang);
        settings.write(Section, QStringLiteral("Drs") + number,
                       row.drs ? QString::number(*row.drs) : QString());
        settings.write(Section, QStringLiteral("Awl") + number, row.w_awl.longText());
        settings.write(Section, QStringLiteral("Status") + number, StatusText(row));
    }
}

int Data_Save(ScheduleTable &dts)
{
    IniFileEdit settings(IniName());
    Data_Save(dts, settings);
    // If commit throws, the current row is left where it was.
    settings.commit();
    dts.setCurrent(dts.rowCount() - 1);
    return 0;
}

} // namespace kiv
