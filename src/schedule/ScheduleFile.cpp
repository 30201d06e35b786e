#include "schedule/ScheduleFile.h"

#include "base/Error.h"
#include "base/ErrorBox.h"
#include "base/IniFile.h"
#include "base/IntegerText.h"
#include "base/ProgramPaths.h"
#include "schedule/ScheduleTable.h"

#include <limits>

namespace kiv {

namespace {

const QString Section = QStringLiteral("Ruang");

QString readKey(const QString &key, int n)
{
    return Ini_ReadString(IniName(), Section, key + QString::number(n), QString());
}

int durationFrom(const QString &text)
{
    const int value = StrToInt(text);
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw Error(QStringLiteral("'%1' is not a valid duration").arg(text));
    return value;
}

// One bad value costs only that value: the error is shown with its room and key,
// and the rest of the timetable still loads.
template <typename Load> void loadValue(int n, const QString &key, Load load)
{
    try {
        load();
    } catch (const Error &e) {
        const QString number = QString::number(n);
        App_ErrorBox(QStringLiteral("Ruang ") + number + QStringLiteral(", ") + key + number +
                     QStringLiteral(": ") + e.message());
    }
}

} // namespace

QString StatusText(const ScheduleRow &row)
{
    QString text;
    for (bool flag : {row.sts, row.c_pra, row.c_awl, row.c_mid, row.c_15, row.c_04, row.c_akh})
        text += flag ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

void ApplyStatusText(const QString &text, ScheduleRow &row)
{
    bool *flags[] = {&row.sts,  &row.c_pra, &row.c_awl, &row.c_mid,
                     &row.c_15, &row.c_04,  &row.c_akh};
    for (int i = 0; i < 7; ++i)
        *flags[i] = i >= text.size() || text[i] == QLatin1Char('1');
}

int Data_Load(ScheduleTable &dts, int test)
{
    for (int n = 1; n <= 8; ++n) {
        ScheduleRow row;
        row.no = dts.rowCount() + 1;
        const QString name = readKey(QStringLiteral("Ruang"), n);
        const QString drs = readKey(QStringLiteral("Drs"), n);
        const QString awl =
            readKey(QStringLiteral("Awl"), n).replace(QLatin1Char('.'), QLatin1Char(':'));
        const QString status = readKey(QStringLiteral("Status"), n);
        row.ruang = name;
        if (!name.isEmpty()) {
            if (!drs.isEmpty())
                loadValue(n, QStringLiteral("Drs"), [&] { row.drs = durationFrom(drs); });
            if (!awl.isEmpty() && awl != QLatin1String("00:00:00"))
                loadValue(n, QStringLiteral("Awl"), [&] { row.w_awl = ParseTimeOfDay(awl); });
            ApplyStatusText(status, row);
        }
        if (test == 1)
            row.drs = n;
        dts.append(row);
    }
    return 0;
}

int Data_Save(ScheduleTable &dts)
{
    for (int i = 0; i < dts.rowCount(); ++i) {
        const ScheduleRow &row = dts.row(i);
        const QString n = QString::number(i + 1);
        Ini_WriteString(IniName(), Section, QStringLiteral("Ruang") + n, row.ruang);
        Ini_WriteString(IniName(), Section, QStringLiteral("Drs") + n,
                        row.drs ? QString::number(*row.drs) : QString());
        Ini_WriteString(IniName(), Section, QStringLiteral("Awl") + n, row.w_awl.longText());
        Ini_WriteString(IniName(), Section, QStringLiteral("Status") + n, StatusText(row));
    }
    dts.setCurrent(dts.rowCount() - 1);
    return 0;
}

} // namespace kiv
