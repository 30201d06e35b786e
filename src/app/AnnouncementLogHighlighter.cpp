#include "app/AnnouncementLogHighlighter.h"

#include <QStringList>
#include <QTextCharFormat>

namespace kiv {

LogLineResult ClassifyLogLine(const QString &line)
{
    const QStringList fields = line.split(QStringLiteral(" | "));
    if (fields.size() < 2)
        return LogLineResult::None;
    for (const QString &field : fields)
        if (field.trimmed().startsWith(QLatin1String("error"), Qt::CaseInsensitive))
            return LogLineResult::Error;
    const QString last = fields.last().trimmed();
    if (last.compare(QLatin1String("done"), Qt::CaseInsensitive) == 0)
        return LogLineResult::Done;
    if (last.startsWith(QLatin1String("late"), Qt::CaseInsensitive))
        return LogLineResult::Late;
    return LogLineResult::None;
}

QColor LogResultColour(LogLineResult result)
{
    switch (result) {
    case LogLineResult::Done:
        return QColor(0, 128, 0);
    case LogLineResult::Late:
        return QColor(200, 100, 0);
    case LogLineResult::Error:
        return QColor(204, 0, 0);
    case LogLineResult::None:
        break;
    }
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
    setFormat(0, int(text.size()), format);
}

} // namespace kiv
