#pragma once

#include "report/DayReport.h"

#include <QCoreApplication>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>

class QPainter;
class QPagedPaintDevice;

namespace kiv {

// A milestone's mark on the timeline, where the painter puts it (page units).
struct PlacedMark
{
    int room = 0; // the room's number
    int mark = 0; // the index into that room's marks
    QPointF centre;
    Outcome outcome = Outcome::Done;
};

// Draws a day report on A4 pages: the header, the timeline with its legend
// and the summary, the journal table (over as many pages as it needs), a place
// to sign, and a footer on every page. It works in page units of a tenth of a
// millimetre and paints on any device, each page scaled into the rectangle it
// is given: an image for the window, a PDF writer, a printer. Text is drawn
// as text, so a PDF of it can be searched and copied.
//
// Laying out measures text, so it needs a QGuiApplication.
class DayReportPainter
{
    Q_DECLARE_TR_FUNCTIONS(kiv::DayReportPainter)
public:
    static constexpr qreal PageWidth = 2100; // A4 in tenths of a millimetre
    static constexpr qreal PageHeight = 2970;

    explicit DayReportPainter(DayReport report);

    const DayReport &report() const { return m_report; }
    int pageCount() const { return m_pageCount; }

    // Paints one page (from 0) into target, a rectangle of the painter's
    // device; the page keeps its proportions and fills target's width.
    void paintPage(QPainter &painter, int page, const QRectF &target) const;
    // Every page, on a new page of the device after the first. False when
    // the device cannot be painted on.
    bool paintDocument(QPagedPaintDevice &device) const;
    // From page units to the device coordinates of a page painted into target.
    static QTransform pageTransform(const QRectF &target);

    // The timeline on the first page, for those who read the picture back.
    QRectF timelineArea() const { return m_timelineArea; }
    const QList<PlacedMark> &marks() const { return m_marks; }
    static constexpr qreal MarkRadius = 15;
    qreal xOf(TimeOfDay time) const;

private:
    struct Column
    {
        qreal width;
        QString title;
        QString (DayReport::*text)(const ReportRow &) const;
    };
    struct TableLine
    {
        int row; // into the report's rows
        int page;
        qreal top;
        qreal height;
    };
    qreal xOfMinute(qreal minute) const;
    void layOut();
    qreal layOutHeader(qreal y);
    qreal layOutTimeline(qreal y);
    qreal layOutLegend(qreal y);
    qreal layOutSummary(qreal y);
    qreal layOutTable(qreal y);
    void placeMarks();

    void paintHeader(QPainter &p) const;
    void paintTimeline(QPainter &p) const;
    void paintLegend(QPainter &p) const;
    void paintTable(QPainter &p, int page) const;
    void paintSignatures(QPainter &p) const;
    void paintFooter(QPainter &p, int page) const;
    void paintMark(QPainter &p, const QPointF &centre, Outcome outcome, qreal radius) const;
    void paintTableHeader(QPainter &p, qreal top) const;

    QStringList headerLines() const;
    QString summaryText() const;
    QString lateLabel(const MilestoneMark &mark) const;
    QString emptyTableText() const;
    qreal rowHeight(int row) const;
    bool showsNow() const;

    DayReport m_report;
    QFont m_title, m_heading, m_body, m_small, m_tableHead, m_table;
    QList<Column> m_columns;

    qreal m_headerBottom = 0;
    QRectF m_timelineArea; // axis and rooms
    qreal m_axisLeft = 0, m_axisRight = 0, m_roomsTop = 0;
    int m_fromMinute = 0, m_toMinute = 0;
    int m_tickMinutes = 60;
    QList<PlacedMark> m_marks;
    QList<QPair<Outcome, QPointF>> m_legend; // each swatch's centre; its label follows
    qreal m_summaryTop = 0;
    qreal m_tableHeadingTop = 0;
    qreal m_tableHeaderHeight = 0;
    QList<qreal> m_tableTop; // per page: where its table header goes, < 0 for none
    QList<TableLine> m_lines;
    int m_signaturePage = 0;
    qreal m_signatureTop = 0;
    int m_pageCount = 1;
};

} // namespace kiv
