/*
 * Runs a read query on the message store through SQLite's C interface instead of Qt's result
 * handling, so text columns keep their stored bytes. open() takes the calling thread's checked
 * connection and pulls the raw sqlite3 handle out of Qt's driver. It then prepares the SQL and
 * steps through every row into memory; only after that does the query count as open. next, value
 * and text then walk that in-memory copy. setSql and open both close first, so a failed open
 * leaves the query closed with no rows.
 */
#include "announce/MessageQuery.h"

#include "announce/MessageDatabase.h"
#include "announce/StoredText.h"
#include "base/Error.h"

#include <QSqlDriver>

#include <QCoreApplication>
#include <sqlite3.h>

namespace kiv {

namespace {

// The texts of this file, under one context that lupdate sees too.
struct MessageQueryTexts
{
    Q_DECLARE_TR_FUNCTIONS(kiv::MessageQuery)
};

} // namespace

namespace {

// Returns null when the driver gives no handle, or one whose type is not sqlite3*, so open can
// report a connection that is not SQLite instead of reading a wrong pointer.
sqlite3 *HandleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Qt's SQLite driver hands text columns over already converted to UTF-16, which
// turns the bytes of a Windows-1252 text into replacement characters; reading
// the statement directly keeps the stored bytes for DecodeStoredText.
class Statement
{
public:
    // The prepare result is kept, not thrown, so the caller can build its message from
    // sqlite3_errmsg on the same handle.
    Statement(sqlite3 *db, const QString &sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        m_rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    int prepareResult() const { return m_rc; }
    sqlite3_stmt *get() const { return m_stmt; }

private:
    sqlite3_stmt *m_stmt = nullptr;
    int m_rc = SQLITE_OK;
};

// Integers become qint64, floats double and NULL a null QVariant. Text and blobs alike are read as
// raw bytes and handed to DecodeStoredText.
QVariant ColumnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_BLOB:
    case SQLITE_TEXT:
    default: {
        // sqlite3_column_blob gives the bytes without converting them, and the size is asked after
        // it, as SQLite expects.
        const auto *bytes = static_cast<const char *>(sqlite3_column_blob(stmt, column));
        const int size = sqlite3_column_bytes(stmt, column);
        return QVariant(DecodeStoredText(QByteArray(bytes, size)));
    }
    }
}

} // namespace

void MessageQuery::setSql(const QString &sql)
{
    close();
    m_sql = sql;
}

void MessageQuery::open(MessageDatabase &database)
{
    // Closing first means a throw below leaves the query empty rather than holding the previous
    // result.
    close();
    QSqlDatabase db = database.connection();
    sqlite3 *handle = HandleOf(db);
    if (!handle)
        throw Error(MessageQueryTexts::tr("Basis data pesan %1 bukan sambungan SQLite")
                        .arg(database.filePath()));

    Statement stmt(handle, m_sql);
    if (stmt.prepareResult() != SQLITE_OK)
        throw Error(MessageDatabase::ReadFailureText(database.filePath(),
                                                     QString::fromUtf8(sqlite3_errmsg(handle))));

    QStringList fields;
    // Names come from the prepared statement, so a "SELECT *" yields the table's own column names
    // for value() to match.
    const int columns = sqlite3_column_count(stmt.get());
    for (int c = 0; c < columns; ++c)
        fields.append(QString::fromUtf8(sqlite3_column_name(stmt.get(), c)));

    QVector<QVector<QVariant>> rows;
    for (;;) {
        // Rows are gathered in a local list and copied into the members only at SQLITE_DONE, so an
        // error on a later row leaves no partial result. The Statement destructor finalizes on the
        // throw.
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            throw Error(MessageDatabase::ReadFailureText(
                database.filePath(), QString::fromUtf8(sqlite3_errmsg(handle))));
        QVector<QVariant> row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(ColumnValue(stmt.get(), c));
        rows.append(row);
    }

    m_fields = fields;
    m_rows = rows;
    m_position = 0;
    m_open = true;
}

void MessageQuery::close()
{
    m_open = false;
    m_fields.clear();
    m_rows.clear();
    m_position = 0;
}

void MessageQuery::next()
{
    // Stops at the row count, so eof stays true once reached. With 3 rows the position goes 0, 1,
    // 2, 3, 3.
    if (m_position < m_rows.size())
        ++m_position;
}

QVariant MessageQuery::value(const QString &field) const
{
    if (eof())
        return QVariant();
    for (int c = 0; c < m_fields.size(); ++c) {
        // The first column whose name matches wins, which matters when two columns share a name.
        if (m_fields.at(c).compare(field, Qt::CaseInsensitive) == 0)
            return m_rows.at(m_position).at(c);
    }
    return QVariant();
}

QString MessageQuery::text(const QString &field) const
{
    const QVariant v = value(field);
    // Null covers a NULL column, a position past the end and an unknown field; all three give an
    // empty string.
    return v.isNull() ? QString() : v.toString();
}

} // namespace kiv
