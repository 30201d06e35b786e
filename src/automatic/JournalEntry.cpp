/*
 * Turns a JournalEntry into one text line of fields joined by " | ", and reads such a line back
 * for a given day. line() writes the written time, the due minute, the code, the rooms, the zones
 * asked and confirmed, the files and the result, each with its label; free text goes through
 * field() so that no line end or '|' can split it. Notes carry only the time and their text.
 * parse() undoes that layout and rejects a line whose time, minute, code, rooms or result word
 * does not fit. The predicates sort kinds for the journal's readers.
 */
#include "automatic/JournalEntry.h"

#include "schedule/Milestones.h"

#include <QRegularExpression>

namespace kiv {

namespace {

// field() turns every '|' in free text into '/', so no written field can hold this separator and
// splitting on it gives back the fields line() joined.
const QString Separator = QStringLiteral(" | ");

// Free text must not break the line apart: no line ends, no separators.
QString field(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('|'), QLatin1Char('/'));
    return text.trimmed();
}

// Undoes the label line() puts on a field: "rooms 3 5" gives "3 5", and a bare "rooms" (line()
// trims the space after an empty value) gives "". A part without the label comes back whole.
QString withoutLabel(const QString &part, const QString &label)
{
    if (part == label)
        return {};
    if (part.startsWith(label + QLatin1Char(' ')))
        return part.mid(label.size() + 1);
    return part;
}

} // namespace

int JournalEntry::index() const
{
    // A code that matches no milestone gives 0, which parse() treats as an unreadable line.
    for (int i = 1; i <= MilestoneCount; ++i)
        if (Milestones()[i].f_msg == code)
            return i;
    return 0;
}

bool JournalEntry::handled() const
{
    // Skipped and Note are left out, so a skipped milestone does not count as dealt with;
    // Announcing counts even though it has no result yet.
    return kind == Kind::Announcing || kind == Kind::Done || kind == Kind::Late ||
           kind == Kind::Error || kind == Kind::Unconfirmed;
}

bool JournalEntry::isResult() const
{
    return kind == Kind::Done || kind == Kind::Late || kind == Kind::Error ||
           kind == Kind::Unconfirmed;
}

bool JournalEntry::sameStep(const JournalEntry &other) const
{
    // Written time and kind are not compared, so an "announcing" line and its later "done" line
    // for the same step match. Rooms must match in the same order.
    return due == other.due && code == other.code && rooms == other.rooms;
}

QString JournalEntry::result() const
{
    switch (kind) {
    case Kind::Announcing:
        return QStringLiteral("announcing");
    case Kind::Done:
        return QStringLiteral("done");
    case Kind::Late:
        return QStringLiteral("late %1 s").arg(lateSeconds);
    case Kind::Error:
        return QStringLiteral("error: ") + field(text);
    case Kind::Unconfirmed: {
        // An empty report is written as "nothing", e.g. "unconfirmed: asked [--3-----] reported
        // nothing, late 34 s"; the late part appears only when lateSeconds > 0.
        const QString reported = field(zonesConfirmed);
        QString text =
            QStringLiteral("unconfirmed: asked %1 reported %2")
                .arg(field(zonesAsked), reported.isEmpty() ? QStringLiteral("nothing") : reported);
        if (lateSeconds > 0)
            text += QStringLiteral(", late %1 s").arg(lateSeconds);
        return text;
    }
    case Kind::Skipped:
        return QStringLiteral("skipped: ") + field(text);
    case Kind::Note:
        return field(text);
    }
    return {};
}

