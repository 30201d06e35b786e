#pragma once

#include <QColor>
#include <QString>
#include <QSyntaxHighlighter>

namespace kiv {

// How one line of the announcement log ended.
enum class LogLineResult { None, Done, Late, Error };

// Reads the result from a log line: the journal's last field ("done",
// "late 12 s", "error: ...") or the zone sequence's "Error: ..." field.
LogLineResult ClassifyLogLine(const QString &line);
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
