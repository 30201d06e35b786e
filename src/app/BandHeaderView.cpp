/*
 * Draws a two-row horizontal header in which neighbouring columns whose band role names the same
 * band share one band cell above their own titles. bandOf reads the band from the model, and
 * bandRun finds how far a band stretches in visual order. paintSection then draws each section's
 * slice of that shared cell and its own title, both through paintCell.
 */
#include "app/BandHeaderView.h"

#include <QPainter>
#include <QStyleOptionHeader>

BandHeaderView::BandHeaderView(int bandRole, int titleHeight, int bandHeight, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent), m_bandRole(bandRole), m_titleHeight(titleHeight),
      m_bandHeight(bandHeight)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    // The height is fixed at both rows together, the same as sizeHint, so the band row is never
    // squeezed.
    setFixedHeight(titleHeight + bandHeight);
}

QString BandHeaderView::bandOf(int logicalIndex) const
{
    return model() ? model()->headerData(logicalIndex, orientation(), m_bandRole).toString()
                   : QString();
}

std::pair<int, int> BandHeaderView::bandRun(int section) const
{
    const QString band = bandOf(section);
    int first = visualIndex(section);
    int last = first;
    // The walk goes over visual positions, so moved columns regroup: with bands "", "Bell",
    // "Bell", "Opsi" in visual order, a section at visual 2 gives {1, 2}.
    while (first > 0 && bandOf(logicalIndex(first - 1)) == band)
        --first;
    while (last + 1 < count() && bandOf(logicalIndex(last + 1)) == band)
        ++last;
    return {first, last};
}

QSize BandHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(m_titleHeight + m_bandHeight);
    return size;
}

void BandHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    const QString title = model()->headerData(logicalIndex, orientation()).toString();
    const QString band = bandOf(logicalIndex);
    if (band.isEmpty()) {
        paintCell(painter, rect, title, true);
        return;
    }

    // The band cell spans its whole run; each section paints its own slice.
    const auto [first, last] = bandRun(logicalIndex);
    // first and last are visual positions, turned back into logical indices to ask for their
    // viewport offsets; the cell runs from the first one's left to the last one's right edge.
    const int left = sectionViewportPosition(this->logicalIndex(first));
    const int right =
        sectionViewportPosition(this->logicalIndex(last)) + sectionSize(this->logicalIndex(last));
    const QRect bandRect(left, rect.top(), right - left, m_bandHeight);
    painter->save();
    // Clipping to this section's width in the band row keeps it off its neighbours, yet the slices
    // line up into one cell whose text is centred across the whole run.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), m_bandHeight));
    paintCell(painter, bandRect, band, false);
    painter->restore();

    paintCell(
        painter,
        QRect(rect.left(), rect.top() + m_bandHeight, rect.width(), rect.height() - m_bandHeight),
        title, true);
}

void BandHeaderView::paintCell(QPainter *painter, const QRect &rect, const QString &text,
                               bool wrap) const
{
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = rect;
    // The style draws only the section's frame and background; the text is drawn below with a 2 px
    // side and 1 px top and bottom inset, wrapped only for titles.
    opt.text.clear();
    opt.position = QStyleOptionHeader::Middle;
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(rect.adjusted(2, 1, -2, -1),
                      int(Qt::AlignCenter) | (wrap ? int(Qt::TextWordWrap) : 0), text);
    painter->restore();
}
