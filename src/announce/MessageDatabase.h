#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <mutex>

namespace kiv {

// The message store file "Kiv.db3" (the connection zConn of the data module).
// A Qt SQL connection belongs to the thread that opened it, so every thread
// that reads or writes the store gets a connection of its own to the same
// file. The program never creates the file or the table msg: a missing one
// is reported by an Error that names both.
class MessageDatabase
{
public:
    static constexpr const char *TableName = "msg";

    // filePath empty: MessageStorePath().
    explicit MessageDatabase(const QString &filePath = QString());
    ~MessageDatabase();

    MessageDatabase(const MessageDatabase &) = delete;
    MessageDatabase &operator=(const MessageDatabase &) = delete;

    static QString DefaultFilePath();

    // Takes effect for connections opened afterwards (the start-up sets it
    // before the first opening).
    void setFilePath(const QString &filePath);
    QString filePath() const;

    // The calling thread's connection, opened on first use and checked for the
    // table on every call. Throws Error when the file or the table is missing
    // or the file cannot be opened.
    QSqlDatabase connection();

    // The calling thread's connection as it stands, not opened here: the grid's
    // model binds to it before the store is opened.
    QSqlDatabase unopenedConnection();

    // Closes and forgets the calling thread's connection. A worker thread calls
    // this (or holds a ThreadScope) before it ends.
    void closeThreadConnection();

    class ThreadScope
    {
    public:
        explicit ThreadScope(MessageDatabase &db) : m_db(db) {}
        ~ThreadScope() { m_db.closeThreadConnection(); }
        ThreadScope(const ThreadScope &) = delete;
        ThreadScope &operator=(const ThreadScope &) = delete;

    private:
        MessageDatabase &m_db;
    };

    // The texts of the errors, so callers and tests can recognise them.
    static QString MissingFileText(const QString &filePath);
    static QString MissingTableText(const QString &filePath);
    // SQLite's own cause: "database is locked", "file is not a database", ...
    static QString ReadFailureText(const QString &filePath, const QString &cause);

private:
    QString connectionNameForThisThread() const;

    const quint64 m_serial;
    mutable std::mutex m_mutex;
    QString m_filePath;
    QStringList m_connectionNames;
};

} // namespace kiv
