/*
 * Stores the port page's property rows as a flat two-column table for Qt views, announcing every
 * change through the model's reset and insert notifications so bound views follow.
 */
#include "zones/PropertyListModel.h"

namespace kiv {

void PropertyListModel::clear()
{
    // Clearing an empty list sends no reset, so views are not refreshed for nothing.
    if (m_rows.isEmpty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void PropertyListModel::addRow(const QString &property, const QString &value)
{
    // Each row is announced as one insertion at the current end: with three rows, index 3 is both
    // first and last.
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
    m_rows.append(Row{property, value});
    endInsertRows();
}

int PropertyListModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: any valid parent has no rows and no columns.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int PropertyListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant PropertyListModel::data(const QModelIndex &index, int role) const
{
    // Only the display role has data; column 0 gives the property and any other column the value.
    if (!index.isValid() || index.row() >= m_rows.size() || role != Qt::DisplayRole)
        return {};
    const Row &row = m_rows.at(index.row());
    return index.column() == 0 ? row.property : row.value;
}

QVariant PropertyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (section == 0)
        return QStringLiteral("Property");
    if (section == 1)
        return QStringLiteral("Value");
    return {};
}

} // namespace kiv
