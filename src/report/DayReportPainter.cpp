/*
 * Lays out and paints a day's report on paged devices, in page units of tenths of a millimetre
 * that a per-page transform scales to the device. The constructor measures everything once through
 * layOut: the header, the timeline's axis and mark lanes, the legend, the summary, the journal
 * table split into pages, and the signature block. The paint methods then draw at those stored
 * positions. Measuring and drawing share one text layout routine and unhinted fonts, so the
 * measured heights match the drawn ones.
 */
#include "report/DayReportPainter.h"

#include "base/Formats.h"
#include "schedule/Milestones.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kiv {

namespace {

// The page, in tenths of a millimetre.
constexpr qreal Left = 150;
// Equal side margins of 15 mm.
constexpr qreal ContentWidth = DayReportPainter::PageWidth - 2 * Left;
constexpr qreal Right = Left + ContentWidth;
constexpr qreal Top = 140;
// Table rows and signatures stop 19 mm above the page's bottom; the footer rule sits 13 mm up.
constexpr qreal ContentBottom = DayReportPainter::PageHeight - 190;
constexpr qreal FooterTop = DayReportPainter::PageHeight - 130;

// The timeline: room labels on the left, hours across.
constexpr qreal RoomLabelWidth = 400;
constexpr qreal AxisHeight = 50;
constexpr qreal RoomRowHeight = 130;
constexpr qreal NowLabelHeight = 40;
constexpr qreal BarHeight = 34;
// Marks that would overlap move to a lane above or below the bar.
constexpr std::array<qreal, 3> LaneOffsets = {0, -36, 36};
constexpr qreal RingWidth = 5;

constexpr qreal CellPadX = 10;
constexpr qreal CellPadY = 8;
constexpr qreal ResultMarkRadius = 9;
constexpr qreal SectionGap = 45;
constexpr qreal SignatureHeight = 230;

const QColor Ink(0, 0, 0);
const QColor Muted(90, 90, 90);
const QColor Rule(170, 170, 170);
const QColor Grid(225, 225, 225);
const QColor HeaderFill(235, 235, 235);
const QColor BarFill(214, 226, 244);
const QColor BarEdge(120, 140, 180);
const QColor NowLine(70, 70, 70);

// Pixel sizes are in page units, so 60 gives text 6 mm tall once the page transform scales it.
QFont reportFont(int pixelSize, bool bold = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    // The same advances when measured here and drawn on any device.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Wraps at word boundaries, and inside a word (a long file name) only where
// it is longer than the line. Returns the height.
qreal layOutText(QTextLayout &layout, qreal width, Qt::Alignment alignment)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(alignment);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

qreal textHeight(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    return layOutText(layout, width, Qt::AlignLeft);
}

qreal drawText(QPainter &p, const QPointF &topLeft, qreal width, const QString &text,
               const QFont &font, Qt::Alignment alignment = Qt::AlignLeft)
{
    QTextLayout layout(text, font);
    const qreal height = layOutText(layout, width, alignment);
    layout.draw(&p, topLeft);
    return height;
}

qreal textWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

int minuteOf(TimeOfDay t)
{
    return t.hour() * 60 + t.minute();
}

// Light colours are darkened for text on white paper.
QColor textColour(Outcome outcome)
{
    const QColor c = StyleOf(outcome).colour;
    return c.lightness() > 120 ? c.darker(160) : c;
}

} // namespace

DayReportPainter::DayReportPainter(DayReport report)
    : m_report(std::move(report)), m_title(reportFont(60, true)), m_heading(reportFont(40, true)),
      m_body(reportFont(31)), m_small(reportFont(25)), m_tableHead(reportFont(26, true)),
      m_table(reportFont(26))
{
    // Widths are in page units and total 1800. Each column takes its cell text from the DayReport
    // method it points to. The columns must exist before layOut measures the row heights.
    m_columns = {
        {250, tr("Waktu"), &DayReport::timeText},
        {115, tr("Jadwal"), &DayReport::dueText},
        {165, tr("Tanda"), &DayReport::milestoneText},
        {260, tr("Ruang"), &DayReport::roomsText},
        {250, tr("Zona diminta → dilaporkan"), &DayReport::zonesText},
        {330, tr("Berkas suara"), &DayReport::filesText},
        {430, tr("Hasil"), &DayReport::resultText},
    };
    layOut();
}

QTransform DayReportPainter::pageTransform(const QRectF &target)
{
    // Only the width sets the scale, the same on both axes, so the page keeps its shape; the
    // target's height is not consulted.
    const qreal scale = target.width() / PageWidth;
    return QTransform::fromTranslate(target.x(), target.y()).scale(scale, scale);
}

qreal DayReportPainter::xOf(TimeOfDay time) const
{
    // Milliseconds keep the seconds, so 09:15:30 lands halfway between minutes 555 and 556.
    return xOfMinute(time.ms() / 60000.0);
}

qreal DayReportPainter::xOfMinute(qreal minute) const
{
    // Maps the axis range linearly between m_axisLeft and m_axisRight, which layOutTimeline sets
    // before any call.
    return m_axisLeft +
           (minute - m_fromMinute) / (m_toMinute - m_fromMinute) * (m_axisRight - m_axisLeft);
}

bool DayReportPainter::showsNow() const
{
    // The now line is shown only when the report was made on its own date and the current minute
    // lies inside the axis.
    if (m_report.made.date() != m_report.date)
        return false;
    const int now = m_report.made.time().hour() * 60 + m_report.made.time().minute();
    return now >= m_fromMinute && now <= m_toMinute;
}

// ---------------------------------------------------------------- layout

void DayReportPainter::layOut()
{
    // Each section starts below the one before it. layOutTable resets the page count and the table
    // tops, so the signature step must follow it.
    qreal y = layOutHeader(Top);
    y = layOutTimeline(y + SectionGap);
    y = layOutLegend(y + 25);
    y = layOutSummary(y + 20);
    y = layOutTable(y + SectionGap);
    // When the signatures do not fit under the table they get a page of their own. The -1 recorded
    // as its table top tells paintTable to draw no table there.
    if (y + SectionGap + SignatureHeight > ContentBottom) {
        ++m_pageCount;
        m_tableTop << -1;
        y = Top;
    } else {
        y += SectionGap;
    }
    m_signaturePage = m_pageCount - 1;
    m_signatureTop = y;
}

QStringList DayReportPainter::headerLines() const
{
    const DayReport &r = m_report;
    QStringList rooms;
    for (const ReportRoom &room : r.rooms)
        rooms << r.roomText(room.number);
    QString journal = tr("Jurnal: %1").arg(r.journalPath);
    if (!r.journalFound)
        journal += QLatin1Char(' ') + tr("(tidak ada)");
    return {
        tr("Jadwal: %1 (jadwal yang tersimpan di berkas pengaturan)")
            .arg(r.timetableSource == QLatin1String("umum") ? tr("umum") : r.timetableSource),
        journal,
        tr("Dibuat %1 pukul %2 oleh Kiv Monitor %3")
            .arg(FormatShortDate(r.made.date()), r.made.time().toString(QStringLiteral("HH:mm")),
                 r.programVersion),
        tr("Ruang: %1").arg(rooms.isEmpty() ? tr("tidak ada") : rooms.join(QStringLiteral(", "))),
    };
}

qreal DayReportPainter::layOutHeader(qreal y)
{
    y += textHeight(tr("Laporan Harian Pengumuman Ujian"), m_title, ContentWidth);
    y += textHeight(m_report.dateText(), m_heading, ContentWidth) + 15;
    for (const QString &line : headerLines())
        y += textHeight(line, m_body, ContentWidth) + 4;
    m_headerBottom = y + 15;
    return m_headerBottom;
}

qreal DayReportPainter::layOutTimeline(qreal y)
{
    y += textHeight(tr("Garis waktu"), m_heading, ContentWidth) + 10;
    // from and to start inverted. When no exam span or mark widens them, from stays above to and
    // the axis falls back to 07:00–15:00.
    int from = std::numeric_limits<int>::max();
    int to = std::numeric_limits<int>::min();
    auto include = [&](int minute) {
        from = std::min(from, minute);
        to = std::max(to, minute);
    };
    // A room that takes no part has no marks; its exam does not stretch the axis.
    for (const ReportRoom &room : m_report.rooms) {
        if (room.active && room.start.isSet() && room.duration > 0) {
            include(minuteOf(room.start));
            include(std::min(minuteOf(room.start) + room.duration, 24 * 60));
        }
        for (const MilestoneMark &mark : room.marks)
            include(minuteOf(mark.due));
    }
    if (from > to) {
        from = 7 * 60;
        to = 15 * 60;
    }
    // The coarsest step that still gives the span a few marks on the axis: an
    // exam day of hours goes by the hour, a trial of minutes by five minutes.
    constexpr int steps[] = {5, 10, 15, 30, 60, 120};
    // Example: a span from 08:00 to 12:30 is 270 minutes; 270/30 = 9 is too many marks and 270/60
    // = 4 fits, so the ticks are hourly. Spans of 1080 minutes or more keep the 120-minute step.
    m_tickMinutes = 120;
    for (int step : steps) {
        if ((to - from) / step <= 8) {
            m_tickMinutes = step;
            break;
        }
    }
    // The range widens to whole ticks and is capped at midnight: 480–750 becomes 480–780, 08:00 to
    // 13:00. An axis shorter than two ticks is stretched to two, shifted back from midnight when
    // needed. A single mark at 10:02 gives 10:00–10:10 with five-minute ticks.
    m_fromMinute = from / m_tickMinutes * m_tickMinutes;
    m_toMinute = std::min((to + m_tickMinutes - 1) / m_tickMinutes * m_tickMinutes, 24 * 60);
    if (m_toMinute - m_fromMinute < 2 * m_tickMinutes) {
        m_toMinute = std::min(m_fromMinute + 2 * m_tickMinutes, 24 * 60);
        m_fromMinute = m_toMinute - 2 * m_tickMinutes;
    }

    m_axisLeft = Left + RoomLabelWidth + 20; // a mark at the first minute stays off the labels
    // Room for the last hour's label and a late mark's seconds.
    m_axisRight = Right - 60;
    m_roomsTop = y + AxisHeight;
    // At least one row is reserved, so an empty timeline still has room for its message. The now
    // label adds a band under the rows.
    const int rows = std::max<int>(1, int(m_report.rooms.size()));
    qreal bottom = m_roomsTop + rows * RoomRowHeight;
    if (showsNow())
        bottom += NowLabelHeight;
    m_timelineArea = QRectF(Left, y, ContentWidth, bottom - y);
    placeMarks();
    return bottom;
}

void DayReportPainter::placeMarks()
{
    m_marks.clear();
    for (int i = 0; i < m_report.rooms.size(); ++i) {
        const ReportRoom &room = m_report.rooms[i];
        const qreal centreY = m_roomsTop + i * RoomRowHeight + RoomRowHeight / 2;
        // reach holds, per lane, the right edge of the last mark placed there. All lanes start far
        // left, so the first mark takes lane 0.
        std::array<qreal, LaneOffsets.size()> reach;
        reach.fill(-std::numeric_limits<qreal>::max());
        for (int k = 0; k < room.marks.size(); ++k) {
            const MilestoneMark &mark = room.marks[k];
            const qreal x = xOf(mark.due);
            // A mark occupies its disc plus 3 on each side. A late mark also occupies its label,
            // e.g. "+34 dtk", placed 6 right of the disc.
            const qreal left = x - MarkRadius - 3;
            qreal right = x + MarkRadius + 3;
            if (const QString label = lateLabel(mark); !label.isEmpty())
                right += 6 + textWidth(label, m_small);
            // The first lane already clear of the mark's left edge is taken. When all three are
            // still occupied, the lane that frees soonest is used and the overlap accepted. This
            // greedy choice relies on each room's marks being in time order, as DayReport::build
            // sorts them.
            size_t lane = 0;
            while (lane < reach.size() && reach[lane] > left)
                ++lane;
            if (lane == reach.size())
                lane = size_t(std::min_element(reach.begin(), reach.end()) - reach.begin());
            reach[lane] = right;
            // Kept by room number and mark index, which paintTimeline uses to find the mark again
            // for its late label.
            m_marks.append({room.number, k, QPointF(x, centreY + LaneOffsets[lane]), mark.outcome});
        }
    }
}

qreal DayReportPainter::layOutLegend(qreal y)
{
    m_legend.clear();
    const qreal swatch = 2 * MarkRadius;
    const qreal lineHeight = 45;
    qreal x = Left;
    for (Outcome outcome : AllOutcomes) {
        const qreal width = swatch + 12 + textWidth(OutcomeLabel(outcome), m_body);
        // Items flow left to right and wrap before passing the right margin. The x > Left test
        // keeps the first item of a line from wrapping, so each line holds at least one.
        if (x > Left && x + width > Right) {
            x = Left;
            y += lineHeight;
        }
        m_legend.append({outcome, QPointF(x + MarkRadius, y + lineHeight / 2)});
        x += width + 45;
    }
    return y + lineHeight;
}

QString DayReportPainter::summaryText() const
{
    const DayReport &r = m_report;
    QStringList parts;
    for (Outcome outcome : AllOutcomes) {
        // Those two are told only when there are any: most days have none.
        if ((outcome == Outcome::NoResult || outcome == Outcome::Pending) && r.count(outcome) == 0)
            continue;
        parts << QStringLiteral("%1 %2").arg(r.count(outcome)).arg(OutcomeLabel(outcome));
    }
    QString text =
        tr("Ringkasan (tiap ruang dan tanda waktu): %1.").arg(parts.join(QStringLiteral(" · ")));
    if (r.foreignLines > 0)
        text += QLatin1Char(' ') + tr("%n baris jurnal dari versi program lain tidak dibaca.",
                                      nullptr, r.foreignLines);
    return text;
}

qreal DayReportPainter::layOutSummary(qreal y)
{
    m_summaryTop = y;
    return y + textHeight(summaryText(), m_body, ContentWidth);
}

// A row is as tall as its tallest wrapped cell plus padding. The result column is measured
// narrower by a mark's width and gap in every row, the room paintTable gives the mark.
qreal DayReportPainter::rowHeight(int row) const
{
    const ReportRow &r = m_report.rows[row];
    qreal height = 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        qreal width = m_columns[c].width - 2 * CellPadX;
        if (c == m_columns.size() - 1)
            width -= 2 * ResultMarkRadius + 8;
        height = std::max(height, textHeight((m_report.*m_columns[c].text)(r), m_table, width));
    }
    return height + 2 * CellPadY;
}

