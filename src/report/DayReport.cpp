/*
 * Builds a day's report by setting the journal's lines against the timetable that ran, and turns
 * each journal row into the texts of the report's table cells. build folds each announcing line
 * into the result line that answers it, then gives each timetable milestone the outcome of the
 * journal's last line for that room, index and minute, or Missing or Pending by the clock. Journal
 * milestones the timetable lacks are added as unscheduled marks, in rooms of their own when
 * needed. Rooms and marks are sorted before the outcomes are counted. The cell methods read only
 * the built value and the row they are given.
 */
#include "report/DayReport.h"

#include "automatic/JournalText.h"
#include "base/BuildVersion.h"
#include "schedule/UpcomingMilestones.h"

#include <QLocale>

#include <algorithm>
#include <map>
#include <tuple>

namespace kiv {

using Kind = JournalEntry::Kind;

namespace {

// One room's milestone in one minute.
using MarkKey = std::tuple<int, int, int>; // room, index, minute of the day

// A due time of 09:15 becomes minute 555; seconds are dropped, so entries due within the same
// minute share a key.
MarkKey keyOf(int room, int index, const QTime &due)
{
    return {room, index, due.hour() * 60 + due.minute()};
}

// Announcing and Note lines carry no result, so a milestone whose last journal line is an
// announcement reads NoResult.
Outcome outcomeOf(Kind kind)
{
    switch (kind) {
    case Kind::Done:
        return Outcome::Done;
    case Kind::Late:
        return Outcome::Late;
    case Kind::Error:
        return Outcome::Error;
    case Kind::Unconfirmed:
        return Outcome::Unconfirmed;
    case Kind::Skipped:
        return Outcome::Skipped;
    case Kind::Announcing:
    case Kind::Note:
        break;
    }
    return Outcome::NoResult;
}

// The table's rows: an "announcing" line goes into the row of the result
// line that answers it, the next line of the same step; one that no result
// answers stays a row of its own.
QList<ReportRow> rowsOf(const QList<JournalLine> &lines)
{
    // answered marks the announcing lines folded into a later row. started holds, per line, the
    // time its row shows as the start: an announcing line's own time, or the announcer's time for
    // the result line that answers it.
    QList<bool> answered(lines.size(), false);
    QList<QTime> started(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const std::optional<JournalEntry> &announcing = lines[i].entry;
        if (!announcing || announcing->kind != Kind::Announcing)
            continue;
        started[i] = announcing->written;
        // Lines without an entry, notes and other steps are skipped. The scan stops at the first
        // line of the same step, and only a result there answers. An announcement followed by
        // another of the same step, such as a stop and a new start, stays a row of its own.
        for (int j = i + 1; j < lines.size(); ++j) {
            const std::optional<JournalEntry> &next = lines[j].entry;
            if (!next || next->kind == Kind::Note || !announcing->sameStep(*next))
                continue;
            if (next->isResult()) {
                answered[i] = true;
                started[j] = announcing->written;
            }
            break;
        }
    }
    QList<ReportRow> rows;
    for (int i = 0; i < lines.size(); ++i)
        if (!answered[i])
            rows << ReportRow{lines[i].entry, lines[i].text, started[i], lines[i].cut};
    return rows;
}

} // namespace

DayReport DayReport::build(const QDate &date, const JournalDay &journal,
                           const ReportTimetable &timetable, const QDateTime &now)
{
    DayReport report;
    report.date = date;
    report.made = now;
    report.programVersion = QString::fromLatin1(BuildVersion);
    report.timetableSource = timetable.source;
    report.journalPath = journal.path;
    report.journalFound = journal.found;
    report.foreignLines = int(journal.foreign.size());
    report.rows = rowsOf(journal.lines);

    // What the journal says of each room's milestone: its last line has the
    // last word (a step cut short by a stop and announced again, for one).
    struct Said
    {
        Outcome outcome;
        int lateSeconds;
        bool used;
    };
    // saidOrder keeps the keys in the order the journal first names them, so the unscheduled marks
    // are added in a fixed order.
    std::map<MarkKey, Said> said;
    QList<MarkKey> saidOrder;
    for (const JournalLine &line : journal.lines) {
        if (!line.entry || line.entry->kind == Kind::Note)
            continue;
        const JournalEntry &e = *line.entry;
        for (int room : e.rooms) {
            const MarkKey key = keyOf(room, e.index(), e.due);
            if (!said.count(key))
                saidOrder << key;
            // A later line overwrites an earlier one, so the last word wins. used is set once a
            // timetable milestone claims the key.
            said[key] = {outcomeOf(e.kind), e.lateSeconds, false};
        }
    }

    // A milestone due at 09:15 passes at 09:16:00. Without a journal line it is still Pending at
    // 09:15:59 and becomes Missing at 09:16:00.
    auto passed = [&](TimeOfDay due) { return QDateTime(date, due.toQTime()).addSecs(60) <= now; };
    for (const TimetableRoom &t : timetable.rooms) {
        // Each timetable room starts scheduled and with no marks. Every milestone first gets
        // Missing or Pending by the clock, and a journal line with the same room, index and minute
        // replaces that.
        ReportRoom room{t.number, t.name, t.start, t.duration, t.active, true, {}};
        for (const RoomMilestone &m : t.milestones) {
            MilestoneMark mark{m.index, m.time,
                               passed(m.time) ? Outcome::Missing : Outcome::Pending, 0, true};
            const auto it = said.find(keyOf(t.number, m.index, m.time.toQTime()));
            if (it != said.end()) {
                mark.outcome = it->second.outcome;
                mark.lateSeconds = it->second.lateSeconds;
                it->second.used = true;
            }
            room.marks << mark;
        }
        report.rooms << room;
    }
    // What the journal holds beyond the timetable still happened.
    for (const MarkKey &key : saidOrder) {
        const Said &s = said.at(key);
        if (s.used)
            continue;
        // The due time is rebuilt from the key's minute: 555 gives 09:15. A room the timetable
        // lacks is added unscheduled, with only its number.
        const auto [number, index, minute] = key;
        auto it = std::find_if(report.rooms.begin(), report.rooms.end(),
                               [n = number](const ReportRoom &r) { return r.number == n; });
        if (it == report.rooms.end()) {
            ReportRoom extra;
            extra.number = number;
            extra.scheduled = false;
            report.rooms << extra;
            it = report.rooms.end() - 1;
        }
        it->marks << MilestoneMark{index, TimeOfDay::fromHms(minute / 60, minute % 60), s.outcome,
                                   s.lateSeconds, false};
    }
    // The stable sorts keep equal keys in the order they were added. The counts include
    // unscheduled marks, so they total every mark the report shows.
    std::stable_sort(report.rooms.begin(), report.rooms.end(),
                     [](const ReportRoom &a, const ReportRoom &b) { return a.number < b.number; });
    for (ReportRoom &room : report.rooms) {
        std::stable_sort(room.marks.begin(), room.marks.end(),
                         [](const MilestoneMark &a, const MilestoneMark &b) {
                             return a.due < b.due || (a.due == b.due && a.index < b.index);
                         });
        for (const MilestoneMark &mark : room.marks)
            ++report.counts[size_t(mark.outcome)];
    }
    return report;
}

const ReportRoom *DayReport::room(int number) const
{
    for (const ReportRoom &r : rooms)
        if (r.number == number)
            return &r;
    return nullptr;
}

std::optional<Outcome> DayReport::outcome(const ReportRow &row) const
{
    if (!row.entry || row.entry->kind == Kind::Note)
        return std::nullopt;
    return outcomeOf(row.entry->kind);
}

// A line without an entry shows the time read from its first eight characters, re-formatted; text
// that does not read as HH:mm:ss gives an invalid time and no text. A result folded with its
// announcement shows both ends, e.g. 09:15:00–09:15:42. An unanswered announcement has started
// equal to its own time and shows one time.
QString DayReport::timeText(const ReportRow &row) const
{
    const QString format = QStringLiteral("HH:mm:ss");
    if (!row.entry)
        return QTime::fromString(row.text.left(8), format).toString(format);
    const QString written = row.entry->written.toString(format);
    if (row.started.isValid() && row.started != row.entry->written)
        return row.started.toString(format) + QStringLiteral("–") + written;
    return written;
}

QString DayReport::dueText(const ReportRow &row) const
{
    if (!row.entry || row.entry->kind == Kind::Note)
        return {};
    return row.entry->due.toString(QStringLiteral("HH:mm"));
}

QString DayReport::milestoneText(const ReportRow &row) const
{
    if (!row.entry)
        return {};
    if (row.entry->kind == Kind::Note)
        return tr("catatan");
    return QStringLiteral("%1 (%2)").arg(MilestoneCaption(row.entry->index())).arg(row.entry->code);
}

// The bare number is used when the report has no room with that number or the room has no name.
QString DayReport::roomText(int number) const
{
    const ReportRoom *r = room(number);
    if (!r || r->name.isEmpty())
        return QString::number(number);
    return QString::number(number) + QLatin1Char(' ') + r->name;
}

QString DayReport::roomsText(const ReportRow &row) const
{
    if (!row.entry)
        return {};
    QStringList rooms;
    for (int number : row.entry->rooms)
        rooms << roomText(number);
    return rooms.join(QStringLiteral(", "));
}

// Skipped, announcing and note rows leave the cell blank. An empty confirmation reads as no
// report.
QString DayReport::zonesText(const ReportRow &row) const
{
    if (!row.entry || row.entry->kind == Kind::Note || row.entry->kind == Kind::Skipped ||
        row.entry->kind == Kind::Announcing)
        return {};
    const QString confirmed =
        row.entry->zonesConfirmed.isEmpty() ? tr("tidak ada laporan") : row.entry->zonesConfirmed;
    return row.entry->zonesAsked + QStringLiteral(" → ") + confirmed;
}

QString DayReport::filesText(const ReportRow &row) const
{
    return row.entry ? row.entry->files.join(QStringLiteral(", ")) : QString();
}

// A row without an entry shows its raw text. Unconfirmed adds the lateness only when it is above
// zero. A cut row gets the marker appended, with a separating space only after other text.
QString DayReport::resultText(const ReportRow &row) const
{
    QString text;
    if (!row.entry) {
        text = row.text;
    } else {
        const JournalEntry &e = *row.entry;
        const QString late = tr("terlambat %1 dtk").arg(e.lateSeconds);
        switch (e.kind) {
        case Kind::Done:
            text = OutcomeLabel(Outcome::Done);
            break;
        case Kind::Late:
            text = late;
            break;
        case Kind::Error:
            text = OutcomeLabel(Outcome::Error) + QStringLiteral(": ") + ShownJournalText(e.text);
            break;
        case Kind::Unconfirmed:
            text = OutcomeLabel(Outcome::Unconfirmed);
            if (e.lateSeconds > 0)
                text += QStringLiteral(", ") + late;
            break;
        case Kind::Skipped:
            text = OutcomeLabel(Outcome::Skipped) + QStringLiteral(": ") + ShownJournalText(e.text);
            break;
        case Kind::Announcing:
            text = tr("mulai diumumkan, tanpa hasil: program berhenti (atau masih mengumumkan)");
            break;
        case Kind::Note:
            text = ShownJournalText(e.text);
            break;
        }
    }
    if (row.cut)
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) +
                tr("[baris terpotong: listrik padam?]");
    return text;
}

QString DayReport::dateText() const
{
    // The names of the days and months follow the report's language.
    return QLocale(tr("id_ID", "the locale of the report's dates"))
        .toString(date, QStringLiteral("dddd, d MMMM yyyy"));
}

} // namespace kiv
