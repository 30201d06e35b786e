/*
 * Sorts each line of the announcement log into a result and colours it in the log view.
 * ClassifyLogLine splits a line into its " | " fields and matches words both in English and in the
 * shown language. LogResultColour maps that result onto the day report's outcome colours. The
 * highlighter runs both for each text block Qt hands it and formats the whole line, while a line
 * with no recognised result keeps the view's own format.
 */
#include "app/AnnouncementLogHighlighter.h"

#include "automatic/JournalText.h"
#include "report/Outcome.h"

#include <QStringList>
#include <QTextCharFormat>

namespace kiv {

LogLineResult ClassifyLogLine(const QString &line)
{
    // A line without the " | " separator gives one field and is never classified, so headings and
    // free text stay unpainted.
    const QStringList fields = line.split(QStringLiteral(" | "));
    if (fields.size() < 2)
        return LogLineResult::None;
    // The words of the file and of the language the page is shown in.
    const auto startsWithAny = [](const QString &text, const QStringList &words) {
        for (const QString &word : words)
            if (text.startsWith(word, Qt::CaseInsensitive))
                return true;
        return false;
    };
    // Any field, not only the last, can carry the error, and it is checked before everything else:
    // "08:00 | Error: no link | done" is Error, not Done.
    const QStringList errorWords{QStringLiteral("error"), ShownErrorWord(), ShownErrorLabel()};
    for (const QString &field : fields)
        if (startsWithAny(field.trimmed(), errorWords))
            return LogLineResult::Error;
    const QString last = fields.last().trimmed();
    // Done needs the whole last field to equal the word, while the checks below need only a
    // prefix, so "late 12 s" is Late.
    if (last.compare(QLatin1String("done"), Qt::CaseInsensitive) == 0 ||
        last.compare(ShownDoneWord(), Qt::CaseInsensitive) == 0)
        return LogLineResult::Done;
    if (startsWithAny(last, {QStringLiteral("late"), ShownLateWord()}))
        return LogLineResult::Late;
    if (startsWithAny(last, {QStringLiteral("unconfirmed"), ShownUnconfirmedWord()}))
        return LogLineResult::Unconfirmed;
    if (startsWithAny(last, {QStringLiteral("skipped"), ShownSkippedWord()}))
        return LogLineResult::Skipped;
    return LogLineResult::None;
}

QColor LogResultColour(LogLineResult result)
{
    switch (result) {
    case LogLineResult::Done:
        return StyleOf(Outcome::Done).colour;
    case LogLineResult::Late:
        return StyleOf(Outcome::Late).colour;
    case LogLineResult::Error:
        return StyleOf(Outcome::Error).colour;
    case LogLineResult::Unconfirmed:
        return StyleOf(Outcome::Unconfirmed).colour;
    case LogLineResult::Skipped:
        return StyleOf(Outcome::Skipped).colour;
    case LogLineResult::None:
        break;
    }
    // None, or a value outside the switch, gives an invalid QColor.
    return {};
}

AnnouncementLogHighlighter::AnnouncementLogHighlighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    setObjectName(QStringLiteral("hist_mm_highlighter"));
}

void AnnouncementLogHighlighter::highlightBlock(const QString &text)
{
    const LogLineResult result = ClassifyLogLine(text);
    if (result == LogLineResult::None)
        return;
    QTextCharFormat format;
    format.setForeground(LogResultColour(result));
    if (result == LogLineResult::Error)
        format.setFontWeight(QFont::Bold);
    // The format runs from 0 to the block's full length, so every field of the line takes the
    // colour, and only Error is also bold.
    setFormat(0, int(text.size()), format);
}

} // namespace kiv