QString DayReportPainter::emptyTableText() const
{
    if (!m_report.journalFound)
        return tr("Tidak ada jurnal untuk tanggal ini: tidak ada yang diumumkan secara otomatis.");
    return tr("Jurnal tanggal ini tidak berisi baris.");
}

qreal DayReportPainter::layOutTable(qreal y)
{
    m_tableHeadingTop = y;
    y += textHeight(tr("Jurnal"), m_heading, ContentWidth) + 10;
    m_tableTop = {y};
    m_pageCount = 1;
    // With no rows, only the message is laid out: no table lines are added and the page count
    // stays one.
    if (m_report.rows.isEmpty())
        return y + textHeight(emptyTableText(), m_body, ContentWidth);

    m_tableHeaderHeight = 0;
    // The header band is as tall as the tallest wrapped title, and it repeats at the top of each
    // table page.
    for (const Column &column : m_columns)
        m_tableHeaderHeight =
            std::max(m_tableHeaderHeight,
                     textHeight(column.title, m_tableHead, column.width - 2 * CellPadX));
    m_tableHeaderHeight += 2 * CellPadY;
    y += m_tableHeaderHeight;
    for (int i = 0; i < m_report.rows.size(); ++i) {
        const qreal height = rowHeight(i);
        // A row that would pass ContentBottom starts a new page at Top, below the repeated header.
        if (y + height > ContentBottom) {
            ++m_pageCount;
            m_tableTop << Top;
            y = Top + m_tableHeaderHeight;
        }
        m_lines.append({i, m_pageCount - 1, y, height});
        y += height;
    }
    return y;
}

