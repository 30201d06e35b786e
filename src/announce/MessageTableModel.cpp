#include "announce/MessageTableModel.h"

#include "announce/MessageDatabase.h"
#include "announce/StoredText.h"
#include "base/Error.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

namespace kiv {

MessageTableModel::MessageTableModel(MessageDatabase &database, QObject *parent)
    : QSqlTableModel(parent, database.unopenedConnection()), m_database(database)
{
    setEditStrategy(QSqlTableModel::OnManualSubmit);
}

void MessageTableModel::open()
{
    if (m_open)
        return;
    m_database.connection();
    setTable(QString::fromLatin1(MessageDatabase::TableName));
    // A table without a declared key (stores made by hand, or elsewhere) is
    // addressed by SQLite's own rowid: recno may be empty or repeated there,
    // and a key that is not unique shows one row in place of several and
    // edits two rows at once.
    m_keyedByRowid = primaryKey().isEmpty();
    if (m_keyedByRowid) {
        QSqlIndex key(QString::fromLatin1(MessageDatabase::TableName), QStringLiteral("rowid"));
        key.append(QSqlField(QString::fromLatin1(RowidField), QMetaType(QMetaType::LongLong),
                             QString::fromLatin1(MessageDatabase::TableName)));
        setPrimaryKey(key);
    }
    if (!select())
        throw Error(lastError().text());
    m_open = true;
}

QString MessageTableModel::selectStatement() const
{
    // The rowid comes last, so the table's own columns keep their places.
    return m_keyedByRowid ? QStringLiteral("SELECT *, rowid FROM msg\r\nORDER BY id")
                          : QStringLiteral("SELECT * FROM msg\r\nORDER BY id");
}

int MessageTableModel::columnOf(const QString &field) const
{
    return record().indexOf(field);
}

bool MessageTableModel::select()
{
    const bool ok = QSqlTableModel::select();
    if (ok)
        readStoredText();
    return ok;
}

QString MessageTableModel::keyOf(const QSqlRecord &values) const
{
    QStringList parts;
    for (int i = 0; i < values.count(); ++i)
        parts << values.value(i).toString();
    return parts.join(QChar(0x1F));
}

void MessageTableModel::readStoredText()
{
    // Qt's driver decodes stored text as UTF-8 and cannot tell a text written on
    // Windows; read the two text columns once more as bytes.
    m_storedText.clear();
    const QSqlIndex key = primaryKey();
    if (key.isEmpty())
        return;
    const QSqlDriver *driver = database().driver();
    const QList<int> columns = {columnOf(QStringLiteral("msg")), columnOf(QStringLiteral("sfile"))};
    QStringList select;
    for (int i = 0; i < key.count(); ++i)
        select << driver->escapeIdentifier(key.fieldName(i), QSqlDriver::FieldName);
    for (int column : columns) {
        if (column < 0)
            return;
        select << QStringLiteral("CAST(%1 AS BLOB)")
                      .arg(driver->escapeIdentifier(record().fieldName(column),
                                                    QSqlDriver::FieldName));
    }
    QSqlQuery raw(database());
    raw.setForwardOnly(true);
    if (!raw.exec(QStringLiteral("SELECT %1 FROM msg").arg(select.join(QStringLiteral(", ")))))
        return;
    while (raw.next()) {
        QSqlRecord keyValues = key;
        for (int i = 0; i < key.count(); ++i)
            keyValues.setValue(i, raw.value(i));
        QHash<int, QString> texts;
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant bytes = raw.value(key.count() + c);
            if (!bytes.isNull())
                texts.insert(columns.at(c), DecodeStoredText(bytes.toByteArray()));
        }
        m_storedText.insert(keyOf(keyValues), texts);
    }
}

QVariant MessageTableModel::data(const QModelIndex &index, int role) const
{
    const QVariant value = QSqlTableModel::data(index, role);
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || isDirty(index) ||
        value.typeId() != QMetaType::QString)
        return value;
    // primaryValues() reads through data(), so the key is taken from the base.
    QSqlRecord key = primaryKey();
    for (int i = 0; i < key.count(); ++i)
        key.setValue(i, QSqlTableModel::data(this->index(index.row(), columnOf(key.fieldName(i))),
                                             Qt::EditRole));
    const auto row = m_storedText.constFind(keyOf(key));
    if (row == m_storedText.constEnd())
        return value;
    return row->value(index.column(), value.toString());
}

} // namespace kiv