QString JournalEntry::line() const
{
    const QString time = written.toString(QStringLiteral("HH:mm:ss"));
    if (kind == Kind::Note)
        return time + Separator + result();
    QStringList roomTexts;
    for (int room : rooms)
        roomTexts << QString::number(room);
    QStringList fileTexts;
    for (const QString &file : files)
        fileTexts << field(file);
    // An empty value still leaves its label ("rooms", "asked", "files"), and no field can hold the
    // separator, so every non-note line splits into exactly eight parts, e.g. "09:17:05 | 09:17 |
    // code | rooms 3 5 | asked [--3-5---] | confirmed [--3-5---] | files a.mp3, b.mp3 | done".
    const QStringList parts{
        time,
        due.toString(QStringLiteral("HH:mm")),
        QString::number(code),
        (QStringLiteral("rooms ") + roomTexts.join(QLatin1Char(' '))).trimmed(),
        (QStringLiteral("asked ") + field(zonesAsked)).trimmed(),
        (QStringLiteral("confirmed ") + field(zonesConfirmed)).trimmed(),
        (QStringLiteral("files ") + fileTexts.join(QStringLiteral(", "))).trimmed(),
        result()};
    return parts.join(Separator);
}

std::optional<JournalEntry> JournalEntry::parse(const QString &line, const QDate &date)
{
    const QStringList parts = line.split(Separator);
    JournalEntry entry;
    entry.date = date;
    entry.written = QTime::fromString(parts.value(0), QStringLiteral("HH:mm:ss"));
    // A line cut off inside its first field, or with no separator at all, fails here.
    if (!entry.written.isValid() || parts.size() < 2)
        return std::nullopt;
    // Exactly two parts is a note; its text went through field(), so it holds no separator of its
    // own.
    if (parts.size() == 2) {
        entry.kind = Kind::Note;
        entry.text = parts[1];
        return entry;
    }
    // A step line cut short loses its later parts and ends up with fewer than eight.
    if (parts.size() < 8)
        return std::nullopt;
    entry.due = QTime::fromString(parts[1], QStringLiteral("HH:mm"));
    bool codeOk = false;
    entry.code = parts[2].toInt(&codeOk);
    if (!entry.due.isValid() || !codeOk || entry.index() == 0)
        return std::nullopt;
    for (const QString &room : withoutLabel(parts[3], QStringLiteral("rooms"))
                                   .split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        // One room token that is not a whole number rejects the whole line.
        entry.rooms << room.toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    entry.zonesAsked = withoutLabel(parts[4], QStringLiteral("asked"));
    entry.zonesConfirmed = withoutLabel(parts[5], QStringLiteral("confirmed"));
    // The result is the last part; anything between belongs to the files.
    const QString files =
        withoutLabel(parts.mid(6, parts.size() - 7).join(Separator), QStringLiteral("files"));
    if (!files.isEmpty())
        entry.files = files.split(QStringLiteral(", "));
    const QString result = parts.last();
    static const QRegularExpression late(QStringLiteral("^late (\\d+) s$"));
    static const QRegularExpression unconfirmed(
        QStringLiteral("^unconfirmed: asked \\S* reported \\S*(?:, late (\\d+) s)?$"));
    if (result == QLatin1String("announcing")) {
        entry.kind = Kind::Announcing;
    } else if (result == QLatin1String("done")) {
        entry.kind = Kind::Done;
    } else if (const auto m = late.match(result); m.hasMatch()) {
        entry.kind = Kind::Late;
        entry.lateSeconds = m.captured(1).toInt();
    } else if (const auto m = unconfirmed.match(result); m.hasMatch()) {
        entry.kind = Kind::Unconfirmed;
        // Without the ", late" suffix the group is empty and toInt() gives 0, which matches
        // result() writing the suffix only when lateSeconds > 0.
        entry.lateSeconds = m.captured(1).toInt();
    } else if (result.startsWith(QLatin1String("error: "))) {
        entry.kind = Kind::Error;
        // 7 and 9 are the lengths of "error: " and "skipped: ".
        entry.text = result.mid(7);
    } else if (result.startsWith(QLatin1String("skipped: "))) {
        entry.kind = Kind::Skipped;
        entry.text = result.mid(9);
    } else {
        // An unknown result word makes the line unreadable as an entry.
        return std::nullopt;
    }
    return entry;
}

} // namespace kiv