QString DayReportPainter::lateLabel(const MilestoneMark &mark) const
{
    return mark.outcome == Outcome::Late ? tr("+%1 dtk").arg(mark.lateSeconds) : QString();
}

// ---------------------------------------------------------------- painting

bool DayReportPainter::paintDocument(QPagedPaintDevice &device) const
{
    // Returns false when the painter cannot begin or a new page cannot be started; otherwise
    // returns the result of ending the painter.
    QPainter p;
    if (!p.begin(&device))
        return false;
    // The target is the device's whole area in its own units; pageTransform scales the page units
    // onto it.
    const QRectF target(0, 0, device.width(), device.height());
    for (int page = 0; page < m_pageCount; ++page) {
        if (page > 0 && !device.newPage())
            return false;
        paintPage(p, page, target);
    }
    return p.end();
}

void DayReportPainter::paintPage(QPainter &p, int page, const QRectF &target) const
{
    p.save();
    // Composed with the painter's current transform; save and restore undo it before the next
    // page.
    p.setTransform(pageTransform(target), true);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.fillRect(QRectF(0, 0, PageWidth, PageHeight), Qt::white);
    p.setPen(Ink);
    if (page == 0) {
        paintHeader(p);
        paintTimeline(p);
        paintLegend(p);
        p.setPen(Ink);
        drawText(p, QPointF(Left, m_summaryTop), ContentWidth, summaryText(), m_body);
        drawText(p, QPointF(Left, m_tableHeadingTop), ContentWidth, tr("Jurnal"), m_heading);
    }
    paintTable(p, page);
    if (page == m_signaturePage)
        paintSignatures(p);
    paintFooter(p, page);
    p.restore();
}

