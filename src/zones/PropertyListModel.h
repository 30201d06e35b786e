/*
 * Declares the table model behind the property list: rows of property and value pairs kept in
 * m_rows and shown in two columns. clear and addRow are the only members that change the rows, and
 * rows() exposes them read-only.
 */
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>

namespace kiv {

// The two-column "Property" / "Value" list of the port page.
class PropertyListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Row
    {
        QString property;
        QString value;
        // Two rows are equal only when both the property and the value match.
        bool operator==(const Row &other) const
        {
            return property == other.property && value == other.value;
        }
    };

    using QAbstractTableModel::QAbstractTableModel;

    void clear();
    void addRow(const QString &property, const QString &value);
    const QVector<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QVector<Row> m_rows;
};

} // namespace kiv
