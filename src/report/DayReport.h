#pragma once

#include "automatic/JournalEntry.h"
#include "base/TimeOfDay.h"
#include "report/JournalDay.h"
#include "report/Outcome.h"
#include "report/ReportTimetable.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace kiv {

// One milestone of one room on the day: when it was due and what became of it.
struct MilestoneMark
{
    int index = 0; // 1..6 of Milestones()
    TimeOfDay due; // its minute
    Outcome outcome = Outcome::Missing;
    int lateSeconds = 0; // Late, and Unconfirmed when it was late too
    // False for a milestone only the journal knows: the timetable has it no
    // more, or at another time (it was changed since).
    bool scheduled = true;
};

struct ReportRoom
{
    int number = 0;
    QString name;
    TimeOfDay start;
    int duration = 0; // minutes
    bool active = false;
    bool scheduled = true;      // false: the timetable lacks the room; only the journal names it
    QList<MilestoneMark> marks; // in time order
};

// One row of the report's journal table: a line of the journal, or an
// announcement's "announcing" line and its result line taken together.
struct ReportRow
{
    // Empty for a line cut short that does not read as a journal line.
    std::optional<JournalEntry> entry;
    QString text;  // the line as written
    QTime started; // when the announcement began (its "announcing" line), if it had one
    bool cut = false;
};

// What the journal of one date says against the timetable that ran: for each
// room its exam and each enabled milestone's result, the journal in order and
// the counts. A value; the painter and the window only show it.
class DayReport
{
    Q_DECLARE_TR_FUNCTIONS(kiv::DayReport)
public:
    // now decides which milestones are still to come (pending) and which
    // have passed without a word in the journal (missing): a milestone has
    // passed once its minute is over.
    static DayReport build(const QDate &date, const JournalDay &journal,
                           const ReportTimetable &timetable, const QDateTime &now);

    QDate date;
    QDateTime made;          // when the report was made
    QString programVersion;  // this program's
    QString timetableSource; // "umum"
    QString journalPath;
    bool journalFound = false;
    QList<ReportRoom> rooms;                // by number
    QList<ReportRow> rows;                  // in the order written
    int foreignLines = 0;                   // lines of another version, not read
    std::array<int, OutcomeCount> counts{}; // of the rooms' milestones, by Outcome

    int count(Outcome outcome) const { return counts[size_t(outcome)]; }
    const ReportRoom *room(int number) const;

    // The table's cells of a row, as the report shows them.
    std::optional<Outcome> outcome(const ReportRow &row) const; // none for a note
    QString timeText(const ReportRow &row) const;      // "09:15:00" or "09:15:00–09:15:42"
    QString dueText(const ReportRow &row) const;       // "09:15"
    QString milestoneText(const ReportRow &row) const; // "15\" (150)", "catatan"
    QString roomsText(const ReportRow &row) const;     // "3 Lab Bahasa, 5 Aula"
    QString zonesText(const ReportRow &row) const;     // "[--3-5---] → [--3-5---]"
    QString filesText(const ReportRow &row) const;
    QString resultText(const ReportRow &row) const; // "terlambat 34 dtk", "gagal: ..."

    // "3 Lab Bahasa", or "3" for a room without a name.
    QString roomText(int number) const;
    // "Selasa, 15 Desember 2026".
    QString dateText() const;
};

} // namespace kiv