void DayReportPainter::paintHeader(QPainter &p) const
{
    qreal y = Top;
    y +=
        drawText(p, QPointF(Left, y), ContentWidth, tr("Laporan Harian Pengumuman Ujian"), m_title);
    y += drawText(p, QPointF(Left, y), ContentWidth, m_report.dateText(), m_heading) + 15;
    for (const QString &line : headerLines())
        y += drawText(p, QPointF(Left, y), ContentWidth, line, m_body) + 4;
    p.setPen(QPen(Rule, 3));
    p.drawLine(QPointF(Left, m_headerBottom), QPointF(Right, m_headerBottom));
}

void DayReportPainter::paintTimeline(QPainter &p) const
{
    const QRectF area = m_timelineArea;
    p.setPen(Ink);
    // Placed above the area's top by its own height plus 10, undoing the step layOutTimeline took.
    drawText(
        p, QPointF(Left, area.top() - textHeight(tr("Garis waktu"), m_heading, ContentWidth) - 10),
        ContentWidth, tr("Garis waktu"), m_heading);
    const qreal roomsBottom =
        m_roomsTop + std::max<int>(1, int(m_report.rooms.size())) * RoomRowHeight;

    // Time across, a labelled line at each step and a fainter one halfway.
    const int ticks = (m_toMinute - m_fromMinute) / m_tickMinutes;
    for (int i = 0; i <= 2 * ticks; ++i) {
        const qreal minute = m_fromMinute + i * m_tickMinutes / 2.0;
        const qreal x = xOfMinute(minute);
        const bool labelled = i % 2 == 0;
        p.setPen(QPen(labelled ? Rule : Grid, labelled ? 2 : 1.5));
        p.drawLine(QPointF(x, m_roomsTop - 8), QPointF(x, roomsBottom));
        if (labelled) {
            // Hours wrap at 24, so an axis ending at minute 1440 is labelled 00:00.
            const int m = int(minute);
            p.setPen(Muted);
            drawText(p, QPointF(x - 60, area.top()), 120,
                     TimeOfDay::fromHms(m / 60 % 24, m % 60).hhmm(), m_small, Qt::AlignHCenter);
        }
    }

    if (m_report.rooms.isEmpty()) {
        p.setPen(Muted);
        drawText(p, QPointF(Left, m_roomsTop + 40), ContentWidth,
                 tr("Jadwal tidak berisi ruang dan jurnal tidak menyebut ruang."), m_body);
    }
    for (int i = 0; i < m_report.rooms.size(); ++i) {
        const ReportRoom &room = m_report.rooms[i];
        const qreal top = m_roomsTop + i * RoomRowHeight;
        const qreal centreY = top + RoomRowHeight / 2;
        p.setPen(QPen(Grid, 2));
        p.drawLine(QPointF(Left, top + RoomRowHeight), QPointF(Right, top + RoomRowHeight));

        const QString name = QFontMetricsF(m_body).elidedText(m_report.roomText(room.number),
                                                              Qt::ElideRight, RoomLabelWidth - 20);
        // The first matching case wins: unscheduled, then inactive, then the exam's span; a room
        // with none of these gets a note that its start or duration is missing.
        QString detail;
        if (!room.scheduled)
            detail = tr("tidak ada di jadwal");
        else if (!room.active)
            detail = tr("tidak aktif");
        else if (room.start.isSet() && room.duration > 0)
            detail = tr("%1–%2 (%3 mnt)")
                         .arg(room.start.hhmm(),
                              TimeOfDay::fromMs(AddMinutes(room.start, room.duration)).hhmm())
                         .arg(room.duration);
        else
            detail = tr("tanpa waktu mulai atau durasi");
        const qreal labelHeight =
            textHeight(name, m_body, RoomLabelWidth) + textHeight(detail, m_small, RoomLabelWidth);
        qreal ly = centreY - labelHeight / 2;
        p.setPen(Ink);
        ly += drawText(p, QPointF(Left, ly), RoomLabelWidth - 20, name, m_body);
        p.setPen(Muted);
        drawText(p, QPointF(Left, ly), RoomLabelWidth - 20, detail, m_small);

        // The bar is drawn only when the exam overlaps the axis. It is clipped to the axis, and
        // its end is capped at midnight as the axis is.
        if (room.start.isSet() && room.duration > 0 && minuteOf(room.start) < m_toMinute &&
            minuteOf(room.start) + room.duration > m_fromMinute) {
            const qreal x0 = std::max(xOf(room.start), m_axisLeft);
            const qreal x1 = std::min(
                xOfMinute(std::min(minuteOf(room.start) + room.duration, 24 * 60)), m_axisRight);
            // A room that takes no part keeps only the outline of its exam.
            p.setPen(QPen(BarEdge, 2, room.active ? Qt::SolidLine : Qt::DashLine));
            p.setBrush(room.active ? QBrush(BarFill) : QBrush(Qt::NoBrush));
            p.drawRect(QRectF(x0, centreY - BarHeight / 2, x1 - x0, BarHeight));
            p.setBrush(Qt::NoBrush);
        }
    }
    // Marks are painted after the grid and bars so they stay on top.
    for (const PlacedMark &placed : m_marks) {
        paintMark(p, placed.centre, placed.outcome, MarkRadius);
        // m_report is the painter's own member, so the room number and index stored at layout
        // still lead to the same mark.
        const QString label = lateLabel(m_report.room(placed.room)->marks[placed.mark]);
        if (!label.isEmpty()) {
            p.setPen(textColour(Outcome::Late));
            const qreal h = textHeight(label, m_small, 200);
            drawText(p, QPointF(placed.centre.x() + MarkRadius + 6, placed.centre.y() - h / 2), 200,
                     label, m_small);
        }
    }
    if (showsNow()) {
        const qreal x = xOf(TimeOfDay::fromQTime(m_report.made.time()));
        QPen pen(NowLine, 3, Qt::DashLine);
        p.setPen(pen);
        p.drawLine(QPointF(x, m_roomsTop - 8), QPointF(x, roomsBottom + 5));
        p.setPen(NowLine);
        drawText(p, QPointF(x - 150, roomsBottom + 6), 300,
                 tr("sekarang %1").arg(m_report.made.time().toString(QStringLiteral("HH:mm"))),
                 m_small, Qt::AlignHCenter);
    }
}

