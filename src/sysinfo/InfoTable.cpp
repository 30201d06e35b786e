/*
 * Serves a flat two-column list of item rows to Qt views. Rows are added only between beginRebuild
 * and endRebuild, which wrap a model reset so views re-read everything once at the end; append
 * itself emits no row signals. Group rows, recognised from item_id, get a fixed background, white
 * text and a bold font through the style roles.
 */
#include "sysinfo/InfoTable.h"

#include "base/Error.h"

namespace kiv {

InfoTable::InfoTable(QObject *parent) : QAbstractTableModel(parent) {}

QColor InfoTable::groupBackground()
{
    // GroupColorValue keeps red in its lowest byte, green in the next and blue in the third, so
    // the bytes are unpacked in that order.
    return QColor(GroupColorValue & 0xFF, (GroupColorValue >> 8) & 0xFF,
                  (GroupColorValue >> 16) & 0xFF);
}

QColor InfoTable::groupForeground()
{
    return QColor(Qt::white);
}

QFont InfoTable::groupFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

void InfoTable::beginRebuild()
{
    beginResetModel();
    m_rows.clear();
    m_writable = true;
}

void InfoTable::append(const QString &itemId, const QString &itemName, const QString &itemValue,
                       const QString &induk)
{
    if (!m_writable)
        throw Error(QStringLiteral("Cannot modify a read-only dataset"));
    // Each field is cut to its size with left(): a 30-character name keeps its first 25
    // characters, and a three-character item_id keeps two.
    m_rows.append(InfoRow{itemId.left(ItemIdSize), itemName.left(ItemNameSize),
                          itemValue.left(ItemValueSize), induk.left(IndukSize)});
}

void InfoTable::endRebuild()
{
    m_writable = false;
    endResetModel();
}

int InfoTable::rowCount(const QModelIndex &parent) const
{
    // A valid parent asks for the children of a cell; the list is flat, so it has none.
    return parent.isValid() ? 0 : m_rows.size();
}

int InfoTable::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant InfoTable::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= ColumnCount)
        return {};
    const InfoRow &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // Both columns read the same row: column 0 shows the name and column 1 the value.
        return index.column() == ItemColumn ? r.item_nm : r.item_val;
    case ItemIdRole:
        return r.item_id;
    case IndukRole:
        return r.induk;
    case GroupRowRole:
        return r.isGroup();
    case Qt::BackgroundRole:
        return r.isGroup() ? QVariant(groupBackground()) : QVariant();
    case Qt::ForegroundRole:
        return r.isGroup() ? QVariant(groupForeground()) : QVariant();
    case Qt::FontRole:
        return r.isGroup() ? QVariant(groupFont()) : QVariant();
    default:
        return {};
    }
}

QVariant InfoTable::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections outside the two columns are left to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return section == ItemColumn ? QStringLiteral("Item") : QStringLiteral("Value");
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags InfoTable::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable; // never editable
}

} // namespace kiv
