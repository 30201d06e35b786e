/*
 * Sets up the Info page's table view over the info table. A custom delegate paints group rows, and
 * spans make each group row one cell across all columns. The spans are rebuilt whenever the table
 * is reset or gains or loses rows, because a view's spans are set by row number.
 */
#include "app/InfoPage.h"

#include "sysinfo/InfoTable.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>

namespace kiv {

namespace {

// Info_DbGridDrawGroupingCell: a group row is the group's colour with its text
// from the left edge, two pixels down, whether or not the row is selected.
class GroupRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Rows not marked by GroupRowRole get the standard painting, with its selection and focus
        // look.
        if (!index.data(InfoTable::GroupRowRole).toBool()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        painter->fillRect(option.rect, InfoTable::groupBackground());
        painter->setFont(InfoTable::groupFont());
        painter->setPen(InfoTable::groupForeground());
        painter->drawText(option.rect.adjusted(0, 2, 0, 0),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextExpandTabs,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

InfoPage::InfoPage(InfoTable &table, QTableView &grid, QObject *parent)
    : QObject(parent), m_table(table), m_grid(grid)
{
    setObjectName(QStringLiteral("InfoPage"));
    // The grid may already be bound to the table; it is rebound only when it shows another model.
    if (m_grid.model() != &m_table)
        m_grid.setModel(&m_table);
    // The delegate is parented to the grid, so the grid deletes it.
    m_grid.setItemDelegate(new GroupRowDelegate(&m_grid));
    m_grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid.setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid.setWordWrap(false);
    m_grid.horizontalHeader()->resizeSection(InfoTable::ItemColumn, ItemWidth);
    m_grid.horizontalHeader()->resizeSection(InfoTable::ValueColumn, ValueWidth);
    connect(&m_table, &QAbstractItemModel::modelReset, this, &InfoPage::applyGroupRows);
    connect(&m_table, &QAbstractItemModel::rowsInserted, this, &InfoPage::applyGroupRows);
    connect(&m_table, &QAbstractItemModel::rowsRemoved, this, &InfoPage::applyGroupRows);
    applyGroupRows();
}

void InfoPage::applyGroupRows()
{
    // Old spans are cleared first, so a row that moved or stopped being a group keeps no stale
    // span.
    m_grid.clearSpans();
    for (int row = 0; row < m_table.rowCount(); ++row) {
        if (m_table.row(row).isGroup())
            m_grid.setSpan(row, InfoTable::ItemColumn, 1, InfoTable::ColumnCount);
    }
    // After each rebuild the current index goes to the first row; an empty table leaves it alone.
    if (m_table.rowCount() > 0)
        m_grid.setCurrentIndex(m_table.index(0, InfoTable::ItemColumn));
}

} // namespace kiv