void DayReportPainter::paintMark(QPainter &p, const QPointF &centre, Outcome outcome,
                                 qreal radius) const
{
    const OutcomeStyle style = StyleOf(outcome);
    // The ring is inset by half its pen width, so its outer edge meets the same radius as a filled
    // disc.
    if (style.hollow) {
        p.setPen(QPen(style.colour, RingWidth));
        p.setBrush(Qt::white);
        p.drawEllipse(centre, radius - RingWidth / 2, radius - RingWidth / 2);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(style.colour);
        p.drawEllipse(centre, radius, radius);
    }
    p.setBrush(Qt::NoBrush);
}

void DayReportPainter::paintLegend(QPainter &p) const
{
    for (const auto &[outcome, centre] : m_legend) {
        paintMark(p, centre, outcome, MarkRadius);
        p.setPen(Ink);
        const QString label = OutcomeLabel(outcome);
        const qreal h = textHeight(label, m_body, ContentWidth);
        drawText(p, QPointF(centre.x() + MarkRadius + 12, centre.y() - h / 2), ContentWidth, label,
                 m_body);
    }
}

void DayReportPainter::paintTableHeader(QPainter &p, qreal top) const
{
    const QRectF band(Left, top, ContentWidth, m_tableHeaderHeight);
    p.fillRect(band, HeaderFill);
    p.setPen(Ink);
    qreal x = Left;
    for (const Column &column : m_columns) {
        drawText(p, QPointF(x + CellPadX, top + CellPadY), column.width - 2 * CellPadX,
                 column.title, m_tableHead);
        x += column.width;
    }
    p.setPen(QPen(Rule, 2));
    p.drawLine(band.bottomLeft(), band.bottomRight());
}

