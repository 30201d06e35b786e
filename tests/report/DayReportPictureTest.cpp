#include "QtPrinters.h"
#include "ReportFixtures.h"
#include "report/DayReportPainter.h"
#include "report/DayReportPdf.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <set>

using namespace kiv;
using namespace kiv::test;

namespace {

DayReportPainter fixturePainter(const FixtureFolder &folder)
{
    QString error;
    std::optional<DayReport> report = LoadDayReport(
        {FixtureDay, folder.journalFolder(), folder.settingsFile()}, FixtureNow(), &error);
    EXPECT_TRUE(report) << error.toStdString();
    return DayReportPainter(report.value_or(DayReport{}));
}

// The first page at one pixel per page unit (a tenth of a millimetre).
QImage firstPage(const DayReportPainter &painter)
{
    QImage image(int(DayReportPainter::PageWidth), int(DayReportPainter::PageHeight),
                 QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    painter.paintPage(p, 0, QRectF(0, 0, image.width(), image.height()));
    return image;
}

QColor pixel(const QImage &image, const QPointF &at)
{
    return image.pixelColor(int(at.x()), int(at.y()));
}

// A filled mark shows its colour at its centre; a hollow one shows the paper
// there and its colour on the ring.
void expectMark(const QImage &image, const QPointF &centre, Outcome outcome, const char *where)
{
    const OutcomeStyle style = StyleOf(outcome);
    const QPointF ring = centre + QPointF(DayReportPainter::MarkRadius - 2.5, 0);
    if (style.hollow) {
        EXPECT_EQ(pixel(image, centre), QColor(Qt::white)) << where;
        EXPECT_EQ(pixel(image, ring), style.colour) << where;
    } else {
        EXPECT_EQ(pixel(image, centre), style.colour) << where;
    }
}

} // namespace

// Every milestone of the fixture day is a mark on its room's row at its time,
// in its result's colour, and the day has a mark of every kind.
TEST(DayReportPictureTest, EachMilestoneIsAMarkOfItsResultsColourAtItsTime)
{
    const FixtureFolder folder;
    const DayReportPainter painter = fixturePainter(folder);
    const QImage image = firstPage(painter);
    std::set<Outcome> seen;
    int marks = 0;
    for (const PlacedMark &placed : painter.marks()) {
        const MilestoneMark &mark = painter.report().room(placed.room)->marks[placed.mark];
        const std::string where =
            QStringLiteral("room %1 at %2").arg(placed.room).arg(mark.due.hhmm()).toStdString();
        EXPECT_EQ(placed.outcome, mark.outcome) << where;
        EXPECT_NEAR(placed.centre.x(), painter.xOf(mark.due), 0.01) << where;
        EXPECT_TRUE(painter.timelineArea().contains(placed.centre)) << where;
        expectMark(image, placed.centre, placed.outcome, where.c_str());
        seen.insert(placed.outcome);
        ++marks;
    }
    EXPECT_EQ(marks, 18);
    EXPECT_EQ(seen.size(), size_t(OutcomeCount));
}

// The rooms' rows follow their numbers down the page and time runs to the
// right; marks a minute apart (Pra and Mulai) do not cover each other.
TEST(DayReportPictureTest, RoomsGoDownTimeGoesRightAndNeighboursStayApart)
{
    const FixtureFolder folder;
    const DayReportPainter painter = fixturePainter(folder);
    const QList<PlacedMark> &marks = painter.marks();
    for (int i = 1; i < marks.size(); ++i) {
        const PlacedMark &a = marks[i - 1];
        const PlacedMark &b = marks[i];
        if (a.room == b.room) {
            EXPECT_LT(a.centre.x(), b.centre.x());
            EXPECT_GE(QLineF(a.centre, b.centre).length(), 2 * DayReportPainter::MarkRadius)
                << "room " << a.room << " marks " << a.mark << " and " << b.mark;
        } else {
            EXPECT_LT(a.room, b.room);
            EXPECT_LT(a.centre.y(), b.centre.y() - DayReportPainter::MarkRadius);
        }
    }
    EXPECT_LT(painter.xOf(TimeOfDay::fromHms(7, 0)), painter.xOf(TimeOfDay::fromHms(11, 0)));
}

// A trial of a few minutes (the "Now" timetables) is drawn by the minute, not
// squeezed onto an exam day's hours: its marks stand apart. A room that takes
// no part does not stretch the axis.
TEST(DayReportPictureTest, AShortTrialFillsTheTimeline)
{
    const FixtureFolder folder(
        "09:55:00 | 09:55 | 99 | rooms 1 | asked | confirmed | files | announcing\n",
        "[Ruang]\nRuang1=Lab Bahasa\nDrs1=6\nAwl1=09:56:00\nStatus1=1111111\n"
        "Ruang2=Aula\nDrs2=60\nAwl2=13:00:00\nStatus2=0111111\n");
    const DayReportPainter painter = fixturePainter(folder);
    const ReportRoom &room = *painter.report().room(1);
    const qreal exam = painter.xOf(TimeOfDay::fromHms(10, 2)) - painter.xOf(room.start);
    EXPECT_GT(exam, painter.timelineArea().width() * 0.4); // by the hour, a sliver
    const QList<PlacedMark> &marks = painter.marks();
    ASSERT_EQ(marks.size(), 5); // no 15" in a six-minute exam
    for (int i = 1; i < marks.size(); ++i)
        EXPECT_GE(marks[i].centre.x() - marks[i - 1].centre.x(), 2 * DayReportPainter::MarkRadius);
}

// The same picture at the window's size: a smaller device gets the same page
// scaled, the marks where the transform puts them.
TEST(DayReportPictureTest, AnySizeOfDeviceGetsTheSamePageScaled)
{
    const FixtureFolder folder;
    const DayReportPainter painter = fixturePainter(folder);
    QImage image(840, 1188, QImage::Format_RGB32);
    const QRectF target(0, 0, 840, 1188);
    QPainter p(&image);
    painter.paintPage(p, 0, target);
    p.end();
    const QTransform toImage = DayReportPainter::pageTransform(target);
    for (const PlacedMark &placed : painter.marks()) {
        if (StyleOf(placed.outcome).hollow)
            continue; // the ring is too thin at this size to sample reliably
        EXPECT_EQ(pixel(image, toImage.map(placed.centre)), StyleOf(placed.outcome).colour)
            << "room " << placed.room << " mark " << placed.mark;
    }
}
