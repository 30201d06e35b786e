/*
 * Checks how log lines are sorted by result and how the log memo colours them. Going by the cases,
 * ClassifyLogLine takes a line's result from its last field, in either the English words or the
 * shown Indonesian ones. AnnouncementLogHighlighter, attached to a QPlainTextEdit's document,
 * colours each line with LogResultColour of its result. The second test renders such a memo and
 * counts each colour's pixels line by line.
 */
#include "app/AnnouncementLogHighlighter.h"

#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

using kiv::LogLineResult;

TEST(AnnouncementLog, LinesAreClassifiedByTheirResult)
{
    // The cases cover each result in both wordings, a short three-field error line, switch-state
    // lines and an empty line that carry no result, and a last field of announcing, which is no
    // result.
    const struct
    {
        const char *line;
        LogLineResult expected;
    } cases[] = {
        {"10:01:02 | 10:01 | 100 | rooms 1 3 | asked [1-3-----] | confirmed [1-3-----] | files "
         "mulai.mp3 | done",
         LogLineResult::Done},
        {"10:02:14 | 10:02 | 120 | rooms 2 | asked [-2------] | confirmed [-2------] | files a.mp3 "
         "| late 14 s",
         LogLineResult::Late},
        {"10:03:00 | 10:03 | 150 | rooms 4 | asked [---4----] | confirmed [--------] | files | "
         "error: zone 4 did not switch on",
         LogLineResult::Error},
        {"10:04:01 | 5 | Error: file not found: akhir.mp3", LogLineResult::Error},
        {"10:06:01 | 10:06 | 150 | rooms 1 | asked [1-------] | confirmed [--------] | files a.mp3 "
         "| "
         "unconfirmed: asked [1-------] reported [--------]",
         LogLineResult::Unconfirmed},
        {"10:07:00 | 10:07 | 160 | rooms 2 | asked [-2------] | confirmed | files | skipped: too "
         "late (75 s)",
         LogLineResult::Skipped},
        // The shown words, as the Log page writes them.
        {"10:06:01 | 10:06 15\" | ruang 1 Lab | diminta [1-------] | dilaporkan [--------] | "
         "tidak terkonfirmasi: diminta [1-------], dilaporkan [--------]",
         LogLineResult::Unconfirmed},
        {"10:07:00 | 10:07 04\" | ruang 2 Aula | dilewati: terlambat (75 dtk)",
         LogLineResult::Skipped},
        {"10:01:03 | 2 | [1-------] --> [1-------]  ", LogLineResult::None},
        {"1:1[1-------] --> [--------]  ", LogLineResult::None},
        {"", LogLineResult::None},
        // "done" inside a room name or a file is not a result.
        {"10:05:00 | 10:05 | 190 | rooms 1 | asked [1-------] | confirmed [1-------] | files "
         "done.mp3 | announcing",
         LogLineResult::None},
    };
    // Each line's result must match; the line is printed on failure.
    for (const auto &c : cases)
        EXPECT_EQ(kiv::ClassifyLogLine(QString::fromUtf8(c.line)), c.expected) << c.line;
}

namespace {

// Pixels of the colour within the band of one line of the memo.
int pixelsOf(const QImage &image, const QRect &band, const QColor &colour)
{
    // Counts exact matches only, so blended pixels do not count; band includes its bottom and
    // right edges.
    int count = 0;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

TEST(AnnouncementLog, TheMemoShowsEachResultInItsColour)
{
    QPlainTextEdit memo;
    memo.resize(600, 200);
    // Plain pixels: the edges of black letters would otherwise show the grey
    // of a skipped line.
    QFont font = memo.font();
    font.setStyleStrategy(QFont::NoAntialias);
    memo.setFont(font);
    // The highlighter takes the document as its parent and lives as long as it does.
    new kiv::AnnouncementLogHighlighter(memo.document());
    memo.appendPlainText(QStringLiteral("10:01:02 | 10:01 | 100 | rooms 1 | files a.mp3 | done"));
    memo.appendPlainText(
        QStringLiteral("10:02:14 | 10:02 | 120 | rooms 2 | files b.mp3 | late 14 s"));
    memo.appendPlainText(
        QStringLiteral("10:03:00 | 10:03 | 150 | rooms 4 | files | error: no zone"));
    memo.appendPlainText(QStringLiteral("10:04:00 | 10:04 | 150 | rooms 1 | files a.mp3 | "
                                        "unconfirmed: asked [1-------] reported nothing"));
    memo.appendPlainText(QStringLiteral("10:05:00 | 10:05 | 160 | rooms 3 | skipped: too late"));
    memo.appendPlainText(QStringLiteral("10:01:03 | 2 | [1-------] --> [1-------]"));
    memo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&memo));

    // RGB32 makes every pixel opaque, so pixelColor compares against the colours' plain values.
    const QImage image = memo.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Index c in colours matches memo line c; the sixth line, a switch line, must show none of the
    // five.
    const QColor colours[] = {kiv::LogResultColour(LogLineResult::Done),
                              kiv::LogResultColour(LogLineResult::Late),
                              kiv::LogResultColour(LogLineResult::Error),
                              kiv::LogResultColour(LogLineResult::Unconfirmed),
                              kiv::LogResultColour(LogLineResult::Skipped)};
    QTextBlock block = memo.document()->begin();
    for (int line = 0; line < 6; ++line, block = block.next()) {
        // The band spans the line's height across the whole viewport, clipped to the image.
        const QRect cursor = memo.cursorRect(QTextCursor(block));
        const QRect band =
            QRect(0, cursor.top(), image.width(), cursor.height()).intersected(image.rect());
        for (int c = 0; c < 5; ++c) {
            const int found = pixelsOf(image, band, colours[c]);
            // More than 20 pixels shows the line was drawn in its colour, not just a stray pixel.
            if (c == line)
                EXPECT_GT(found, 20) << "line " << line << " lacks its colour";
            else
                EXPECT_EQ(found, 0) << "line " << line << " has colour " << c;
        }
    }
}
