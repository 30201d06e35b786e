#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QString>
#include <QVector>

namespace kiv {

// One row of the information list. The second character of item_id is "0" for
// a group row and "1" for its items; induk names the parent group.
struct InfoRow
{
    QString item_id;
    QString item_nm;
    QString item_val;
    QString induk;

    bool isGroup() const { return item_id.size() >= 2 && item_id.at(1) == QLatin1Char('0'); }
    bool operator==(const InfoRow &o) const
    {
        return item_id == o.item_id && item_nm == o.item_nm && item_val == o.item_val &&
               induk == o.induk;
    }
};

// The information list (Info_mTbl_): rows in the order they were added, no key,
// read-only between rebuilds. As a model it shows two columns, "Item" and
// "Value"; group rows carry their colours and font through the usual roles so
// that any view paints them the same way.
class InfoTable : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { ItemColumn = 0, ValueColumn = 1, ColumnCount = 2 };
    enum Role {
        ItemIdRole = Qt::UserRole + 1, // item_id of the row (any column)
        IndukRole,                     // induk of the row (any column)
        GroupRowRole,                  // bool: the row is a group row
    };

    // Field sizes in characters; longer values are cut.
    static constexpr int ItemIdSize = 2;
    static constexpr int ItemNameSize = 25;
    static constexpr int ItemValueSize = 40;
    static constexpr int IndukSize = 2;
    // The group rows' background as the original colour value (blue, green,
    // red from the high byte down): purple 0x970097.
    static constexpr int GroupColorValue = 9896087;

    explicit InfoTable(QObject *parent = nullptr);

    static QColor groupBackground();
    static QColor groupForeground();
    static QFont groupFont();

    // Rebuilding: beginRebuild empties the list and makes it writable,
    // append adds a row (throws kiv::Error when the list is read-only),
    // endRebuild makes it read-only again.
    void beginRebuild();
    void append(const QString &itemId, const QString &itemName, const QString &itemValue,
                const QString &induk);
    void endRebuild();
    bool isWritable() const { return m_writable; }

    int size() const { return m_rows.size(); }
    const InfoRow &row(int i) const { return m_rows.at(i); }
    const QVector<InfoRow> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QVector<InfoRow> m_rows;
    bool m_writable = false;
};

} // namespace kiv
