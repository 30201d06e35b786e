#pragma once

#include <QHash>
#include <QSqlTableModel>

namespace kiv {

class MessageDatabase;

// msg_zq_: the whole table msg in id order ("SELECT * FROM msg" / "ORDER BY
// id"), editable in the message grid. Changes are held until submitAll()
// (the navigator's post) or dropped by revertAll() (cancel). Rows are
// addressed by the table's primary key, or by SQLite's rowid when it declares
// none (an extra last column "rowid", hidden by the grid), so rows with equal
// ids stay apart. Lives on the user-interface thread.
class MessageTableModel : public QSqlTableModel
{
    Q_OBJECT
public:
    MessageTableModel(MessageDatabase &database, QObject *parent = nullptr);

    // Opens the query on first use; a no-op once it is open. Throws Error
    // naming the file and the table when either is missing.
    void open();
    bool isOpen() const { return m_open; }

    // The key column of a table that declares no primary key.
    static constexpr const char *RowidField = "rowid";
    bool isKeyedByRowid() const { return m_keyedByRowid; }

    // The column of a field of the table, by name ("sfile"), -1 if absent.
    int columnOf(const QString &field) const;

    bool select() override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    QString selectStatement() const override;

private:
    QString keyOf(const QSqlRecord &primaryValues) const;
    void readStoredText();

    MessageDatabase &m_database;
    bool m_open = false;
    bool m_keyedByRowid = false;
    // The text columns as stored, decoded by DecodeStoredText, per row key.
    QHash<QString, QHash<int, QString>> m_storedText;
};

} // namespace kiv
