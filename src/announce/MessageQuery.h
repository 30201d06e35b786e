#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace kiv {

class MessageDatabase;

// A read query on the message store (myZQ, myZQ2 of the data module): its SQL
// text is replaced while closed, and opening fetches every row, so the row
// count is known and a caller on either thread walks the rows with first/next.
// Text columns are decoded as the store holds them (UTF-8, or Windows-1252 for
// files made on Windows).
class MessageQuery
{
public:
    MessageQuery() = default;

    void setSql(const QString &sql); // closes the query first
    QString sql() const { return m_sql; }

    // Runs the SQL text on the calling thread's connection; the cursor stands
    // on the first row. Throws Error with the database's message.
    void open(MessageDatabase &db);
    void close();
    bool isOpen() const { return m_open; }

    int recordCount() const { return m_rows.size(); }
    void first() { m_position = 0; }
    void next();
    bool eof() const { return m_position >= m_rows.size(); }
    int position() const { return m_position; }

    QStringList fieldNames() const { return m_fields; }
    // The current row's field by name (case-insensitive), a null QVariant past
    // the end or for an unknown field.
    QVariant value(const QString &field) const;
    // The same read as text, "" for null.
    QString text(const QString &field) const;

private:
    QString m_sql;
    bool m_open = false;
    QStringList m_fields;
    QVector<QVector<QVariant>> m_rows;
    int m_position = 0;
};

} // namespace kiv
