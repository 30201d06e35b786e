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
    if (primaryKey().isEmpty()) {
        QSqlIndex key(QString::fromLatin1(MessageDatabase::TableName), QStringLiteral("recno"));
        key.append(record().field(QStringLiteral("recno")));
        setPrimaryKey(key);
    }
    if (!select())
        throw Error(lastError().text());
    m_open = true;
}

QString MessageTableModel::selectStatement() const
{
    return QStringLiteral("SELECT * FROM msg\r\nORDER BY id");
}

int MessageTableModel::columnOf(const QString &field) const
{
    return record().indexOf(field);
}

QVariant MessageTableModel::data(const QModelIndex &index, int role) const
{
    QVariant value = QSqlTableModel::data(index, role);
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || value.typeId() != QMetaType::QString ||
        !HasUndecodableText(value.toString()))
        return value;
    if (isDirty(index))
        return value;

    // The driver decoded the stored bytes as UTF-8 and lost them; read them
    // again so that text written on Windows shows as written.
    const QSqlRecord key = primaryValues(index.row());
    if (key.isEmpty())
        return value;
    const QSqlDriver *driver = database().driver();
    QString where;
    for (int i = 0; i < key.count(); ++i) {
        if (i > 0)
            where += QStringLiteral(" AND ");
        where += driver->escapeIdentifier(key.fieldName(i), QSqlDriver::FieldName) +
                 QStringLiteral(" = ?");
    }
    const QString column =
        driver->escapeIdentifier(record().fieldName(index.column()), QSqlDriver::FieldName);
    QSqlQuery raw(database());
    raw.prepare(QStringLiteral("SELECT CAST(%1 AS BLOB) FROM msg WHERE %2").arg(column, where));
    for (int i = 0; i < key.count(); ++i)
        raw.addBindValue(key.value(i));
    if (raw.exec() && raw.next())
        return DecodeStoredText(raw.value(0).toByteArray());
    return value;
}

} // namespace kiv
