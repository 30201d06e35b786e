/*
 * Turns the bytes of a spreadsheet's timetable export into rooms per date, collecting every broken
 * rule as a CsvProblem instead of stopping at the first. ReadTimetableCsv decodes the text with
 * DecodeCsvText, takes the first non-blank line as the header, picks the separator from it and
 * maps header names to field positions. It then splits each later line with splitLine, parses it
 * with parseDate, parseStart and the range checks, and files the row under its date and room
 * number. A single problem anywhere empties the dates, so a caller gets either every row or none.
 */
#include "calendar/TimetableCsv.h"

#include "base/Windows1252.h"
#include "schedule/ScheduleFile.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <optional>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct Texts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::TimetableCsv)
};

// These values index ColumnNames and `at`. Status comes last so that the loop over required
// columns can stop just before it.
enum Column { Tanggal, Ruang, Nama, Mulai, Durasi, Status, ColumnCount };

const std::array<QString, ColumnCount> ColumnNames = {
    QStringLiteral("Tanggal"), QStringLiteral("Ruang"),  QStringLiteral("Nama"),
    QStringLiteral("Mulai"),   QStringLiteral("Durasi"), QStringLiteral("Status"),
};

// Splits one line at the separator; a field in double quotes may hold the
// separator, and "" inside it is one quote. Empty when a quote is left open.
std::optional<QStringList> splitLine(const QString &line, QChar separator)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // Example with ';': 1;"A;""B""";2 gives "1", A;"B" and "2". The ';' inside the quotes is kept,
    // each "" adds one quote, and the third quote of """ closes the field. A quote in the middle
    // of an unquoted field also opens quoting.
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c != QLatin1Char('"'))
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"'))
                field += line[++i];
            else
                quoted = false;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == separator) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is pushed after the loop, so a trailing separator yields an empty last field
    // and an empty line yields one empty field.
    if (quoted)
        return std::nullopt;
    fields << field;
    return fields;
}

std::optional<QDate> parseDate(const QString &text)
{
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // The \2 back-reference makes both separators the same: "17/12/2026" and "17-12-2026" match,
    // "17-12/2026" does not. Month and day may have one digit.
    static const QRegularExpression dayFirst(
        QStringLiteral("^(\\d{1,2})([-/])(\\d{1,2})\\2(\\d{4})$"));
    QRegularExpressionMatch m = iso.match(text);
    QDate date;
    if (m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    } else if ((m = dayFirst.match(text)).hasMatch()) {
        date = QDate(m.captured(4).toInt(), m.captured(3).toInt(), m.captured(1).toInt());
    } else {
        return std::nullopt;
    }
    // Parts the regexes accept but the calendar lacks, such as 2026-02-30, make an invalid QDate
    // and are refused here.
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<TimeOfDay> parseStart(const QString &text)
{
    // Hour of one or two digits, minute of exactly two, colon or dot: "7.30" gives 07:30. The
    // range check below refuses "24:00" and "7:60".
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})[:.](\\d{2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    if (h > 23 || min > 59)
        return std::nullopt;
    return TimeOfDay::fromHms(h, min);
}

// Fields holding only spaces count as blank, so a spreadsheet's empty row such as ";;;;" is passed
// over rather than reported.
bool isBlank(const QStringList &fields)
{
    for (const QString &f : fields)
        if (!f.trimmed().isEmpty())
            return false;
    return true;
}

} // namespace

QString CsvProblem::text() const
{
    // Column 0 is the whole-line form, which has no column name to show.
    if (column == 0)
        return Texts::tr("Baris %1: %2").arg(line).arg(reason);
    return Texts::tr("Baris %1, kolom %2 (%3): %4").arg(line).arg(column).arg(columnName, reason);
}