void DayReportPainter::paintTable(QPainter &p, int page) const
{
    // This is -1 for the signature-only page added in layOut, and for any page past the list.
    const qreal top = m_tableTop.value(page, -1);
    if (top < 0)
        return;
    if (m_report.rows.isEmpty()) {
        p.setPen(Muted);
        drawText(p, QPointF(Left, top), ContentWidth, emptyTableText(), m_body);
        return;
    }
    paintTableHeader(p, top);
    for (const TableLine &line : m_lines) {
        if (line.page != page)
            continue;
        const ReportRow &row = m_report.rows[line.row];
        const std::optional<Outcome> outcome = m_report.outcome(row);
        qreal x = Left;
        for (int c = 0; c < m_columns.size(); ++c) {
            const Column &column = m_columns[c];
            qreal textLeft = x + CellPadX;
            const bool result = c == m_columns.size() - 1;
            p.setPen(row.entry ? Ink : Muted);
            if (result && outcome) {
                // The disc's centre sits 16 below the cell's text top, near the middle of its
                // first line. The text moves right past the disc and takes the outcome's darkened
                // colour.
                paintMark(p, QPointF(textLeft + ResultMarkRadius, line.top + CellPadY + 16),
                          *outcome, ResultMarkRadius);
                textLeft += 2 * ResultMarkRadius + 8;
                p.setPen(textColour(*outcome));
            } else if (result && row.entry) {
                p.setPen(Muted); // a note
            }
            drawText(p, QPointF(textLeft, line.top + CellPadY),
                     x + column.width - CellPadX - textLeft, (m_report.*column.text)(row), m_table);
            x += column.width;
        }
        p.setPen(QPen(Grid, 2));
        p.drawLine(QPointF(Left, line.top + line.height), QPointF(Right, line.top + line.height));
    }
}

