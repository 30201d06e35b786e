/*
 * Lays the report's pages out one under the other, each as wide as the view less a 12-pixel gap on
 * both sides and as tall as the painter's page proportions give. heightForWidth sums those pages
 * for a given width, and setReport and resizeEvent make that sum the minimum height, so a scroll
 * area scrolls through every page.
 */
#include "report/dialogs/DayReportView.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace kiv {

namespace {

constexpr int Gap = 12; // around and between the pages
const QColor Desk(128, 128, 128);

qreal pageHeightFor(qreal pageWidth)
{
    // The page's height keeps the painter's width-to-height ratio at whatever width the view has.
    return pageWidth * DayReportPainter::PageHeight / DayReportPainter::PageWidth;
}

} // namespace

DayReportView::DayReportView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("report_view"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DayReportView::setReport(std::shared_ptr<const DayReportPainter> pages)
{
    m_pages = std::move(pages);
    setMinimumHeight(heightForWidth(width()));
    update();
}

QRectF DayReportView::pageRect(int page) const
{
    // std::max(1, ...) keeps the page at least one pixel wide when the view is narrower than the
    // two gaps.
    const qreal pageWidth = std::max(1, width() - 2 * Gap);
    const qreal pageHeight = pageHeightFor(pageWidth);
    return QRectF(Gap, Gap + page * (pageHeight + Gap), pageWidth, pageHeight);
}

int DayReportView::heightForWidth(int width) const
{
    const int pages = m_pages ? m_pages->pageCount() : 0;
    const qreal pageHeight = pageHeightFor(std::max(1, width - 2 * Gap));
    // The top gap, then each page's height plus the gap under it; ceil rounds a fractional total
    // up so the last page and its gap are not cut off. With no report this is one gap.
    return int(std::ceil(Gap + pages * (pageHeight + Gap)));
}

QSize DayReportView::sizeHint() const
{
    return QSize(800, heightForWidth(800));
}

void DayReportView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The scroll area gives the view its width; its height follows from it.
    setMinimumHeight(heightForWidth(width()));
}

void DayReportView::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.fillRect(event->rect(), Desk);
    if (!m_pages)
        return;
    for (int page = 0; page < m_pages->pageCount(); ++page) {
        const QRectF rect = pageRect(page);
        // Only pages that meet the repainted area are painted.
        if (rect.intersects(event->rect()))
            m_pages->paintPage(p, page, rect);
    }
}

} // namespace kiv