QString DecodeCsvText(const QByteArray &bytes)
{
    // The mark is tested first so that its three bytes are dropped rather than decoded. Text
    // without it is read as UTF-8 only when it is valid UTF-8.
    static const QByteArray bom("\xEF\xBB\xBF");
    if (bytes.startsWith(bom))
        return QString::fromUtf8(bytes.mid(bom.size()));
    if (IsValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return DecodeWindows1252(bytes);
}

TimetableCsvContent ReadTimetableCsv(const QByteArray &bytes)
{
    TimetableCsvContent content;
    // CRLF is matched before lone LF or CR, so Windows line ends give no extra blank lines. Blank
    // lines stay in the list, so index + 1 is always the file's line number.
    const QStringList lines =
        DecodeCsvText(bytes).split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")));

    int headerLine = 0;
    while (headerLine < lines.size() && lines[headerLine].trimmed().isEmpty())
        ++headerLine;
    if (headerLine == lines.size()) {
        content.problems << CsvProblem{1, 0, {}, Texts::tr("berkas kosong: baris judul tidak ada")};
        return content;
    }
    const QString header = lines[headerLine];
    // Any ';' in the header selects ';', otherwise ','. The data lines are split with the same
    // separator.
    const QChar separator = header.contains(QLatin1Char(';')) ? QLatin1Char(';') : QLatin1Char(',');

    // Which field holds which column.
    std::array<int, ColumnCount> at;
    at.fill(-1);
    // A header with an open quote yields no names, so every required column is then reported as
    // missing.
    const QStringList names = splitLine(header, separator).value_or(QStringList{});
    for (int i = 0; i < names.size(); ++i) {
        const QString name = names[i].trimmed();
        int known = -1;
        for (int c = 0; c < ColumnCount; ++c)
            if (name.compare(ColumnNames[size_t(c)], Qt::CaseInsensitive) == 0)
                known = c;
        if (known < 0) {
            content.problems << CsvProblem{
                headerLine + 1, i + 1, name,
                Texts::tr("kolom tidak dikenal (yang dikenal: Tanggal, Ruang, "
                          "Nama, Mulai, Durasi, Status)")};
        } else if (at[size_t(known)] >= 0) {
            // The first field carrying the name keeps the column; each later one is reported.
            content.problems << CsvProblem{headerLine + 1, i + 1, name, Texts::tr("kolom ganda")};
        } else {
            at[size_t(known)] = i;
        }
    }
    // Stops before Status, which is optional: each missing one of Tanggal to Durasi is reported.
    for (int c = 0; c < Status; ++c)
        if (at[size_t(c)] < 0)
            content.problems << CsvProblem{
                headerLine + 1,
                0,
                {},
                Texts::tr("kolom %1 tidak ada pada baris judul").arg(ColumnNames[size_t(c)])};
    // Header problems end the read here, so no data line is checked against a wrong column map.
    if (!content.ok())
        return content;

    for (int i = headerLine + 1; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const std::optional<QStringList> split = splitLine(lines[i], separator);
        if (!split) {
            content.problems << CsvProblem{lineNo, 0, {}, Texts::tr("tanda kutip tidak ditutup")};
            continue;
        }
        const QStringList &fields = *split;
        if (isBlank(fields))
            continue;
        // No unknown or duplicate header names remain at this point, so a line must have exactly
        // one field per known column. A trailing separator adds a field and fails this check.
        if (fields.size() != names.size()) {
            content.problems << CsvProblem{
                lineNo,
                0,
                {},
                Texts::tr("%1 kolom, baris judul punya %2").arg(fields.size()).arg(names.size())};
            continue;
        }
        auto field = [&](Column c) { return fields[at[size_t(c)]].trimmed(); };
        bool bad = false;
        // Records the field's 1-based position in the file and the canonical column name. It sets
        // `bad` without returning, so the later checks still run and one line can name several
        // columns.
        auto problem = [&](Column c, const QString &reason) {
            content.problems << CsvProblem{lineNo, at[size_t(c)] + 1, ColumnNames[size_t(c)],
                                           reason};
            bad = true;
        };

        const std::optional<QDate> date = parseDate(field(Tanggal));
        if (!date)
            problem(Tanggal, Texts::tr("tanggal \"%1\" tidak dikenal (YYYY-MM-DD, DD-MM-YYYY atau "
                                       "DD/MM/YYYY)")
                                 .arg(field(Tanggal)));

        bool roomOk = false;
        const int room = field(Ruang).toInt(&roomOk);
        if (!roomOk || room < 1 || room > ZoneCount)
            problem(Ruang, Texts::tr("nomor ruang \"%1\" harus 1 sampai 8").arg(field(Ruang)));

        const QString name = field(Nama);
        if (name.isEmpty())
            problem(Nama, Texts::tr("nama ruang kosong"));
        else if (name.size() > RoomNameMaxLength)
            problem(Nama, Texts::tr("nama ruang lebih dari %1 huruf").arg(RoomNameMaxLength));

        const std::optional<TimeOfDay> start = parseStart(field(Mulai));
        if (!start)
            problem(
                Mulai,
                Texts::tr("jam mulai \"%1\" tidak dikenal (HH:MM atau HH.MM)").arg(field(Mulai)));
        else if (!start->isSet())
            problem(Mulai, Texts::tr("jam mulai 00:00 berarti tanpa jam mulai"));

        bool durationOk = false;
        const int duration = field(Durasi).toInt(&durationOk);
        if (!durationOk || duration < 1 || duration > CsvMaxDuration)
            problem(Durasi, Texts::tr("durasi \"%1\" harus 1 sampai %2 menit")
                                .arg(field(Durasi))
                                .arg(CsvMaxDuration));

        // An absent or empty Status means all seven milestones are enabled.
        QString status = at[Status] >= 0 ? field(Status) : QString();
        if (status.isEmpty())
            status = QStringLiteral("1111111");
        static const QRegularExpression statusForm(QStringLiteral("^[01]{7}$"));
        if (!statusForm.match(status).hasMatch())
            problem(Status, Texts::tr("status \"%1\" harus tujuh angka 1 atau 0").arg(status));

        // operator[] may add an empty map for a date whose line later proves bad. That does not
        // reach the caller, because any problem clears `dates` at the end. The earlier line is
        // cited, e.g. "ruang 3 sudah ada pada tanggal 2026-12-17 (baris 5)".
        if (date && roomOk && room >= 1 && room <= ZoneCount) {
            auto &rooms = content.dates[*date];
            const auto earlier = rooms.find(room);
            if (earlier != rooms.end())
                problem(Ruang, Texts::tr("ruang %1 sudah ada pada tanggal %2 (baris %3)")
                                   .arg(room)
                                   .arg(date->toString(QStringLiteral("yyyy-MM-dd")))
                                   .arg(earlier->second.line));
        }
        if (bad)
            continue;

        // Only a line with no problem gets here, so `date` and `start` hold values. `no` carries
        // the room number and ApplyStatusText fills the milestones from the seven digits.
        TimetableCsvContent::Room entry;
        entry.line = lineNo;
        entry.row.no = room;
        entry.row.ruang = name;
        entry.row.w_awl = *start;
        entry.row.drs = duration;
        ApplyStatusText(status, entry.row);
        content.dates[*date][room] = entry;
    }
    if (!content.ok())
        content.dates.clear(); // nothing of a file with a bad line is used
    return content;
}

} // namespace kiv