void DayReportPainter::paintSignatures(QPainter &p) const
{
    const qreal top = m_signatureTop;
    // Two fields split the width around a 200 gap. The signing line sits 190 below the role, with
    // its caption just under it, inside the 230 that layOut reserves.
    const qreal width = (ContentWidth - 200) / 2;
    const QString roles[] = {tr("Operator"), tr("Panitia ujian")};
    for (int i = 0; i < 2; ++i) {
        const qreal x = Left + i * (width + 200);
        p.setPen(Ink);
        drawText(p, QPointF(x, top), width, roles[i], m_body);
        p.setPen(QPen(Ink, 2));
        p.drawLine(QPointF(x, top + 190), QPointF(x + width, top + 190));
        p.setPen(Muted);
        drawText(p, QPointF(x, top + 198), width, tr("Nama dan tanda tangan"), m_small);
    }
}

void DayReportPainter::paintFooter(QPainter &p, int page) const
{
    p.setPen(QPen(Rule, 2));
    p.drawLine(QPointF(Left, FooterTop), QPointF(Right, FooterTop));
    p.setPen(Muted);
    drawText(p, QPointF(Left, FooterTop + 10), ContentWidth,
             tr("Kiv Monitor %1 · Laporan Harian %2")
                 .arg(m_report.programVersion, FormatShortDate(m_report.date)),
             m_small);
    // The page number goes in the same box, aligned right, so it shares the line with the left
    // text.
    drawText(p, QPointF(Left, FooterTop + 10), ContentWidth,
             tr("Halaman %1 dari %2").arg(page + 1).arg(m_pageCount), m_small, Qt::AlignRight);
}

} // namespace kiv
