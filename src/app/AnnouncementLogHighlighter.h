#pragma once

#include <QColor>
#include <QString>
#include <QSyntaxHighlighter>

namespace kiv {

// How one line of the announcement log ended.
enum class LogLineResult { None, Done, Late, Error, Unconfirmed, Skipped };

// Reads the result from a log line: the journal's last field ("done",
// "late 12 s", "error: ...", "unconfirmed: ...", "skipped: ...", or their
// shown words) or the zone sequence's "Error: ..." field.
LogLineResult ClassifyLogLine(const QString &line);
// The day report's colour for the same result, so the page and the report
// tell a result alike.
QColor LogResultColour(LogLineResult result);

// Colours the Log page hist_mm line by line, so the operator sees at a glance
// which announcements went out, which went out late and which failed.
class AnnouncementLogHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit AnnouncementLogHighlighter(QTextDocument *document);

protected:
    void highlightBlock(const QString &text) override;
};

} // namespace kiv
